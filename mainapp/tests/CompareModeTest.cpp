// Compare mode of the main frame on a data manager with a project made by
// projtool: the limits of a compare node, the shared time compare node of
// kinds 4 and 6, the questions when windows close, and what closing a
// project does to the compare data. The windows are a fake host.

#include "FrameCompare.h"
#include "FrameFakes.h"
#include "KYR2ViewDataMng.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "KYR2ViewProjectData.h"
#include "MainAppFixtures.h"
#include "MainFrameMessages.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Sends the compare messages to CFrameCompare as the frame would and checks the answers, the
// compare nodes in the real data manager and the calls to the fakes. The projects are real files
// made by a helper program and then opened. The first node added opens a compare window through
// this host, later ones reset its data, and the last removal closes it. The host keeps its calls
// in order and reports a closed window back to CFrameCompare, so compare must be set before any
// window closes.
class FakeHost : public ICompareWindowHost {
 public:
  CFrameCompare* compare = nullptr;
  bool fail = false;
  std::uintptr_t nextFrame = 0x100;
  std::vector<std::string> calls;
  std::vector<QString> titles;
  QList<_stNodeMsg> projectMsgs;

  std::optional<GraphWindowRecord> CreateCompareWindow(const GraphWindowRecord& identity, CKYR2ViewOneTimeAdjustData*,
                                                       const QString& title) override {
    calls.push_back("create " + std::to_string(identity.FunctionKind));
    titles.push_back(title);
    if (fail) return std::nullopt;
    GraphWindowRecord record = identity;
    // The first window gets frame 0x100 and container 0x1100, the next 0x101 and 0x1101: the two
    // handles of a window differ, so a mix-up shows in calls.
    record.ChildFrame = nextFrame++;
    record.GraphContainer = static_cast<platform::WindowId>(record.ChildFrame + 0x1000);
    return record;
  }
  void ActivateFrame(std::uintptr_t frame) override { calls.push_back("activate " + std::to_string(frame)); }
  void ResetGraphData(platform::WindowId container) override { calls.push_back("reset " + std::to_string(container)); }
  void CloseChildFrame(std::uintptr_t frame) override {
    calls.push_back("close " + std::to_string(frame));
    // The report comes before the call returns, so the caller finds the slot already cleared when
    // it goes on.
    compare->OnCompareWindowClosed(frame);
  }
  std::intptr_t GetCompareProjectMsgs(platform::WindowId, QList<_stNodeMsg>& nodes) override {
    // The list is what the test last put there; it does not follow the compare node by itself.
    nodes = projectMsgs;
    return 1;
  }
  void StopTopMostTimer() override { calls.push_back("stop timer 3"); }
};

class FakeComparePane : public IComparePane {
 public:
  std::vector<std::pair<std::int64_t, int>> states;
  QList<_stNodeMsg> checked;
  void SetDataCheckStatus(std::int64_t kinds, int state) override { states.emplace_back(kinds, state); }
  // The list is emptied first, so a project without checked nodes gives an empty list and not the
  // caller's old one.
  void GetCheckedNodeMsgs(int projectId, QList<_stNodeMsg>& nodes) const override {
    nodes.clear();
    for (const _stNodeMsg& n : checked)
      if (n.ProjectID == projectId) nodes.append(n);
  }
};

class Prompts : public frametest::FakePrompts {
 public:
  // 1 is OK and 2 is Cancel; the answer holds for all questions until the test changes it.
  int answer = 1;
  int ShowText(const QString& text, unsigned int style) override {
    FakePrompts::ShowText(text, style);
    return answer;
  }
  // The colon is part of the match, so a shorter number that begins the same way is not taken for
  // it.
  bool Showed(unsigned int id) const {
    for (const auto& s : shown)
      if (s.text.startsWith(QString::number(id) + u':')) return true;
    return false;
  }
};

