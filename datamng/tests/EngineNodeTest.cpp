// Engine results kept in a data node (chunks, their streams and the log)
// and nodes built from engine graph information, annex nodes included.

#include "EngineChunks.h"
#include "FakeMainWindow.h"
#include "KYR2ViewDataMng.h"
#include "NodeFixtures.h"
#include "ProjectFixtures.h"

#include <platform/message_router.h>

#include <gtest/gtest.h>


#include <cstring>
#include <fstream>

namespace {

using nodetest::kAdjustTime;
using nodetest::NodeFile;
using projecttest::MakeNc;
using projecttest::ProgramFolder;

using Node = nodetest::StorageNode;

// Takes engine result files and engine graph information through a data node and checks what the
// node keeps. A result file is cut into blocks that begin with a four-digit ordinal; the blocks
// are saved as streams, read back after reopening, or joined into a log by ordinal. Graph
// information is then turned into channels and curves for time, arbitrary path, circle and
// lost-motion nodes, and two lost-motion nodes are merged into an annex node. The result path must
// be set on a node before its graph information is applied, because that step also loads the file.
std::unique_ptr<Node> MakeNode(NodeFile& f, int type) { return nodetest::MakeStorageNode(f, type, false); }

// A text file of `size` bytes of digits (no zero byte).
std::string WriteResultFile(const kyrtest::TempDir& dir, const std::string& name, std::int64_t size) {
  const std::string path = (dir / name).string();
  std::ofstream out(path, std::ios::binary);
  std::string block(1 << 20, '0');
  // The digit pattern restarts with each block of 1 MiB, so the byte at offset n is the digit (n %
  // 1048576) % 10. Later checks rely on this.
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>('0' + i % 10);
  // The last round may take left below zero, which just ends the loop; the minimum keeps the write
  // to the bytes still wanted. Size 0 leaves an empty file.
  for (std::int64_t left = size; left > 0; left -= static_cast<std::int64_t>(block.size())) {
    out.write(block.data(), std::min<std::int64_t>(left, static_cast<std::int64_t>(block.size())));
  }
  return path;
}

std::vector<std::size_t> ChunkDataSizes(const QList<char*>& chunks) {
  std::vector<std::size_t> sizes;
  // Four characters are the ordinal, the rest is data. Measuring with strlen works because the
  // result files hold digits and no zero byte.
  for (const char* c : chunks) sizes.push_back(std::strlen(c) - 4);
  return sizes;
}

void Release(QList<char*>& chunks) {
  // These blocks come from the node's own allocator and go back through its matching function, not
  // through delete or free. Clearing the list afterwards leaves no dangling pointers.
  for (char* c : chunks) CKYR2ViewOneTimeAdjustData::FreeNodeBlock(c);
  chunks.clear();
}

TEST(EngineResults, ChunkSizesOfBothCutters) {
  kyrtest::TempDir dir;
  NodeFile f;
  auto node = MakeNode(f, kNodeForthSpeed);
  // Both cutters share the limit 0x13FFFFB = 20971515 bytes, five short of 20 MiB. The whole-file
  // cut fills a chunk up to that limit. The chunked read closes one after 19 full MiB, 19922944
  // bytes, so 19922945 bytes become 19922944 and 1 there but stay in one chunk in the other.
  const struct {
    std::int64_t size;
    std::vector<std::size_t> whole;  // SetAtsFileData
    std::vector<std::size_t> read;   // ReadAllData with the engine block size
  } cases[] = {
      {20971515, {20971515}, {19922944, 1048571}},
      {20971516, {20971515, 1}, {19922944, 1048572}},
      {19922944, {19922944}, {19922944}},
      {19922945, {19922945}, {19922944, 1}},
  };
  for (const auto& c : cases) {
    const std::string path = WriteResultFile(dir, "r.ats", c.size);
    // The same node serves all cases, so the exact sizes below also show that a new file replaces
    // the chunks of the one before.
    ASSERT_EQ(node->SetAtsFileData(QString::fromStdString(path)), 1) << c.size;
    EXPECT_EQ(ChunkDataSizes(node->GetAtsChunkList()), c.whole) << c.size;
    EXPECT_EQ(std::string(node->GetAtsChunkList().last(), 4), c.whole.size() == 2 ? "0002" : "0001");
    // Chunks from this call land in the caller's list and must be released by the caller, unlike
    // the node's own list above.
    QList<char*> chunks;
    ASSERT_EQ(node->ReadAllData(QString::fromStdString(path), 0x13FFFFB, chunks), 1);
    EXPECT_EQ(ChunkDataSizes(chunks), c.read) << c.size;
    EXPECT_EQ(std::string(chunks.last(), 4), c.read.size() == 2 ? "0002" : "0001");
    EXPECT_EQ(std::string(chunks.first() + 4, 3), "012");
    Release(chunks);
  }
  const std::string empty = WriteResultFile(dir, "empty.ats", 0);
  // An empty file is a failure here and also clears the chunks left by the last case. ReadAllData
  // accepts the same file with 1 and no chunks, and returns 0 just for the file that cannot be
  // opened.
  EXPECT_EQ(node->SetAtsFileData(QString::fromStdString(empty)), 0);
  EXPECT_TRUE(node->GetAtsChunkList().isEmpty());
  QList<char*> none;
  EXPECT_EQ(node->ReadAllData(QString::fromStdString(empty), 0x13FFFFB, none), 1);
  EXPECT_TRUE(none.isEmpty());
  EXPECT_EQ(node->ReadAllData(QString::fromStdString((dir / "missing").string()), 0x13FFFFB, none), 0);
}

// A file that ends before the length taken at its opening (it shrank
// while it was read): the chunked read keeps what it read, the whole-chunk
// cut fails; neither reports a cut file as whole and complete.
TEST(EngineResults, AFileThatShrinksWhileItIsRead) {
  kyrtest::TempDir dir;
  const std::string path = WriteResultFile(dir, "r.ats", 3 * 1048576 + 7);
  // Claims 5 MiB although the file holds 3 MiB and 7 bytes, which stands in for a file cut short
  // after its length was taken.
  const std::int64_t claimed = 5 * 1048576;
  FILE* file = std::fopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  QList<char*> chunks;
  EXPECT_EQ(datamng::ReadEngineChunks(file, claimed, 0x13FFFFB, chunks), 1);
  EXPECT_EQ(ChunkDataSizes(chunks), (std::vector<std::size_t>{3 * 1048576 + 7}));
  Release(chunks);
  // The first read left the position at the end of the file; without going back the second cutter
  // would find no data at all.
  std::rewind(file);
  EXPECT_EQ(datamng::CutEngineFile(file, claimed, chunks), 0);
  EXPECT_TRUE(chunks.isEmpty());
  std::fclose(file);
}

TEST(EngineResults, ChunksRoundTripThroughTheProjectFile) {
  kyrtest::TempDir dir;
  NodeFile f;
  f.nc_.NCType = QStringLiteral("ROZ");
  auto node = MakeNode(f, kNodeForthSpeed);
  // One byte over the limit, the smallest size that gives two chunks and so two streams.
  const std::string path = WriteResultFile(dir, "r.ats", 20971516);
  ASSERT_EQ(node->SetAtsFileData(QString::fromStdString(path)), 1);
  ASSERT_EQ(node->SaveAtsInfo(node->Storage()), 1);
  EXPECT_EQ(node->GetDataStatus(kStatusEngineData), 0);
  // From here on the streams come from the saved file and not from what the storage object still
  // held in memory.
  ASSERT_TRUE(f.Reopen());
  const QString base = QStringLiteral("ForthSpeed/%1/").arg(QString::fromLatin1(kAdjustTime));
  // The stream is the ordinal "0002" and one data byte: 20971515 - 19 * 1048576 = 1048571, which
  // ends in the digit 1.
  EXPECT_EQ(f.Stream(base + "AtsDataList2"), "00021");  // file byte 20971515 is a "1"
  // The zero byte is stored with the text, and it has to be added as a character because a string
  // literal would end before it.
  EXPECT_EQ(f.Stream(base + "UserSelectCurveType"), std::string("0") + '\0');

  auto opened = MakeNode(f, kNodeForthSpeed);
  opened->GetATSData();
  ASSERT_EQ(opened->GetAtsChunkList().size(), 2);
  EXPECT_EQ(ChunkDataSizes(opened->GetAtsChunkList()), (std::vector<std::size_t>{20971515, 1}));
  // 20971519 bytes are the four of the ordinal and the 20971515 of data.
  EXPECT_EQ(std::memcmp(opened->GetAtsChunkList()[0], node->GetAtsChunkList()[0], 20971519), 0);
}

// A main window that answers configuration requests from a table.
class ConfigWindow {
 public:
  explicit ConfigWindow(std::map<std::string, std::string> values) : values_(std::move(values)) {}

