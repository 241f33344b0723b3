#pragma once
// What the frame's measurement and adjustment commands reach beyond the
// message protocol's parts: the core interface's NC calls and the dialogs
// of the adjustment and measurement libraries. The window layer fills the
// dialog side with the classes that exist; a dialog that is not there
// disables its commands.

#include <platform/message_router.h>

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <string>

class CKYR2ViewOneTimeAdjustData;

// The core interface's calls of the commands; every call may run on a worker.
class IMeasureCore {
 public:
  virtual ~IMeasureCore() = default;
  // 0 when the NC became the current one.
  virtual std::uint32_t SetCurrentNC(const QString& name, const QString& serial) = 0;
  virtual QString GetCommErrorMessage(std::uint32_t code, const QString& name, const QString& serial,
                                      std::uint32_t& style) = 0;
  // 0 when the function file opened.
  virtual std::uint32_t OpenFileHandle(const std::string& name) = 0;
  virtual QString GetErrorMessage(std::uint32_t code, std::uint32_t* style) = 0;
  // The NC's whole parameter file (empty when the NC gave none); 0 on success.
  virtual std::uint32_t ReadAllPrm(QByteArray& text) = 0;
  // The engine's log file; empty when there is none.
  virtual QString GetLogPath() = 0;
};

// The dialogs the commands open, each modal on the GUI thread.
class IMeasureDialogs {
 public:
  enum Kind { kAdjustWizard, kMeasureWizard, kFrequencyResponse, kNcSampling };
  virtual ~IMeasureDialogs() = default;
  virtual bool HasDialog(Kind kind) const = 0;
  // The preparation dialog: modal while `work` runs on a worker thread;
  // `work` posts WM_ADJUST_THREAD_END (0x514) to the id it is given when done.
  virtual void RunPreparation(const std::function<void(platform::WindowId)>& work) = 0;
  // The adjustment wizard manager: SetShowDialog (step), then ShowAdjustWizardDlg (project).
  virtual void ShowAdjustWizard(int step, int projectId) = 0;
  // The measurement wizard for the project and node type; with a mode
  // (1 template settings, 2 or 3 resampling) SetResamplingInfo (mode, node)
  // first. The node is the caller's and lives through the call.
  virtual void RunMeasureWizard(int projectId, int nodeType, int mode, CKYR2ViewOneTimeAdjustData* node) = 0;
  // The frequency-response measurement dialog for the project.
  virtual void RunFrequencyResponse(int projectId) = 0;
  // The NC sampling for the project, behind its own wait dialog.
  virtual void StartNcSampling(int projectId) = 0;
};