class CompareMode : public testing::Test {
 protected:
  void SetUp() override {
    mng_.Initialize();
    // The host and the compare object need each other. The host is built first, so its pointer
    // back can only be set here.
    host_.compare = &compare_;
  }
  // A project of `paths` kind-7 (118) nodes and `times` time (106) nodes;
  // its ID.
  int MakeProject(const std::string& name, int paths, int times) {
    const std::string file = (folders_.work() / (name + ".kyr")).string();
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and this function
    // has an ID to return.
    EXPECT_EQ(kyrtest::RunProcess({KYR_PROJTOOL, "new", file, "--nc-axes", "3"}).exit_code, 0);
    // One node a second: the time tells the nodes of a kind apart.
    int second = 0;
    // Starting at 10 keeps the seconds at two digits: nine nodes get 10 to 18, and up to 50 fit
    // before 59 is passed. The count runs on from the path nodes to the time nodes.
    const auto time = [&second]() { return "2612180600" + std::to_string(10 + second++); };
    for (int i = 0; i < paths; ++i)
      EXPECT_EQ(kyrtest::RunProcess({KYR_PROJTOOL, "addnode", file, "--type", "118", "--time", time()}).exit_code, 0);
    for (int i = 0; i < times; ++i) {
      EXPECT_EQ(kyrtest::RunProcess({KYR_PROJTOOL, "addnode", file, "--type", "106", "--points", "50", "--time", time()})
                    .exit_code,
                0);
    }
    std::uint32_t code = 0;
    return mng_.OpenProject(QString::fromStdString(file), &code);
  }
  // The stored nodes of kind `kind` of project `id`, in data-ID order.
  std::vector<_stNodeMsg> Nodes(int id, int kind) {
    std::vector<_stNodeMsg> out;
    // Data IDs are probed from 1 to 63, gaps are skipped, and a node with a higher ID would not be
    // found.
    for (int d = 1; d < 64; ++d)
      if (mng_.GetOneTimeAdjustDataPtr(id, kind, d)) out.push_back(_stNodeMsg{d, kind, id});
    return out;
  }
  std::intptr_t Send(std::uint32_t number, const _stNodeMsg& node, std::intptr_t lParam = 0) {
    // The node travels as an address, as in a window message, so it has to live only until Answer
    // returns.
    return compare_.Answer(number, reinterpret_cast<std::uintptr_t>(&node), lParam);
  }

  mainapptest::AppFolders folders_{mainapptest::ConfigText("")};
  CKYR2ViewDataMng mng_;
  FakeHost host_;
  FakeComparePane pane_;
  Prompts prompts_;
  int mode_ = 0;
  // Declared last because it takes the addresses of the members above: it is built after them and
  // destroyed before them.
  CFrameCompare compare_{{&mng_, &host_, &pane_, &prompts_, &mode_}};
};

TEST_F(CompareMode, IdentitiesAndKinds) {
  struct Case {
    int kind, compareKind, marker, windowKind;
  } cases[] = {{4, 4, 0x1000000, 4}, {6, 4, 0x1000000, 4}, {5, 5, 0x10000000, 11}, {7, 7, 0x10000, 9}, {3, -1, -1, -1}};
  // Kind 6 falls in with kind 4, and a kind that cannot be compared, such as 3, gives -1
  // throughout. The window's DataID is the marker of the compare kind and not the node's own ID,
  // which is 3 in each row.
  for (const Case& c : cases) {
    EXPECT_EQ(CFrameCompare::CompareKindOf(c.kind), c.compareKind) << c.kind;
    const GraphWindowRecord r = CFrameCompare::CompareWindowIdentity(_stNodeMsg{3, c.kind, 9});
    EXPECT_EQ(r.DataID, c.marker) << c.kind;
    EXPECT_EQ(r.FunctionKind, c.windowKind) << c.kind;
    EXPECT_EQ(r.ProjectID, 9);
  }
  // Two kinds in one number: 6 in the upper 16 bits and 4 in the lower, since both share a compare
  // node. Kind 7 stands alone.
  EXPECT_EQ(CFrameCompare::CheckKindsOf(4), 0x60004);
  EXPECT_EQ(CFrameCompare::CheckKindsOf(7), 7);
}

