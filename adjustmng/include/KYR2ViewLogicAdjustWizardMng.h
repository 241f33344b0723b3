#pragma once
// The adjustment wizard's entry point: the main frame (and kyr2-shell) owns
// one manager for its life. SetShowDialog picks the kind the wizard opens
// with; ShowAdjustWizardDlg reads the project's data behind the
// initialising dialog and shows the wizard. Its workers are threads that
// the destructor joins; their prompts reach the GUI thread through the
// router.

#include <QString>

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "AdjustBindings.h"
#include "AdjustWizardMngModel.h"
#include "KYR2ViewLogicAdjustWizardDlg.h"
#include "KYR2ViewLogicAdjustWizardInitDlg.h"
#include "TravelPagesBindings.h"
#include "VgnKindPages.h"

class CKYR2ViewCoreIF;
class CKYR2ViewDataMng;

// Starts each work on a thread of its own; JoinAll waits for all.
class CThreadRunLauncher : public IAdjustRunLauncher {
 public:
  ~CThreadRunLauncher() override { JoinAll(); }
  void Start(std::function<void()> work) override;
  void JoinAll() override;

 private:
  std::mutex m_mutex;
  std::vector<std::thread> m_threads;
};

// Message boxes with plain text on the GUI thread: a call from a worker is
// sent through the router to `receiver`'s thread and waits for the answer.
class CRoutedAdjustPrompter : public IAdjustPrompter {
 public:
  // Registers the receiver that shows the boxes; `context` lives on the GUI
  // thread.
  CRoutedAdjustPrompter(platform::WindowId receiver, QObject* context, QWidget* parent);
  ~CRoutedAdjustPrompter() override;
  int Ask(int stringNumber, unsigned int style) override;
  int ShowText(const QString& text, unsigned int style) override;

 private:
  int Show(const QString& text, unsigned int style);
  platform::WindowId m_receiver;
  QWidget* m_parent;
};

class CKYR2ViewLogicAdjustWizardMng : public adjustmng::IAdjustManagerView {
 public:
  // `core` is null without a controller (then nothing is read). A prompter
  // given replaces the message boxes (kyr2-shell prints them).
  CKYR2ViewLogicAdjustWizardMng(CKYR2ViewCoreIF* core, CKYR2ViewDataMng* dataMng,
                                IAdjustPrompter* prompter = nullptr);
  ~CKYR2ViewLogicAdjustWizardMng() override;

  void SetShowDialog(int code) { m_model.SetShowDialog(code); }
  void ShowAdjustWizardDlg(int projectId) { m_model.ShowAdjustWizardDlg(projectId); }
  void HandleAdjustInitThread() { m_model.HandleAdjustInitThread(); }
  void CloseAdjustInitDialog() { m_model.CloseAdjustInitDialog(); }
  int SaveAllPrmInfo() { return m_model.SaveAllPrmInfo(); }

  // Called with the wizard dialog once it is up (kyr2-shell presses and
  // grabs through it); the wizard ends when the call returns without a
  // close, as a user would have to close it.
  void SetWizardDriver(std::function<void(CKYR2ViewLogicAdjustWizardDlg&)> driver) { m_driver = std::move(driver); }
  // Replaces the kinds' own hooks (tests).
  void SetKindHooks(adjustmng::IAdjustKindHooks* hooks) { m_hooks = hooks; }
  CVgnKindPages& VgnPages() { return m_vgnPages; }
  adjustmng::CAdjustWizardMngModel& Model() { return m_model; }
  CKYR2ViewLogicAdjustWizardDlg& WizardDialog() { return m_dlgWizard; }

  // IAdjustManagerView
  void RunInitDialog(CAdjustInitLatch& latch) override;
  void RunWizard(adjustmng::CAdjustWizardModel& wizard) override;

 private:
  CKYR2ViewLogicAdjustWizardDlg m_dlgWizard;
  CKYR2ViewLogicAdjustWizardInitDlg m_dlgInit;
  // The kinds' pages and runs (after the wizard: they live in its page area).
  CVgnKindPages m_vgnPages;
  std::unique_ptr<CoreIFAdjustCore> m_core;
  std::unique_ptr<DataMngAdjustProjects> m_projects;
  MainFrameAdjustShell m_shell;
  std::unique_ptr<CRoutedAdjustPrompter> m_ownPrompter;
  IAdjustPrompter* m_prompter = nullptr;
  CThreadRunLauncher m_launcher;
  adjustmng::IAdjustKindHooks* m_hooks = nullptr;
  std::function<void(CKYR2ViewLogicAdjustWizardDlg&)> m_driver;
  // Last: its destructor joins the workers before the rest goes.
  adjustmng::CAdjustWizardMngModel m_model;
  // The lost-motion road's core interface and projects.
  CKYR2ViewCoreIF* m_coreIF = nullptr;
  CKYR2ViewDataMng* m_dataMng = nullptr;
  // The travel-all pages' core interface.
  std::unique_ptr<CoreIFTravelPagesCore> m_travelCore;
};
