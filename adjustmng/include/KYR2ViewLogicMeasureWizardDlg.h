#pragma once
// The measurement wizard (template 16478): axis choices, the item and
// curve lists, the NC test program and the sampling condition of one
// measurement kind, the run through the measurement run dialog and the
// measured node of the project. The controls are built here; the road is
// CMeasureWizardFlow's (model library), which this dialog mirrors.
//
// The shell constructs it on the stack (project id, node type), may call
// SetResamplingInfo, and runs DoModal. Mode 2 measures at once and DoModal
// returns when the run has ended.

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

#include "MeasureFlowPorts.h"
#include "MeasureWizardFlow.h"
#include "lang/BaseDialog.h"

class CKYR2ListCtrl;
class CKYR2ViewOneTimeAdjustData;
class IAdjustPrompter;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;

// What a wizard talks to; a null member takes the default: the
// controller's core interface and data manager, the main window's
// messages, the run dialog and message boxes of its own.
struct MeasureWizardPorts {
  IMeasureFlowCore* core = nullptr;
  IAdjustPrompter* prompter = nullptr;
  // Boxes with their string numbers, in place of `prompter` for the wizard's own.
  IMeasurePrompter* measurePrompter = nullptr;
  IMeasureRun* run = nullptr;
  IMeasureFlowShell* shell = nullptr;
  IMeasureTemplates* templates = nullptr;
  IMeasureProgramSource* maker = nullptr;
  // A project of the caller's in place of the data manager's of the
  // project id (both or neither).
  IAdjustProject* project = nullptr;
  _stNcSysInfo* nc = nullptr;
  // The dialog is up and filled (GUI thread); a driver may press its buttons.
  std::function<void(class CKYR2ViewLogicMeasureWizardDlg&)> shown;
};

class CKYR2ViewLogicMeasureWizardDlg : public CBaseDialog, private IMeasureWizardView {
  Q_OBJECT

 public:
  CKYR2ViewLogicMeasureWizardDlg(int projectId, int measureKind, QWidget* parent = nullptr);
  ~CKYR2ViewLogicMeasureWizardDlg() override;

  // Ports every wizard constructed afterwards starts with (kyr2-shell's);
  // null gives back the defaults. The object must outlive those wizards.
  static void SetDefaultPorts(const MeasureWizardPorts* ports);

  void SetResamplingInfo(int mode, CKYR2ViewOneTimeAdjustData* node);
  int DoModal() override;

  bool OnInitDialog() override;
  void OnOK() override {}  // Enter does not close the wizard
  void OnCancel() override;
  bool PreTranslateMessage(QObject* target, QEvent* event) override;
  void SetUseNCPrgDefaultValue() {}
  // A thread entry that stores the template of the wizard given; nothing
  // starts it (the template is stored on the GUI thread before each run).
  static unsigned int SaveTempletFileThread(void* wizard);

  // Buttons, boxes and lists (the message map's handlers).
  void OnBnClickedCheckNotUse();
  void OnBnClickedBtnSetting();
  void OnBnClickedBtnMeasure();
  void OnBnClickedCreatePrg();
  void OnBnClickedWriteNCPrg();
  void OnBtnClickedSPWhirl();
  void OnBtnClickedSPStop();
  void OnSetDefault();
  void OnCbnSelchangeComboxOne(int index);
  void OnCbnSelchangeComboxTwo(int index);
  void OnCbnSelchangeSysNo(int index);
  void OnEnPrgDataChange();
  void OnSettingParam(int watchChanged);

  CMeasureWizardFlow& Flow() { return *m_flow; }
  CMeasureWizardModel& Model() { return m_flow->Model(); }

  // The wizard's members exported with the dialog: each calls the member of
  // the same name of the flow or its model (MeasureWizardDlgMembers.cpp),
  // which hold the logic; the view follows at its next refresh.
  // Start, run and result (flow).
  int ResamplingProcess();
  int OnMeasureWizardInit();
  int GetSettingInfo();
  void SetDefaultParams();
  int SaveMeasureUIInfo(int checks);
  void OnSamplingFinished(int result);
  int OnSamplingOK();
  QString GetAdjustText() const;
  int SetMeasureSetData(MeasureSettingHandover& out);
  void ShowSamplingConditionInfo();
  void OnShowErrorMessage(std::uint32_t code);
  void InitDravikDlg();
  void ShowHelpInfo();
  // Kinds and item tables (model).
  void SetMeasureConstructPtr();
  static QString GetCurDialogName(int kind);
  int GetSelectedListResID(const stInitWizardType* table, int n) const;
  void GetSettingValueList(int label, ComboBoxContentList& out) const;
  QString GetDefaultValueInList(const stInitWizardType* table, int kind, const QString& key);
  QString SetCutTypeIndex(int label);
  QString GetDefItemInfo(int label);
  bool GetLimitCondition(int label, stLimitCondition& out) const;
  // Item lists, editing and defaults (model).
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
  void SetListInfoEx(int store, int flags);
  void ShowConditionSetting();
  void SetCurveSettingInfo();
  void SetListHeight(int rows);
  void MoveCtrlCurveSettingShow(int show);
  void EnableControl(int use);
  void SetCurveSettingEdit(int flag);
  void ClearProgram();
  void ShowConditionHelpInfo(int show, int enable);
  void InitCurveReDire();
  void AdjustCurveReDire();
  QString GetTAPCurveReDireDefault(int spindle, const QStringList& texts) const;
  QString GetSPCurveReverseValue(int label);
  void UpdateSPCurveReverse();
  int IsNeedMultiSPAxisProcess() const;
  void SetMultiSPAxisStates();
  void SetSubSysCtrlEditable();
  // The test program (flow).
  int GetMeasureProgram(int showError);
  QString CreateOtherSysPrg();
  void CreateOtherSysPrg(_stMeasurementCommonData* common);
  int ShowMeasureProgram();
  int IsNeedWritePrg() const;
  int IsUsedThisSPMessage();
  int SaveCommonData();
  void InitProgramSysNo();
  void SaveProgramSysNo();
  void UpdataProgramSysNo();
  // Axes and per-kind settings (model).
  void SetShowItem();
  void ShowAxisNameList();
  void SetShowNCAxisList(CMeasureWizardModel::Combo& combo, int axisType, int syncTypeOnly);
  void SetShowSPAxisList(CMeasureWizardModel::Combo& combo);
  void SetShowPLCAxisList(CMeasureWizardModel::Combo& combo);
  void SetShowRandomNCAxisList(CMeasureWizardModel::Combo& combo);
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

 private:
  // IMeasureWizardView.
  void Refresh() override;
  void ShowWizard(bool show) override;
  void FocusControl(int id) override;
  void EndWizard(int result) override;
  int RunSettingDialog(const MeasureSettingHandover& handover) override;

  void BuildControls();
  void PlaceControls();
  void ShowList(CKYR2ListCtrl* list, CListCtrlModel& model);
  void OnListEdited(int listId, int cell, const QString& text);
  template <typename Widget>
  Widget* Item(unsigned int id) const {
    return static_cast<Widget*>(GetDlgItem(id));
  }

  struct Defaults;
  int m_nProjectId;
  int m_nKind;
  std::unique_ptr<CMeasureWizardFlow> m_flow;
  std::unique_ptr<Defaults> m_defaults;
  MeasureWizardPorts m_ports;
  int m_nResamplingMode = 0;
  CKYR2ViewOneTimeAdjustData* m_pResampled = nullptr;
  int m_nEnded = 0;  // the result when the wizard ended before its loop
  bool m_showing = false;
  bool m_routed = false;
};
