// The start wizard's decisions.

#include "StartWizard.h"

#include "AppStartup.h"
#include "KYR2ViewDataMng.h"
#include "MainFrameMessages.h"

namespace mainapp {

// Decides whether the start wizard is shown, which a project on the command line or a missing data
// manager prevents, and turns its buttons into frame messages.
bool ShouldShowStartWizard(const QString& commandLineFile, CKYR2ViewDataMng* dataMng) {
  if (IsCommandLineProject(commandLineFile) || dataMng == nullptr) return false;
  return dataMng->IsDispStartWizard() != 0;
}

std::uint32_t StartWizardMessage(unsigned int button) {
  switch (button) {
    case kWizardNewProject: return WM_NEW_PROJECT;
    case kWizardOpenProject: return WM_OPEN_PROJECT;
    // 0 means that the button maps to no message.
    default: return 0;
  }
}

}  // namespace mainapp
