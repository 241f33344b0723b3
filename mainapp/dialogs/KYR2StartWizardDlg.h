#pragma once
// CKYR2StartWizardDlg: greets the user after start-up and offers a new
// project (14022) and opening a project (14024); both post their message to
// the main window and close the wizard, 14023 only closes it, 14021 stays
// disabled. Check box 14018 switches the wizard for later starts at once.

#include "lang/BaseDialog.h"

#include <QBrush>

class CKYR2ViewDataMng;
class QCheckBox;
class QLabel;
class QPushButton;

class CKYR2StartWizardDlg : public CBaseDialog {
 public:
  static constexpr unsigned int kTemplate = 14029;
  static constexpr unsigned int kTitle = 14020;
  static constexpr unsigned int kDescription = 14019;
  static constexpr unsigned int kShowAtStart = 14018;
  // The dialog's background, COLORREF RGB(0xF8, 0xFB, 0xFF).
  static constexpr std::uint32_t kBackground = 0xFFFBF8;

  // dataMng: where the check box writes [COMMON] STARTWIZARD (not owned; may be null).
  explicit CKYR2StartWizardDlg(CKYR2ViewDataMng* dataMng, QWidget* parent = nullptr);

  bool OnInitDialog() override;
  // A button: its message to the main window, then the wizard closes.
  void OnButton(unsigned int button);
  void OnShowAtStartClicked();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPushButton* AddButton(unsigned int id);
  void SetButtonImages();

  CKYR2ViewDataMng* m_dataMng;
  QBrush m_brush;
  QCheckBox* m_showAtStart = nullptr;
};
