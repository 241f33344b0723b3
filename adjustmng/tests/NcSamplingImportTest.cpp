// The background NC sampling on a scripted core and a project of its own:
// no NC information, a refused read, the node's name from the main window
// and the graph's cut name, a failed save, and the waiting dialog closing
// when the worker is done before it shows.

#include <QApplication>
#include <QLabel>

#include <gtest/gtest.h>

#include <cstring>

#include "KYR2IniDataFile.h"
#include "KYR2ViewDataMng.h"
#include "KYR2ViewLogicNCSampling.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "KYR2ViewProjectData.h"
#include "MeasureRunFakes.h"
#include "NcSamplingImport.h"
#include "ResultTextHandOver.h"
#include "lang/language_resource.h"
#include "langtest/GuiTestApp.h"
#include "testsupport/test_support.h"

LANGTEST_QT_APPLICATION();

namespace {

using adjustmng::NcSamplingGraphName;

// Reads a sampling of two channels of axis "Y" and "S1" into the record.
struct SamplingCore : measurefake::RunCore {
  std::uint32_t readCode = 0;
  // The first test compares this text byte for byte with the stored record. Clearing it gives a
  // read that succeeds but brings no data.
  QByteArray text = "time,Y,S1\n0,1.5,2\n1,1.6,3\n";
  std::uint32_t ReadNCSamplingSettingInfo(_stMeasurementCommonData* data) override {
    Log(QStringLiteral("ReadNCSamplingSettingInfo"));
    _stChannelSetting y;
    y.Check = 1;
    y.AxisName = QStringLiteral("Y");
    y.CuverType = 13486;
    _stChannelSetting sub;
    sub.Check = 1;
    sub.AxisName = QStringLiteral("B");
    sub.CuverType = 13486;
    // The channels are filled in even when the read is refused or empty, so only the return code
    // and the sampled data tell these cases apart.
    data->ChannelSettings = {y, sub};
    if (readCode == 0 && !text.isEmpty()) {
      // The block comes from the node class's own allocator because the record receives it through
      // HandOverSampledData. The copy adds no terminating zero, so the length has to travel with
      // it.
      char* block = CKYR2ViewOneTimeAdjustData::AllocateNodeBlock(text.size());
      std::memcpy(block, text.constData(), static_cast<std::size_t>(text.size()));
      datamng::HandOverSampledData(*data, block, static_cast<int>(text.size()));
    }
    return readCode;
  }
};

struct Shell : adjustmng::INcSamplingShell {
  bool mainWindow = true;
  // The node is looked up later by this ID 7, and its short name ends before the time in
  // parentheses.
  std::optional<mainframe::AddedNode> reply = mainframe::AddedNode{7, QStringLiteral("NCSAMP_002(26-12-19 12:59:00)")};
  QStringList calls;
  bool HasMainWindow() override { return mainWindow; }
  std::optional<mainframe::AddedNode> AddDataNode(int kind, const QString& base) override {
    calls.append(QStringLiteral("add %1 %2").arg(kind).arg(base));
    return reply;
  }
  void MessageBox(const QString& text, unsigned int style, int number) override {
    // A box with a number is logged by that number, one without by its text: style 16 with number
    // 20595 gives "box 16 20595".
    calls.append(QStringLiteral("box %1 %2").arg(style).arg(number != 0 ? QString::number(number) : text));
  }
  void ShowNodeGraph(const _stNodeMsg& node, const QString& name) override {
    calls.append(QStringLiteral("graph %1 %2 %3 %4").arg(node.DataID).arg(node.FunctionKind).arg(node.ProjectID).arg(name));
  }
};

class NcSamplingImport : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both folders must point into dir_ before Initialize(), so that the data manager keeps its
    // own files there and not in the user's home.
    setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
    ASSERT_TRUE(lang::LoadLanguageResource("437", nullptr));
    mng_.Initialize();
    auto nc = std::make_unique<_stNcSysInfo>();
    nc->NCIP = QStringLiteral("127.0.0.1");
    nc->NCType = QStringLiteral("ZK500VW");
    nc->NCSysNum = 2;
    // Bit 1 is set and bit 0 is clear, so part system 2 is the sub-system; the channel on axis B
    // is therefore expected with "(SUB)".
    nc->NcSubSysInfo = 0b10;
    for (const QStringList& axes : {QStringList{"X", "Y"}, QStringList{"B"}}) {
      AxisBasicInfoList list;
      for (const QString& name : axes) {
        _stAxisBasicInfo axis;
        axis.szAxisName = name;
        axis.ExpressAxis = name;
        list.append(axis);
      }
      // NCAxisNum and SysAxisLists grow together: entry i counts the axes of list i, here 2 and 1,
      // and both have NCSysNum entries.
      nc->NCAxisNum.append(static_cast<std::uint32_t>(list.size()));
      nc->SysAxisLists.append(list);
    }
    projectId_ = mng_.NewProject(QString::fromStdString((dir_ / "p.kyr").string()), std::move(nc));
    ASSERT_GT(projectId_, 0);
  }
  void TearDown() override { mng_.DeleteProData(1, -1); }

  // StartNCSamping() comes back only when the sampling has ended, so m_nResult can be read at
  // once: 1 when a node was stored, 0 when not. The fourth port stays empty, so the real work runs
  // on the fixture's objects.
  int Run(int projectId) {
    CKYR2ViewLogicNCSampling sampling;
    sampling.SetPorts({&core_, &shell_, &mng_, {}});
    sampling.SetProjectID(projectId);
    sampling.StartNCSamping();
    return sampling.m_nResult;
  }
  CKYR2ViewProjectData& Project() { return *mng_.GetProjectDataPointer(projectId_); }

  // Members are destroyed in reverse order, so mng_ goes before the folder it writes to, and these
  // guards of the two variables go last.
  kyrtest::ScopedEnv data_{"XDG_DATA_HOME"}, config_{"XDG_CONFIG_HOME"};
  kyrtest::TempDir dir_;
  CKYR2ViewDataMng mng_;
  int projectId_ = -1;
  SamplingCore core_;
  Shell shell_;
};