 private:
  // Declared before the window whose handler uses it, so the table exists first and is destroyed
  // last.
  std::map<std::string, std::string> values_;
  windowtest::FakeMainWindow window_{[this](platform::Message& m) -> std::intptr_t {
    // Other messages and requests without both pointers get 0. wParam carries the section and key
    // as a string list, lParam the character buffer for the answer.
    if (m.number != 0x522 || !m.wParam || !m.lParam) return 0;
    const auto& request = *reinterpret_cast<const QStringList*>(m.wParam);
    // A key that is not in the table gives an empty text, and the request still counts as
    // answered.
    const QString value = QString::fromStdString(values_[(request[0] + u'/' + request[1]).toStdString()]);
    auto* out = reinterpret_cast<char16_t*>(m.lParam);
    std::memcpy(out, value.utf16(), sizeof(char16_t) * static_cast<std::size_t>(std::min<qsizetype>(value.size(), 259)));
    return 1;
  }};
};

TEST(EngineResults, LogHoldsTheChunksInOrderUpToTheFirstMissingOrdinal) {
  kyrtest::TempDir dir;
  NodeFile f;
  auto node = MakeNode(f, kNodeForthSpeed);
  QList<char*> chunks;
  // The blocks are out of order and ordinal 3 is missing. The log must read "aabb": 0001, then
  // 0002, then a stop at the gap, so "dd" is left out.
  for (const char* text : {"0002bb", "0001aa", "0004dd"}) {
    char* block = CKYR2ViewOneTimeAdjustData::AllocateNodeBlock(6);
    std::memcpy(block, text, 6);
    chunks.append(block);
  }
  node->AtsDataOutPut(chunks);  // without a main window nothing is asked or written
  {
    // The switch must be "1" and the path supplies the folder; the log gets its own name there
    // instead of "kyr.log".
    ConfigWindow window({{"LOG/ATS_LOG", "1"}, {"LOG/LogOutput", (dir / "kyr.log").string()}});
    node->AtsDataOutPut(chunks);
  }
  std::vector<std::filesystem::path> logs;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) logs.push_back(entry.path());
  // One file in total also proves that the earlier call without a window wrote none.
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0].filename().string().rfind("ATSData_", 0), 0u);
  EXPECT_EQ(kyrtest::ReadText(logs[0]), "aabb");
  Release(chunks);
}

