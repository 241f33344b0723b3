/*
 * Keeps the state of the plane selection page: rows of fixed and freely chosen axis pairs for each
 * system, their layout shifts and the scroll position. FillPlaneList sets up the page and has to
 * run before free rows are added, since they take their axis names from it. GetPlaneChecks turns
 * the rows into check values, CheckPlaneChoice compares these with the stored planes, and
 * ApplyPlaneSelection writes them to the records. Rows, check values and plane records share one
 * index, which PlaneControlTable maps to a system and a kind.
 */
#include "LmcPlaneSelectModel.h"

#include <algorithm>

#include "AdjustPorts.h"
#include "LmcPlaneNames.h"
#include "coreif/Lm3Records.h"

namespace adjustmng {

namespace {

constexpr std::array<PlaneControlRow, kPlaneRowCount + 1> MakePlaneControlTable() {
  std::array<PlaneControlRow, kPlaneRowCount + 1> table{};
  for (int i = 0; i < kPlaneSystemCount; ++i) {
    for (int j = 0; j < kPlaneRowsPerSystem; ++j) {
      PlaneControlRow& row = table[static_cast<std::size_t>(kPlaneRowsPerSystem * i + j)];
      row.system = i;
      row.checkId = 13123 + kPlaneRowsPerSystem * i + j;
      // The first three rows of a system are fixed planes with a check box alone; the rest are
      // free planes with two combo boxes. Row j = 3 of system 0 gets check box 13126, combo boxes
      // 13187 and 13188, and separator 13235.
      if (j < 3) {
        row.kind = 0;
        row.firstComboId = row.separatorId = row.secondComboId = -1;
      } else {
        row.kind = 1;
        row.firstComboId = 13187 + kPlaneRowsPerSystem * i + 2 * (j - 3);
        row.secondComboId = row.firstComboId + 1;
        row.separatorId = 13235 + 3 * i + (j - 3);
      }
    }
  }
  // End row whose system of -1 differs from the real ones. CheckPlaneChoice reads row i + 1 and so
  // sees the last system end without a bounds check.
  table[kPlaneRowCount] = {-1, -1, -1, -1, -1, -1};
  return table;
}

// Sound on the scroll codes the page takes.
constexpr int kSbLineUp = 0, kSbLineDown = 1, kSbPageUp = 2, kSbPageDown = 3, kSbThumbTrack = 5, kSbTop = 6,
              kSbBottom = 7;

struct AppliedRow {
  QString name;
  QString first;
  QString second;
};

}  // namespace

const std::array<PlaneControlRow, kPlaneRowCount + 1> PlaneControlTable = MakePlaneControlTable();

void CLmcPlaneSelectModel::FillPlaneList(int systemCount, const QList<QStringList>& names,
                                         const QList<int>& axisCounts, int revisit, int firstVisit) {
  ResetPlaneChecks(revisit, firstVisit);
  systemCount = std::clamp(systemCount, 0, kPlaneSystemCount);
  m_names = names;
  // Starts with two lines for each system and is corrected below: plus one for a shown free row,
  // minus two for a system that is left out. Three systems, one of them with a single axis, give 6
  // - 2 = 4.
  m_lines = systemCount * 2;
  m_systemCount = systemCount;
  if (revisit == 0) {
    for (int i = 0; i < systemCount; ++i)
      if (m_blocks[static_cast<std::size_t>(i)].freeShown) ++m_lines;
  }
  const int mask = m_shell ? m_shell->GetSystemMask().value_or(0) : 0;
  for (int i = 0; i < systemCount; ++i) {
    Block& block = m_blocks[static_cast<std::size_t>(i)];
    const int axes = i < axisCounts.size() ? axisCounts[i] : 0;
    // A system needs two axes to span a plane; one whose mask bit is set is left out as well.
    if (axes < 2 || (mask >> i) & 1) {
      m_lines -= 2;
      // Shifts add up in shiftLines, so the later blocks move up for a missing system on the first
      // visit only; repeating it would move them again.
      if (firstVisit) {
        for (int later = i + 1; later < kPlaneSystemCount; ++later) ShiftSystemBlock(later, 0, 2);
      }
      continue;
    }
    block.labelVisible = true;
    block.addVisible = true;
    // Three axes form three pairs, which the fixed rows already cover. Free rows add something
    // only from four axes on.
    block.addEnabled = axes > 3;
    SetFixedPlaneTexts(i < names.size() ? names[i] : QStringList(), i);
    // Takes back the one line by which OnBnClickedAddPlane moved the later blocks. That line was
    // not counted in m_lines above, because revisit is not 0 here.
    if (revisit == 1 && block.freeShown) {
      ShowFreeRow(i, false);
      for (int later = i + 1; later < kPlaneSystemCount; ++later) ShiftSystemBlock(later, 0, 1);
    }
  }
  if (m_lines > kPlaneVisibleLines) {
    ShowScrollBar(0);
  } else if (!firstVisit) {
    m_scrollBar = false;
    m_scrollPos = 0;
  }
}

// A revisit unticks the rows. With both flags 0 the ticks come from the stored records instead,
// where status 0, status 1 or a missing plane means unticked.
void CLmcPlaneSelectModel::ResetPlaneChecks(int revisit, int firstVisit) {
  if (revisit) {
    for (Row& row : m_rows) row.checked = false;
  }
  if (revisit || firstVisit || !m_settings || m_settings->FlatList.isEmpty()) return;
  for (int i = 0; i < kPlaneRowCount; ++i) {
    const _stCircleFlatInfo* plane = i < m_settings->FlatList.size() ? m_settings->FlatList[i] : nullptr;
    const int state = plane ? plane->FlatAdjustStatus : 0;
    m_rows[static_cast<std::size_t>(i)].checked = state != 0 && state != 1;
  }
}

// Yields 2 for a chosen row, 1 for a visible but unticked fixed row and 0 otherwise; a free row
// counts as chosen only with both axes set. Values are appended, so the list must come in empty
// for its indexes to match the rows.
void CLmcPlaneSelectModel::GetPlaneChecks(QList<int>& checks) const {
  for (int i = 0; i < kPlaneRowCount; ++i) {
    const Row& row = m_rows[static_cast<std::size_t>(i)];
    int value = 0;
    if (row.visible) {
      if (PlaneControlTable[static_cast<std::size_t>(i)].kind == 0)
        value = row.checked ? 2 : 1;
      else
        value = row.checked && !row.firstAxis.isEmpty() && !row.secondAxis.isEmpty() ? 2 : 0;
    }
    checks.append(value);
  }
}

// Returns 0 if the ticked planes equal the stored ones, 1 if the choice or the records cannot be
// used, and 2 if the choice differs. An empty plane list counts as no difference.
int CLmcPlaneSelectModel::CheckPlaneChoice(const QList<int>& checks, _stCircleAdjustInfo* settings) {
  if (!settings) return 1;
  if (settings->FlatList.isEmpty()) return 0;
  QStringList now;
  QStringList stored;
  int previousSystem = -1;
  for (int i = 0; i < kPlaneRowCount; ++i) {
    const PlaneControlRow& control = PlaneControlTable[static_cast<std::size_t>(i)];
    const _stCircleFlatInfo* plane = i < settings->FlatList.size() ? settings->FlatList[i] : nullptr;
    if (!plane) return 1;
    if (control.system != previousSystem) {
      now.clear();
      stored.clear();
      previousSystem = control.system;
    }
    // At a system's first row, collects the names of its stored active planes. Records number
    // systems from 1, the table from 0.
    if (i % kPlaneRowsPerSystem == 0 && stored.isEmpty()) {
      for (const _stCircleFlatInfo* other : settings->FlatList) {
        if (other && other->SystemNo == control.system + 1 && other->FlatAdjustStatus != 0 &&
            other->FlatAdjustStatus != 1)
          stored.append(other->FlatName);
      }
    }
    if (i < checks.size() && checks[i] == 2) {
      const Row& row = m_rows[static_cast<std::size_t>(i)];
      QString name;
      if (control.kind == 0) {
        name = StripParentheses(row.checkText);
      } else {
        const QString first = StripParentheses(row.firstAxis);
        const QString second = StripParentheses(row.secondAxis);
        if (first == second) {
          if (m_prompter) m_prompter->Ask(kPlaneMsgSameAxis, kMbIconInformation);
          return 1;
        }
        name = MakePlaneName(first, second);
        // Fixed rows come before the free ones of the same system, so this also catches a free
        // pair that repeats a ticked fixed plane.
        if (now.contains(name)) {
          if (m_prompter) m_prompter->Ask(kPlaneMsgSamePlane, kMbIconInformation);
          return 1;
        }
      }
      now.append(name);
      // Each ticked plane is crossed off the stored names; one that is not there is new, hence 2.
      if (RemovePlaneName(name, stored) != 0) return 2;
    }
    const int nextSystem = PlaneControlTable[static_cast<std::size_t>(i + 1)].system;
    // Names left over at the end of a system were active before and are no longer ticked. Stored
    // "X-Y" and "Y-Z" with only "X-Y" ticked leaves "Y-Z" and returns 2.
    if (nextSystem != control.system && !stored.isEmpty()) return 2;
  }
  return 0;
}

// Works in three passes: derive the names, look for duplicates, then write. Returns 1 once the
// records are written and 0 if settings is null or the choice is refused.
int CLmcPlaneSelectModel::ApplyPlaneSelection(_stCircleAdjustInfo* settings, const QList<int>& checks,
                                              int keepStates) {
  if (!settings) return 0;
  m_settings = settings;
  const auto checkOf = [&checks](int i) { return i < checks.size() ? checks[i] : 0; };
  const int count = std::min<int>(kPlaneRowCount, static_cast<int>(settings->FlatList.size()));
  // Every row first, so a refused choice leaves all records as they were.
  std::vector<AppliedRow> applied(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    if (!settings->FlatList[i]) continue;
    const PlaneControlRow& control = PlaneControlTable[static_cast<std::size_t>(i)];
    const Row& row = m_rows[static_cast<std::size_t>(i)];
    AppliedRow& out = applied[static_cast<std::size_t>(i)];
    if (control.kind == 0) {
      // Fixed rows hold no axis names of their own, so they are split from the text: "X-Y" gives X
      // and Y.
      out.name = StripParentheses(row.checkText);
      const qsizetype dash = out.name.indexOf(QLatin1Char('-'));
      if (dash >= 0) {
        out.first = out.name.left(dash);
        out.second = out.name.mid(dash + 1);
      }
      continue;
    }
    if (row.firstAxis == row.secondAxis && checkOf(i) == 2) {
      if (m_prompter) m_prompter->Ask(kPlaneMsgSameAxis, kMbIconInformation);
      return 0;
    }
    out.first = StripParentheses(row.firstAxis);
    out.second = StripParentheses(row.secondAxis);
    out.name = MakePlaneName(out.first, out.second);
  }
  for (int i = 0; i < count; ++i) {
    // Only chosen rows are compared. Free rows without axes share the name "-" and would otherwise
    // count as duplicates.
    if (!settings->FlatList[i] || PlaneControlTable[static_cast<std::size_t>(i)].kind != 1 || checkOf(i) != 2)
      continue;
    const int system = PlaneControlTable[static_cast<std::size_t>(i)].system;
    for (int other = 0; other < count; ++other) {
      if (other == i || !settings->FlatList[other] || checkOf(other) != 2 ||
          PlaneControlTable[static_cast<std::size_t>(other)].system != system)
        continue;
      if (applied[static_cast<std::size_t>(other)].name == applied[static_cast<std::size_t>(i)].name) {
        if (m_prompter) m_prompter->Ask(kPlaneMsgSamePlane, kMbIconInformation);
        return 0;
      }
    }
  }
  for (int i = 0; i < count; ++i) {
    _stCircleFlatInfo* plane = settings->FlatList[i];
    if (!plane) continue;
    const AppliedRow& row = applied[static_cast<std::size_t>(i)];
    plane->FlatName = row.name;
    plane->SystemNo = PlaneControlTable[static_cast<std::size_t>(i)].system + 1;
    // With keepStates set, status 3 and 4 survive; otherwise the status is replaced by the check
    // value.
    const bool keep = keepStates && (plane->FlatAdjustStatus == 3 || plane->FlatAdjustStatus == 4);
    if (!keep) plane->FlatAdjustStatus = checkOf(i);
    // Uses the same order as MakePlaneName, so the horizontal axis is the one before the dash.
    const bool firstSmaller = QString::compare(row.first, row.second, Qt::CaseSensitive) <= 0;
    plane->HorizonAxisName = firstSmaller ? row.first : row.second;
    plane->VerticalAxisName = firstSmaller ? row.second : row.first;
    // Matches by the system number and axis names just written, so it has to come after them.
    SetPlaneAxisNumbers(*plane, *settings);
  }
  return 1;
}

// Opens a system's free rows once; a further click changes nothing. An id outside the button range
// counts as system 0.
void CLmcPlaneSelectModel::OnBnClickedAddPlane(int id) {
  int system = id - kPlaneAddFirstId;
  if (system < 0 || system >= kPlaneSystemCount) system = 0;
  if (m_blocks[static_cast<std::size_t>(system)].freeShown) return;
  ++m_lines;
  // A scroll bar that appears here keeps the current position instead of jumping to the top.
  if (m_lines > kPlaneVisibleLines && !m_scrollBar) ShowScrollBar(m_scrollPos);
  // The blocks below move down one line to make room for the free row.
  for (int later = kPlaneSystemCount - 1; later > system; --later) ShiftSystemBlock(later, 1, 1);
  ShowFreeRow(system, true);
}

int CLmcPlaneSelectModel::OnVScroll(int code, int track) {
  const int h = m_clientHeight;
  const int maximum = ScrollMaximum();
  const int old = m_scrollPos;
  int position = old;
  switch (code) {
    case kSbLineUp: position -= 2 * h / kPlaneVisibleLines; break;
    case kSbLineDown: position += 2 * h / kPlaneVisibleLines; break;
    case kSbPageUp: position -= h; break;
    case kSbPageDown: position += h; break;
    case kSbThumbTrack: position = track; break;
    case kSbTop: position = 0; break;
    case kSbBottom: position = maximum; break;
    default: break;
  }
  if (position < 0) position = 0;
  // Keeps the last page filled: with maximum 500, height 200 and position 450 the position becomes
  // 300.
  if (maximum < h + position) position = std::max(0, maximum - h);
  m_scrollPos = position;
  // The distance the content has to move, negative when scrolling down: going from 0 to 40 returns
  // -40.
  return old - position;
}

void CLmcPlaneSelectModel::SetFixedPlaneTexts(const QStringList& names, int system) {
  const auto set = [this, system](int box, const QString& a, const QString& b) {
    Row& row = m_rows[static_cast<std::size_t>(kPlaneRowsPerSystem * system + box)];
    row.checkText = MakePlaneName(a, b);
    row.visible = true;
  };
  // With fewer than two names no row is made visible. Two names fill one row and three fill three:
  // X, Y, Z give "X-Y", "Y-Z" and "X-Z". Names beyond the third are left to the free rows.
  if (names.size() < 2) return;
  if (names.size() == 2) {
    set(0, names[1], names[0]);
    return;
  }
  set(0, names[1], names[0]);
  set(1, names[2], names[1]);
  set(2, names[0], names[2]);
}

void CLmcPlaneSelectModel::ShiftSystemBlock(int system, int direction, int lines) {
  if (system < 0 || system >= kPlaneSystemCount) return;
  // Direction 1 moves the block down, and any other value moves it up.
  m_blocks[static_cast<std::size_t>(system)].shiftLines += direction == 1 ? lines : -lines;
}

void CLmcPlaneSelectModel::ShowScrollBar(int position) {
  m_scrollBar = true;
  // The inner max keeps the upper bound from falling below 0, which std::clamp requires.
  m_scrollPos = std::clamp(position, 0, std::max(0, ScrollMaximum() - m_clientHeight));
}

// Axis choices are cleared on showing as well as on hiding, so the rows open empty. The tick is
// removed only on hiding.
void CLmcPlaneSelectModel::ShowFreeRow(int system, bool shown) {
  for (int j = 3; j < kPlaneRowsPerSystem; ++j) {
    Row& row = m_rows[static_cast<std::size_t>(kPlaneRowsPerSystem * system + j)];
    row.visible = shown;
    row.firstAxis.clear();
    row.secondAxis.clear();
    row.comboItems = shown && system < m_names.size() ? m_names[system] : QStringList();
    if (!shown) row.checked = false;
  }
  m_blocks[static_cast<std::size_t>(system)].freeShown = shown;
}

}  // namespace adjustmng
