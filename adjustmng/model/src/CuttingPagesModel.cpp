/*
 * Holds the state behind the cutting progress view, the program dialog and the result page for
 * several axes. The dialog loads one entry of m_pG01Setting into its text fields, has the core
 * create a program from them, and saves the fields back before writing the program to the NC. The
 * result page pairs a grid, with two columns per shown axis, with a check list that has one column
 * per axis. Applying takes one value per row from the ticked columns and stores it in the entries
 * of those axes.
 */
#include "CuttingPagesModel.h"

#include <algorithm>

#include "AdjustPorts.h"
#include "AdjustProgramMaker.h"
#include "CuttingPorts.h"
#include "GridModel.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "TextValueUtils.h"
#include "coreif/MeasureTypes.h"
#include "lang/language_resource.h"
#include "platform/numbers.h"

namespace adjustmng {

namespace {

QString Text(int number) { return QString::fromStdString(lang::LoadString(static_cast<std::uint32_t>(number))); }

// As the dialogs read a number from an edit: its leading number, 0 for none.
double Leading(const QString& text) { return platform::AtofC(text.trimmed().toStdString().c_str()); }

constexpr unsigned kAxisHeaderFormat = 0x14;  // DT_VCENTER | DT_WORDBREAK
constexpr unsigned kRowHeaderFormat = 0x8020;  // DT_SINGLELINE | DT_END_ELLIPSIS
constexpr int kCentre = 2;
constexpr int kDataStatusParamsChanged = 0x10000005;

// Chosen, adjusted, and run without success (shown as the chosen: its
// values before the run only).
bool IsShown(int state) { return state == 2 || state == 3 || state == 4; }

}  // namespace

CuttingProgressView CuttingProgressViewOf(const _stAdjustProgressInfo& progress, ICuttingCore* core) {
  CuttingProgressView view;
  view.stageNoteShown = progress.Stage == 2;
  view.percent = std::clamp(progress.Percent, 0, 100);
  if (core) {
    view.statusShown = true;
    view.ncStatus = core->GetNCStatusMessage(static_cast<std::uint32_t>(progress.Stage));
  }
  const AxisBarPosition bar = AxisBarOf(progress, progress.Stage == 1);
  view.overallMax = std::max(0, bar.maximum);
  view.overallPos = bar.position;
  if (progress.Stage == 1) {
    view.overallText = 16521;
  } else {
    view.overallText = 16863;
    view.axisNumber = progress.CurrentAxis;
  }
  return view;
}

QString CuttingAcceleration(const QString& feed, const QString& timeConstant) {
  const double time = Leading(timeConstant);
  // A missing or zero time gives an empty text instead of a division by zero. Feed 20000 and time
  // 200 give 20000 / (200 * 60 * 9.8) = 0.170, the value InitSettings shows in mode 2.
  if (time == 0) return {};
  return QString::fromStdString(platform::FormatC("%.3lf", Leading(feed) / (time * 60 * 9.8)));
}

// ---- the program dialog ----

void CCuttingCreateModel::OnInitDialog() {
  choiceItems.clear();
  for (int number = 16549; number <= 16553; ++number) choiceItems.append(Text(number));
  // The third of the five texts is preset. LoadG01Settings searches choiceItems and may replace
  // this choice, so this method has to run before InitSettings.
  choiceText = choiceItems[2];
  selectionItems = {Text(16811), Text(16810)};
  selectionText = selectionItems[0];
}

_stCuttingG01Info* CCuttingCreateModel::Entry() const {
  if (!m_pG01Setting || m_nAxisIndex < 0 || m_nAxisIndex >= m_pG01Setting->AxisList.size()) return nullptr;
  return m_pG01Setting->AxisList[m_nAxisIndex];
}

void CCuttingCreateModel::SetLabels(int mode) {
  labels = {{13081, 16557}, {13082, 16558}, {13085, 16573}, {13086, 16574},
            {13080, mode == 0 ? 16554 : (mode == 1 ? 16556 : 16555)}};
  if (mode == 1) labels += {{13083, 16571}, {13084, 16572}};
  hidden.clear();
  if (mode == 0 || mode == 2) hidden = {13087, 13088};
  feedReadOnly = mode == 2;
}

void CCuttingCreateModel::InitSettings(int mode, int axisIndex) {
  m_nMode = mode;
  m_nAxisIndex = axisIndex;
  switch (mode) {
    case 0:
      // Loading comes first because creating the program copies the dialog's fields into the
      // entry; the other way round, the stored values would be overwritten before they were read.
      LoadG01Settings();
      OnBnClickedCreatePrg();
      break;
    case 1:
      feed = QStringLiteral("5000");
      acceleration = QStringLiteral("0.071");
      second = QStringLiteral("50");
      third = QStringLiteral("0");
      fourth = QStringLiteral("100");
      break;
    case 2:
      feed = QStringLiteral("20000");
      acceleration = QStringLiteral("0.170");
      timeConstant = QStringLiteral("200");
      second = QStringLiteral("50");
      third = QStringLiteral("0");
      fourth = QStringLiteral("100");
      break;
    default: break;
  }
  SetLabels(mode);
}

void CCuttingCreateModel::LoadG01Settings() {
  _stCuttingG01Info* entry = Entry();
  if (!m_core || !entry || !entry->MeasureData) return;
  programText = entry->MeasureData->TestProgramData;
  // A fresh entry has no values yet: the dialog's stand.
  if (!entry->CuttingSpeed.isEmpty()) feed = entry->CuttingSpeed;
  if (!entry->CuttingTime.isEmpty()) timeConstant = entry->CuttingTime;
  UpdateAcceleration();
  if (!choiceItems.isEmpty() && !entry->CuttingPrg.isEmpty()) {
    // The stored value may be just the start of an item's text; the first item that begins with it
    // is taken. The full text stored by SaveG01Settings matches too.
    for (const QString& item : choiceItems) {
      if (item.startsWith(entry->CuttingPrg)) {
        choiceText = item;
        break;
      }
    }
  }
  if (!entry->CuttingPosition.isEmpty()) fourth = entry->CuttingPosition;
  const QString shown = GetChoiceText(113, 0, entry->CuttingRunDir, Text);
  selectionText = shown.isEmpty() ? entry->CuttingRunDir : shown;
}

void CCuttingCreateModel::SaveG01Settings() {
  _stCuttingG01Info* entry = Entry();
  if (!entry) return;
  entry->CuttingSpeed = feed;
  entry->CuttingTime = timeConstant;
  entry->CuttingPosition = fourth;
  entry->CuttingAcceration = acceleration;
  // The dialog holds the shown text and the entry keeps the key, so the text is turned back here;
  // LoadG01Settings goes the other way.
  entry->CuttingRunDir = AdjustProgramMaker::GetItemKeyByText(113, 0, selectionText);
  entry->CuttingPrg = choiceText;
  if (entry->MeasureData) {
    entry->MeasureData->TestProgramData = programText;
    entry->MeasureData->TestPrgName = programName;
  }
}

void CCuttingCreateModel::OnBnClickedCreatePrg() {
  if (m_nMode == 1 || m_nMode == 2) {
    programText = QStringLiteral("KYROLITH");
    return;
  }
  _stCuttingG01Info* entry = Entry();
  if (!entry) return;
  // The core is given only the settings object, so the fields have to be in the entry before the
  // call. On a nonzero return programText keeps its earlier content.
  entry->CuttingPrg = choiceText;
  entry->CuttingSpeed = feed;
  entry->CuttingTime = timeConstant;
  entry->CuttingPosition = fourth;
  entry->CuttingAcceration = acceleration;
  if (m_core && m_core->GetG01CreatPrg(m_pG01Setting) == 0 && entry->MeasureData)
    programText = entry->MeasureData->TestProgramData;
}

void CCuttingCreateModel::OnBnClickedWritePrg() {
  if (!m_pG01Setting || !m_core || !Entry()) return;
  // Saving moves the dialog's program text into TestProgramData, so the empty check and the write
  // below work on the current text. The entry stays saved even when the write is refused or fails.
  SaveG01Settings();
  _stCuttingG01Info* entry = Entry();
  _stMeasurementCommonData* data = entry->MeasureData;
  if (!data) return;
  if (data->TestProgramData.isEmpty()) {
    // An empty text would replace the NC's program of that name by nothing.
    if (m_prompter) m_prompter->Ask(20632, kMbIconInformation);
    return;
  }
  // A system number below 1 counts as not set and is filled from the entry.
  if (data->AxisSystemNo < 1) data->AxisSystemNo = entry->SystemNo1;
  if (m_core->WriteProgram(data) != 0 && m_prompter) m_prompter->Ask(20505, kMbIconError);
}

// ---- the all-axes result ----

QString CCuttingWholeResultModel::AxisTitle(const _stCuttingG01Info& entry) {
  // System 1 with axis X gives $1-X. ApplyCheckedValues finds an entry by comparing this title
  // with the column header, so both must be built here.
  return QStringLiteral("$%1-%2").arg(entry.SystemNo1).arg(entry.AxisName1);
}

void CCuttingWholeResultModel::ResetCheckList() {
  checkList.DeleteAll();
  // The column must exist before the rows: InsertItem puts its text in cell 0 and would drop it in
  // a list without columns.
  checkList.InsertColumn(0, Text(16586), kCentre, 90);
  checkList.InsertItem(0, Text(16573));
  checkList.InsertItem(1, Text(16557));
}

void CCuttingWholeResultModel::ClearGrid(CGridModel& grid) {
  grid.DeleteAllItems();
  while (grid.GetColumnCount() > 0 && grid.DeleteColumn(0)) {
  }
}

void CCuttingWholeResultModel::SetupGrid(CGridModel& grid, int rows, int columns) {
  grid.m_bEnableSelection = 0;
  grid.m_bEditable = 0;
  grid.SetColumnCount(columns);
  grid.SetRowCount(rows);
  grid.SetFixedRowCount(2);
  grid.SetFixedColumnCount(1);
}

void CCuttingWholeResultModel::RowHeaders(CGridModel& grid, int type) {
  const auto put = [&grid](int row, const QString& text) {
    GV_ITEM item;
    item.mask = GVIF_TEXT | GVIF_FORMAT;
    item.row = row;
    item.col = 0;
    item.nFormat = kRowHeaderFormat;
    item.szText = text;
    grid.SetItem(item);
  };
  put(0, Text(16586));
  grid.SetColumnWidth(0, 124);
  // Data starts below the two header rows. Type 0 ends at row 7 and the other type at row 10, so
  // they need grids of 8 and 11 rows.
  for (int i = 0; i < 5; ++i) put(2 + i, Text(16560 + i));
  if (type == 0) {
    put(7, Text(16565));
  } else {
    for (int i = 0; i < 4; ++i) put(7 + i, Text(16567 + i));
  }
}

void CCuttingWholeResultModel::SetHeaderCell(CGridModel& grid, int row, const QString& text, int width, int column) {
  GV_ITEM item;
  item.mask = GVIF_TEXT | GVIF_FORMAT;
  item.row = row;
  item.col = column;
  item.nFormat = kAxisHeaderFormat;
  item.szText = text;
  grid.SetItem(item);
  if (column < grid.GetColumnCount() && width >= 0) grid.SetColumnWidth(column, width);
}

void CCuttingWholeResultModel::AxisHeader(CGridModel& grid, int k, const QString& title) {
  // Here k counts the shown axes from 1, as column 0 holds the row names: axis 3 has columns 5 and
  // 6. The width of 120 set with the title is replaced by 60 in the next call, so the order of
  // these calls decides the final width.
  SetHeaderCell(grid, 0, title, 120, 2 * k - 1);
  SetHeaderCell(grid, 1, Text(16588), 60, 2 * k - 1);
  SetHeaderCell(grid, 1, Text(16589), 60, 2 * k);
  checkList.InsertColumn(k, title, kCentre, 80);
}

// The index is the entry's place in AxisList and must point to an existing entry; k is its place
// among the shown axes. The two drift apart when entries are left out.
void CCuttingWholeResultModel::FillAxisColumns(CGridModel& grid, int state, int index, int k) {
  const _stCuttingG01Info& entry = *m_pG01Setting->AxisList[index];
  const int before = 2 * k - 1;
  for (int i = 0; i < _stCuttingG01Info::kResultCount; ++i) {
    grid.SetItemText(2 + i, before, entry.ExtraTexts[i]);
    if (state == 3) grid.SetItemText(2 + i, before + 1, entry.ExtraTexts[_stCuttingG01Info::kResultCount + i]);
  }
  checkList.SetItemText(0, k, entry.CuttingPrg);
  checkList.SetItemText(1, k, entry.CuttingTime);
}

void CCuttingWholeResultModel::ShowG01Results(CGridModel& grid) {
  if (!m_pG01Setting) return;
  ResetCheckList();
  ClearGrid(grid);
  axisCount = 0;
  // Counted in a pass of its own because the grid's width must be known before its cells are set.
  // Entries with states 1, 2 and 3 give axisCount 2 and 5 columns.
  for (const _stCuttingG01Info* entry : m_pG01Setting->AxisList)
    if (entry && IsShown(entry->G01AxisKind)) ++axisCount;
  SetupGrid(grid, kCuttingResultRows, axisCount * 2 + 1);
  RowHeaders(grid, 0);
  int k = 0;
  for (int i = 0; i < m_pG01Setting->AxisList.size(); ++i) {
    const _stCuttingG01Info* entry = m_pG01Setting->AxisList[i];
    if (!entry || !IsShown(entry->G01AxisKind)) continue;
    ++k;
    AxisHeader(grid, k, AxisTitle(*entry));
    FillAxisColumns(grid, entry->G01AxisKind, i, k);
  }
  for (int a = 1; a <= axisCount; ++a) grid.MergeHeaderCells(2 * a - 1, 0, 1);
  grid.MergeHeaderCells(0, 1, 0);
  // Comes after the loop because InitCheckHeader gives images only to columns that already exist.
  checkList.InitCheckHeader(axisCount);
}

void CCuttingWholeResultModel::ShowFixedResults(CGridModel& grid) {
  ResetCheckList();
  ClearGrid(grid);
  SetupGrid(grid, kCuttingFixedRows, kCuttingFixedColumns);
  axisCount = 4;
  // These titles begin with S and those of AxisTitle with $, so ApplyCheckedValues finds no entry
  // for them.
  for (int a = 1; a <= 4; ++a) AxisHeader(grid, a, QStringLiteral("S%1-X").arg(a));
  RowHeaders(grid, 1);
  for (int a = 1; a <= 4; ++a) grid.MergeHeaderCells(2 * a - 1, 0, 1);
  grid.MergeHeaderCells(0, 1, 0);
  checkList.InitCheckHeader(4);
}

void CCuttingWholeResultModel::OnBnClickedApply(CGridModel& grid) {
  // Both values are read before applying, since ApplyCheckedValues rewrites the cells they come
  // from. Ticked times of 80 and 120 give 120 for the ticked axes, while the other row gives its
  // smallest value.
  const QString value0 = checkList.GetCheckedRowMin();
  const QString value1 = checkList.GetCheckedRowMax();
  ApplyCheckedValues(grid, value0, value1);
}

void CCuttingWholeResultModel::ApplyCheckedValues(CGridModel& grid, const QString& value0, const QString& value1) {
  if (!m_pG01Setting) return;
  for (int i = 1; i <= axisCount; ++i) {
    if (!checkList.IsTicked(i)) continue;
    const QString header = checkList.GetColumnHeaderText(i);
    for (int b = 0; b < m_pG01Setting->AxisList.size(); ++b) {
      _stCuttingG01Info* entry = m_pG01Setting->AxisList[b];
      // Nodes and entries run in parallel: the node at b belongs to the entry at b.
      CKYR2ViewOneTimeAdjustData* node =
          m_pNodeArray && b < static_cast<int>(m_pNodeArray->size()) ? (*m_pNodeArray)[b] : nullptr;
      if (!entry || !node) return;
      if (AxisTitle(*entry) != header) continue;
      entry->CuttingPrg = value0;
      entry->CuttingTime = value1;
      FillAxisColumns(grid, entry->G01AxisKind, b, i);
      node->SetDataStatus(kDataStatusParamsChanged, 1, 0);
    }
  }
}

}  // namespace adjustmng
