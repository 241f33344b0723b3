// The close of every project: the order of its steps and where it stops.

#include "FrameCloseRoad.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks in which order the close of all projects runs its steps, and after which step it gives
// up. RecordingSteps answers the road's questions from plain fields and logs the steps that act;
// Road ties it to a close mode that both sides see. A test sets the answers, runs the road once or
// more and compares the log, the result and the mode. The mode is 3 on the way out, 2 for closing
// all projects and 1 for a single one.
class RecordingSteps : public mainframe::IFrameCloseSteps {
 public:
  int projects = 1;
  bool controller = true;
  bool unsaved = true;
  bool saving = false;
  bool saveOk = true;
  bool closeWindows = true;
  int* closeMode = nullptr;
  int modeDuringSave = -1;
  std::vector<std::string> log;

  int OpenProjectCount() const override { return projects; }
  bool HasController() const override { return controller; }
  bool HasUnsavedData() override { return unsaved; }
  bool IsDataSaving(int) const override { return saving; }
  bool SaveBehindWaitingDialog(bool errorBox) override {
    log.push_back(errorBox ? "save with error box" : "save");
    // Read during the save, because a close that succeeds has put the mode back to 0 by the time
    // the test can look.
    modeDuringSave = *closeMode;
    return saveOk;
  }
  bool CloseAllGraphWindows() override {
    log.push_back("graph windows");
    return closeWindows;
  }
  void DeleteAllProjectData() override { log.push_back("project data"); }
  void CloseNCHandle() override { log.push_back("NC"); }
  void ClearProjectPane() override { log.push_back("pane"); }
  void CloseAllDocuments() override { log.push_back("documents"); }
};

// The steps and the mode are declared before the road, which is built from them. The steps keep a
// pointer to closeMode in this object, so a copy would still point to the first one's mode.
struct Road {
  RecordingSteps steps;
  int closeMode = 0;
  mainframe::CFrameCloseRoad road{steps, closeMode};
  Road() { steps.closeMode = &closeMode; }
};

const std::vector<std::string> kWholeRoad = {"save with error box", "graph windows", "project data", "NC", "pane",
                                             "documents"};

TEST(FrameCloseRoad, OnTheWayOutUnsavedDataAreSavedFirstThenEverythingClosesInOrder) {
  Road r;
  EXPECT_EQ(r.road.CloseAllProjects(true), 1);
  EXPECT_EQ(r.steps.log, kWholeRoad);
  EXPECT_EQ(r.steps.modeDuringSave, 3) << "the save of WM_SAVE_PROJECT saves every project";
  EXPECT_EQ(r.closeMode, 0);
}

TEST(FrameCloseRoad, WhereItStops) {
  {
    Road r;
    // With the controller missing as well, the result 1 shows that the number of projects is
    // checked before the controller.
    r.steps.projects = 0;
    r.steps.controller = false;
    EXPECT_EQ(r.road.CloseAllProjects(true), 1) << "no open project";
    EXPECT_TRUE(r.steps.log.empty());
  }
  {
    Road r;
    r.steps.controller = false;
    EXPECT_EQ(r.road.CloseAllProjects(true), 0) << "no controller";
  }
  {
    Road r;
    // Here the mode is not put back to 0: it has to last until the running save ends.
    r.steps.saving = true;
    EXPECT_EQ(r.road.CloseAllProjects(true), 0) << "a save still runs";
    EXPECT_TRUE(r.steps.log.empty());
    EXPECT_EQ(r.closeMode, 3) << "the end of that save repeats the close";
  }
  {
    Road r;
    r.steps.saveOk = false;
    EXPECT_EQ(r.road.CloseAllProjects(true), 0) << "a failed save keeps everything open";
    EXPECT_EQ(r.steps.log, std::vector<std::string>{"save with error box"});
  }
  {
    Road r;
    r.steps.closeWindows = false;
    EXPECT_EQ(r.road.CloseAllProjects(false), 0) << "Cancel of the compare question";
    // The save is already done when the windows refuse to close; project data, NC, pane and
    // documents are left alone.
    EXPECT_EQ(r.steps.log, (std::vector<std::string>{"save with error box", "graph windows"}));
    EXPECT_EQ(r.steps.modeDuringSave, 2);
  }
  {
    Road r;
    r.steps.unsaved = false;
    EXPECT_EQ(r.road.CloseAllProjects(true), 1);
    EXPECT_EQ(r.steps.log, std::vector<std::string>(kWholeRoad.begin() + 1, kWholeRoad.end())) << "nothing to save";
  }
}

TEST(FrameCloseRoad, SaveBeforeCloseModes) {
  Road r;
  // The project ID picks the mode: 4 gives mode 1 and -1, for all projects, gives mode 2. With
  // false as the second argument the save runs without the error box.
  EXPECT_EQ(r.road.SaveBeforeClose(false, false, 4), mainframe::SaveResult::Saved);
  EXPECT_EQ(r.steps.modeDuringSave, 1);
  EXPECT_EQ(r.steps.log.back(), "save");
  r.steps.saveOk = false;
  EXPECT_EQ(r.road.SaveBeforeClose(false, true, -1), mainframe::SaveResult::NotSaved);
  EXPECT_EQ(r.steps.modeDuringSave, 2);
  r.steps.saving = true;
  EXPECT_EQ(r.road.SaveBeforeClose(false, true, 4), mainframe::SaveResult::Busy);
  EXPECT_EQ(r.closeMode, 1);
}

}  // namespace
