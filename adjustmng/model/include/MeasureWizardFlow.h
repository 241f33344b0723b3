#pragma once
// CMeasureWizardFlow: the measurement wizard's road without widgets, from
// its start (the new node, the resampling copy, the items and program) over
// the measure button and the run to the measured node: named, added to the
// project, saved, remembered in the kind's template node and shown. It owns
// the item model (CMeasureWizardModel) and is that model's hooks, so the
// program and the common fields come from here. The dialog mirrors the
// values (program name and text, the part-system box, the sampling
// condition text) and forwards its buttons.
//
// A plain object on the GUI thread; the run dialog owns the run's worker.

#include <QString>
#include <QStringList>

#include <memory>

#include "MeasureFlowPorts.h"
#include "MeasureWizardModel.h"
#include "NcSysRecords.h"

class CKYR2ViewOneTimeAdjustData;
struct _stMeasurementCommonData;
struct _stDirveMotorData;

namespace measurewizard {
inline constexpr int kHelpText = 13419;
inline constexpr int kProgramName = 13431;
inline constexpr int kSysNoCombo = 13528;
inline constexpr int kSysNoLabel = 13529;
inline constexpr int kDefaultButton = 13541;
}  // namespace measurewizard

// The default test program name: "99999999" for an empty NC type or
// connection type, an NC type beginning with "YQ3", "ZK300UM" or
// "ZK300BM", or the PC-card connection "PCI0"; "KYROLITH" otherwise.
QString DefaultMeasureProgramName(const QString& ncType, const QString& connectionType);
// The stored program name of an edit text: the part after the first ":"
// (the whole text without one), trimmed.
QString StoredProgramName(const QString& editText);
// The maker's template variant of a kind (-1 the plain one); `mode` the
// orientation mode of 108, `systemType` the NC's system type for 117,
// `radius` the arbitrary program's "Radius" value.
int MeasureProgramVariant(int kind, int mode, int systemType, const QString& radius);

class CMeasureWizardFlow : private IMeasureWizardHooks {
 public:
  struct Binding {
    int projectId = -1;
    _stNcSysInfo* nc = nullptr;  // null: the dialog stays empty
    IAdjustProject* project = nullptr;
    IMeasureFlowCore* core = nullptr;
    IMeasurePrompter* prompter = nullptr;
    IMeasureProgramSource* maker = nullptr;
    IMeasureRun* run = nullptr;
    IMeasureFlowShell* shell = nullptr;
    IMeasureTemplates* templates = nullptr;
    IMeasureWizardView* view = nullptr;
    _stUnitInfo units;                   // the data manager's unit settings
    QString connectionType;              // the configuration's [CommSetting] Type
    _stDirveMotorData* driveMotor = nullptr;
    int systemType = 0;                  // the NC's system type (tapping's variant)
  };

  CMeasureWizardFlow(int projectId, int kind);
  ~CMeasureWizardFlow() override;
  CMeasureWizardFlow(const CMeasureWizardFlow&) = delete;
  CMeasureWizardFlow& operator=(const CMeasureWizardFlow&) = delete;

  void SetBinding(const Binding& binding) { m_b = binding; }
  // Before the start: keeps the mode and the node, whose imported data go.
  void SetResamplingInfo(int mode, CKYR2ViewOneTimeAdjustData* node);

  // The start; false leaves the dialog empty (or, when `cancelled`, it is
  // to be cancelled).
  bool OnInitDialog();
  int ResamplingProcess();
  int OnMeasureWizardInit();
  int GetSettingInfo();
  void SetDefaultParams();

  // Buttons and boxes.
  void OnBnClickedBtnMeasure();
  // The measure button's store: the unit settings, the items with `checks`
  // and (outside a Dravik project) the common data.
  int SaveMeasureUIInfo(int checks);
  void OnSamplingFinished(int result);
  int OnSamplingOK();
  void OnBnClickedBtnSetting();
  int SetMeasureSetData(MeasureSettingHandover& out);
  void OnSettingParam(int watchChanged) { m_nWatchChanged = watchChanged; }
  // Esc: 20634, closes only on OK.
  void OnCancel();
  void OnSetDefault();
  void SetUseNCPrgDefaultValue() {}

