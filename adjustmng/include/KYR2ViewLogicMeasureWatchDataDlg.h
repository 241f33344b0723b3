#pragma once
// The watched-parameter dialog (template 16477): one list column per
// watched axis with the four monitor parameters to be written, red while a
// value differs from the NC's, and the help of the monitor numbers for the
// selected cell, over CMeasureWatchDataModel. OK stores the values and
// sends WM_UPDATE_MONITOR_TEXT to the opener.

#include <memory>

#include "MeasureWatchDataModel.h"
#include "lang/BaseDialog.h"

class CKYR2ListCtrl;

class CKYR2ViewLogicMeasureWatchDataDlg : public CBaseDialog, private ISamplingHost {
  Q_OBJECT

 public:
  // `opener` is the router receiver of WM_UPDATE_MONITOR_TEXT (0 none).
  explicit CKYR2ViewLogicMeasureWatchDataDlg(platform::WindowId opener = 0, QWidget* parent = nullptr);
  ~CKYR2ViewLogicMeasureWatchDataDlg() override;

  adjustmng::CMeasureWatchDataModel& Model() { return *m_model; }
  CKYR2ListCtrl* List() const;

  bool OnInitDialog() override;
  void OnOK() override;
  void OnCellEdited(int row, int column, const QString& text);
  void OnCellSelected(int row, int column);
  void OnHelpPageChanged();

 private:
  void SettingParam(int) override {}
  void UpdateMonitorText(int changed) override;
  int SystemMask() override;
  int UnitInfo() override;
  int LanguageId() override;
  void ShowCells();
  void ShowHelp();

  std::unique_ptr<adjustmng::CMeasureWatchDataModel> m_model;
  platform::WindowId m_opener = 0;
  bool m_routed = false;
};