TEST(EngineResults, ImportedSetsAreLoggedWhenConfigured) {
  kyrtest::TempDir dir;
  NodeFile f;
  auto node = MakeNode(f, kNodeForthSpeed);
  _stCompareNodeData set;
  // The test does not free this block after passing the set to the node.
  set.SampledData = CKYR2ViewOneTimeAdjustData::AllocateNodeBlock(3);
  std::memcpy(set.SampledData, "1,2", 3);
  node->SetImportDataToMap(0, set);
  {
    // The path is valid in this round, so the switch alone has to keep the folder empty.
    ConfigWindow off({{"LOG/IMPORTDATA_LOG", "0"}, {"LOG/LogOutput", (dir / "kyr.log").string()}});
    node->OutPutExtrnalCurveData();
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  {
    ConfigWindow on({{"LOG/IMPORTDATA_LOG", "1"}, {"LOG/LogOutput", (dir / "kyr.log").string()}});
    node->OutPutExtrnalCurveData();
  }
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    names.push_back(entry.path().filename().string());
    EXPECT_EQ(kyrtest::ReadText(entry.path()), "1,2");
  }
  ASSERT_EQ(names.size(), 1u);  // no source text, no source log
  // The set stored under index 0 is logged as number 1.
  EXPECT_EQ(names[0].rfind("IMPORT_Data_No1 ", 0), 0u);
}

// ---- Nodes from engine graph information ------------------------------------------

