#pragma once
// The wizard dialog's cutting pages and the bindings of the cutting and
// travel-all runs: the settings and progress page and the all-axes result
// of each of the three cutting kinds (G01, the first and the second further
// kind), the core interface's cutting members, and the runs' messages
// routed to the GUI thread. The travel-all run's progress goes to whatever
// page is given as its progress page.

#include <QObject>

#include <array>
#include <functional>
#include <memory>

#include "AdjustWizardModel.h"
#include "CuttingBindings.h"
#include "CuttingRun.h"
#include "platform/clock.h"
#include "platform/message_router.h"

class CKYR2CuttingAdjustingDlg;
class CKYR2CuttingAjustingWholeResultConfirmDlg;
class CKYR2ViewCoreIF;
class QWidget;

class CCuttingWizardPages : public QObject, public adjustmng::ICuttingRunEvents {
  Q_OBJECT
 public:
  CCuttingWizardPages(adjustmng::CAdjustWizardModel& wizard, platform::WindowId wizardId, QWidget* pageFrame);
  ~CCuttingWizardPages() override;
  // Wires the runs into the wizard (after its ports are set); a core of the
  // caller's (tests) replaces the core interface's.
  void SetCore(CKYR2ViewCoreIF* core);
  void SetCore(ICuttingCore* core);

  // The page of a cutting step; null for other pages.
  QWidget* Page(adjustmng::WizardPage page);
  // The wizard's frame changed: fills the page of a step just entered.
  void OnFrame(const adjustmng::WizardFrame& frame);
  // Before Start at 320: the program dialog's values into the G01 entry.
  void BeforeStart();
  // The page that shows the travel-all run's progress (WM_TRAVEL_PROGRESS,
  // lParam the record); 0 for none.
  void SetTravelProgressPage(platform::WindowId page) { m_travelPage = page; }
  // Told of every progress report after the page showed it (GUI thread);
  // the travel-all page given tells its own watchers.
  void SetProgressWatcher(std::function<void(const _stAdjustProgressInfo&)> watcher) {
    m_progressWatcher = std::move(watcher);
  }
  void SetClock(platform::Clock* clock) { m_clock = clock ? clock : &m_systemClock; }

  // 0 G01, 1 the first further kind, 2 the second.
  CKYR2CuttingAdjustingDlg* AdjustingPage(int mode) const { return m_adjusting[mode]; }
  CKYR2CuttingAjustingWholeResultConfirmDlg* WholeResultPage(int mode) const { return m_whole[mode]; }

  // ICuttingRunEvents, called on the worker's thread.
  bool PageAlive(adjustmng::CuttingRunKind kind) override;
  void Progress(adjustmng::CuttingRunKind kind, const _stAdjustProgressInfo& progress) override;
  void Error(std::uint32_t code) override;
  void AxisData(CKYR2ViewOneTimeAdjustData* node) override;
  bool StoreNode(CKYR2ViewOneTimeAdjustData* node, int dataId) override;
  void Result(adjustmng::CuttingRunKind kind) override;

 private:
  void EnterStep(int step);
  CKYR2CuttingAdjustingDlg* Adjusting(int mode);
  CKYR2CuttingAjustingWholeResultConfirmDlg* Whole(int mode);
  void Wire(ICuttingCore* core);

  adjustmng::CAdjustWizardModel& m_wizard;
  platform::WindowId m_wizardId;
  QWidget* m_pageFrame;
  std::unique_ptr<CoreIFCuttingCore> m_core;
  ICuttingCore* m_coreIn = nullptr;
  platform::SystemClock m_systemClock;
  platform::Clock* m_clock = &m_systemClock;
  std::array<CKYR2CuttingAdjustingDlg*, 3> m_adjusting{};
  std::array<CKYR2CuttingAjustingWholeResultConfirmDlg*, 3> m_whole{};
  // The G01 page's id: its receiver takes the run's progress and the node.
  platform::WindowId m_cuttingId = 0;
  platform::WindowId m_travelPage = 0;
  int m_lastStep = 0;
  std::function<void(const _stAdjustProgressInfo&)> m_progressWatcher;
};
