/*
 * Lets tests run the frame's protocol without windows, a project tree or message boxes. A test
 * sets the public fields that the fakes answer from, runs the code and then reads what was
 * recorded: names, images, calls and prompts. The fakes do not work on each other, and a recorded
 * call does not change the answers.
 */
#pragma once
// Fakes of the parts the frame's protocol reaches: a project pane with a
// selection and node counts, windows with records and a call log, prompts
// that record what they would show, a compare part that calls every
// compare window open.

#include "MainFrameParts.h"

#include <QThread>

#include <functional>
#include <string>
#include <vector>

namespace frametest {

class FakePane : public IFrameProjectPane {
 public:
  bool window = true;
  int selected = -1;
  _stNodeMsg selectedNode;
  int nodeCount = 0;
  // AddDataNode returns this ID each time and leaves it and nodeCount as they are; a test that
  // adds several nodes must change them itself.
  int nextDataId = 7;
  int selectResult = 1;
  QString projectName = QStringLiteral("Spindle cell");
  std::vector<QString> added;  // names given to AddDataNode
  int timeDisp = -1;
  int shownNcBasicInfo = 0;
  std::vector<int> images;

  bool HasWindow() const override { return window; }
  int GetSelProjectID() const override { return selected; }
  _stNodeMsg GetSelectedNodeInfo() const override { return selectedNode; }
  int SelectNode(int, int, int) override { return selectResult; }
  int AddDataNode(const QString& name, int, int, int time) override {
    added.push_back(name);
    timeDisp = time;
    return nextDataId;
  }
  int GetProjectDataNodeCount(int, int) const override { return nodeCount; }
  QString GetProjectNodeName(int) const override { return projectName; }
  void SetItemImage(const _stNodeMsg&, int image) override { images.push_back(image); }
  // Runs inside DeleteNode, before it returns, so a test can act or look at that moment. It may
  // stay empty.
  std::function<void()> onDelete;
  int DeleteNode(int) override {
    if (onDelete) onDelete();
    return 1;
  }
  void ShowNCBasicInfoDlg(int projectId) override { shownNcBasicInfo = projectId; }
};

class FakeWindows : public IFrameWindows {
 public:
  // Closing a window only logs the call; its record stays until the test takes it out.
  std::vector<GraphWindowRecord> records;
  std::optional<GraphWindowRecord> active;
  bool popup = false;
  std::vector<std::string> calls;  // in order
  std::vector<QString> titles;

  std::vector<GraphWindowRecord> Records() const override { return records; }
  std::optional<GraphWindowRecord> ActiveRecord() const override { return active; }
  bool IsPopupMenuOpen() const override { return popup; }
  // A fixed value other than 0 to pass around and compare. No window stands behind it, so it must
  // not be used as a pointer.
  std::uintptr_t GetMdiClient() const override { return 0x77; }
  // The comma operator logs the call first and then returns 1, the answer of each open and close
  // here.
  int OpenNodeWindow(const _stNodeMsg&, int) override { return Log("open"), 1; }
  // The log holds the frame's number in decimal: frame 12 gives "close 12".
  int CloseGraphWindow(std::uintptr_t frame) override { return Log("close " + std::to_string(frame)), 1; }
  int CloseNodeWindow(const _stNodeMsg&) override { return Log("close node"), 1; }
  void ResetMdiTabs() override { Log("tabs"); }
  void CopyGraphImage() override { Log("copy"); }
  void SetDocumentTitle(std::uintptr_t, const QString& title) override { titles.push_back(title); }
  int ShowParamPane(const _stNodeMsg&) override { return Log("param pane"), 1; }
  void ShowParamPaneForActive() override { Log("param pane for active"); }
  bool IsActiveGraphDrawing() const override { return false; }
  void StartRelayoutTimer() override { Log("relayout"); }
  void StopTopMostTimer() override { Log("stop timer 3"); }
  void HideWaitingDialog() override { Log("hide waiting"); }
  void CloseFrame() override { Log("close frame"); }

 private:
  void Log(const std::string& call) { calls.push_back(call); }
};

class FakePrompts : public IFramePrompts {
 public:
  struct Shown {
    QString text;
    unsigned int style;
    bool onGuiThread;
  };
  std::vector<Shown> shown;
  // Taken when the fake is built, so build it on the thread that is to count as the GUI thread. A
  // prompt from another thread is then recorded with onGuiThread false.
  QThread* guiThread = QThread::currentThread();

  // Returns 1 at once, without waiting for a user, whatever buttons the style asks for.
  int ShowText(const QString& text, unsigned int style) override {
    shown.push_back({text, style, QThread::currentThread() == guiThread});
    return 1;
  }
  // "<number>:%s" so that a test sees the string and its argument.
  QString Text(unsigned int stringId) const override { return QString::number(stringId) + QStringLiteral(":%s"); }
};

class FakeCompare : public IFrameCompare {
 public:
  bool IsCompareWindowOpen(int) const override { return true; }
  std::intptr_t Answer(std::uint32_t, std::uintptr_t, std::intptr_t) override { return 1; }
};

}  // namespace frametest