  // Texts.
  QString GetAdjustText() const;
  void ShowSamplingConditionInfo();
  QString SamplingConditionText() const { return m_strConditionText; }
  void ShowHelpInfo();
  QString HelpText() const { return m_strHelpText; }
  void InitDravikDlg();
  void OnShowErrorMessage(std::uint32_t code);

  // The program.
  int GetMeasureProgram(int showError) override;
  QString CreateOtherSysPrg();
  void CreateOtherSysPrg(_stMeasurementCommonData* common);
  int ShowMeasureProgram();
  void OnBnClickedCreatePrg();
  void OnBnClickedWriteNCPrg();
  void OnEnPrgDataChange(const QString& text);
  int IsNeedWritePrg() const;
  int IsUsedThisSPMessage();
  int SaveCommonData() override;
  void InitProgramSysNo();
  void SaveProgramSysNo();
  void UpdataProgramSysNo();
  void OnCbnSelchangeSysNo(int index);
  QString ProgramName() const { return m_strProgramName; }
  void SetProgramName(const QString& text) { m_strProgramName = text; }
  CMeasureWizardModel::Combo& SysNoCombo() { return m_sysNo; }

  // The measured node.
  QString GetAddNodeName();
  QString GetBackForthNodeName();
  QString GetCircleNodeName();
  QString GetTabNodeName();
  QString GetSPAxisSpeedNodeName();
  QString GetSPAxisPosNodeName();
  QString GetPLCAxisNodeName();
  QString GetMainCAxisNodeName();
  QString GetSPAxisSynNodeName();
  QString GetArbitraryPrgNodeName();
  int SaveAndShowCurve(const QString& name);
  int SaveMeasureDataToDisk();
  void ShowCurveParams(const QString& name, int functionKind);
  int SaveTempletFile();
  void SetNodeInfoToTempletOneTime();
  int IsChangedSamplingSetting();
  static int IsSamplingConditionChanged(const _stMeasurementCommonData& reference, const _stMeasurementCommonData& now);
  int IsSamplingChannelSettingChanged();
  int IsChangedSamplingSettingCurveSetting();
  int IsNeedSetDefaultCurveSetting();
  int GetLastMeasureInputUnit();
  int ReadMeasuredParams();

  // State.
  CMeasureWizardModel& Model() { return *m_model; }
  CKYR2ViewOneTimeAdjustData* Node() const { return m_pNode.get() ? m_pNode.get() : m_pHandedOver; }
  bool HandedOver() const { return m_nHandedOver != 0; }
  int SettingsTaken() const { return m_nSettingsTaken; }
  int WatchChanged() const { return m_nWatchChanged; }
  int ResamplingMode() const { return m_nResamplingMode; }
  int Kind() const { return m_nKind; }
  QString Title() const;

 private:
  bool IsDravik() const;
  bool IsSingleSystem() const;
  bool WithProgram() const;
  int SpindleCount() const;
  QString SpindleSpeed(const QString& spindle, const QString& speeds) const;
  QString SysSub(int system) const;
  QString AxisCombo1Text() const;
  QString AxisCombo2Text() const;
  _stMeasurementCommonData* Common() const;
  void* KindObject() const;
  int Prompt(int number, unsigned int style, const QString& argument = {});
  void Refresh();
  bool CheckProgramForWrite(const QString& name, const QString& text);
  QString ReadConfig(const QString& section, const QString& key) override;
  void ResetSettingChannels() override;
  CKYR2ViewOneTimeAdjustData* TemplateNode() const;
  const _stMeasurementCommonData* ReferenceCommon() const;

  int m_nProjectId;
  int m_nKind;
  int m_nResamplingMode = 0;
  CKYR2ViewOneTimeAdjustData* m_pResampled = nullptr;  // not owned
  Binding m_b;
  std::unique_ptr<CKYR2ViewOneTimeAdjustData> m_pNode;
  CKYR2ViewOneTimeAdjustData* m_pHandedOver = nullptr;  // the project's once handed over
  std::unique_ptr<CMeasureWizardModel> m_model;
  int m_nHandedOver = 0;
  int m_nSettingsTaken = 0;
  int m_nWatchChanged = 0;
  int m_nNodeKindAnswer = 0;
  QString m_strProgramName;
  QString m_strConditionText;
  QString m_strHelpText;
  CMeasureWizardModel::Combo m_sysNo;
};
