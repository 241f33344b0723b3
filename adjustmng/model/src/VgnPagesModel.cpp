/*
 * Turns velocity-loop records and axis information into the texts, rows and columns the pages
 * show, and writes the settings dialog's input back. A synchronous pair keeps both axes' values in
 * one text, so most readers take a selector and pass it through Side to get one half. Column
 * building hands out these selectors together with system and axis numbers, and VgnColumnValues
 * uses them to find the record again. The settings path parses first, then lets the core accept or
 * refuse the change.
 */
#include "VgnPagesModel.h"

#include "GraphViewRoutines.h"
#include "lang/language_resource.h"

namespace adjustmng {

namespace {

// An empty text passes, because the loop finds nothing to reject. Signs, blanks and digits outside
// 0 to 9 fail.
bool AllDigits(const QString& text) {
  for (const QChar c : text) {
    if (c < u'0' || c > u'9') return false;
  }
  return true;
}

// A digit string as a number up to 2147483647.
std::optional<int> DigitsToInt(const QString& text) {
  // An empty text therefore yields 0 rather than no value; a caller for whom empty means missing
  // must test that itself, as ReadLimitValues does for the start text.
  if (!AllDigits(text)) return std::nullopt;
  qint64 value = 0;
  for (const QChar c : text) {
    value = value * 10 + (c.unicode() - u'0');
    // Testing after each digit keeps the sum small: it is at most 2147483647 before the next step,
    // and ten times that plus 9 fits in 64 bits. "2147483648" is refused at its last digit.
    if (value > 2147483647) return std::nullopt;
  }
  return static_cast<int>(value);
}

// Pair texts are joined with "@@" by MergeVgnSyncPairs. The columns use selector 1 for the axis
// itself, 2 for its partner and 0 for an unpaired axis.
QString Side(const QString& text, int pairAxis) { return GetTextAroundDoubleAt(text, pairAxis); }

// How a row's text is shown.
enum class Shown { Text, Depth, Switch };

// The old value is found by index and the new one by member pointer, so one loop can fill rows
// that read different fields.
struct RowSpec {
  int label;
  const char* tip;
  int before;  // place in NCCurrentValues
  QString _stVGNFRSCommonParam::*after;
  Shown shown;
};

using V = _stVGNAxisInfo;
using P = _stVGNFRSCommonParam;
// The order here is the display order, and VGNParamTipTable follows it as well. If kVgnRowCount
// were larger than the list, the extra rows would hold null pointers that the loops would then
// use.
const RowSpec kRows[kVgnRowCount] = {
    {16892, "SV005(VGN1)", 3, &P::SV005Adjusted, Shown::Text},
    {16893, "SV038(FHz1)", 6, &P::SV038Adjusted, Shown::Text},
    {16894, "SV033(SSF2)bit3-1", V::kSV033Bit13, &P::SV033Adjbit13, Shown::Depth},
    {16895, "SV046(FHz2)", 7, &P::SV046Adjusted, Shown::Text},
    {16894, "SV033(SSF2)bit7-5", V::kSV033Bit57, &P::SV033Adjbit57, Shown::Depth},
    {16896, "SV033(SFF2)bit4", V::kSV033Bit4, &P::SV033Adjbit4, Shown::Switch},
    {16884, "SV087(FHz4)", 9, &P::SV087Adjusted, Shown::Text},
    {16894, "SV083(SSF6)bit3-1", V::kSV083Bit13, &P::SV083Adjbit13, Shown::Depth},
    {16885, "SV088(FHz5)", 10, &P::SV088Adjusted, Shown::Text},
    {16894, "SV083(SSF6)bit7-5", V::kSV083Bit57, &P::SV083Adjbit57, Shown::Depth},
};

QString ShowRow(const QString& text, Shown shown) {
  switch (shown) {
    case Shown::Depth: return NotchDepthToDb(text);
    case Shown::Switch:
      // A missing value (a pair's absent half) stays empty.
      if (text.isEmpty()) return {};
      // Only the exact text "0" selects string 16592; any other non-empty text selects 16591.
      return QString::fromStdString(lang::LoadString(text == QStringLiteral("0") ? 16592 : 16591));
    case Shown::Text: break;
  }
  return text;
}

}  // namespace

// ---- progress page ----

VgnProgressView VgnProgressViewOf(const _stAdjustProgressInfo& p, IAdjustCore* core) {
  VgnProgressView view;
  switch (p.Stage) {
    case 2: view.stageText = 16867; break;
    case 3: case 4: case 5: view.stageText = 16868; break;
    default: view.stageText = 0; break;
  }
  view.percent = p.Percent;
  // Stage 1 gets no status text, and neither does a view built without a core.
  if (core && p.Stage != 1) view.ncStatus = core->GetNCStatusMessage(static_cast<std::uint32_t>(p.Stage));
  // Preparation is stage 0 in this run, whereas the travel-all view treats stage 1 that way. While
  // preparing, no axis number is set.
  const AxisBarPosition bar = AxisBarOf(p, p.Stage == 0);
  view.axisBarMax = bar.maximum;
  view.axisBarPos = bar.position;
  if (p.Stage == 0) {
    view.axisText = 16521;
  } else {
    view.axisText = 16863;
    view.axisNumber = p.CurrentAxis;
  }
  return view;
}

// The number shown is the pass now under way, one more than those finished: 0 gives the text
// without a number, 3 gives text 16860 with 4, and a negative count gives nothing to show.
std::optional<std::pair<int, int>> VgnPassText(int passes) {
  if (passes < 0) return std::nullopt;
  if (passes == 0) return std::pair{16861, 0};
  return std::pair{16860, passes + 1};
}

// ---- single-axis result ----

const QStringList& VGNParamTipTable() {
  // Built once on first use. The extra empty entry makes the table one longer than the rows, so an
  // index just past the last row still finds a tip.
  static const QStringList table = [] {
    QStringList tips;
    for (const RowSpec& row : kRows) tips.append(QString::fromLatin1(row.tip));
    tips.append(QString());
    return tips;
  }();
  return table;
}

// Reads three binary digits, highest first, as an index into the table: "011" runs through 0, 1
// and 3 and gives "-8.5". Any other length or character gives an empty text, which also covers a
// pair's absent half.
QString NotchDepthToDb(const QString& code) {
  static const char* const kDb[8] = {"-\u221E", "-18.1", "-12.0", "-8.5", "-6.0", "-4.1", "-2.5", "-1.2"};
  if (code.size() != 3) return {};
  int value = 0;
  for (const QChar c : code) {
    if (c != u'0' && c != u'1') return {};
    value = value * 2 + (c == u'1' ? 1 : 0);
  }
  // The first entry contains an infinity sign, which Latin-1 decoding could not produce.
  return QString::fromUtf8(kDb[value]);
}

QList<VgnParamRow> VgnParamRows(const _stVGNAxisInfo& axis, bool adjusted, int pairAxis) {
  QList<VgnParamRow> rows;
  for (const RowSpec& spec : kRows) {
    VgnParamRow row;
    row.label = spec.label;
    row.tip = QString::fromLatin1(spec.tip);
    row.before = ShowRow(Side(axis.NCCurrentValues[spec.before], pairAxis), spec.shown);
    // Before an adjustment the new value repeats the old one, so no row is marked as changed.
    row.after = adjusted ? ShowRow(Side(axis.CommonParam.*spec.after, pairAxis), spec.shown) : row.before;
    // The comparison is between shown texts, so two codes that display alike count as unchanged.
    row.changed = row.after != row.before;
    rows.append(row);
  }
  return rows;
}

// The result has three entries in a fixed order even when nothing was adjusted, so callers can
// index it without checking its size.
QStringList VgnMarginTexts(const _stVGNAxisInfo& axis, bool adjusted, int pairAxis) {
  if (!adjusted) return {QString(), QString(), QString()};
  const _stVGNFRSCommonParam& p = axis.CommonParam;
  // A missing half leaves its text empty, unit and all.
  const auto withUnit = [pairAxis](const QString& text, const char* unit) {
    const QString side = Side(text, pairAxis);
    return side.isEmpty() ? QString() : side + QString::fromLatin1(unit);
  };
  return {withUnit(p.GainMargin, " dB"), withUnit(p.PhaseMargin, " deg"), withUnit(p.CrossFreq, " Hz")};
}

// Splits a pair's label into one label per axis: "$1-X(Y)" has its dash at 2 and brackets at 4 and
// 6, giving "$1-X" and "$1-Y". A label lacking any of the three marks is no pair and gives no
// value.
std::optional<std::pair<QString, QString>> SplitPairAxisName(const QString& label) {
  const qsizetype dash = label.indexOf(u'-');
  if (dash < 0) return std::nullopt;
  // The search starts after the dash so that the bracket of a "(SUB)" mark, which stands before
  // it, is not taken for the partner's.
  const qsizetype open = label.indexOf(u'(', dash + 1);
  if (open < 0) return std::nullopt;
  const qsizetype close = label.indexOf(u')', open + 1);
  if (close < 0) return std::nullopt;
  const QString head = label.left(dash + 1);
  const QString first = label.mid(dash + 1, open - dash - 1);
  const QString second = label.mid(open + 1, close - open - 1);
  const QString rest = label.mid(close + 1);
  return std::pair{head + first + rest, head + second + rest};
}

// ---- all-axes result ----

QString MakeAxisLabel(int subMask, const QString& axisName, int systemIndex) {
  // The index is 0-based and picks a bit of the mask, while the label counts from 1: mask 2 with
  // index 1 and axis X gives "$2(SUB)-X". An index outside 0 to 7 gives an empty label.
  if (systemIndex < 0 || systemIndex > 7) return {};
  const bool sub = (subMask & (1 << systemIndex)) != 0;
  return QStringLiteral("$%1%2-%3").arg(systemIndex + 1).arg(sub ? QStringLiteral("(SUB)") : QString(), axisName);
}

QList<VgnAxisState> VgnAxisStates(const _stNcSysInfo& info, const IAdjustProject& project) {
  QList<VgnAxisState> states;
  const int mask = static_cast<int>(info.NcSubSysInfo);
  for (int s = 0; s < info.SysAxisLists.size(); ++s) {
    for (const _stAxisBasicInfo& axis : info.SysAxisLists[s]) {
      // Axes with iAdjust 0 are left out, as are those with SyncType 2 or 3. A SyncType 1 axis
      // stands for its pair and gets the other name in brackets, the form SplitPairAxisName takes
      // apart.
      if (axis.iAdjust == 0 || axis.SyncType == 2 || axis.SyncType == 3) continue;
      QString name = axis.szAxisName;
      if (axis.SyncType == 1)
        name = QStringLiteral("%1(%2)").arg(name, project.DrivenAxisCommandAxisName(s + 1, axis.SyncName));
      states.append({MakeAxisLabel(mask, name, s), axis.iAdjust == 3 ? kIconAdjusted : kIconNotAdjusted});
    }
  }
  return states;
}

QList<VgnResultColumn> VgnResultColumns(const _stNcSysInfo& info, const IAdjustProject& project) {
  QList<VgnResultColumn> columns;
  const int mask = static_cast<int>(info.NcSubSysInfo);
  for (int s = 0; s < info.SysAxisLists.size(); ++s) {
    const auto& list = info.SysAxisLists[s];
    for (int k = 0; k < list.size(); ++k) {
      const _stAxisBasicInfo& axis = list[k];
      if (axis.iAdjust != 3 || axis.SyncType == 3) continue;
      // A pair yields two columns with the same system and axis number, because both halves are
      // read from one record; only the selector differs. The axis number is the position in the
      // full list, so skipped axes still count.
      if (axis.SyncType == 1) {
        columns.append({MakeAxisLabel(mask, axis.szAxisName, s), s + 1, k + 1, 1});
        columns.append(
            {MakeAxisLabel(mask, project.DrivenAxisCommandAxisName(s + 1, axis.SyncName), s), s + 1, k + 1, 2});
      } else {
        columns.append({MakeAxisLabel(mask, axis.szAxisName, s), s + 1, k + 1, 0});
      }
    }
  }
  return columns;
}

QStringList VgnColumnValues(const _stVGNSettings& settings, const VgnResultColumn& column) {
  // The record may be absent from the settings; the caller then gets an empty list instead of four
  // texts.
  const _stVGNAxisInfo* axis = FindVgnAxis(&settings, column.system, column.axis);
  if (!axis) return {};
  const _stVGNFRSCommonParam& p = axis->CommonParam;
  return {Side(p.SV005Adjusted, column.selector), Side(p.GainMargin, column.selector),
          Side(p.PhaseMargin, column.selector), Side(p.CrossFreq, column.selector)};
}

// ---- settings dialog ----

_stVGNAxisInfo* FindVgnAxis(const _stVGNSettings* settings, int system, int axis) {
  if (!settings) return nullptr;
  for (_stVGNAxisInfo* record : settings->AxisList) {
    if (record && record->SystemNo1 == system && record->AxisNo1 == axis) return record;
  }
  return nullptr;
}

// Returns 0 when both numbers are read, -1 when the limit is not a valid number, and 1 when the
// start value is empty or invalid. On 1 the limit is already set: "200" with an empty start gives
// upLimit 200 and startVgn1 0.
int ReadLimitValues(const QString& limitText, const QString& startText, int& upLimit, int& startVgn1) {
  const auto limit = DigitsToInt(limitText);
  if (!limit) return -1;
  upLimit = *limit;
  const auto start = startText.isEmpty() ? std::nullopt : DigitsToInt(startText);
  if (!start) {
    startVgn1 = 0;
    return 1;
  }
  startVgn1 = *start;
  return 0;
}

VgnSettingsOutcome ApplyVgnSettings(_stVGNSettings* settings, int system, int axis, const VgnSettingsChoice& choice,
                                    IAdjustCore* core) {
  if (_stVGNAxisInfo* record = FindVgnAxis(settings, system, axis)) {
    int limit = 0;
    int start = 0;
    switch (ReadLimitValues(choice.limitText, choice.startText, limit, start)) {
      case 1: return {false, 61210};
      case -1: return {false, 20651};
      default: break;
    }
    // The core is given the record itself, so the new texts must be in place before the call. The
    // old ones are kept so that a refusal leaves the record as it was.
    const QString oldStart = record->NCCurrentValues[kStartVgn1];
    const QString oldLimit = record->UpLimitOrg;
    record->NCCurrentValues[kStartVgn1] = QString::number(start);
    record->UpLimitOrg = QString::number(limit);
    if (core && core->SetVGNUpLimit(record) != 0) {
      record->NCCurrentValues[kStartVgn1] = oldStart;
      record->UpLimitOrg = oldLimit;
      return {false, 20651};
    }
    record->PreciousDegree = choice.precision ? 1 : 0;
  }
  // Reached only once the axis part has succeeded or had no record to change, so a refused input
  // leaves these shared choices alone.
  if (settings) {
    settings->ObserverChoice = choice.observer ? 1 : 0;
    settings->ShakeLevel = choice.shakeLevel;
  }
  return {true, 0};
}

// ---- curve container ----

int CurveContainerFrame(int cxFrame, int osKind) { return osKind == 4 ? 0 : cxFrame + 1; }

// Fills the screen width that the wizard leaves free. With left 0, right 400, a screen of 1920 and
// a frame of 8, the width is 1512 and x is 404.
PlacedRect PlaceCurveContainer(int left, int top, int right, int bottom, int screenWidth, int frame,
                               int wizardClientHeight, int containerClientHeight) {
  PlacedRect placed;
  placed.width = screenWidth + left - right - frame;
  placed.x = right + frame / 2;
  placed.y = top;
  placed.height = bottom - top;
  if (wizardClientHeight != containerClientHeight) {
    // Half the height difference is added at the top and at the bottom: 600 against 580 moves y up
    // by 10 and adds 20 to the height. A taller container client area gives a negative c, which
    // moves it down and shrinks it.
    const int c = (wizardClientHeight - containerClientHeight) / 2;
    placed.y = top - c;
    placed.height = bottom - top + 2 * c;
  }
  return placed;
}

}  // namespace adjustmng