_stAtsIniInfo TimeInfo() {
  _stAtsIniInfo info;
  info.TitleName = QStringLiteral("Back and forth");
  info.Memo = QStringLiteral("line 1\r\nline 2");
  _stCheckDataInfo& check = info.TimeCheck;
  check.ChannelNum = 3;
  // Gear values are 1, 2 and 3 for channels X0, X1 and X2, which the gear scale further down draws
  // on.
  for (int i = 0; i < 3; ++i) {
    check.AxisName[i] = QStringLiteral("X%1").arg(i);
    check.SystemNo[i] = 1;
    check.GearValue[i] = QString::number(i + 1);
    check.CurveType[i] = 13487;
  }
  check.CurveType[5] = 13488;
  check.PolarityConversion[2] = 1;
  check.HighCode[0] = 1;
  _stDrawDataInfo& draw = info.TimeDraw;
  // The used slots have gaps, so the node must number its curves anew: slots 0, 2 and 5 become
  // curves 0, 1 and 2. Data1 counts channels from 1.
  for (int n : {0, 2, 5, 7}) {
    draw.Data1[n] = 1;
    draw.Show[n] = 1;
    draw.DealType[n] = 18952;
  }
  draw.Data1[2] = 2;
  draw.Data2[2] = 3;
  draw.DealType[2] = 18953;  // gear scale of channels 2 and 3
  // A slot with the loop-back flag takes its scale from the matching loop-back value, and the
  // curve gets a deal type other than the one set above.
  info.LoopBack[5] = 1;
  info.LoopBackValue[5] = QStringLiteral("0.5");
  draw.Data1[7] = 9;  // names no described channel: no curve
  info.VDivValue[0] = QStringLiteral("0.25");
  return info;
}

TEST(EngineGraphNodes, ANodeIsBuiltFromTheGraphInformationAndReadsItsResultFile) {
  kyrtest::TempDir dir;
  NodeFile f;
  auto node = MakeNode(f, kNodeForthSpeed);
  node->SetAtsFilePath(QString::fromStdString(WriteResultFile(dir, "r.ats", 10)));
  _stAtsIniInfo info = TimeInfo();
  ASSERT_EQ(node->SetAtsDataToOnetime(&info, kNodeForthSpeed), 1);
  const QList<_stChannelSetting>& channels = node->GetAdjMeasureCommonInfoPtr()->ChannelSettings;
  ASSERT_EQ(channels.size(), 3);
  EXPECT_EQ(channels[2].AxisName, QStringLiteral("X2"));
  EXPECT_EQ(channels[2].NCChannelNo, 2);
  // Four slots are in use, but slot 7 names channel 9 and drops out.
  ASSERT_EQ(node->GetCurveCount(CURVE_TIME), 3);
  EXPECT_DOUBLE_EQ(node->GetAtsYDivValue(0), 0.25);
  EXPECT_DOUBLE_EQ(node->GetAtsYDivValue(3), 0.0);
  // Curve 1 comes from slot 2: Data1 is 2, which becomes the zero-based channel 1, and the gears
  // of channels 2 and 3 give "2:3".
  const _stSingleCurveSetting* gear = node->GetCurveSetting(1, CURVE_TIME);
  EXPECT_EQ(gear->No, 1);
  EXPECT_EQ(gear->ChannelNo1, 1);
  EXPECT_EQ(gear->Scale, QStringLiteral("2:3"));
  const _stSingleCurveSetting* loop = node->GetCurveSetting(2, CURVE_TIME);
  EXPECT_EQ(loop->DealType, 18990);
  EXPECT_EQ(loop->Scale, QStringLiteral("0.5"));
  // The polarity flag was set for slot 2 and must move with its curve to place 1. Copied by slot,
  // the list would read 0, 0, 1.
  EXPECT_EQ(node->GetCurveReverseSetting(CURVE_TIME)->mid(0, 3), QList<int>({0, 1, 0}));
  EXPECT_EQ(node->GetAdjMeasureCommonInfoPtr()->SampCond, 99);
  EXPECT_EQ(node->GetAdjMeasureCommonInfoPtr()->ModeType, 1);
  EXPECT_EQ(node->GetUserSelectCurveType(), 1);
  EXPECT_EQ(node->GetCurveComment(), info.Memo);
  // The graph information has no name for this axis, so the node holds "NON". The cast fits
  // because the node was made as kNodeForthSpeed.
  EXPECT_EQ(static_cast<_stForthSpeedData*>(node->GetAdjustDataObject())->AxisName1, QStringLiteral("NON"));
  ASSERT_EQ(node->GetAtsChunkList().size(), 1);
  // Ten bytes fit one chunk: ordinal "0001", then the digits. The string comparison also needs the
  // block to end with a zero byte.
  EXPECT_STREQ(node->GetAtsChunkList()[0], "00010123456789");

  // A stored channel count above the eight described channels reads as eight.
  auto wide = MakeNode(f, kNodeForthSpeed);
  wide->SetAtsFilePath(node->GetAtsFilePath());
  info.TimeCheck.ChannelNum = 12;
  ASSERT_EQ(wide->SetAtsDataToOnetime(&info, kNodeForthSpeed), 1);
  EXPECT_EQ(wide->GetAdjMeasureCommonInfoPtr()->ChannelSettings.size(), 8);

  // Missing graph information and a node kind that is not built from it both return 0.
  EXPECT_EQ(MakeNode(f, kNodeForthSpeed)->SetAtsDataToOnetime(nullptr, kNodeForthSpeed), 0);
  EXPECT_EQ(MakeNode(f, kNodeVGN)->SetAtsDataToOnetime(&info, kNodeVGN), 0);
}

