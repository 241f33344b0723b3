#pragma once
// The cutting pages' logic without widgets: the progress page's view of a
// progress record, the embedded program dialog (its values by mode, labels,
// the G01 entry loaded and saved, the acceleration, the program made and
// written) and the all-axes result (the before/after grid and the check
// list that copies two values onto the ticked axes). The dialogs
// (CKYR2CuttingAdjustingDlg, CKYR2CuttingAjustingCreateDlg,
// CKYR2CuttingAjustingWholeResultConfirmDlg) show them.

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

#include "AdjustProgressInfo.h"
#include "CheckListModel.h"

class CGridModel;
class CKYR2ViewOneTimeAdjustData;
class IAdjustPrompter;
class ICuttingCore;
struct _stCuttingG01Info;
struct _stG01Setting;

namespace adjustmng {

// ---- the progress page ----

struct CuttingProgressView {
  bool stageNoteShown = false;  // 13073 with 16548 at stage 2
  int percent = 0;              // axis bar 13071
  bool statusShown = false;     // 13068, with a core interface
  QString ncStatus;
  int overallMax = 0;  // overall bar 13070: 0 to 10 x the axes
  int overallPos = 0;
  int overallText = 0;  // 13065: 16521, or 16863 with `axisNumber`
  int axisNumber = 0;
};
CuttingProgressView CuttingProgressViewOf(const _stAdjustProgressInfo& progress, ICuttingCore* core);

// Feed ÷ (time constant × 60 × 9.8) as "%.3lf"; empty when the time
// constant reads as 0 (also empty or no number).
QString CuttingAcceleration(const QString& feed, const QString& timeConstant);

// ---- the program dialog (16468) ----

class CCuttingCreateModel {
 public:
  // The controls' texts.
  QString feed = QStringLiteral("5000");          // 13092
  QString timeConstant = QStringLiteral("200");   // 13093
  QString acceleration = QStringLiteral("0.071");  // 13076
  QString second = QStringLiteral("50");          // 13087
  QString third;                                  // 13088
  QString fourth = QStringLiteral("100");         // 13091
  QStringList choiceItems;                        // 13089
  QString choiceText;                             // its window text
  QStringList selectionItems;                     // 13078
  QString selectionText;
  QString programName;  // 13079
  QString programText;  // 13090
  // What the mode shows: the label texts by control, the hidden controls,
  // the feed read-only.
  QList<std::pair<int, int>> labels;
  QList<int> hidden;
  bool feedReadOnly = false;

  _stG01Setting* m_pG01Setting = nullptr;
  int m_nAxisIndex = 0;
  int m_nMode = -1;

  void SetPorts(ICuttingCore* core, IAdjustPrompter* prompter) {
    m_core = core;
    m_prompter = prompter;
  }
  // The two combos' items: 16549-16553 with the third chosen, 16811 and
  // 16810 with the first.
  void OnInitDialog();
  void InitSettings(int mode, int axisIndex);
  void LoadG01Settings();
  // The values into the current entry and its program (Start and Write).
  void SaveG01Settings();
  void OnBnClickedCreatePrg();
  // Writes the entry's program to the NC; an empty program shows 20632 and
  // writes nothing, a refused write 20505.
  void OnBnClickedWritePrg();
  void UpdateAcceleration() { acceleration = CuttingAcceleration(feed, timeConstant); }
  _stCuttingG01Info* Entry() const;

 private:
  void SetLabels(int mode);

  ICuttingCore* m_core = nullptr;
  IAdjustPrompter* m_prompter = nullptr;
};

// ---- the all-axes result (16469) ----

inline constexpr int kCuttingResultRows = 8;
inline constexpr int kCuttingFixedRows = 12;
inline constexpr int kCuttingFixedColumns = 9;

class CCuttingWholeResultModel {
 public:
  _stG01Setting* m_pG01Setting = nullptr;
  const std::vector<CKYR2ViewOneTimeAdjustData*>* m_pNodeArray = nullptr;
  CCheckListModel checkList;
  int axisCount = 0;

  // The G01 entries of state 2, 3 or 4 (a run without success), two
  // columns each, the after column filled for state 3; nothing without
  // settings.
  void ShowG01Results(CGridModel& grid);
  // Four placeholder axes "S1-X" .. "S4-X" for the two further kinds.
  void ShowFixedResults(CGridModel& grid);
  // The smallest choice and the largest time constant of the ticked
  // columns onto each ticked axis.
  void OnBnClickedApply(CGridModel& grid);
  void ApplyCheckedValues(CGridModel& grid, const QString& value0, const QString& value1);

  static QString AxisTitle(const _stCuttingG01Info& entry);

 private:
  void ResetCheckList();
  static void ClearGrid(CGridModel& grid);
  static void SetupGrid(CGridModel& grid, int rows, int columns);
  static void RowHeaders(CGridModel& grid, int type);
  static void SetHeaderCell(CGridModel& grid, int row, const QString& text, int width, int column);
  void AxisHeader(CGridModel& grid, int k, const QString& title);
  void FillAxisColumns(CGridModel& grid, int state, int entry, int k);
};

}  // namespace adjustmng
