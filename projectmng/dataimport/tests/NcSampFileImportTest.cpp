// The NC sampling file import without widgets: the header, its checks,
// the settings it gives and the node it fills.

#include "ImportFixtures.h"

#include "dataimport/ImportSettings.h"
#include "dataimport/NcSampFile.h"

#include "NodeFixtures.h"

#include <gtest/gtest.h>

namespace {

using namespace dataimport;
using importtest::ImportFiles;

// Builds eleven header lines with CRLF ends. Each argument replaces a whole line, so a test can
// spoil one entry and keep the others valid; an empty argument leaves a blank line, which is how
// HIGH_FREQ goes missing.
std::string Header(const std::string& cycle = "CYCLE=9", const std::string& channel = "CHANNEL=2",
                   const std::string& kind = "KIND=1,1", const std::string& start = "START_COND=0",
                   const std::string& high = "HIGH_FREQ=0") {
  return "NC_TYPE=ZK5,x\r\nNC_VERSION=B2\r\nNC_SERIAL=S-77\r\n" + start + "\r\nEND_COND=1\r\n" + cycle + "\r\n" + high +
         "\r\n" + channel + "\r\n" + kind + "\r\nDATACODE=1,2\r\nAXIS=X,Y\r\n";
}
// With CHANNEL=2 each row has three values: two channels, then the trigger column.
const std::string kSamples = "SAMPDATA\r\n1,10,0\r\n2,20,0\r\n3,30,1\r\n4,40,1\r\n";

struct ValidCase {
  std::string text;
  int code;
  int detail;
};

// Each bad header differs from the default in what its case tests. The detail matters for code 4,
// where it is the index of the kind counted from 0: in KIND=1,7,1 the 7 is at index 1, and
// KIND=1,2 for three channels lacks index 2.
TEST(NcSampFileImport, HeaderChecks) {
  const ValidCase cases[] = {
      {Header(), 1, 0},  // no SAMPDATA
      {Header() + kSamples, 0, 0},
      {Header("CYCLE=0") + kSamples, 2, 0},
      {Header("CYCLE=256") + kSamples, 2, 0},
      {Header("CYCLE=9", "CHANNEL=2", "KIND=1,1", "START_COND=0", "") + kSamples, 2, 0},  // no HIGH_FREQ
      {Header("CYCLE=9", "CHANNEL=17") + kSamples, 3, 0},
      {Header("CYCLE=9", "CHANNEL=02") + kSamples, 3, 0},  // not a plain positive integer
      {Header("CYCLE=9", "CHANNEL=3", "KIND=1,2") + kSamples, 4, 2},
      {Header("CYCLE=9", "CHANNEL=3", "KIND=1,7,1") + kSamples, 4, 1},
      {Header("CYCLE=9", "CHANNEL=2", "KIND=1,1", "START_COND=8") + kSamples, 5, 0},
  };
  ImportFiles files;
  for (const ValidCase& c : cases) {
    auto table = files.Load(c.text);
    ASSERT_TRUE(table);
    _stOffLineNCSAMPInfo info;
    ASSERT_TRUE(GetNCSAMPInfo(*table, info));
    // Starts at a value no case expects, so the comparison with 0 also shows that the check writes
    // it on success.
    int detail = -1;
    EXPECT_EQ(IsNCSAMPFileValid(info, detail), c.code) << c.text;
    EXPECT_EQ(detail, c.detail) << c.text;
  }
}

TEST(NcSampFileImport, HeaderFields) {
  ImportFiles files;
  auto table = files.Load(Header() + "START_DATA_MASK=FF00\nSTART_DATA=12\nSTART_ADDRESS=R100\nEND_VALUE_=7,8\n"
                                     "CYCLE=\nSTART_COND=\n" + kSamples);
  _stOffLineNCSAMPInfo info;
  ASSERT_TRUE(GetNCSAMPInfo(*table, info));
  EXPECT_EQ(info.NCType, "ZK5");
  EXPECT_EQ(info.NCSerial, "S-77");
  EXPECT_EQ(info.StartDataMask, "FF00");
  EXPECT_EQ(info.StartData, "12");
  EXPECT_EQ(info.StartAddress, "R100");
  EXPECT_EQ(info.EndValue, "7");
  EXPECT_EQ(info.Kinds, "1,1");
  EXPECT_EQ(info.Axes, "X,Y");
  EXPECT_EQ(info.Cycle, 9);      // an empty CYCLE keeps the earlier value
  EXPECT_EQ(info.StartCond, 0);
  EXPECT_EQ(info.ChannelCount, 2);
  EXPECT_EQ(info.FirstDataLine, 19);  // SAMPDATA is line 18: the samples start on 19
}

TEST(NcSampFileImport, FrequencyOfTheCycle) {
  _stOffLineNCSAMPInfo info;
  info.Cycle = 9;
  info.HighFreq = 0;
  info.FirstDataLine = 5;
  _stDataImportSettings s = GetImportSettings(info);
  EXPECT_EQ(s.DataRowNo, 5);
  EXPECT_EQ(GetSplit(s), ",");
  const QString frequency = InitFrequencyText(s.Frequency);
  EXPECT_EQ(frequency, "62.5");
  // 1000 / 62.5 Hz = 16 ms.
  EXPECT_EQ(SamplingFrequencyPeriod(frequency, kPeriodDigits), "16");
  info.HighFreq = 1;
  EXPECT_EQ(InitFrequencyText(GetImportSettings(info).Frequency), "4500");
}

TEST(NcSampFileImport, ChannelsAndTriggerOfANode) {
  ImportFiles files;
  auto table = files.Load(Header() + kSamples);
  _stOffLineNCSAMPInfo info;
  ASSERT_TRUE(GetNCSAMPInfo(*table, info));
  const std::vector<int> flags = NcSampColumnFlags(info, table->GetImportDataColCount(","));
  EXPECT_EQ(flags, (std::vector<int>{0, 1, 1, 1}));
  // ChannelCount 2 plus the trigger gives three taken columns; columns 4 and 5 of a wider file
  // stay 0.
  EXPECT_EQ(NcSampColumnFlags(info, 5), (std::vector<int>{0, 1, 1, 1, 0, 0}));

  nodetest::NodeFile file;
  auto node = file.MakeNode(106);
  NcSampImportRequest r;
  r.info.separators = ",";
  r.info.columnFlags = flags;
  r.info.columnTitles = {"Data1", "Data2", "Data3"};
  r.info.nFirstLine = info.FirstDataLine - 1;
  r.info.nEndLine = table->GetLineCount();
  r.periodText = "16";
  r.dFrequency = 62.5;
  ASSERT_EQ(ImportNcSampToOneTime(*node, *table, info, r), kNcSampOk);
  const _stMeasurementCommonData* c = node->GetAdjMeasureCommonInfoPtr();
  ASSERT_EQ(c->ChannelSettings.size(), 3);
  // The column after the two channels becomes a channel setting of its own, with the axis name
  // TRIGGER in place of one from AXIS.
  EXPECT_EQ(c->ChannelSettings[2].AxisName, "TRIGGER");
  EXPECT_EQ(c->ChannelSettings[2].CuverType, -1);
  EXPECT_EQ(c->ChannelSettings[0].SampleType, 1);
  EXPECT_DOUBLE_EQ(c->UserSamplingPeriod, 16.0);
  EXPECT_EQ(c->AddressTrue, "//");
  // The stored samples have plain LF ends, although the file had CRLF. The source copy checked
  // below keeps the file's bytes unchanged.
  EXPECT_EQ(std::string(c->SampledData, static_cast<std::size_t>(c->SampledDataLength)),
            "106,4,3,16,5,9\n\nData1,Data2,Data3\n\n1,10,0\n2,20,0\n3,30,1\n4,40,1\n");
  ASSERT_NE(node->GetNCSAMPSrcData(), nullptr);
  EXPECT_EQ(std::string(node->GetNCSAMPSrcData()), Header() + kSamples);
}

}  // namespace