TEST(EngineGraphNodes, ArbitraryPathAndErrorCurvesAndTheProjectsCreators) {
  ProgramFolder folder;
  kyrtest::TempDir dir;
  CKYR2ViewDataMng mng;
  ASSERT_EQ(mng.NewProject(folder.File("p.kyr"), MakeNc({3})), 1);
  CKYR2ViewProjectData* project = mng.GetProjectDataPointer(1);
  _stAtsIniInfo info;
  info.RandomPathCheck.ChannelNum = 4;
  // Slot 0 pairs channels 1 and 2, slot 1 pairs channels 3 and 4, and each pair makes one error
  // curve and one track curve.
  for (int n : {0, 1}) {
    info.RandomPathDraw.Data1[n] = 2 * n + 1;
    info.RandomPathDraw.Data2[n] = 2 * n + 2;
  }
  const QString path = QString::fromStdString(WriteResultFile(dir, "r.ats", 100));
  auto node = project->CreateAtsOnetime(&info, kNodeOptionOrg, path);
  ASSERT_NE(node, nullptr);
  // The creator attaches the project's storage and the result path itself, so the caller has
  // neither to set.
  EXPECT_EQ(node->GetProjectFileOperateObject(), &project->GetStgDataFile());
  EXPECT_EQ(node->GetAtsFilePath(), path);
  ASSERT_EQ(node->GetCurveCount(CURVE_RANDOM_ERROR), 2);
  const _stSingleCurveSetting* e0 = node->GetCurveSetting(0, CURVE_RANDOM_ERROR);
  const _stSingleCurveSetting* e1 = node->GetCurveSetting(1, CURVE_RANDOM_ERROR);
  EXPECT_EQ(e0->DealType, 18996);
  EXPECT_EQ(e0->CurveAux2, 0);
  EXPECT_EQ(e1->DealType, 18997);
  EXPECT_EQ(e1->CurveAux2, 1);
  // Channel 4 of slot 1, counted from zero.
  EXPECT_EQ(node->GetCurveSetting(1, CURVE_RANDOM_TRACK)->ChannelNo2, 3);
  // If the result file cannot be read, no node comes back at all, not one without data.
  EXPECT_EQ(project->CreateAtsOnetime(&info, kNodeOptionOrg, QString::fromStdString((dir / "gone").string())),
            nullptr);

  auto sampled = project->CreateNCSAMPOnetime();
  ASSERT_NE(sampled, nullptr);
  EXPECT_EQ(sampled->GetNodeType(), kNodeForthSpeed);
  EXPECT_EQ(sampled->GetNodeExtendInfo(), 1);
}

