#pragma once
// The velocity-loop results of all axes (step 50): every offered axis with
// its icon (16492 adjusted, 16493 not) and a table with one column per
// adjusted axis (two for a pair): adjusted VGN1, gain margin, phase margin
// and crossover frequency.

#include <QList>

#include "VgnPagesModel.h"
#include "lang/BaseDialog.h"

class CKYR2ListCtrl;
class QLabel;

class CKYR2SpeedWholeResultConfirmDlg : public CBaseDialog {
  Q_OBJECT
 public:
  static constexpr int kAxisControls = 64;
  explicit CKYR2SpeedWholeResultConfirmDlg(QWidget* parent = nullptr);
  static const char* GetThisClass() { return "CKYR2SpeedWholeResultConfirmDlg"; }
  static const char* _GetBaseClass() { return "CBaseDialog"; }
  void OnOK() override {}
  void OnCancel() override {}
  bool OnInitDialog() override;

  void CollectAxisStateControls();
  void ShowAxisStates(const _stNcSysInfo* info, const IAdjustProject* project);
  void BuildAxisColumns(const _stNcSysInfo* info, const IAdjustProject* project);
  void FillResultRows(const _stNcSysInfo* info, const IAdjustProject* project, const _stVGNSettings* settings);
  void FillAxisColumn(const _stVGNSettings& settings, int column, const adjustmng::VgnResultColumn& axis);

  CKYR2ListCtrl* List() const { return m_listResult; }
  const QList<QLabel*>& AxisLabels() const { return m_arrAxisLabels; }
  const QList<QLabel*>& AxisIcons() const { return m_arrAxisIcons; }
  // The icon number each shown axis got.
  const QList<int>& IconNumbers() const { return m_iconNumbers; }

 private:
  CKYR2ListCtrl* m_listResult = nullptr;
  QList<QLabel*> m_arrAxisLabels;
  QList<QLabel*> m_arrAxisIcons;
  QList<int> m_iconNumbers;
  QList<adjustmng::VgnResultColumn> m_columns;
  bool m_initialised = false;
};
