#pragma once
// CMeasureWizardModel: the measurement wizard without widgets, the part
// that sets up a measurement's items, units and axes. It builds the item
// list (13428) and the curve list (13436) of the chosen kind from the item
// tables (MeasureItemTables.h), gives each row its default, its stored
// setting or its unit-converted value, checks and takes edits as the
// lists' editors report them, fills the axis choices from the project's NC
// and stores selections and items into the new data node.
//
// The dialog's combo boxes, check boxes and the positions of the controls
// it moves are values here (`Combo`, `Control`); the dialog mirrors them.
// The program, the sampling settings and the message boxes reach out
// through MeasurePorts.h. A plain object on the GUI thread.

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>

#include "ListCtrlModel.h"
#include "MeasurePorts.h"

class CKYR2ViewOneTimeAdjustData;
class IAdjustProject;
struct _stNcSysInfo;
struct _stMeasurementCommonData;
struct _stChannelSetting;
struct _stWatchOutData;
struct _stMeaDouAxisComInfo;
struct stInitWizardType;
struct stLimitCondition;

namespace measurewizard {

// Controls of the dialog the model sets.
inline constexpr int kItemList = 13428;
inline constexpr int kCurveList = 13436;
inline constexpr int kAxisCombo1 = 13424;
inline constexpr int kAxisCombo2 = 13425;
inline constexpr int kAxisLabel1 = 13434;
inline constexpr int kAxisLabel2 = 13435;
inline constexpr int kCurveLabel = 13075;
inline constexpr int kSecondText = 13427;
inline constexpr int kProgramText = 13430;
inline constexpr int kProgramFrame = 13426;
inline constexpr int kCreateProgram = 13420;
inline constexpr int kWriteProgram = 13437;
inline constexpr int kSysNoCombo = 13528;  // the program's part system, under the program buttons
inline constexpr int kSysNoLabel = 13529;
inline constexpr int kUseProgram = 13423;
inline constexpr int kSPStop = 13432;
inline constexpr int kSPWhirl = 13433;
inline constexpr int kConditionFrame = 13537;
inline constexpr int kConditionText = 13536;
inline constexpr int kSettingButton = 13422;
inline constexpr int kMeasureButton = 13064;

// Colours of the lists.
inline constexpr COLORREF kGreyCell = 14145495;
inline constexpr COLORREF kGreyText = 8618883;
inline constexpr COLORREF kWhite = 0xFFFFFF;
inline constexpr COLORREF kBlack = 0;

// The height of one list row in pixels (SetListHeight).
inline constexpr int kListRowHeight = 21;

}  // namespace measurewizard

// One selection of an axis combo box, parsed.
struct _stAdjustingInfo {
  int nSystemNo = -1;  // 1-based; -1 a spindle or PLC axis
  int nAxisNo = -1;
  QString strName;
};

class CMeasureWizardModel {
 public:
  using DefaultMember = QString (CMeasureWizardModel::*)(int label);

  // A combo box of the dialog.
  struct Combo {
    QStringList entries;
    int selected = -1;
    QString Text() const { return selected >= 0 && selected < entries.size() ? entries[selected] : QString(); }
    bool Select(const QString& text);
  };
  // A control's state and place as the dialog shows it.
  struct Control {
    bool visible = true;
    bool enabled = true;
    bool checked = false;
    int top = 0;
    int height = 0;
  };

  struct Binding {
    CKYR2ViewOneTimeAdjustData* node = nullptr;  // the new node, not owned
    _stNcSysInfo* nc = nullptr;                  // the project's NC information
    IAdjustProject* project = nullptr;
    IMeasureWizardCore* core = nullptr;
    IMeasurePrompter* prompter = nullptr;
    IMeasureWizardHooks* hooks = nullptr;  // null: the defaults
    int inputUnit = 0;                     // the data manager's input unit, 1 inch
    int resamplingMode = 0;
    CKYR2ViewOneTimeAdjustData* resampled = nullptr;
  };

  explicit CMeasureWizardModel(int kind);

  // Binds the services; the node creates its object for the kind
  // (SetMeasureConstructPtr). False without node or NC information.
  bool Bind(const Binding& binding);
  int Kind() const { return m_nKind; }

