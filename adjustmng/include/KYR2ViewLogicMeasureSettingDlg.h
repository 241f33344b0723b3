#pragma once
// The sampling setting dialog (template 16476): eight channel rows, the
// sampling mode, interval, longest time, sampling time, start condition and
// part system over CMeasureSettingModel. The opener fills the model's
// inputs, then DoModal; OK writes the record to the NC, Cancel restores it.

#include <QList>

#include <memory>

#include "MeasureSettingModel.h"
#include "lang/BaseDialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;
class CKYR2CommoEdit;
class CKYR2MaskedEdit;

// The sampling setting dialog's messages: to itself, to refresh the
// monitor items (wParam a watched-parameter flag, lParam an int* row or 0
// for all), and to the opener on OK (wParam the watched-parameter flag).
inline constexpr std::uint32_t WM_UPDATE_MONITOR_TEXT = 0x4FB;
inline constexpr std::uint32_t WM_SETTING_PARAM = 0x4FE;

class CKYR2ViewLogicMeasureSettingDlg : public CBaseDialog, private ISamplingHost {
  Q_OBJECT

 public:
  // `opener` is the router receiver WM_SETTING_PARAM goes to (0 none).
  CKYR2ViewLogicMeasureSettingDlg(ISamplingCore& core, IAdjustPrompter& prompter, platform::WindowId opener = 0,
                                  QWidget* parent = nullptr);
  ~CKYR2ViewLogicMeasureSettingDlg() override;

  adjustmng::CMeasureSettingModel& Model() { return *m_model; }

  bool OnInitDialog() override;
  void OnOK() override {}  // the IDOK button runs OnBnClickedOK
  void OnCancel() override;
  void OnBnClickedOK();
  void OnModeChanged();
  void OnChannelChecked();
  void OnAxisChanged(int row);
  void OnSignalChanged(int row);
  void OnIntervalChanged();
  void OnConditionChanged();
  void OnSamplingTimeChecked();
  void OnWatchData();
  void OnUpdateMonitorText(int watchParams, int row);

 private:
  // ISamplingHost: the opener and the main window's answers.
  void SettingParam(int watchParams) override;
  void UpdateMonitorText(int) override {}
  int SystemMask() override;
  int UnitInfo() override;
  int LanguageId() override;

  template <typename Widget>
  Widget* Item(unsigned int id) const {
    return static_cast<Widget*>(GetDlgItem(id));
  }
  // Puts `widget` where the template's control `id` stands.
  void Replace(unsigned int id, QWidget* widget);
  void ReadEdits();
  void ShowModel();

  std::unique_ptr<adjustmng::CMeasureSettingModel> m_model;
  platform::WindowId m_opener = 0;
  bool m_routed = false;
  bool m_showing = false;  // widgets being set from the model
};
