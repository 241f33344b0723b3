#pragma once
// The adjustment wizard manager's logic: one showing of the wizard for a
// project (the initialising worker with its ALL.PRM read, the checks before
// the wizard opens, the release of another project's kind data) and the
// ALL.PRM read itself.

#include <QString>

#include <atomic>

#include "AdjustPorts.h"
#include "AdjustWizardModel.h"

namespace adjustmng {

// The initialising dialog and the wizard as modal dialogs.
class IAdjustManagerView {
 public:
  virtual ~IAdjustManagerView() = default;
  // Runs the initialising dialog until the latch is released (at once when
  // it already is).
  virtual void RunInitDialog(CAdjustInitLatch& latch) = 0;
  // Runs the wizard modally; the model is set up.
  virtual void RunWizard(CAdjustWizardModel& wizard) = 0;
};

// Reads the NC's whole parameter file into a new ALL.PRM node of the
// project. 0 when read and added, 1 when the NC gave nothing (20522 shown),
// -1 when the read failed (20522 shown). `cutAtSecond` as for
// ReduceAllPrmName.
int ReadAllPrmNode(IAdjustCore& core, IAdjustShell& shell, IAdjustProject& project, IAdjustPrompter& prompter,
                   bool cutAtSecond, int* dataId);
// The second half of ReadAllPrmNode, on the GUI thread: the read's code
// and text become the node (or 20522).
int AddAllPrmNode(std::uint32_t readCode, const QByteArray& text, IAdjustShell& shell, IAdjustProject& project,
                  IAdjustPrompter& prompter, bool cutAtSecond, int* dataId);

class CAdjustWizardMngModel {
 public:
  struct Ports {
    IAdjustCore* core = nullptr;  // null without a controller
    IAdjustProjects* projects = nullptr;
    IAdjustShell* shell = nullptr;
    IAdjustPrompter* prompter = nullptr;
    IAdjustRunLauncher* launcher = nullptr;
    IAdjustManagerView* view = nullptr;
  };

  CAdjustWizardMngModel() = default;
  // Joins the workers before the wizard's data goes.
  ~CAdjustWizardMngModel();
  void SetPorts(const Ports& ports) { m_ports = ports; }

  void SetShowDialog(int code) { m_wizard.SetShowDialog(code); }
  void ShowAdjustWizardDlg(int projectId);
  // The initialising worker's body.
  void HandleAdjustInitThread();
  void CloseAdjustInitDialog() { m_latch.Release(); }
  // 0 without a project, core interface or main window; else 1.
  int SaveAllPrmInfo();

  CAdjustWizardModel& Wizard() { return m_wizard; }
  int AllPrmResult() const { return m_allPrmResult.load(); }
  int AllPrmNodeId() const { return m_allPrmNodeId; }
  int ShownProject() const { return m_lastProjectId; }
  CAdjustInitLatch& Latch() { return m_latch; }

 private:
  Ports m_ports;
  CAdjustWizardModel m_wizard;
  CAdjustInitLatch m_latch;
  std::atomic<int> m_allPrmResult{0};
  int m_projectId = 0;
  int m_lastProjectId = 0;
  int m_allPrmNodeId = 0;
  _stNcSysInfo* m_ncSysInfo = nullptr;
  IAdjustProject* m_project = nullptr;
};

}  // namespace adjustmng
