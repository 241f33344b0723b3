/*
 * Makes the cutting wizard's pages when they are first needed, fills them as the wizard moves from
 * step to step, and links them to a running adjustment. OnFrame passes a new step to EnterStep,
 * where the hundreds choose the page set and the last two digits choose the view. In the other
 * direction, Progress, Error, AxisData, StoreNode and Result turn a run's reports into platform
 * messages for the wizard or for a page's receiver. The receiver registered with the first
 * adjusting page updates that page, tells the watcher and stores nodes, so that page has to exist
 * before a run reports.
 */
#include "CuttingWizardPages.h"

#include <QWidget>

#include "KYR2CuttingPages.h"
#include "coreif/KYR2ViewCoreIF.h"

using namespace adjustmng;

namespace {

// The G01 page's private message: store the run's node on this thread.
inline constexpr std::uint32_t kMsgStoreNode = 0x7A11;

// The mode of a cutting step's kind: 3xx 0, 5xx 1, 6xx 2; -1 otherwise.
int ModeOfStep(int step) {
  // Integer division keeps the hundreds: 350 / 100 is 3 and gives mode 0, while 720 gives -1,
  // which EnterStep ignores.
  switch (step / 100) {
    case 3: return 0;
    case 5: return 1;
    case 6: return 2;
    default: return -1;
  }
}

}  // namespace

CCuttingWizardPages::CCuttingWizardPages(CAdjustWizardModel& wizard, platform::WindowId wizardId, QWidget* pageFrame)
    : m_wizard(wizard), m_wizardId(wizardId), m_pageFrame(pageFrame) {
  // The G01 page exists from the start: its receiver carries the runs'
  // messages to this thread.
  Adjusting(0);
}

// The registered handler captures this object, so it must be withdrawn before the object goes. The
// pages are not deleted here; they were created with m_pageFrame as their parent.
CCuttingWizardPages::~CCuttingWizardPages() {
  if (m_cuttingId) platform::UnregisterReceiver(m_cuttingId);
}

// Wraps the core in an adapter that m_core owns, since the pages work on ICuttingCore. A null core
// is ignored and leaves the present wiring as it is.
void CCuttingWizardPages::SetCore(CKYR2ViewCoreIF* core) {
  if (!core) return;
  m_core = std::make_unique<CoreIFCuttingCore>(*core);
  Wire(m_core.get());
}

// Takes no ownership: the caller must keep the core alive for as long as the pages and the wizard
// use it.
void CCuttingWizardPages::SetCore(ICuttingCore* core) { Wire(core); }

// Hands the core to the pages that exist already and remembers it in m_coreIn for those that
// Adjusting makes later. Both halves are needed, because the G01 page is made in the constructor,
// before a core can be set.
void CCuttingWizardPages::Wire(ICuttingCore* core) {
  m_coreIn = core;
  for (CKYR2CuttingAdjustingDlg* page : m_adjusting)
    if (page) page->SetCore(core, m_wizard.Prompter());
  m_wizard.SetCuttingPorts(core, this, m_clock);
}

// Makes the page on first use and returns the same one afterwards. The mode is used as an index
// without a check, so callers must pass 0 to 2; EnterStep drops -1 before it comes here.
CKYR2CuttingAdjustingDlg* CCuttingWizardPages::Adjusting(int mode) {
  if (!m_adjusting[mode]) {
    auto* page = new CKYR2CuttingAdjustingDlg(m_pageFrame);
    page->setGeometry(0, 0, m_pageFrame->width(), m_pageFrame->height());
    page->hide();
    page->SetCore(m_coreIn, m_wizard.Prompter());
    m_adjusting[mode] = page;
    if (mode == 0) {
      m_cuttingId = page->GetWindowId();
      // The handler's result travels back through Send: 0 means not handled, 1 handled, and 2 that
      // a node was stored.
      platform::RegisterReceiver(m_cuttingId, page, [this, page](platform::Message& m) -> std::intptr_t {
        if (m.number == WM_CUTTING_PROGRESS && m.lParam) {
          // The pointer refers to the structure that Progress was called with, so the handler
          // reads it during the call and does not keep it.
          const auto& progress = *reinterpret_cast<const _stAdjustProgressInfo*>(m.lParam);
          page->OnAdjustProgress(progress);
          if (m_progressWatcher) m_progressWatcher(progress);
          return 1;
        }
        // wParam carries the node and lParam the data id. A refused node answers 1, which
        // StoreNode reports as false.
        if (m.number == kMsgStoreNode && m.wParam)
          return m_wizard.StoreCuttingNode(reinterpret_cast<CKYR2ViewOneTimeAdjustData*>(m.wParam),
                                           static_cast<int>(m.lParam))
                     ? 2
                     : 1;
        if (m.number == WM_TRAVEL_PROGRESS && m.lParam) {
          // No travel-all page to show it: only the watcher hears it.
          if (m_progressWatcher) m_progressWatcher(*reinterpret_cast<const _stAdjustProgressInfo*>(m.lParam));
          return 1;
        }
        return 0;
      });
    }
  }
  return m_adjusting[mode];
}