TEST_F(NcSamplingImport, StoresTheNodeNamedByTheMainWindow) {
  ASSERT_EQ(Run(projectId_), 1);
  ASSERT_EQ(Project().GetOneTimeCount(), 1);
  CKYR2ViewOneTimeAdjustData* node = Project().GetOneTimeAdjustData(7);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->GetNodeName(1), "NCSAMP_002");
  const _stMeasurementCommonData* record = node->GetAdjMeasureCommonInfoPtr();
  ASSERT_NE(record, nullptr);
  // The length is passed explicitly because the data need not end in a zero byte; the comparison
  // thus covers the size too.
  EXPECT_EQ(QByteArray(record->SampledData, record->SampledDataLength), core_.text);
  // The channels take their axis's part system and sub-system mark.
  ASSERT_EQ(record->ChannelSettings.size(), 2);
  EXPECT_EQ(record->ChannelSettings[0].SysNo, 1);
  EXPECT_EQ(record->ChannelSettings[1].SysNo, 2);
  EXPECT_EQ(record->ChannelSettings[1].ChannelText, "(SUB)");
  EXPECT_EQ(shell_.calls, QStringList({"add 4 NCSAMP", QStringLiteral("graph 7 4 %1 NCSAMP_002").arg(projectId_)}));
  // Saved: the project opened again holds the node.
  mng_.CloseProject(projectId_);
  // The project is dropped from memory first, so that what is opened next has to come from p.kyr.
  // The pointers node and record must not be used after this.
  mng_.DeleteProData(0, projectId_);
  std::uint32_t opened = 0;
  const int id = mng_.OpenProjectReadOnly(QString::fromStdString((dir_ / "p.kyr").string()), &opened);
  ASSERT_GT(id, 0) << opened;
  const QList<_stALLNodeInfo>* stored = mng_.GetProjectDataPointer(id)->GetAllNodeInfo();
  ASSERT_EQ(stored->size(), 1);
  EXPECT_TRUE(stored->at(0).Name.startsWith("NCSAMP_002")) << stored->at(0).Name.toStdString();
}

TEST_F(NcSamplingImport, GraphNameIsCutBeforeTheLastParenthesis) {
  // In "A(b)(3)" the last "(" is at index 4, which leaves "A(b)". A name without one stays whole,
  // and one that starts with its only "(" becomes empty.
  const std::pair<const char*, const char*> cases[] = {
      {"NCSAMP(2)", "NCSAMP"}, {"NCSAMP", "NCSAMP"}, {"A(b)(3)", "A(b)"}, {"(1)", ""}, {"", ""}};
  for (const auto& [name, cut] : cases) EXPECT_EQ(NcSamplingGraphName(name), cut) << name;
}

