#pragma once
// The axis selection page: one check box per listed axis, a column per part
// system with its "$n" label, the All box and the step title, over a
// CAxisSelectModel that the wizard fills.

#include <QList>

#include "AxisSelectModel.h"
#include "lang/BaseDialog.h"

class QCheckBox;
class QLabel;
class QScrollArea;
class QWidget;

class CKYR2ViewLogicNCAxisSelectDlg : public CBaseDialog {
  Q_OBJECT
 public:
  explicit CKYR2ViewLogicNCAxisSelectDlg(QWidget* parent = nullptr);
  static const char* GetThisClass() { return "CKYR2ViewLogicNCAxisSelectDlg"; }
  static const char* _GetBaseClass() { return "CBaseDialog"; }
  // Shows the model's systems, axes and checks.
  void Bind(adjustmng::CAxisSelectModel* model);
  void OnOK() override {}
  void OnCancel() override {}
  // The box of axis `axis` of system `system`; null when none.
  QCheckBox* AxisCheck(int system, int axis) const;
  QCheckBox* AllCheck() const { return m_btnAll; }

 private:
  void Rebuild();
  void SyncFromModel();

  adjustmng::CAxisSelectModel* m_model = nullptr;
  QCheckBox* m_btnAll = nullptr;
  QLabel* m_title = nullptr;
  QScrollArea* m_scroll = nullptr;
  QWidget* m_content = nullptr;
  QList<QList<QCheckBox*>> m_checks;
};
