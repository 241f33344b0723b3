#pragma once
// The wizard dialog's travel-all and torque pages and its common result
// pages: the travel-all progress page with its program page (420, 430),
// the torque program, run and confirmation pages (720-740), and one common
// result page each for 340, 440, 540 and 640. Made on first use in the
// wizard's page area (owned by it) and filled when their step is entered.

#include <array>
#include <functional>

#include "AdjustWizardModel.h"
#include "TravelAllPagesModel.h"
#include "platform/message_router.h"

class CKYR2TorqueAdjustCreatPRGDlg;
class CKYR2TorqueConfirmDlg;
class CKYR2TravelAllAdjustingDlg;
class CKYR2ViewLogicAdjustCommonResultConfirmDlg;
class QWidget;

class CTravelTorqueWizardPages {
 public:
  CTravelTorqueWizardPages(adjustmng::CAdjustWizardModel& wizard, platform::WindowId wizardId, QWidget* pageFrame);
  void SetWizard(adjustmng::CAdjustWizardModel& wizard) { m_wizard = &wizard; }
  // The core interface of the program page's buttons and the NC status.
  void SetCore(ITravelPagesCore* core);

  // The page widget of one of these pages; null for the other pages.
  QWidget* Page(adjustmng::WizardPage page);
  // The wizard's frame changed: fills the page of a step just entered.
  void OnFrame(const adjustmng::WizardFrame& frame);
  // Start at 420 and Next axis at 440: the program page into the entry.
  void StoreProgramSettings();
  // Told of every progress record either progress page showed.
  void SetProgressWatcher(std::function<void(const _stAdjustProgressInfo&)> watcher);

  CKYR2TravelAllAdjustingDlg* TravelPage() const { return m_travel; }
  CKYR2TravelAllAdjustingDlg* TorqueRunPage() const { return m_torqueRun; }
  CKYR2TorqueAdjustCreatPRGDlg* TorqueProgramPage() const { return m_torqueProgram; }
  CKYR2TorqueConfirmDlg* TorqueConfirmPage() const { return m_torqueConfirm; }
  // The common result page of 340, 440, 540 or 640; null before its use.
  CKYR2ViewLogicAdjustCommonResultConfirmDlg* CommonResultPage(int step) const;

 private:
  CKYR2TravelAllAdjustingDlg* Travel();
  CKYR2TravelAllAdjustingDlg* TorqueRun();
  CKYR2TorqueAdjustCreatPRGDlg* TorqueProgram();
  CKYR2TorqueConfirmDlg* TorqueConfirm();
  CKYR2ViewLogicAdjustCommonResultConfirmDlg* CommonResult(int slot);
  CKYR2TravelAllAdjustingDlg* MakeProgressPage();
  void EnterStep(int step);

  adjustmng::CAdjustWizardModel* m_wizard;
  platform::WindowId m_wizardId;
  QWidget* m_pageFrame;
  ITravelPagesCore* m_core = nullptr;
  std::function<void(const _stAdjustProgressInfo&)> m_watcher;
  // Owned by the page frame.
  CKYR2TravelAllAdjustingDlg* m_travel = nullptr;
  CKYR2TravelAllAdjustingDlg* m_torqueRun = nullptr;
  CKYR2TorqueAdjustCreatPRGDlg* m_torqueProgram = nullptr;
  CKYR2TorqueConfirmDlg* m_torqueConfirm = nullptr;
  std::array<CKYR2ViewLogicAdjustCommonResultConfirmDlg*, 4> m_results{};  // 340, 440, 540, 640
  int m_lastStep = 0;
};
