#pragma once
// The main frame's road when it closes every project, on its own or on the
// way out of the program: unsaved data are saved by a worker behind the
// waiting dialog, the graph windows close, the project data are released,
// the NC connection closes, the project pane empties and the documents
// close. Each step is the window layer's (IFrameCloseSteps), so that the
// order is tested without windows.

namespace mainframe {

class IFrameCloseSteps {
 public:
  virtual ~IFrameCloseSteps() = default;
  virtual int OpenProjectCount() const = 0;
  virtual bool HasController() const = 0;
  // The data manager's CloseAllProject: true when some project holds unsaved data.
  virtual bool HasUnsavedData() = 0;
  // The data manager saves the project (-1: any project) at this moment.
  virtual bool IsDataSaving(int projectId) const = 0;
  // Runs SaveWorker (the save of WM_SAVE_PROJECT without a success box,
  // with an error box when asked) while the waiting dialog shows text
  // 14163; true when it saved.
  virtual bool SaveBehindWaitingDialog(bool errorBox) = 0;
  // WM_CLOSE_GRAPH_WINDOW without a child frame; false when the user
  // cancelled (a compare window was open).
  virtual bool CloseAllGraphWindows() = 0;
  // DeleteProData(1, -1) and the open-project count back to 0.
  virtual void DeleteAllProjectData() = 0;
  virtual void CloseNCHandle() = 0;
  virtual void ClearProjectPane() = 0;
  virtual void CloseAllDocuments() = 0;
};

enum class SaveResult { Saved, NotSaved, Busy };

class CFrameCloseRoad {
 public:
  // closeMode is the frame's CloseMode (1 one project, 2 all, 3 all and exit).
  CFrameCloseRoad(IFrameCloseSteps& steps, int& closeMode) : m_steps(steps), m_closeMode(closeMode) {}

  // 1 when everything closed (on the way out the frame may then close
  // itself), 0 when the close was abandoned or deferred (a save still
  // running keeps the close mode, so that its end repeats the close).
  int CloseAllProjects(bool exit);

  // Close mode 3 with the exit flag, else 2 for project -1, else 1; busy
  // (the mode stays) while the project (-1: any) is being saved; otherwise
  // the save behind the waiting dialog, and the mode back to 0.
  SaveResult SaveBeforeClose(bool exit, bool errorBox, int projectId);

 private:
  IFrameCloseSteps& m_steps;
  int& m_closeMode;
};

}  // namespace mainframe