TEST_F(CompareMode, EightPathNodesAtMostAndNeverTwiceAndAtMost32Curves) {
  const int id = MakeProject("paths", 9, 0);
  ASSERT_GT(id, 0);
  const std::vector<_stNodeMsg> nodes = Nodes(id, 7);
  ASSERT_EQ(nodes.size(), 9u);
  compare_.OnCompareMode();
  ASSERT_EQ(mode_, 1);
  EXPECT_EQ(pane_.states.back(), std::make_pair(std::int64_t{0x6475}, 3));
  for (int i = 0; i < 8; ++i) ASSERT_EQ(Send(WM_ADD_TO_COMPARE, nodes[static_cast<std::size_t>(i)]), 1) << i;
  EXPECT_EQ(host_.titles.size(), 1u) << "one window; later additions refresh it";
  EXPECT_EQ(Send(WM_IS_NODE_COMPARING, nodes[3]), 1);
  // The same node again is refused with a text of its own, 20652, while a full compare gives
  // 20653.
  EXPECT_EQ(Send(WM_ADD_TO_COMPARE, nodes[3]), 0);
  EXPECT_TRUE(prompts_.Showed(20652));
  EXPECT_EQ(Send(WM_ADD_TO_COMPARE, nodes[8]), 0) << "eight nodes before the addition";
  EXPECT_TRUE(prompts_.Showed(20653));
  EXPECT_EQ(Send(WM_IS_COMPARE_FULL, nodes[8]), 1);

  // A node that would bring the curves to 33 is refused too.
  ASSERT_EQ(Send(WM_REMOVE_FROM_COMPARE, nodes[7]), 1);
  CKYR2ViewOneTimeAdjustData* path = mng_.GetCompareOneTimeAdjustDataPtr(7);
  ASSERT_NE(path, nullptr);
  CKYR2ViewOneTimeAdjustData* next = mng_.GetOneTimeAdjustDataPtr(id, 7, nodes[7].DataID);
  // The count already includes the curves of the node to be added. If it were 12, room would be
  // 20; the loop runs once more than that, adds 21 curves and brings the total to 33.
  const int room = 32 - path->GetCompareNodeCurveCount(next, 7);
  for (int i = 0; i <= room; ++i) path->AddCurveSetting(_stSingleCurveSetting{}, CURVE_RANDOM_TRACK);
  // 20653 was shown earlier in this test, so the old prompts must go before it is looked for
  // again.
  prompts_.shown.clear();
  EXPECT_EQ(Send(WM_ADD_TO_COMPARE, nodes[7]), 0);
  EXPECT_TRUE(prompts_.Showed(20653));
  EXPECT_EQ(Send(WM_IS_COMPARE_FULL, nodes[7]), 1);
  EXPECT_EQ(Send(WM_ADD_TO_COMPARE_BY_KIND, nodes[7]), 0) << "the limits hold without the question too";
}

TEST_F(CompareMode, KindsFourAndSixShareOneNodeAndWindowAndTheLastRemovalCloses) {
  const int id = MakeProject("times", 0, 2);
  const std::vector<_stNodeMsg> nodes = Nodes(id, 4);
  ASSERT_EQ(nodes.size(), 2u);
  compare_.OnCompareMode();
  for (const _stNodeMsg& n : nodes) {
    ASSERT_EQ(Send(WM_IS_COMPARE_FULL, n), 0);
    ASSERT_EQ(Send(WM_ADD_TO_COMPARE_BY_KIND, n), 1);
  }
  ASSERT_EQ(host_.titles.size(), 1u);
  EXPECT_FALSE(host_.titles[0].isEmpty()) << "the compare node's curve title";
  EXPECT_TRUE(compare_.IsCompareWindowOpen(4));
  CKYR2ViewOneTimeAdjustData* time = mng_.GetCompareOneTimeAdjustDataPtr(4);
  ASSERT_NE(time, nullptr);
  EXPECT_EQ(time->GetKeyCount(), 2);
  // A message made up for this check: the project holds no node of kind 6, but the compare node is
  // found by kind alone.
  const _stNodeMsg tap{nodes[0].DataID, 6, id};
  CKYR2ViewOneTimeAdjustData* found = nullptr;
  CKYR2ViewOneTimeAdjustData* data = nullptr;
  compare_.GetCompareData(tap, found, data);
  EXPECT_EQ(found, time) << "kind 6 takes the time compare node";

  EXPECT_EQ(Send(WM_IS_SINGLE_COMPARE_NODE, nodes[0]), 0);
  ASSERT_EQ(Send(WM_REMOVE_FROM_COMPARE_BY_KIND, nodes[0]), 1);
  EXPECT_EQ(Send(WM_IS_SINGLE_COMPARE_NODE, nodes[1]), 1);
  // The last node: asked, Cancel keeps everything.
  prompts_.answer = 2;
  EXPECT_EQ(Send(WM_REMOVE_FROM_COMPARE_BY_KIND, nodes[1]), 0);
  EXPECT_TRUE(prompts_.Showed(20672));
  EXPECT_TRUE(compare_.IsCompareWindowOpen(4));
  prompts_.answer = 1;
  prompts_.shown.clear();
  // The last argument, 1, suppresses the question. The removal then closes the window, and the
  // compare node goes too.
  ASSERT_EQ(Send(WM_REMOVE_FROM_COMPARE_BY_KIND, nodes[1], 1), 1) << "quiet";
  EXPECT_TRUE(prompts_.shown.empty());
  EXPECT_FALSE(compare_.IsCompareWindowOpen(4));
  EXPECT_EQ(mng_.IsCompareNodeExist(4), 0) << "the compare node went with its window";
  EXPECT_EQ(pane_.states.back(), std::make_pair(std::int64_t{0x60004}, 3));
}

