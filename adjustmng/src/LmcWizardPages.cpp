/*
 * Creates the wizard's LMC pages on demand, feeds them from their models and carries events of the
 * run to the page or the wizard. SetCore builds the adapters and models and registers this object
 * as the run's port. OnFrame turns a change of step into one EnterStep call, which prepares the
 * page for that step. The run's callbacks go out as platform messages. SetCore has to come before
 * the adjusting page is first requested, because that page receives the core only when it is
 * created.
 */
#include "LmcWizardPages.h"

#include <QWidget>

#include "GridCtrl.h"
#include "KYR2LMCAdjustingDlg.h"
#include "KYR2LMCAdjustingFlatSelectDlg.h"
#include "KYR2LMCAdjustingResultDlgs.h"
#include "KYR2ViewProjectData.h"
#include "coreif/KYR2ViewCoreIF.h"
#include "VgnRun.h"  // WM_ADJUST_CANCELLED

using namespace adjustmng;

namespace {

inline constexpr std::uint32_t WM_LMC_PROGRESS = 0x4DE;
// The settings page's private message: store the run's node on this thread.
inline constexpr std::uint32_t kMsgStoreNode = 0x7A10;

}  // namespace

CLmcWizardPages::CLmcWizardPages(CAdjustWizardModel& wizard, platform::WindowId wizardId, QWidget* pageFrame)
    : m_wizard(wizard),
      m_wizardId(wizardId),
      m_pageFrame(pageFrame),
      m_program(nullptr, nullptr),
      m_single(nullptr, nullptr),
      m_whole(nullptr) {}

// The receiver's handler captures this object, so it must not stay registered after destruction.
// An id of 0 means the adjusting page was never created.
CLmcWizardPages::~CLmcWizardPages() {
  if (m_adjustingId) platform::UnregisterReceiver(m_adjustingId);
}

void CLmcWizardPages::SetCore(CKYR2ViewCoreIF* core, CKYR2ViewProjectData* project) {
  m_coreIF = core;
  m_project = project;
  if (!core) return;
  m_core = std::make_unique<CoreIFLmcCore>(*core);
  if (project) m_partners = std::make_unique<ProjectLmcPartners>(*project);
  IAdjustShell* shell = m_wizard.Shell();
  IAdjustPrompter* prompter = m_wizard.Prompter();
  // Assigning a new model replaces the old one with its settings, so the core and the restored
  // handler have to be set again afterwards.
  m_program = CLmcProgramModel(shell, prompter);
  m_program.SetCore(m_core.get());
  m_single = CLmcSingleResultModel(shell, prompter);
  m_single.SetCore(m_core.get());
  m_single.SetRestoredHandler([this] { m_wizard.OnMessage(WM_PARAMS_RESTORED, 0, 0); });
  m_whole = CLmcWholeResultModel(shell);
  m_wizard.SetLmcPorts(m_core.get(), m_partners.get());
  m_wizard.SetLmcRunPorts(this, &m_clock);
}

// A page is created at its first request and the same widget is returned later. Its size is taken
// from the frame at creation only. Steps that are not LMC pages give null.
QWidget* CLmcWizardPages::Page(WizardPage page) {
  const QRect area(0, 0, m_pageFrame->width(), m_pageFrame->height());
  switch (page) {
    case WizardPage::LmcPlaneSelect:
      if (!m_planePage) {
        m_planePage = new CKYR2LMCAdjustingFlatSelectDlg(m_pageFrame);
        m_planePage->setGeometry(area);
      }
      return m_planePage;
    case WizardPage::LmcAdjusting:
      if (!m_adjustingPage) {
        m_adjustingPage = new CKYR2LMCAdjustingDlg(m_pageFrame);
        m_adjustingPage->setGeometry(area);
        m_adjustingPage->SetCore(m_core.get());
        m_adjustingId = m_adjustingPage->GetWindowId();
        platform::RegisterReceiver(m_adjustingId, m_adjustingPage, [this](platform::Message& m) -> std::intptr_t {
          // lParam holds the address of the sender's progress record, so it is tested for null
          // before it is used as a reference.
          if (m.number == WM_LMC_PROGRESS && m.lParam) {
            const auto& progress = *reinterpret_cast<const _stAdjustProgressInfo*>(m.lParam);
            m_adjustingPage->OnAdjustProgress(progress);
            if (m_progressWatcher) m_progressWatcher(progress);
            return 1;
          }
          if (m.number == kMsgStoreNode && m.wParam) {
            // The added 1 separates a stored result of 0 from the 0 returned for unhandled
            // messages: 0 becomes 1 and 1 becomes 2.
            return m_wizard.StoreAdjustNode(reinterpret_cast<CKYR2ViewOneTimeAdjustData*>(m.wParam)) + 1;
          }
          return 0;
        });
      }
      return m_adjustingPage;
    case WizardPage::LmcSingleResult:
      if (!m_singlePage) {
        m_singlePage = new CKYR2LMCAdjustingSingleResultConfirmDlg(m_pageFrame);
        m_singlePage->setGeometry(area);
        m_singlePage->Bind(&m_single);
      }
      return m_singlePage;
    case WizardPage::LmcWholeResult:
      if (!m_wholePage) {
        m_wholePage = new CKYR2LMCAdjustingWholeResultConfirmDlg(m_pageFrame);
        m_wholePage->setGeometry(area);
      }
      return m_wholePage;
    default: return nullptr;
  }
}

