#pragma once
// The lost-motion plane page: per main part system its label, three fixed
// plane boxes, the add button and, once added, three free planes of two
// axis combos each, in lines of 31 pixels with a vertical scroll bar beyond
// eleven lines. The rows, their texts and the blocks' lines are the
// model's (CLmcPlaneSelectModel); the page only places and reads them.

#include <array>

#include "LmcPlaneSelectModel.h"
#include "lang/BaseDialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollBar;

class CKYR2LMCAdjustingFlatSelectDlg : public CBaseDialog {
  Q_OBJECT
 public:
  explicit CKYR2LMCAdjustingFlatSelectDlg(QWidget* parent = nullptr);
  static const char* GetThisClass() { return "CKYR2LMCAdjustingFlatSelectDlg"; }
  static const char* _GetBaseClass() { return "CBaseDialog"; }
  void OnOK() override {}
  void OnCancel() override {}

  void Bind(adjustmng::CLmcPlaneSelectModel* model);
  // Places every control as the model says.
  void Sync();
  QCheckBox* PlaneCheck(int row) const { return m_checks[static_cast<std::size_t>(row)]; }
  QComboBox* AxisCombo(int row, int which) const;
  QPushButton* AddButton(int system) const { return m_add[static_cast<std::size_t>(system)]; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  adjustmng::CLmcPlaneSelectModel* m_model = nullptr;
  std::array<QCheckBox*, adjustmng::kPlaneRowCount> m_checks{};
  std::array<QComboBox*, adjustmng::kPlaneRowCount> m_first{};
  std::array<QComboBox*, adjustmng::kPlaneRowCount> m_second{};
  std::array<QLabel*, adjustmng::kPlaneRowCount> m_separators{};
  std::array<QLabel*, adjustmng::kPlaneSystemCount> m_labels{};
  std::array<QPushButton*, adjustmng::kPlaneSystemCount> m_add{};
  QScrollBar* m_scroll = nullptr;
  bool m_syncing = false;
};