TEST_F(CompareMode, LeavingCompareModeAsksOnlyWithAWindowOpen) {
  const int id = MakeProject("leave", 0, 1);
  compare_.OnCompareMode();
  // The command is a switch: the first call turns compare mode on, the second turns it off, with
  // no question as no window was opened.
  compare_.OnCompareMode();
  EXPECT_EQ(mode_, 0);
  EXPECT_TRUE(prompts_.shown.empty());
  // State 2 on leaving, where entering sends 3 for the same kinds.
  EXPECT_EQ(pane_.states.back(), std::make_pair(std::int64_t{0x6475}, 2));

  compare_.OnCompareMode();
  ASSERT_EQ(Send(WM_ADD_TO_COMPARE_BY_KIND, Nodes(id, 4)[0]), 1);
  prompts_.answer = 2;
  compare_.OnCompareMode();
  EXPECT_EQ(mode_, 1) << "Cancel keeps compare mode";
  EXPECT_TRUE(prompts_.Showed(20671));
  prompts_.answer = 1;
  compare_.OnCompareMode();
  EXPECT_EQ(mode_, 0);
  EXPECT_FALSE(compare_.IsCompareWindowOpen(4));
}

TEST_F(CompareMode, ClosingProjectsRemovesTheirNodesOrTheWholeCompare) {
  const int a = MakeProject("a", 0, 1);
  const int b = MakeProject("b", 0, 2);
  compare_.OnCompareMode();
  const _stNodeMsg first = Nodes(a, 4)[0];
  // The first node added opens the window, which makes project a the opening project; the two
  // nodes of b only join it.
  ASSERT_EQ(Send(WM_ADD_TO_COMPARE_BY_KIND, first), 1);
  for (const _stNodeMsg& n : Nodes(b, 4)) {
    ASSERT_EQ(Send(WM_ADD_TO_COMPARE_BY_KIND, n), 1);
    // The fake pane does not follow the additions, so the test enters the checked nodes of b
    // itself.
    pane_.checked.append(n);
  }
  const platform::WindowId container = compare_.Slot(4).GraphContainer;
  // The calls made while the window filled are dropped, so the last one below belongs to the
  // removal of b.
  host_.calls.clear();
  mng_.GetCompareOneTimeAdjustDataPtr(4)->GetCompareNodeMsg(host_.projectMsgs);
  // Project b is not the opening project: its nodes go, the window refreshes.
  EXPECT_EQ(compare_.IsCompareWindowOfProject(b), 0) << "the window lists nodes of both";
  compare_.RemoveProjectFromCompare(b);
  // Three nodes less the two of b leave the one of a.
  EXPECT_EQ(mng_.GetCompareOneTimeAdjustDataPtr(4)->GetKeyCount(), 1);
  EXPECT_EQ(host_.calls.back(), "reset " + std::to_string(container));
  EXPECT_TRUE(compare_.IsCompareWindowOpen(4));
  // Closing the opening project clears its slot and compare node.
  EXPECT_EQ(compare_.IsCompareWindowOfProject(a), 1);
  compare_.ResetCompareOfProject(a);
  EXPECT_FALSE(compare_.IsCompareWindowOpen(4));
  EXPECT_EQ(mng_.IsCompareNodeExist(4), 0);
}

TEST_F(CompareMode, AWindowThatCannotBeMadeTakesTheNodeOutAgain) {
  const int id = MakeProject("fail", 0, 1);
  compare_.OnCompareMode();
  host_.fail = true;
  const _stNodeMsg node = Nodes(id, 4)[0];
  EXPECT_EQ(Send(WM_ADD_TO_COMPARE_BY_KIND, node), 0);
  EXPECT_TRUE(prompts_.Showed(20582));
  CKYR2ViewOneTimeAdjustData* time = mng_.GetCompareOneTimeAdjustDataPtr(4);
  // The compare node itself stays, but empty: only the node just added is taken out again.
  ASSERT_NE(time, nullptr);
  EXPECT_EQ(time->GetKeyCount(), 0);
  host_.fail = false;
  // The failed try left no entry behind, or this would be refused as a node added twice.
  EXPECT_EQ(Send(WM_ADD_TO_COMPARE_BY_KIND, node), 1) << "and it can be added later";
}

}  // namespace
