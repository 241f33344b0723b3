#pragma once
// The velocity-loop kind in the wizard: its pages (progress and settings,
// single-axis result, all-axes result), made on first use in the wizard's
// page area and filled at each step, its pair merge and its run worker.

#include <functional>
#include <memory>

#include "AdjustWizardModel.h"

class CKYR2SpeedAdjustingDlg;
class CKYR2SpeedSingleAxisResultConfirmDlg;
class CKYR2SpeedWholeResultConfirmDlg;
class CKYR2ViewLogicAdjustWizardDlg;
class QWidget;

class CVgnKindPages : public adjustmng::IAdjustKindHooks {
 public:
  CVgnKindPages();
  ~CVgnKindPages() override;
  // The wizard the pages belong to, before it opens.
  void Attach(adjustmng::CAdjustWizardModel* model, CKYR2ViewLogicAdjustWizardDlg* dialog);

  bool MergeSyncPairs() override;
  std::function<void()> MakeWorker(int runningStep) override;
  void ShowKindPage(int step, bool reshown) override;

  // The page of a VGN step, made on first use; null for another page.
  QWidget* Page(adjustmng::WizardPage page);
  CKYR2SpeedAdjustingDlg* AdjustingPage() { return Adjusting(); }
  CKYR2SpeedSingleAxisResultConfirmDlg* SingleResultPage() const { return m_single.get(); }
  CKYR2SpeedWholeResultConfirmDlg* WholeResultPage() const { return m_whole.get(); }

 private:
  CKYR2SpeedAdjustingDlg* Adjusting();
  CKYR2SpeedSingleAxisResultConfirmDlg* Single();
  CKYR2SpeedWholeResultConfirmDlg* Whole();

  adjustmng::CAdjustWizardModel* m_model = nullptr;
  CKYR2ViewLogicAdjustWizardDlg* m_dialog = nullptr;
  std::unique_ptr<CKYR2SpeedAdjustingDlg> m_adjusting;
  std::unique_ptr<CKYR2SpeedSingleAxisResultConfirmDlg> m_single;
  std::unique_ptr<CKYR2SpeedWholeResultConfirmDlg> m_whole;
};