void CLmcWizardPages::OnFrame(const WizardFrame& frame) {
  // Repeated frames of the same step stop here, so a page is not set up again while the user is
  // working on it.
  if (frame.step == m_lastStep) return;
  const int previous = m_lastStep;
  m_lastStep = frame.step;
  EnterStep(frame.step, previous);
}

void CLmcWizardPages::EnterStep(int step, int previous) {
  _stCircleAdjustInfo* settings = m_wizard.LmcSettings();
  const int plane = m_wizard.CurrentAxisIndex();
  switch (step) {
    case 210:
      if (Page(WizardPage::LmcPlaneSelect)) m_planePage->Bind(m_wizard.LmcPlanePage());
      break;
    case 220: {
      Page(WizardPage::LmcAdjusting);
      CKYR2ViewOneTimeAdjustData* node = m_wizard.CurrentLmcNode();
      // The program source needs the node, the core and the project together. If one is missing,
      // m_program keeps the source it had.
      if (node && m_coreIF && m_project) {
        m_maker.Init(node, m_project, m_coreIF);
        // This assignment destroys the previous source while m_program still points to it, so
        // SetProgramSource has to follow directly.
        m_source = std::make_unique<MakerLmcProgramSource>(m_maker, node);
        m_program.SetProgramSource(m_source.get());
      }
      m_adjustingPage->InitAdjustingPage(m_wizard.NcSysInfo(), settings, plane, &m_program);
      break;
    }
    case 230:
      // This step does not create the page; it only switches a page that step 220 has already
      // prepared.
      if (m_adjustingPage) m_adjustingPage->ShowRunView();
      break;
    case 240: {
      Page(WizardPage::LmcSingleResult);
      const auto partners = [this](int system, int axis) {
        return m_partners ? m_partners->PartnerName(system, axis) : QString();
      };
      // The last argument tells whether the user came back from the whole result: 250 to 240 gives
      // 1, 230 to 240 gives 0. The page must exist by now, because its grid is filled here.
      m_single.ShowAxisResult(*m_singlePage->Grid(), settings, plane, partners, m_wizard.m_runSuccess.load(),
                              m_wizard.m_paramsInForce.load(), previous == 250 ? 1 : 0);
      m_singlePage->Sync();
      break;
    }
    case 250:
      Page(WizardPage::LmcWholeResult);
      // The model is filled first, since the page then draws from it.
      m_whole.ShowResults(settings);
      m_wholePage->ShowResults(m_whole);
      break;
    default: break;
  }
}

// Stores the page's program entries first, then the model's axis settings and programs. Without an
// adjusting page it does nothing.
void CLmcWizardPages::BeforeStart() {
  if (!m_adjustingPage) return;
  m_adjustingPage->m_dlgCreatPrg.Store();
  m_program.StoreAxisSettings();
  m_program.StoreLMCPrograms();
}

bool CLmcWizardPages::PageAlive() { return m_adjustingId != 0 && platform::IsReceiverRegistered(m_adjustingId); }

void CLmcWizardPages::Progress(const _stAdjustProgressInfo& progress) {
  platform::Send(m_adjustingId, WM_LMC_PROGRESS, 0, reinterpret_cast<std::intptr_t>(&progress));
}

void CLmcWizardPages::Error(std::uint32_t code) {
  // The error code travels in lParam, whereas the node and program pointers below travel in
  // wParam; the receiver has to read the matching one.
  platform::Send(m_wizardId, WM_ADJUST_ERROR, 0, static_cast<std::intptr_t>(code));
}

void CLmcWizardPages::Cancelled() { platform::Send(m_wizardId, WM_ADJUST_CANCELLED); }

void CLmcWizardPages::AxisData(CKYR2ViewOneTimeAdjustData* node) {
  platform::Send(m_wizardId, WM_ADJUST_AXIS_DATA, reinterpret_cast<std::uintptr_t>(node));
}

// Goes to the adjusting page's receiver and not to the wizard window, because that receiver is the
// one that calls StoreAdjustNode. The page must therefore exist, and the returned value is
// dropped.
void CLmcWizardPages::StoreNode(CKYR2ViewOneTimeAdjustData* node) {
  platform::Send(m_adjustingId, kMsgStoreNode, reinterpret_cast<std::uintptr_t>(node));
}

void CLmcWizardPages::Result(_stLMCProgram* program) {
  platform::Send(m_wizardId, WM_LMC_RESULT, reinterpret_cast<std::uintptr_t>(program));
}