// Placing the node and Cancel, with a data manager of its own.
#include "dataimport/NcSampImport.h"

#include "KYR2ViewDataMng.h"
#include "ProjectFixtures.h"

#include <QFileInfo>

namespace {

using namespace dataimport;

// Serves as the callback with which CreateNCSAMPData gets the system record of a new project. It
// hands ownership over through `out` and returns 1; one system with one axis is enough for these
// tests.
int BuildRecord(const _stOffLineNCSAMPInfo& header, std::unique_ptr<_stNcSysInfo>& out) {
  out = std::make_unique<_stNcSysInfo>();
  out->NCType = header.NCType;
  out->NCSysNum = 1;
  out->NCAxisNum.append(1);
  _stAxisBasicInfo axis;
  axis.szAxisName = QStringLiteral("-");
  out->SysAxisLists.append(AxisBasicInfoList{axis});
  return 1;
}

// Members are destroyed in reverse order, so the data manager goes before the temporary files its
// projects lie in.
class NcSampProject : public ::testing::Test {
 protected:
  QString SamplingFile() {
    const std::string text = Header() + kSamples;
    return QString::fromStdString(files_.Write("s.csv", text));
  }
  QString Beside(const char* name) { return QString::fromStdString((files_.dir() / name).string()); }
  projecttest::ProgramFolder folder_;
  importtest::ImportFiles files_;
  CKYR2ViewDataMng mng_;
};

// The path function looks for a free name and creates nothing, so the test writes each file itself
// to push the count on. A path without a folder, without an extension, or with a character such as
// '|' gives an empty string.
TEST_F(NcSampProject, NewProjectNamesCountUp) {
  const QString file = SamplingFile();
  EXPECT_EQ(NcSampProjectPath(file), Beside("s.kyr"));
  kyrtest::WriteText(files_.dir() / "s.kyr", "x");
  EXPECT_EQ(NcSampProjectPath(file), Beside("s(1).kyr"));
  kyrtest::WriteText(files_.dir() / "s(1).kyr", "x");
  EXPECT_EQ(NcSampProjectPath(file), Beside("s(2).kyr"));
  EXPECT_EQ(NcSampProjectPath(QStringLiteral("noslash.csv")), QString());
  EXPECT_EQ(NcSampProjectPath(Beside("noextension")), QString());
  EXPECT_EQ(NcSampProjectPath(Beside("bad|name.csv")), QString());
}

TEST_F(NcSampProject, ImportIntoANewProjectAndCancel) {
  const QString file = SamplingFile();
  {
    CNcSampImport import;
    int detail = 0;
    ASSERT_EQ(import.LoadImportFile(file, detail), kNcSampOk);
    ASSERT_EQ(import.CreateNCSAMPData(mng_, -1, BuildRecord), kNcSampOk);
    EXPECT_TRUE(import.MadeProject());
    EXPECT_EQ(import.ProjectPath(), Beside("s.kyr"));
    EXPECT_TRUE(QFileInfo::exists(Beside("s.kyr")));
    EXPECT_EQ(mng_.GetProjectNumber(), 1);
    import.Cancel();
    EXPECT_EQ(mng_.GetProjectNumber(), 0);
    EXPECT_FALSE(QFileInfo::exists(Beside("s.kyr")));  // the project made for it goes with its file
  }
  CNcSampImport import;
  int detail = 0;
  ASSERT_EQ(import.LoadImportFile(file, detail), kNcSampOk);
  ASSERT_EQ(import.CreateNCSAMPData(mng_, -1, BuildRecord), kNcSampOk);
  const std::vector<int> flags = NcSampColumnFlags(import.Header(), import.ColumnCount());
  ASSERT_EQ(import.SaveSettingData("62.5", "16", flags), kNcSampOk);
  CKYR2ViewProjectData* project = mng_.GetProjectDataPointer(import.GetProjectID());
  ASSERT_NE(project, nullptr);
  EXPECT_EQ(import.GetNCSAMPData()->IsNCSAMPImportData(), 1);
  EXPECT_EQ(import.GetNCSAMPData()->GetAdjMeasureCommonInfoPtr()->ChannelSettings.size(), 3);
}

// With the id of an open project the import makes none, so Cancel must leave that project and its
// file alone.
TEST_F(NcSampProject, CancelLeavesTheUsersProject) {
  const QString mine = Beside("mine.kyr");
  std::unique_ptr<_stNcSysInfo> record;
  BuildRecord({}, record);
  const int id = mng_.NewProject(mine, std::move(record));
  ASSERT_GT(id, 0);
  CNcSampImport import;
  int detail = 0;
  ASSERT_EQ(import.LoadImportFile(SamplingFile(), detail), kNcSampOk);
  ASSERT_EQ(import.CreateNCSAMPData(mng_, id, BuildRecord), kNcSampOk);
  EXPECT_FALSE(import.MadeProject());
  import.Cancel();
  EXPECT_EQ(mng_.GetProjectNumber(), 1);
  EXPECT_TRUE(QFileInfo::exists(mine));
  EXPECT_FALSE(QFileInfo::exists(Beside("s.kyr")));
}

// An empty file, a missing file and a bad header each give their own code. The last also passes on
// the detail: three channels with two kinds, so index 2.
TEST_F(NcSampProject, LoadErrors) {
  CNcSampImport empty;
  int detail = 0;
  EXPECT_EQ(empty.LoadImportFile(QString::fromStdString(files_.Write("e.csv", "")), detail), kNcSampNoData);
  CNcSampImport missing;
  EXPECT_EQ(missing.LoadImportFile(Beside("missing.csv"), detail), kNcSampFile);
  CNcSampImport kind;
  const std::string bad = Header("CYCLE=9", "CHANNEL=3", "KIND=1,2") + kSamples;
  EXPECT_EQ(kind.LoadImportFile(QString::fromStdString(files_.Write("k.csv", bad)), detail), kNcSampKind);
  EXPECT_EQ(detail, 2);
}

}  // namespace
