/*
 * Creates the VGN pages on demand in the wizard dialog's page frame, fills the one that belongs to
 * a step and supplies the work for the run step. Attach() has to come first: without a dialog no
 * page is made, and without a model or dialog ShowKindPage() does nothing and MakeWorker() returns
 * an empty function. The pages are owned here by smart pointers while they sit in a frame of the
 * dialog, which is why the destructor detaches them.
 */
#include "VgnKindPages.h"

#include "KYR2SpeedAdjustingDlg.h"
#include "KYR2SpeedSingleAxisResultConfirmDlg.h"
#include "KYR2SpeedWholeResultConfirmDlg.h"
#include "KYR2ViewLogicAdjustWizardDlg.h"

using namespace adjustmng;

CVgnKindPages::CVgnKindPages() = default;

CVgnKindPages::~CVgnKindPages() {
  // The pages live in the wizard's page area: out of it before they go.
  for (QWidget* page : std::initializer_list<QWidget*>{m_adjusting.get(), m_single.get(), m_whole.get()})
    if (page) page->setParent(nullptr);
}

void CVgnKindPages::Attach(CAdjustWizardModel* model, CKYR2ViewLogicAdjustWizardDlg* dialog) {
  m_model = model;
  m_dialog = dialog;
}

bool CVgnKindPages::MergeSyncPairs() { return m_model && MergeVgnSyncPairs(*m_model); }

std::function<void()> CVgnKindPages::MakeWorker(int runningStep) {
  if (runningStep != 30 || !m_model || !m_dialog) return {};
  // Adjusting() makes the page if it does not exist yet, so its window id is valid for the run.
  // The worker receives copies of the ids and the bare model pointer; the model must therefore
  // outlive the run.
  const VgnRunTargets targets{m_dialog->GetWindowId(), Adjusting()->GetWindowId(), 0, nullptr};
  CAdjustWizardModel* model = m_model;
  return [model, targets] { RunVgnWorker(*model, targets); };
}

template <typename Page>
static Page* Made(std::unique_ptr<Page>& page, CKYR2ViewLogicAdjustWizardDlg* dialog) {
  if (!page && dialog) {
    page = std::make_unique<Page>(dialog->PageFrame());
    page->setGeometry(dialog->PageFrame()->rect());
    page->hide();
  }
  return page.get();
}

CKYR2SpeedAdjustingDlg* CVgnKindPages::Adjusting() { return Made(m_adjusting, m_dialog); }

CKYR2SpeedSingleAxisResultConfirmDlg* CVgnKindPages::Single() {
  // The outer test limits SetWizardWindow() to the moment of creation, since Made() does not tell
  // whether the page is new.
  if (!m_single && m_dialog) {
    Made(m_single, m_dialog);
    m_single->SetWizardWindow(m_dialog->GetWindowId());
  }
  return m_single.get();
}

CKYR2SpeedWholeResultConfirmDlg* CVgnKindPages::Whole() { return Made(m_whole, m_dialog); }

QWidget* CVgnKindPages::Page(WizardPage page) {
  switch (page) {
    case WizardPage::VgnAdjusting: return Adjusting();
    case WizardPage::VgnSingleResult: return Single();
    case WizardPage::VgnWholeResult: return Whole();
    default: return nullptr;
  }
}

void CVgnKindPages::ShowKindPage(int step, bool reshown) {
  if (!m_model || !m_dialog) return;
  switch (step) {
    case 20: {
      CKYR2SpeedAdjustingDlg* page = Adjusting();
      page->SetCore(m_model->Core());
      page->m_pVGNSettings = m_model->VgnSettings();
      page->m_nSystemNo = m_model->CurrentSystem();
      const _stVGNAxisInfo* record = m_model->CurrentVgnRecord();
      // The record's axis number goes first; without a current record the model's own number is
      // used.
      page->m_nAxisNo = record ? record->AxisNo1 : m_model->CurrentAxisNo();
      page->m_dlgSettings.SetPrompter(m_model->Prompter());
      page->InitAdjustingPage(m_model->AxisLabel());
      break;
    }
    case 30: Adjusting()->ShowRunView(); break;
    case 40: {
      CKYR2SpeedSingleAxisResultConfirmDlg* page = Single();
      _stVGNAxisInfo* record = m_model->CurrentVgnRecord();
      _stSynAxisInfo sync;
      // Without a record or a project, sync stays as constructed and its SyncType still goes to
      // the page.
      if (record && m_model->Project()) m_model->Project()->GetAxisInfo(record->SystemNo1, record->AxisNo1, sync);
      page->m_nSyncType = sync.SyncType;
      page->m_bReshown = reshown ? 1 : 0;
      // Only the value 1 counts as true for either flag.
      page->ShowAxisResult(record, m_model->AxisLabel(), m_model->m_runSuccess.load() == 1,
                           m_model->m_paramsInForce.load() == 1);
      break;
    }
    case 50: {
      CKYR2SpeedWholeResultConfirmDlg* page = Whole();
      if (!m_model->VgnSettings()) break;
      page->ShowAxisStates(m_model->NcSysInfo(), m_model->Project());
      page->BuildAxisColumns(m_model->NcSysInfo(), m_model->Project());
      page->FillResultRows(m_model->NcSysInfo(), m_model->Project(), m_model->VgnSettings());
      break;
    }
    default: break;
  }
}