TEST_F(NcSamplingImport, NothingToReadLeavesNoNodeAndNoBox) {
  EXPECT_EQ(Run(projectId_ + 10), 0);  // no such project: no NC information
  shell_.mainWindow = false;
  EXPECT_EQ(Run(projectId_), 0);
  EXPECT_TRUE(shell_.calls.isEmpty());
  // Both refusals come before the core is asked to read anything.
  EXPECT_TRUE(core_.calls.isEmpty());
  EXPECT_EQ(Project().GetOneTimeCount(), 0);
}

TEST_F(NcSamplingImport, RefusedOrEmptyReadShowsItsTextAndLeavesNoNode) {
  std::uint32_t style = 0x40;
  core_.readCode = 5;
  EXPECT_EQ(Run(projectId_), 0);
  // GetErrorMessage() takes the style by pointer and may change it, so the expected box is built
  // only after this call.
  const QString refused = CKYR2ViewCoreIF::GetErrorMessage(5, &style);
  EXPECT_EQ(shell_.calls, QStringList({QStringLiteral("box %1 %2").arg(style).arg(refused)}));
  shell_.calls.clear();
  core_.readCode = 0;
  core_.text.clear();
  EXPECT_EQ(Run(projectId_), 0);
  ASSERT_EQ(shell_.calls.size(), 1);
  EXPECT_TRUE(shell_.calls[0].startsWith("box ")) << shell_.calls[0].toStdString();
  EXPECT_EQ(Project().GetOneTimeCount(), 0);
}

TEST_F(NcSamplingImport, RefusedNameLeavesNoNode) {
  shell_.reply.reset();
  EXPECT_EQ(Run(projectId_), 0);
  EXPECT_EQ(shell_.calls, QStringList({"add 4 NCSAMP"}));
  EXPECT_EQ(Project().GetOneTimeCount(), 0);
}

// A failed save keeps the node and still opens its graph.
TEST_F(NcSamplingImport, FailedSaveKeepsTheNodeAndOpensItsGraph) {
  // A name without its time: the node cannot be stored under it.
  shell_.reply = mainframe::AddedNode{7, QStringLiteral("NCSAMP_002")};
  EXPECT_EQ(Run(projectId_), 1);
  EXPECT_EQ(Project().GetOneTimeCount(), 1);
  // The box about the save comes before the graph, and the order in the log is part of the check.
  EXPECT_EQ(shell_.calls, QStringList({"add 4 NCSAMP", "box 16 20595",
                                       QStringLiteral("graph 7 4 %1 NCSAMP_002").arg(projectId_)}));
}

// The worker can end before the waiting dialog's window exists; the dialog
// still closes.
TEST_F(NcSamplingImport, WorkerDoneBeforeTheDialogShowsStillClosesIt) {
  // Which side is first is up to the thread scheduler, so the run is repeated to give both orders
  // a chance.
  for (int i = 0; i < 20; ++i) {
    CKYR2ViewLogicNCSampling sampling;
    sampling.SetPorts({nullptr, nullptr, nullptr, [] { return 1; }});
    sampling.StartNCSamping();
    EXPECT_EQ(sampling.m_nResult, 1);
  }
  // An end that arrived before the modal loop: the wait ends at once.
  CKYR2ViewLogicNCSampling early;
  early.SetPorts({nullptr, nullptr, nullptr, [] { return 1; }});
  // Sending the end message by hand before the start fixes the order that the loop above can only
  // meet by chance.
  platform::Send(early.m_dlgWaiting.GetWindowId(), WM_ADJUST_THREAD_END);
  early.StartNCSamping();
  EXPECT_EQ(early.m_nResult, 1);
}

}  // namespace

namespace {

// The waiting dialog as the NC sampling shows it; nc_sampling_waiting.png.
TEST(NcSamplingWaiting, ShowsItsText) {
  ASSERT_TRUE(lang::LoadLanguageResource("437", nullptr));
  CKYR2ViewLogicNCSampling sampling;
  // The text number has to be set before OnInitDialog(), after which the label is expected to show
  // it.
  sampling.m_dlgWaiting.m_nTextID = 16918;
  CBaseDialog& waiting = sampling.m_dlgWaiting;  // its own members are the library's
  ASSERT_TRUE(waiting.OnInitDialog());
  waiting.show();
  const auto* text = qobject_cast<QLabel*>(waiting.GetDlgItem(17727));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text().toStdString(), lang::LoadString(16918));
  langtest::SaveScreenshot(waiting, "nc_sampling_waiting");
  waiting.hide();
}

}  // namespace