TEST(EngineGraphNodes, CircleNodesAndTheirAxisNames) {
  kyrtest::TempDir dir;
  NodeFile f;
  f.nc_.NCType = QStringLiteral("ROZ");
  auto circle = MakeNode(f, kNodeMeasureCircle);
  circle->SetAtsFilePath(QString::fromStdString(WriteResultFile(dir, "r.ats", 10)));
  _stAtsIniInfo info;
  info.HLabel = QStringLiteral("X");
  info.VLabel = QStringLiteral("Y");
  info.CircleRadius = QStringLiteral("10");
  info.FeedSpeed = QStringLiteral("1000");
  info.CircleAngle = QStringLiteral("45");
  info.CircleCheck.ChannelNum = 2;
  info.CircleDraw.Data1[0] = 1;
  info.CircleDraw.Data2[0] = 2;
  info.CircleDraw.Data1[1] = 1;  // no second channel: no circle curve
  ASSERT_EQ(circle->SetAtsDataToOnetime(&info, kNodeMeasureCircle), 1);
  ASSERT_EQ(circle->GetCurveCount(CURVE_RANDOM_TRACK), 1);
  const _stSingleCurveSetting* curve = circle->GetCurveSetting(0, CURVE_RANDOM_TRACK);
  // The circle angle text becomes the number stored with the curve, while the radius stays text.
  EXPECT_DOUBLE_EQ(curve->ProtrusionMeasurement, 45.0);
  EXPECT_EQ(curve->CurveArcRadius, QStringLiteral("10"));
  EXPECT_EQ(circle->IsAtsCircleNode(0), 1);
  // The first argument picks the horizontal name (1) or the vertical one (0), the second is the
  // curve index.
  EXPECT_EQ(circle->GetAtsCircleAxisName(1, 0), QStringLiteral("X"));
  EXPECT_EQ(circle->GetAtsCircleAxisName(0, 0), QStringLiteral("Y"));

  // A circle compare node asks the record of the compared node behind a curve.
  auto compare = MakeNode(f, kNodeCompareCircle);
  _stSingleCurveSetting compared;
  compared.SrcNodeMsg = _stNodeMsg{7, 5, 1};
  compare->GetCurveSettings(CURVE_RANDOM_TRACK)->Curves = {compared, compared};
  // Changing the data ID gives the second curve a source key of its own, so the two curves lead to
  // different records.
  compare->GetCurveSettings(CURVE_RANDOM_TRACK)->Curves[1].SrcNodeMsg.DataID = 8;
  const int key = ChangeNodeInfoToKey(compared.SrcNodeMsg);
  const int other = ChangeNodeInfoToKey(_stNodeMsg{8, 5, 1});
  compare->GetCompareKeyList() = {key, other};
  // The record holds both axis names in one text, split by the character 0x0006. The other record
  // has no such mark, so its curve 1 gets an empty name.
  compare->GetCompareMap()[key].Reserve3 = QStringLiteral("X1") + QChar(0x0006) + QStringLiteral("Y1");
  compare->GetCompareMap()[other].Reserve3 = QStringLiteral("no mark");
  EXPECT_EQ(compare->IsAtsCircleNode(0), 1);
  EXPECT_EQ(compare->GetAtsCircleAxisName(1, 0), QStringLiteral("X1"));
  EXPECT_EQ(compare->GetAtsCircleAxisName(0, 0), QStringLiteral("Y1"));
  EXPECT_EQ(compare->GetAtsCircleAxisName(1, 1), QString());
  // Index 2 is past the two curves.
  EXPECT_EQ(compare->IsAtsCircleNode(2), 0);

  // A lost-motion result: its circle angle rounded into the protrusion scale.
  auto lmc = MakeNode(f, kNodeLMC);
  lmc->SetAtsFilePath(circle->GetAtsFilePath());
  info.CircleAngle = QStringLiteral("30.25");
  info.TitleName = QStringLiteral("LM");
  ASSERT_EQ(lmc->SetAtsDataToOnetime(&info, kNodeLMC), 1);
  // 30.25 lies exactly between two one-digit values and is rounded up.
  EXPECT_EQ(lmc->GetCurveScaleSetting().RoundProtrusion, QStringLiteral("30.3"));
  EXPECT_EQ(lmc->GetCurveTitle(CURVE_TIME), QStringLiteral("LM"));
  EXPECT_EQ(lmc->GetUserSelectCurveType(), 0);
}