CKYR2CuttingAjustingWholeResultConfirmDlg* CCuttingWizardPages::Whole(int mode) {
  if (!m_whole[mode]) {
    auto* page = new CKYR2CuttingAjustingWholeResultConfirmDlg(m_pageFrame);
    page->setGeometry(0, 0, m_pageFrame->width(), m_pageFrame->height());
    page->hide();
    m_whole[mode] = page;
  }
  return m_whole[mode];
}

QWidget* CCuttingWizardPages::Page(WizardPage page) {
  switch (page) {
    case WizardPage::G01Adjusting: return Adjusting(0);
    case WizardPage::Cut1Adjusting: return Adjusting(1);
    case WizardPage::Cut2Adjusting: return Adjusting(2);
    case WizardPage::G01WholeResult: return Whole(0);
    case WizardPage::Cut1WholeResult: return Whole(1);
    case WizardPage::Cut2WholeResult: return Whole(2);
    default: return nullptr;
  }
}

// Reacts only when the step changes. Without this test a repeated frame for step 320 would run
// InitAdjustingPage again and reset the page under the user.
void CCuttingWizardPages::OnFrame(const WizardFrame& frame) {
  if (frame.step == m_lastStep) return;
  m_lastStep = frame.step;
  EnterStep(frame.step);
}

// Step 520, for example, gives mode 1 and remainder 20, so the second adjusting page is set up
// without G01 settings. Remainder 30 switches to the run view and 50 fills the all-axes result.
void CCuttingWizardPages::EnterStep(int step) {
  const int mode = ModeOfStep(step);
  if (mode < 0) return;
  switch (step % 100) {
    case 20: {
      CKYR2CuttingAdjustingDlg* page = Adjusting(mode);
      // Must be set before InitAdjustingPage, which copies this pointer into the program dialog's
      // model.
      page->m_pG01Setting = mode == 0 ? m_wizard.G01Settings() : nullptr;
      page->InitAdjustingPage(mode, m_wizard.AxisLabel(), m_wizard.CurrentAxisIndex());
      break;
    }
    case 30: Adjusting(mode)->ShowRunView(); break;
    case 50: {
      CKYR2CuttingAjustingWholeResultConfirmDlg* page = Whole(mode);
      if (mode == 0) {
        // Both pointers go in before ShowG01Results, which passes them to its model and returns
        // early when there are no settings.
        page->m_pNodeArray = &m_wizard.Nodes();
        page->m_pG01Setting = m_wizard.G01Settings();
        page->ShowG01Results();
      } else {
        page->m_pNodeArray = nullptr;
        page->ShowFixedResults();
      }
      break;
    }
    default: break;
  }
}

// Brings the values still standing in the controls into the G01 settings before the run starts.
// Only step 320 does this; the other modes have no G01 settings.
void CCuttingWizardPages::BeforeStart() {
  if (m_wizard.Step() == 320 && m_adjusting[0]) m_adjusting[0]->m_dlgCreate.SaveG01Settings();
}

// A travel-all run counts as alive without a page, because its progress can go to the watcher
// alone.
bool CCuttingWizardPages::PageAlive(CuttingRunKind kind) {
  if (kind == CuttingRunKind::TravelAll) return true;
  return m_cuttingId != 0 && platform::IsReceiverRegistered(m_cuttingId);
}

void CCuttingWizardPages::Progress(CuttingRunKind kind, const _stAdjustProgressInfo& progress) {
  // The travel-all run's progress goes to its page when one is given.
  const bool travelPage =
      kind == CuttingRunKind::TravelAll && m_travelPage && platform::IsReceiverRegistered(m_travelPage);
  // With no registered travel page the message falls back to the G01 page's receiver, which passes
  // travel progress to the watcher.
  platform::Send(travelPage ? m_travelPage : m_cuttingId, CuttingRunKindOf(kind).progressMessage, 0,
                 reinterpret_cast<std::intptr_t>(&progress));
}

void CCuttingWizardPages::Error(std::uint32_t code) {
  platform::Send(m_wizardId, WM_ADJUST_ERROR, 0, static_cast<std::intptr_t>(code));
}

void CCuttingWizardPages::AxisData(CKYR2ViewOneTimeAdjustData* node) {
  platform::Send(m_wizardId, WM_ADJUST_AXIS_DATA, reinterpret_cast<std::uintptr_t>(node));
}

bool CCuttingWizardPages::StoreNode(CKYR2ViewOneTimeAdjustData* node, int dataId) {
  // Only the answer 2 counts as stored; 1 (refused) and 0 (not handled) both give false.
  return platform::Send(m_cuttingId, kMsgStoreNode, reinterpret_cast<std::uintptr_t>(node), dataId) == 2;
}

void CCuttingWizardPages::Result(CuttingRunKind kind) {
  platform::Send(m_wizardId, CuttingRunKindOf(kind).resultMessage);
}
