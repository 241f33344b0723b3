#pragma once
// The adjustment wizard dialog: the kind radios on the left, the three step
// labels, the page area with the current page, the hint line and the
// command buttons. A thin view over CAdjustWizardModel: clicks and the
// router's messages go to the model, Refresh shows its frame.

#include <QList>

#include <array>
#include <functional>
#include <memory>

#include "AdjustWizardModel.h"
#include "lang/BaseDialog.h"

class QCloseEvent;
class QLabel;
class QPushButton;
class QRadioButton;
class CKYR2ViewLogicNCAxisSelectDlg;
class CKYR2ViewLogicCurveContainerDlg;
class CKYR2ViewOneTimeAdjustData;
class CLmcWizardPages;
class CCuttingWizardPages;
class CTravelTorqueWizardPages;
class CKYR2ViewCoreIF;
class CKYR2ViewProjectData;

class CKYR2ViewLogicAdjustWizardDlg : public CBaseDialog, public adjustmng::IAdjustWizardView {
  Q_OBJECT
 public:
  explicit CKYR2ViewLogicAdjustWizardDlg(QWidget* parent = nullptr);
  ~CKYR2ViewLogicAdjustWizardDlg() override;
  static const char* GetThisClass() { return "CKYR2ViewLogicAdjustWizardDlg"; }
  static const char* _GetBaseClass() { return "CBaseDialog"; }

  // The model the dialog shows; its view port is set to this dialog.
  void SetModel(adjustmng::CAdjustWizardModel* model, adjustmng::CAdjustWizardModel::Ports ports);
  adjustmng::CAdjustWizardModel* Model() const { return m_model; }

  bool OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override;
  bool PreTranslateMessage(QObject* target, QEvent* event) override;

  // IAdjustWizardView
  void Refresh(const adjustmng::WizardFrame& frame) override;
  void EndDialog() override;

  QPushButton* Button(adjustmng::WizardButton button) const;
  QLabel* StepLabel(int index) const { return m_labels[index]; }
  CKYR2ViewLogicNCAxisSelectDlg* CurrentAxisPage() const;
  // The page the current step shows; null for none.
  QWidget* ShownPage() const { return m_shownPage; }
  // Presses a command button as a click does; false when hidden or disabled.
  bool Press(adjustmng::WizardButton button);

  // ---- the kinds' pages and the curve container (KYR2ViewLogicAdjustWizardCurves.cpp) ----
  // The pages of the kinds that have them; null leaves the placeholder.
  void SetKindPageSource(std::function<QWidget*(adjustmng::WizardPage)> source) { m_kindPages = std::move(source); }
  QWidget* PageFrame() const { return m_pageFrame; }
  // WM_ADJUST_AXIS_DATA: the node's curves in a new window beside the
  // wizard; 0 without a node or project.
  std::intptr_t OnAdjustAxisData(CKYR2ViewOneTimeAdjustData* node);
  // WM_PLACE_CURVE_CONTAINER: the container to the wizard's right.
  std::intptr_t OnPlaceCurveContainer();
  void CloseCurveContainer() override;
  // Finish's long read behind the waiting dialog (KYR2ViewLogicAdjustWizardWaiting.cpp).
  void RunBehindWaiting(int textNumber, const std::function<void()>& work) override;
  CKYR2ViewLogicCurveContainerDlg* CurveContainer() const { return m_curves.get(); }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void OnButton(adjustmng::WizardButton button);
  QWidget* PageWidget(adjustmng::WizardPage page);

  adjustmng::CAdjustWizardModel* m_model = nullptr;
  std::array<QRadioButton*, adjustmng::kKindCount> m_radios{};
  std::array<QWidget*, adjustmng::kKindLinks.size()> m_links{};  // 13017-13022
  std::array<QLabel*, 3> m_labels{};
  QLabel* m_hint = nullptr;
  QWidget* m_pageFrame = nullptr;
  std::array<QPushButton*, 8> m_buttons{};
  std::array<CKYR2ViewLogicNCAxisSelectDlg*, 6> m_axisPages{};
  QList<std::pair<adjustmng::WizardPage, QWidget*>> m_otherPages;
  QWidget* m_shownPage = nullptr;
  bool m_routed = false;
  std::function<QWidget*(adjustmng::WizardPage)> m_kindPages;
  std::unique_ptr<CKYR2ViewLogicCurveContainerDlg> m_curves;

  // ---- the lost-motion pages (LmcWizardPages) ----
 public:
  // Wires the lost-motion road to the core interface and the project
  // (after SetModel); without it the road's pages are frames.
  void SetLmcRoad(CKYR2ViewCoreIF* core, CKYR2ViewProjectData* project);
  CLmcWizardPages* LmcPages() const { return m_lmc.get(); }

 private:
  std::unique_ptr<CLmcWizardPages> m_lmc;

  // ---- the cutting pages and the cutting and travel-all runs (CuttingWizardPages) ----
 public:
  // Makes the cutting pages (after SetModel) and wires the runs to the core
  // interface when one is given.
  void SetCuttingRoad(CKYR2ViewCoreIF* core);
  CCuttingWizardPages* CuttingPages() const { return m_cutting.get(); }

 private:
  std::unique_ptr<CCuttingWizardPages> m_cutting;

  // ---- the travel-all, torque and common result pages (TravelTorqueWizardPages) ----
 public:
  CTravelTorqueWizardPages* TravelPages() const { return m_travel.get(); }

 private:
  std::unique_ptr<CTravelTorqueWizardPages> m_travel;
};