  // Tables of the kinds.
  int GetSelectedListResID(const stInitWizardType* table, int n) const;
  void GetSettingValueList(int label, ComboBoxContentList& out) const;
  QString GetDefaultValueInList(const stInitWizardType* table, int kind, const QString& key);
  QString SetCutTypeIndex(int label);
  QString GetDefItemInfo(int label);
  bool GetLimitCondition(int label, stLimitCondition& out) const;
  static QString GetCurDialogName(int kind);
  static const char* GetSeparatorLine(int kind);
  void SetMeasureConstructPtr();

  // The items of the wizard's start on the axes chosen (ShowAxisNameList
  // first): the item and curve lists, with defaults while the node was
  // never measured, stored without checks.
  void ShowItemSettings();

  // The lists.
  CListCtrlModel& ItemList() { return m_itemList; }
  CListCtrlModel& CurveList() { return m_curveList; }
  const stInitWizardType* ItemTable() const;
  void SetListInfo(CListCtrlModel& list, const stInitWizardType* table);
  void SetListName(CListCtrlModel& list, const stInitWizardType* table);
  QString GetListShowData(const stInitWizardType* table, int row, int secondList);
  void InitlstControl(CListCtrlModel& list, const stInitWizardType* table);
  void SetListCtrlEdit(CListCtrlModel& list);
  ComboBoxContentList* OnGetComBoxContent(int row, int column);
  int OnListSetValue(int cell, const QString& text);
  void SetEditContent(int row, const QString& text, CListCtrlModel& list);
  void UpdateInvalidData(int label, QString& text, CListCtrlModel& list);
  bool IsItemValueValid(int label, const QString& value) const;
  void MajorEditInitValue(int label, QString& value);
  void SetEditValidValue(int label, const QString& value);
  void GetItemValue(int kind, int label, QString& text, int defaultFlag);
  QString AdjustListValue(const QString& key, const QString& value) const;
  QString ConvertListItemUnit(int label, const QString& text) const;
  int IsNULLValue();
  int CheckPrgListRang();
  void SetDefaultSetting(int flags);
  void OnSetDefault();
  void SetListInfoEx(int store, int flags);
  void ShowConditionSetting();
  void SetCurveSettingInfo();
  void SetListHeight(int rows);
  void MoveCtrlCurveSettingShow(int show);
  void EnableControl(int use);
  void SetCurveSettingEdit(int flag);
  void ClearProgram();
  void OnBnClickedCheckNotUse();
  void OnCbnSelchangeComboxOne(int index);
  void OnCbnSelchangeComboxTwo(int index);
  void OnBtnClickedSPWhirl();
  void OnBtnClickedSPStop();
  void ShowConditionHelpInfo(int show, int enable);
  void InitCurveReDire();
  void AdjustCurveReDire();
  QString GetTAPCurveReDireDefault(int spindle, const QStringList& texts) const;
  QString GetSPCurveReverseValue(int label);
  void UpdateSPCurveReverse();
  int IsNeedMultiSPAxisProcess() const;
  void SetMultiSPAxisStates();
  void SetSubSysCtrlEditable();

  // Axes.
  void SetShowItem();
  void ShowAxisNameList();
  void SetShowNCAxisList(Combo& combo, int axisType, int syncTypeOnly);
  void SetShowSPAxisList(Combo& combo);
  void SetShowPLCAxisList(Combo& combo);
  void SetShowRandomNCAxisList(Combo& combo);
  void ShowResamplingAxisName();
  int ParseAxisInfo(const QString& text, int& system, int& axis, QString& name) const;
  int GetAxisNo(const QString& name, int system) const;
  QString GetNCAxisName(int system, int axis) const;
  QString GetSubSysInfo(int index) const;
  bool IsSubSystem(int index) const;
  int GetMinMainSysNo() const;
  bool IsSelectedSubSystem() const;
  int IsSingleSystem(int& single) const;
  int GetAxisSystemNo() const;
  int IsZK5DSeriesAxis() const;
  int IsDDriverAxis(const _stAdjustingInfo& info) const;

