#pragma once
// The velocity-loop result of one axis (step 40): the ten parameters before
// and after the run (changed values blue), the margins, the Recover button
// and, for a synchronised pair, the radios that choose the axis shown. It
// works on copies of the wizard's record; Recover and Esc go to the wizard
// through the router.

#include <QList>
#include <QString>
#include <QStringList>

#include "VgnPagesModel.h"
#include "lang/BaseDialog.h"

class CKYR2ListCtrl;
class QLabel;
class QPushButton;
class QRadioButton;

class CKYR2SpeedSingleAxisResultConfirmDlg : public CBaseDialog {
  Q_OBJECT
 public:
  explicit CKYR2SpeedSingleAxisResultConfirmDlg(QWidget* parent = nullptr);
  static const char* GetThisClass() { return "CKYR2SpeedSingleAxisResultConfirmDlg"; }
  static const char* _GetBaseClass() { return "CBaseDialog"; }
  void OnOK() override {}
  void OnCancel() override {}
  bool OnInitDialog() override;
  bool PreTranslateMessage(QObject* target, QEvent* event) override;

  // The wizard's window, where 0x4D8, 0x4E6 and 0x507 go.
  void SetWizardWindow(platform::WindowId id) { m_wizard = id; }
  void ShowAxisResult(_stVGNAxisInfo* axis, const QString& axisLabel, bool adjusted, bool recoverEnabled);
  void ShowAxisTitle(const QString& axisLabel);
  void FillParamRows(const _stVGNAxisInfo& axis);
  void MarkChangedValues();
  void FillMarginTexts(const _stVGNAxisInfo& axis);
  void ShowMarginTexts();
  void OnBnClickedRecover();
  void OnBnClickedFirstAxis();
  void OnBnClickedSecondAxis();
  // The tooltip of the row under a global point.
  void UpdateRowToolTip(const QPoint& globalPoint);

  CKYR2ListCtrl* List() const { return m_listParams; }
  QString ToolTipText() const { return m_tipText; }

  QList<unsigned int> m_arrMarginIds;
  QStringList m_arrMarginTexts;
  int m_bAdjusted = 0;
  int m_nSyncType = -1;
  int m_bReshown = -1;
  int m_nPairAxis = 0;
  _stVGNAxisInfo* m_pAxisInfo = nullptr;

 private:
  CKYR2ListCtrl* m_listParams = nullptr;
  QRadioButton* m_btnFirstAxis = nullptr;
  QRadioButton* m_btnSecondAxis = nullptr;
  QLabel* m_stcTitle = nullptr;
  QPushButton* m_btnRecover = nullptr;
  // The rows and margins of one axis of the pair (1 or 2).
  void ShowPairAxis(int pairAxis);
  QString m_tipText;
  platform::WindowId m_wizard = 0;
  bool m_initialised = false;
};
