// The close of every project, on its own or on the way out.

#include "FrameCloseRoad.h"

namespace mainframe {

int CFrameCloseRoad::CloseAllProjects(bool exit) {
  // Nothing open counts as closed, even without a controller.
  if (m_steps.OpenProjectCount() == 0) return 1;
  if (!m_steps.HasController()) return 0;
  if (m_steps.HasUnsavedData()) {
    const SaveResult saved = SaveBeforeClose(exit, true, -1);
    // Busy stops the close just as a failed save does.
    if (saved != SaveResult::Saved) return 0;
  }
  // The windows go before the data they show. A refusal here leaves the project data in place.
  if (!m_steps.CloseAllGraphWindows()) return 0;
  m_steps.DeleteAllProjectData();
  m_steps.CloseNCHandle();
  m_steps.ClearProjectPane();
  m_steps.CloseAllDocuments();
  return 1;
}

SaveResult CFrameCloseRoad::SaveBeforeClose(bool exit, bool errorBox, int projectId) {
  // 3 is the way out, 2 all projects, 1 a single one.
  m_closeMode = exit ? 3 : (projectId == -1 ? 2 : 1);
  if (m_steps.IsDataSaving(projectId)) return SaveResult::Busy;
  const bool saved = m_steps.SaveBehindWaitingDialog(errorBox);
  m_closeMode = 0;
  return saved ? SaveResult::Saved : SaveResult::NotSaved;
}

}  // namespace mainframe
