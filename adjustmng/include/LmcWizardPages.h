#pragma once
// The wizard dialog's lost-motion pages and their bindings: the plane
// page, the settings and progress page with the program dialog, the two
// result pages, the models behind them, the core interface's LMC members,
// the project's partners, the program maker on the current node and the
// worker's messages routed to the GUI thread.

#include <QObject>

#include <functional>
#include <memory>

#include "AdjustProgramMaker.h"
#include "AdjustWizardModel.h"
#include "LmcBindings.h"
#include "LmcProgramModel.h"
#include "LmcResultModel.h"
#include "LmcRunWorker.h"
#include "platform/clock.h"
#include "platform/message_router.h"

class CKYR2LMCAdjustingDlg;
class CKYR2LMCAdjustingFlatSelectDlg;
class CKYR2LMCAdjustingSingleResultConfirmDlg;
class CKYR2LMCAdjustingWholeResultConfirmDlg;
class CKYR2ViewCoreIF;
class CKYR2ViewProjectData;
class QWidget;

class CLmcWizardPages : public QObject, public adjustmng::ILmcRunEvents {
  Q_OBJECT
 public:
  CLmcWizardPages(adjustmng::CAdjustWizardModel& wizard, platform::WindowId wizardId, QWidget* pageFrame);
  ~CLmcWizardPages() override;
  // Wires the road into the wizard (after its ports are set).
  void SetCore(CKYR2ViewCoreIF* core, CKYR2ViewProjectData* project);

  // The page widget of an LMC page; null for other pages.
  QWidget* Page(adjustmng::WizardPage page);
  // The wizard's frame changed: fills the page of a step just entered.
  void OnFrame(const adjustmng::WizardFrame& frame);
  // Before Start on the settings page: the dialog's values into the plane
  // record and the node.
  void BeforeStart();
  // Told of every progress report after the page showed it (GUI thread).
  void SetProgressWatcher(std::function<void(const _stAdjustProgressInfo&)> watcher) {
    m_progressWatcher = std::move(watcher);
  }

  CKYR2LMCAdjustingFlatSelectDlg* PlanePage() const { return m_planePage; }
  CKYR2LMCAdjustingDlg* AdjustingPage() const { return m_adjustingPage; }
  CKYR2LMCAdjustingSingleResultConfirmDlg* SingleResultPage() const { return m_singlePage; }
  CKYR2LMCAdjustingWholeResultConfirmDlg* WholeResultPage() const { return m_wholePage; }
  adjustmng::CLmcSingleResultModel& SingleResult() { return m_single; }
  adjustmng::CLmcWholeResultModel& WholeResult() { return m_whole; }

  // ILmcRunEvents, called on the worker's thread.
  bool PageAlive() override;
  void Progress(const _stAdjustProgressInfo& progress) override;
  void Error(std::uint32_t code) override;
  void Cancelled() override;
  void AxisData(CKYR2ViewOneTimeAdjustData* node) override;
  void StoreNode(CKYR2ViewOneTimeAdjustData* node) override;
  void Result(_stLMCProgram* program) override;

 private:
  void EnterStep(int step, int previous);

  adjustmng::CAdjustWizardModel& m_wizard;
  platform::WindowId m_wizardId;
  QWidget* m_pageFrame;
  std::unique_ptr<CoreIFLmcCore> m_core;
  std::unique_ptr<ProjectLmcPartners> m_partners;
  CKYR2ViewCoreIF* m_coreIF = nullptr;
  CKYR2ViewProjectData* m_project = nullptr;
  AdjustProgramMaker m_maker;
  std::unique_ptr<MakerLmcProgramSource> m_source;
  adjustmng::CLmcProgramModel m_program;
  adjustmng::CLmcSingleResultModel m_single;
  adjustmng::CLmcWholeResultModel m_whole;
  platform::SystemClock m_clock;
  CKYR2LMCAdjustingFlatSelectDlg* m_planePage = nullptr;
  CKYR2LMCAdjustingDlg* m_adjustingPage = nullptr;
  CKYR2LMCAdjustingSingleResultConfirmDlg* m_singlePage = nullptr;
  CKYR2LMCAdjustingWholeResultConfirmDlg* m_wholePage = nullptr;
  platform::WindowId m_adjustingId = 0;
  int m_lastStep = 0;
  std::function<void(const _stAdjustProgressInfo&)> m_progressWatcher;
};
