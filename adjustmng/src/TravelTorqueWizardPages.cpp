/*
 * Builds the travel, torque and common result pages on first request and fills them when the
 * wizard enters their step. Page() hands out the widget for a page kind, and OnFrame() passes a
 * changed step number to EnterStep(), which calls into the page. Both use the same creating
 * getters, so whichever comes first makes the page. The core and the progress watcher are also
 * kept in members, so that a progress page made after the setters ran still receives them.
 */
#include "TravelTorqueWizardPages.h"

#include <QWidget>

#include "KYR2TorquePages.h"
#include "KYR2TravelAllAdjustingDlg.h"
#include "KYR2ViewLogicAdjustCommonResultConfirmDlg.h"

using namespace adjustmng;

namespace {

// The common result pages by step: 340, 440, 540, 640.
int ResultSlot(int step) {
  // The result indexes m_results, so it must agree with the literal slots in Page() and
  // EnterStep(): step 440 gives 1, the slot both use for the travel result.
  switch (step) {
    case 340: return 0;
    case 440: return 1;
    case 540: return 2;
    case 640: return 3;
    default: return -1;
  }
}

template <typename Page>
Page* MakePage(QWidget* frame) {
  auto* page = new Page(frame);
  page->setGeometry(frame->rect());
  page->Create();
  page->hide();
  return page;
}

}  // namespace

CTravelTorqueWizardPages::CTravelTorqueWizardPages(CAdjustWizardModel& wizard, platform::WindowId wizardId,
                                                   QWidget* pageFrame)
    : m_wizard(&wizard), m_wizardId(wizardId), m_pageFrame(pageFrame) {}

void CTravelTorqueWizardPages::SetCore(ITravelPagesCore* core) {
  m_core = core;
  for (CKYR2TravelAllAdjustingDlg* page : {m_travel, m_torqueRun}) {
    if (page) page->SetCore(core);
  }
}

void CTravelTorqueWizardPages::SetProgressWatcher(std::function<void(const _stAdjustProgressInfo&)> watcher) {
  m_watcher = std::move(watcher);
  for (CKYR2TravelAllAdjustingDlg* page : {m_travel, m_torqueRun}) {
    if (page) page->SetObserver(m_watcher);
  }
}

CKYR2TravelAllAdjustingDlg* CTravelTorqueWizardPages::MakeProgressPage() {
  auto* page = MakePage<CKYR2TravelAllAdjustingDlg>(m_pageFrame);
  page->SetCore(m_core);
  page->SetPrompter(m_wizard->Prompter());
  page->SetObserver(m_watcher);
  return page;
}

CKYR2TravelAllAdjustingDlg* CTravelTorqueWizardPages::Travel() {
  if (!m_travel) m_travel = MakeProgressPage();
  return m_travel;
}

CKYR2TravelAllAdjustingDlg* CTravelTorqueWizardPages::TorqueRun() {
  if (!m_torqueRun) m_torqueRun = MakeProgressPage();
  return m_torqueRun;
}

CKYR2TorqueAdjustCreatPRGDlg* CTravelTorqueWizardPages::TorqueProgram() {
  if (!m_torqueProgram) m_torqueProgram = MakePage<CKYR2TorqueAdjustCreatPRGDlg>(m_pageFrame);
  return m_torqueProgram;
}

CKYR2TorqueConfirmDlg* CTravelTorqueWizardPages::TorqueConfirm() {
  if (!m_torqueConfirm) m_torqueConfirm = MakePage<CKYR2TorqueConfirmDlg>(m_pageFrame);
  return m_torqueConfirm;
}

CKYR2ViewLogicAdjustCommonResultConfirmDlg* CTravelTorqueWizardPages::CommonResult(int slot) {
  // The slot is used as an index without a check; the calls in this class pass 0 to 3.
  if (!m_results[slot]) {
    m_results[slot] = MakePage<CKYR2ViewLogicAdjustCommonResultConfirmDlg>(m_pageFrame);
    m_results[slot]->SetWizardWindow(m_wizardId);
  }
  return m_results[slot];
}

// A lookup that creates nothing: null comes back both for a step without a common result page and
// for a step whose page has not been requested yet.
CKYR2ViewLogicAdjustCommonResultConfirmDlg* CTravelTorqueWizardPages::CommonResultPage(int step) const {
  const int slot = ResultSlot(step);
  return slot < 0 ? nullptr : m_results[slot];
}

QWidget* CTravelTorqueWizardPages::Page(WizardPage page) {
  switch (page) {
    case WizardPage::TravelAdjusting: return Travel();
    case WizardPage::TorqueProgram: return TorqueProgram();
    case WizardPage::TorqueRun: return TorqueRun();
    case WizardPage::TorqueConfirm: return TorqueConfirm();
    case WizardPage::G01CommonResult: return CommonResult(0);
    case WizardPage::TravelResult: return CommonResult(1);
    case WizardPage::Cut1CommonResult: return CommonResult(2);
    case WizardPage::Cut2CommonResult: return CommonResult(3);
    default: return nullptr;
  }
}

void CTravelTorqueWizardPages::OnFrame(const WizardFrame& frame) {
  // Frames that repeat the step are dropped, so a page is filled on entry and not at each refresh.
  // The path 420, 430, 420 fills the adjusting page twice. The step is recorded before
  // EnterStep(), so a frame for the same step raised while the page fills returns here.
  if (frame.step == m_lastStep) return;
  m_lastStep = frame.step;
  EnterStep(frame.step);
}

void CTravelTorqueWizardPages::EnterStep(int step) {
  CAdjustWizardModel& w = *m_wizard;
  switch (step) {
    case 420:
      Travel()->InitAdjustingPage(w.NcSysInfo(), w.TravelSettings(), w.CurrentAxisIndex(), w.AxisLabel());
      break;
    case 430:
      // Steps 420 and 430 share one page; the program dialog inside it is hidden for the run.
      Travel()->m_dlgCreatePrg.hide();
      Travel()->ShowNameTitle();
      break;
    case 440:
      CommonResult(1)->ShowResultItems(0, kResultModeTravel);
      CommonResult(1)->ShowNameTitle(w.AxisLabel());
      break;
    case 340:
      CommonResult(0)->m_pG01Setting = w.G01Settings();
      CommonResult(0)->ShowResultItems(w.CurrentAxisIndex(), kResultModeCutting);
      break;
    case 540: CommonResult(2)->ShowDefaultResultItems(); break;
    case 640: CommonResult(3)->ShowDefaultResultItems(); break;
    case 720: TorqueProgram()->SetDefaultValues(); break;
    case 730: TorqueRun()->ShowNameTitle(); break;
    case 740: TorqueConfirm()->SetDefaultValues(); break;
    default: break;
  }
}

void CTravelTorqueWizardPages::StoreProgramSettings() {
  // Tests m_travel instead of calling Travel(), so that storing does not create a page just to
  // read it.
  if (m_travel) m_travel->m_dlgCreatePrg.StoreProgramSettings();
}