  // Storing.
  int SaveSettingData(int common, int checks);
  int SaveBackForthData();
  int SaveCircleData(int checks);
  int SaveTabData();
  int SaveSPAxisSpeedData();
  int SaveSPAxisPosData();
  int SavePLCAxisData();
  int SaveMainCAxisData();
  int SaveSPAxisSynData(int checks);
  int SaveArbitraryPrgData(int checks);
  static void SwapStringData(QString& a, QString& b);
  void SetSettingDataStr(QString& field, const QString& value, const QString& defaultValue) const;
  void SPSpeedPosTapSaveSetting();
  int GetTapErrorSamplingCH() const;
  void SetResamplingWatchDataParams();
  void SetWatchDataParams(_stWatchOutData& watch, const _stChannelSetting& channel);
  static int GetValidChannelNum(const QList<_stChannelSetting>& channels);

  // The dialog's values.
  Combo& AxisCombo1() { return m_combo1; }
  Combo& AxisCombo2() { return m_combo2; }
  Control& ControlOf(int id) { return m_controls[id]; }
  int DialogHeight() const { return m_nDialogHeight; }
  void SetDialogHeight(int height) { m_nDialogHeight = height; }
  QString ProgramText() const { return m_strProgramText; }
  void SetProgramText(const QString& text) { m_strProgramText = text; }
  QString EndProgramText() const { return m_strEndProgramText; }
  void SetEndProgramText(const QString& text) { m_strEndProgramText = text; }
  // The main and end texts kept for orientation mode `mode` (0 or 1).
  void SetModePrograms(int mode, const QString& main, const QString& end) {
    if (mode != 0 && mode != 1) return;
    m_strModeProgram[mode] = main;
    m_strModeEndProgram[mode] = end;
  }
  int WatchChanged() const { return m_nWatchChanged; }
  int FillingDefaults() const { return m_nFillingDefaults; }
  void SetFillingDefaults(int flag) { m_nFillingDefaults = flag; }
  int SpindleCount() const;
  int OrientationMode() const;
  // The list the mouse was last pressed over (kItemList or kCurveList).
  void SetCurrentList(int id);
  // The table row (its place among the kind's rows) list row n shows.
  const QList<int>& ItemRows() const { return m_itemRows; }
  const QList<int>& CurveRows() const { return m_curveRows; }

 private:
  QString LabelName(int label) const;
  QList<int> ShownRows(const stInitWizardType* table) const;
  const stInitWizardType* ListRow(const CListCtrlModel& list, int row) const;
  bool IsDravik() const;
  void SetOrientationTicks(int mode);
  void SwitchOrientation(int mode);
  int StoreSPPos(int mode);
  void SetCurveCellEditable(bool editable);
  void SetElement(QString& field, int index, const QString& value, const QString& defaultValue) const;
  QString ItemStored(int row) const;
  // Both selections swapped, in the boxes too.
  void SwapSelections(QString& a, QString& b);
  // The two selections of a two-axis kind, parsed into its header.
  void StorePair(_stMeaDouAxisComInfo& header, const QString& a, const QString& b) const;
  QString CurveStored(int row) const;
  int RowLabel(const CListCtrlModel& list, int row) const;
  const stInitWizardType* RowOf(const stInitWizardType* table, int n) const;
  int KindRowCount(const stInitWizardType* table) const;
  int SpindleIndex() const;
  QString CellKey(const stInitWizardType& row) const;
  QString StoredChoice(int label, const QString& shown) const;
  QString ItemText(int row) const { return m_itemList.GetItemText(row, 1); }
  void SetReadOnlySpeedRow(const QString& inputType);
  void Prompt(int number, const QString& text, unsigned int style);
  void ShowCoreError(std::uint32_t code);
  QStringList ReadSpindleParams();
  IMeasureWizardHooks& Hooks();
  _stMeasurementCommonData* Common() const;
  void* KindObject() const;

  int m_nKind;
  Binding m_b;
  IMeasureWizardHooks m_defaultHooks;
  CListCtrlModel m_itemList;
  CListCtrlModel m_curveList;
  const stInitWizardType* m_itemTable = nullptr;
  const stInitWizardType* m_curveTable = nullptr;
  QList<int> m_itemRows, m_curveRows;
  ComboBoxContentList m_comboContent;
  Combo m_combo1, m_combo2;
  std::map<int, Control> m_controls;
  int m_nDialogHeight = 600;
  QString m_strProgramText;
  QString m_strEndProgramText;
  QString m_strModeProgram[2];
  QString m_strModeEndProgram[2];
  QStringList m_spindleParams;
  int m_nFillingDefaults = 0;
  int m_nWatchChanged = 0;
  int m_nCurrentList = measurewizard::kItemList;
};
