#pragma once
// The background NC sampling: takes the sampling the NC recorded itself
// into a new "NCSAMP" data node of a project, saves the project and opens
// the node's graph. The work runs on a worker while the waiting dialog
// (string 16918) is shown modally; StartNCSamping returns when it is done.

#include <functional>
#include <memory>

#include "KYR2ViewWaitingDlg.h"
#include "lang/BaseDialog.h"

struct _stMeasurementCommonData;
class CKYR2ViewDataMng;
class CKYR2ViewProjectData;
class IMeasureRunCore;
namespace adjustmng {
class INcSamplingShell;
}

class CKYR2ViewLogicNCSampling : public CBaseDialog {
 public:
  CKYR2ViewLogicNCSampling();
  ~CKYR2ViewLogicNCSampling() override;

  // The core interface, the data manager and the main window to use; null
  // members take the controller, its data manager and the router's main
  // window. Set before StartNCSamping.
  struct Ports {
    IMeasureRunCore* core = nullptr;
    adjustmng::INcSamplingShell* shell = nullptr;
    CKYR2ViewDataMng* dataMng = nullptr;
    // Runs on the worker in place of the work itself when set (tests).
    std::function<int()> work;
  };
  void SetPorts(const Ports& ports);

  void SetProjectID(int projectId) { m_nProjectID = projectId; }
  // Starts the worker and shows the waiting dialog until it is done.
  void StartNCSamping();
  // The worker: NCSampling, then the end message to the waiting dialog.
  static int NCSamplingThread(void* object);
  // 1 when the node was stored, else 0.
  int NCSampling();
  void UpDataSysAxisInfo(CKYR2ViewProjectData* project, _stMeasurementCommonData* record);

  CKYR2ViewWaitingDlg m_dlgWaiting;
  int m_nProjectID = -1;
  int m_nResult = 0;  // NCSampling's result of the last StartNCSamping

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};