TEST(EngineGraphNodes, AnnexNodes) {
  NodeFile f;
  const auto lmc = [&](const char* lower, const char* upper, const char* h) {
    auto node = MakeNode(f, kNodeLMC);
    // The data object must be created before it can be fetched and filled in the next lines.
    node->CreateAdjustDataObject(kNodeLMC);
    auto* c = static_cast<_stCircleFlatInfo*>(node->GetAdjustDataObject());
    c->LowerSpeed = QString::fromLatin1(lower);
    c->UpperSpeed = QString::fromLatin1(upper);
    c->HorizonAxisName = QString::fromLatin1(h);
    c->ArcRadius = QStringLiteral("10");
    return node;
  };
  // "100" sorts before "50" as text; as speeds 50 is the lower one.
  auto a = lmc("100", "100", "A");
  auto b = lmc("50", "50", "B");
  auto annex = MakeNode(f, kNodeLMC);
  // The slower node is passed second on purpose: the annex must order the two by numeric speed,
  // taking 50 as lower and 100 as upper limit, and the axis name "B" from the slower node.
  ASSERT_EQ(annex->SetAtsAnnexOneTime(a.get(), b.get(), kNodeLMC), 1);
  auto* c = static_cast<_stCircleFlatInfo*>(annex->GetAdjustDataObject());
  EXPECT_EQ(c->LowerSpeed, QStringLiteral("50"));
  EXPECT_EQ(c->UpperSpeed, QStringLiteral("100"));
  EXPECT_EQ(c->HorizonAxisName, QStringLiteral("B"));
  EXPECT_EQ(c->FlatName, QStringLiteral("NON"));
  auto text = lmc("fast", "slow", "T");
  // Speeds that are no numbers do not make the merge fail. A missing second node does, and so does
  // a node kind other than kNodeLMC.
  EXPECT_EQ(MakeNode(f, kNodeLMC)->SetAtsAnnexOneTime(text.get(), a.get(), kNodeLMC), 1);
  EXPECT_EQ(MakeNode(f, kNodeLMC)->SetAtsAnnexOneTime(a.get(), nullptr, kNodeLMC), 0);
  EXPECT_EQ(MakeNode(f, kNodeForthSpeed)->SetAtsAnnexOneTime(a.get(), b.get(), kNodeForthSpeed), 0);

  // Channels and time curves of both, the second's shifted behind the first's.
  for (auto* node : {a.get(), b.get()}) {
    QList<_stChannelSetting>& ch = node->GetAdjMeasureCommonInfoPtr()->ChannelSettings;
    // Both sources get two channels and one curve on channel index 1, so the expected shift equals
    // the first node's two channels.
    ch.clear();
    ch.append(_stChannelSetting());
    ch.append(_stChannelSetting());
    node->DeleteAllCurveSettings(CURVE_TIME);
    _stSingleCurveSetting curve;
    curve.ChannelNo1 = 1;
    node->AddCurveSetting(curve, CURVE_TIME);
    *node->GetCurveReverseSetting(CURVE_TIME) = node == a.get() ? QList<int>{0, 0} : QList<int>{1, 0};
    node->GetCurveScaleSetting().RoundProtrusion = node == a.get() ? QStringLiteral("30.26@@30") : QStringLiteral("45@@45");
  }
  ASSERT_EQ(annex->SetAtsAnnexCurveSetting(a.get(), b.get()), 1);
  ASSERT_EQ(annex->GetAdjMeasureCommonInfoPtr()->ChannelSettings.size(), 4);
  // The second node's channel 1 lands at 1 + 2 = 3, and its curve below must point to the same
  // place.
  EXPECT_EQ(annex->GetAdjMeasureCommonInfoPtr()->ChannelSettings[3].SrcChannelIndex, 3);
  ASSERT_EQ(annex->GetCurveCount(CURVE_TIME), 2);
  EXPECT_EQ(annex->GetCurveSetting(1, CURVE_TIME)->No, 1);
  EXPECT_EQ(annex->GetCurveSetting(1, CURVE_TIME)->ChannelNo1, 3);
  // The two reverse lists are joined whole, first node before second, with their unused entries
  // kept.
  EXPECT_EQ(*annex->GetCurveReverseSetting(CURVE_TIME), QList<int>({0, 0, 1, 0}));
  // The first node supplies the part before its "@@", rounded from 30.26 to 30.3; the second adds
  // 45 behind a new mark.
  EXPECT_EQ(annex->GetCurveScaleSetting().RoundProtrusion, QStringLiteral("30.3@@45"));
}

}  // namespace
