// The measurement-setting template of the data manager: the file made in the
// data folder, the settings of a kind kept across a restart, a damaged file
// set aside for a new one with the open projects untouched, a busy file left
// alone, a template node re-fitted to a project's NC, and a template that a
// power cut leaves with its old settings or its new ones.

#include "KYR2ViewDataMng.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "NodeFixtures.h"
#include "ProjectFixtures.h"
#include "simulated_disk.h"

#include <platform/clock.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nodetest::Channel;
using projecttest::MakeNc;
using projecttest::ProgramFolder;

fs::path TempletFile() { return fs::path(CKYR2ViewDataMng::GetTempletFilePath().toStdString()); }

// The files beside the template whose names begin with the prefix.
std::vector<fs::path> FilesStartingWith(const std::string& prefix) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(TempletFile().parent_path())) {
    if (entry.path().filename().string().rfind(prefix, 0) == 0) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// What the measurement wizard keeps of a back-and-forth measurement: the
// axis, travel and speed, the sampling time and the channels.
void FillSettings(CKYR2ViewOneTimeAdjustData& node, const char* distance, const char* samplingTime) {
  auto* forth = static_cast<_stForthSpeedData*>(node.GetAdjustDataObject());
  forth->SystemNo1 = 1;
  forth->AxisNo1 = 1;
  forth->AxisName1 = QStringLiteral("X");
  forth->Distance = QString::fromLatin1(distance);
  forth->Speed = QStringLiteral("3000");
  _stMeasurementCommonData& common = *node.GetAdjMeasureCommonInfoPtr();
  common.MaxSamplingTIme = QString::fromLatin1(samplingTime);
  common.UnitInput = 0;
  common.ChannelSettings = {Channel(1, "X", 13486), Channel(1, "X", 13487)};
}

std::string Settings(CKYR2ViewOneTimeAdjustData* node) {
  if (!node || !node->GetAdjustDataObject() || !node->GetAdjMeasureCommonInfoPtr()) return "<no node>";
  const auto* forth = static_cast<const _stForthSpeedData*>(node->GetAdjustDataObject());
  const _stMeasurementCommonData& common = *node->GetAdjMeasureCommonInfoPtr();
  QString text = forth->AxisName1 + u' ' + forth->Distance + u' ' + forth->Speed + u' ' + common.MaxSamplingTIme;
  for (const _stChannelSetting& channel : common.ChannelSettings) {
    text += QStringLiteral(" %1:%2").arg(channel.AxisName).arg(channel.CuverType);
  }
  return text.toStdString();
}

// The measurement wizard's template save: the node's old storage goes, it
// gets a new adjust time and every part of it is written.
int SaveTemplet(CKYR2ViewOneTimeAdjustData& node) {
  node.DeleteNodeInfo();
  for (int id : {kStatusCurveSettings, kStatusSampleSettings, kStatusTestProgram, kStatusAdjustParams, kStatusIdentity}) {
    node.SetDataStatus(id, 1, 1);
  }
  node.UpdataAjustTime();
  return node.SaveAdjustData(nullptr, 1, 1);
}

// The template node of the kind as the shell takes it before a measurement.
CKYR2ViewOneTimeAdjustData* OpenedTempletNode(CKYR2ViewDataMng& mng) {
  if (mng.OpenMeasureSettingTemplate() != 1) return nullptr;
  CKYR2ViewOneTimeAdjustData* node = mng.GetTempletOneTimeAdjustDataPtr(kNodeForthSpeed);
  if (node) node->OpenAdjustData(1);
  return node;
}

// Stores one measurement's settings in the template of a data manager that
// then ends, as the program does.
void StoreInTemplet(const char* distance, const char* samplingTime) {
  CKYR2ViewDataMng mng;
  CKYR2ViewOneTimeAdjustData* node = OpenedTempletNode(mng);
  ASSERT_NE(node, nullptr);
  FillSettings(*node, distance, samplingTime);
  ASSERT_EQ(SaveTemplet(*node), 1);
}

constexpr const char* kFirst = "X 250 3000 12 X:13486 X:13487";
constexpr const char* kSecond = "X 400 3000 7.5 X:13486 X:13487";

TEST(MeasureTemplate, SettingsSurviveARestartAndTheLastSaveWins) {
  ProgramFolder folder;
  platform::ManualClock clock(kyrtest::LocalTime(2021, 3, 4, 10, 20, 30));
  platform::ScopedClockOverride useClock(clock);
  {
    CKYR2ViewDataMng mng;
    EXPECT_TRUE(fs::is_regular_file(TempletFile())) << "made in the data folder at the start";
    CKYR2ViewOneTimeAdjustData* node = OpenedTempletNode(mng);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetCreatType(), CREAT_NEW) << "nothing stored for the kind yet";
    EXPECT_EQ(mng.OpenMeasureSettingTemplate(), 1);
    EXPECT_EQ(mng.GetTempletOneTimeAdjustDataPtr(kNodeForthSpeed), node) << "one node per kind";
    FillSettings(*node, "250", "12");
    ASSERT_EQ(SaveTemplet(*node), 1);
  }
  {
    CKYR2ViewDataMng mng;
    CKYR2ViewOneTimeAdjustData* node = OpenedTempletNode(mng);
    EXPECT_EQ(Settings(node), kFirst);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetCreatType(), CREAT_OPENED);
    // The next measurement of the kind replaces them.
    clock.Advance(std::chrono::seconds(5));
    FillSettings(*node, "400", "7.5");
    ASSERT_EQ(SaveTemplet(*node), 1);
  }
  {
    CKYR2ViewDataMng mng;
    EXPECT_EQ(Settings(OpenedTempletNode(mng)), kSecond);
  }
  CKYR2VIEWStgDataFile file;
  ASSERT_EQ(file.OpenReadOnly(QString::fromStdString(TempletFile().string())), 0u);
  QStringList stored;
  file.GetChildList(file.GetChild(CKYR2ViewOneTimeAdjustData::GetKindStorageName(kNodeForthSpeed), nullptr), stored);
  EXPECT_EQ(stored, QStringList{"210304102035"}) << "the earlier storage of the kind is gone";
}

// Ways a template file can be beyond reading: cut short, emptied, not a
// compound file, a compound file without any element.
struct DamageCase {
  const char* what;
  void (*damage)(const fs::path& file);
};
const DamageCase kDamageCases[] = {
    {"cut to half", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) / 2); }},
    {"cut after the header", [](const fs::path& f) { fs::resize_file(f, 512); }},
    {"emptied", [](const fs::path& f) { fs::resize_file(f, 0); }},
    {"text", [](const fs::path& f) { kyrtest::WriteText(f, "[COMMON]\r\nthis is no template\r\n"); }},
    {"no element", [](const fs::path& f) { ASSERT_TRUE(projecttest::WriteProject(QString::fromStdString(f.string()), {})); }},
};

TEST(MeasureTemplate, ADamagedFileIsSetAsideAndANewOneMadeWithTheProjectsUntouched) {
  for (const DamageCase& c : kDamageCases) {
    SCOPED_TRACE(c.what);
    ProgramFolder folder;
    platform::ManualClock clock(kyrtest::LocalTime(2021, 3, 4, 10, 20, 30));
    platform::ScopedClockOverride useClock(clock);
    StoreInTemplet("250", "12");
    c.damage(TempletFile());
    const std::string damaged = kyrtest::ReadText(TempletFile());

    CKYR2ViewDataMng mng;
    const QString projectFile = folder.File("p.kyr");
    ASSERT_EQ(mng.NewProject(projectFile, MakeNc({3})), 1);
    CKYR2ViewProjectData& project = *mng.GetProjectDataPointer(1);
    auto* own = new CKYR2ViewOneTimeAdjustData(project.GetNcSysInfo());
    project.SetFilePtrAndDataMap(own);
    own->SetBuffer(reinterpret_cast<char*>(mng.GetTempBuffer()));
    own->SetOnetimeBasicInfo(1, kNodeForthSpeed, "X_001(210304102030)", nullptr);
    FillSettings(*own, "90", "3");
    own->SetSampledData("t,x\n0,1\n", 8);
    project.AddOneTimeObject(own);
    ASSERT_EQ(mng.SaveProject(1), 1);
    project.WaitNcBasicInfoSaved();

    CKYR2ViewOneTimeAdjustData* node = OpenedTempletNode(mng);
    ASSERT_NE(node, nullptr) << "a new template is open";
    EXPECT_EQ(node->GetCreatType(), CREAT_NEW) << "with nothing of the damaged one";
    EXPECT_EQ(mng.GetProjectDataPointer(1), &project);
    EXPECT_EQ(project.GetOneTimeAt(0), own);
    const std::vector<fs::path> aside = FilesStartingWith("KYR2samptemp_");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(aside[0].filename(), "KYR2samptemp_20210304102030.nst");
    EXPECT_EQ(kyrtest::ReadText(aside[0]), damaged) << "the damaged file is kept as it was";
    EXPECT_EQ(FilesStartingWith(".KYR2samptemp").size(), 0u) << "no temporary file stays";

    // The new template takes settings, and the project saves and opens as before.
    FillSettings(*node, "400", "7.5");
    ASSERT_EQ(SaveTemplet(*node), 1);
    EXPECT_EQ(mng.SaveProject(1), 1);
    mng.DeleteProData(1, -1);
    std::uint32_t code = 0;
    const int reopened = mng.OpenProject(projectFile, &code);
    ASSERT_NE(reopened, -1) << code;
    ASSERT_EQ(mng.GetProjectDataPointer(reopened)->GetOneTimeCount(), 1);
    CKYR2ViewOneTimeAdjustData* back = mng.GetProjectDataPointer(reopened)->GetOneTimeAt(0);
    back->OpenAdjustData(1);
    EXPECT_EQ(Settings(back), "X 90 3000 3 X:13486 X:13487");
    if (HasFailure()) return;
  }
}

TEST(MeasureTemplate, ASecondDamageInTheSameSecondKeepsBothCopies) {
  ProgramFolder folder;
  platform::ManualClock clock(kyrtest::LocalTime(2021, 3, 4, 10, 20, 30));
  platform::ScopedClockOverride useClock(clock);
  for (int round = 0; round < 2; ++round) {
    StoreInTemplet("250", "12");
    fs::resize_file(TempletFile(), 100 + round);
    CKYR2ViewDataMng mng;
    ASSERT_EQ(mng.OpenMeasureSettingTemplate(), 1) << round;
  }
  const std::vector<fs::path> aside = FilesStartingWith("KYR2samptemp_");
  ASSERT_EQ(aside.size(), 2u);
  EXPECT_EQ(aside[0].filename(), "KYR2samptemp_20210304102030.nst");
  EXPECT_EQ(fs::file_size(aside[0]), 100u);
  EXPECT_EQ(aside[1].filename(), "KYR2samptemp_20210304102030_2.nst");
  EXPECT_EQ(fs::file_size(aside[1]), 101u);
}

TEST(MeasureTemplate, ABusyOrMissingFileIsNotSetAside) {
  ProgramFolder folder;
  StoreInTemplet("250", "12");
  {
    // Another data manager (another instance of the program) holds it.
    CKYR2ViewDataMng first;
    ASSERT_NE(OpenedTempletNode(first), nullptr);
    CKYR2ViewDataMng second;
    EXPECT_EQ(second.OpenMeasureSettingTemplate(), 0);
    EXPECT_EQ(FilesStartingWith("KYR2samptemp_").size(), 0u);
  }
  {
    CKYR2ViewDataMng mng;
    EXPECT_EQ(Settings(OpenedTempletNode(mng)), kFirst) << "the busy file kept its settings";
  }

  // Removed while the program runs: made again when it is opened.
  CKYR2ViewDataMng mng;
  fs::remove(TempletFile());
  CKYR2ViewOneTimeAdjustData* node = OpenedTempletNode(mng);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->GetCreatType(), CREAT_NEW);
  EXPECT_TRUE(fs::is_regular_file(TempletFile()));
  EXPECT_EQ(FilesStartingWith("KYR2samptemp_").size(), 0u);
}

TEST(MeasureTemplate, ACopyOfATemplateNodeIsFittedToAProjectsNc) {
  ProgramFolder folder;
  StoreInTemplet("250", "12");
  CKYR2ViewDataMng mng;
  CKYR2ViewOneTimeAdjustData* templet = OpenedTempletNode(mng);
  ASSERT_NE(templet, nullptr);
  ASSERT_EQ(templet->GetCreatType(), CREAT_OPENED);
  const int fits = mng.NewProject(folder.File("a.kyr"), MakeNc({3}));
  auto withoutX = MakeNc({2});
  withoutX->SysAxisLists[0][0].szAxisName = QStringLiteral("Y");
  withoutX->SysAxisLists[0][1].szAxisName = QStringLiteral("Z");
  const int lacks = mng.NewProject(folder.File("b.kyr"), std::move(withoutX));
  EXPECT_EQ(mng.GetProjectDataPointer(fits)->GetInipFile(), mng.GetIniDataFile());

  // As the shell does before the measurement wizard opens.
  CKYR2ViewOneTimeAdjustData copy(nullptr);
  copy.DeepCopy(templet, -1);
  EXPECT_EQ(mng.ModifyMeasureSetting(&copy, lacks), 0) << "the project's NC has no axis X";
  EXPECT_EQ(mng.ModifyMeasureSetting(&copy, fits), 1);
  EXPECT_EQ(Settings(&copy), kFirst);
  EXPECT_EQ(mng.ModifyMeasureSetting(&copy, 99), 0) << "no such project";
  EXPECT_EQ(mng.ModifyMeasureSetting(nullptr, fits), 0);
}

// Power cuts: the template of the data folder on a simulated disk, cut
// before each change of a template save, or of the making of a new file.
class MeasureTemplatePowerCut : public ::testing::Test {
 protected:
  void SetUp() override {
    StoreInTemplet("250", "12");
    fs::copy_file(TempletFile(), base_ / "KYR2samptemp.nst");
  }

  // The template as a cut leaves it: the settings it gives the kind, or
  // what keeps it from opening.
  std::string SettingsAfterCut(const storagetest::SimulatedDisk& disk, std::uint32_t seed) {
    const fs::path kept = base_ / ("kept" + std::to_string(seed));
    disk.WriteSurvivors(seed, kept);
    if (!fs::exists(kept / "KYR2samptemp.nst")) return "<no file>";
    CKYR2ViewDataMng mng;
    CKYR2ViewTempletProjectData templet;
    templet.GetProject().SetBuffer(mng.GetTempBuffer(), mng.GetProjectTempBuffer());
    std::uint32_t code = 0;
    if (!templet.OpenProject(QString::fromStdString((kept / "KYR2samptemp.nst").string()), &code)) {
      return "<does not open: " + std::to_string(code) + ">";
    }
    CKYR2ViewOneTimeAdjustData* node = templet.GetOneTimeAdjustDataPtr(kNodeForthSpeed);
    if (node->OpenAdjustData(1) != 1 || node->GetCreatType() == CREAT_NEW) return "<no settings>";
    return Settings(node);
  }

  void Restore() { fs::copy_file(base_ / "KYR2samptemp.nst", TempletFile(), fs::copy_options::overwrite_existing); }

  ProgramFolder folder_;
  kyrtest::TempDir base_;
};

TEST_F(MeasureTemplatePowerCut, ASaveLeavesTheOldSettingsOrTheNewOnes) {
  const auto save = [](storagetest::SimulatedDisk& disk, std::uint64_t cut) {
    storagetest::UseFileSystem use(disk);
    CKYR2ViewDataMng mng;
    CKYR2ViewOneTimeAdjustData* node = OpenedTempletNode(mng);
    if (!node) return 0;
    FillSettings(*node, "400", "7.5");
    if (cut) disk.CutPowerAt(disk.changes() + cut - 1);
    return SaveTemplet(*node);
  };
  std::uint64_t changes = 0;
  {
    Restore();
    storagetest::SimulatedDisk disk(TempletFile().parent_path());
    ASSERT_EQ(save(disk, 0), 1);
    changes = disk.changes();
    EXPECT_EQ(SettingsAfterCut(disk, 0), kSecond);
  }
  ASSERT_GT(changes, 5u);
  for (std::uint64_t cut = 1; cut <= changes; ++cut) {
    SCOPED_TRACE("cut before change " + std::to_string(cut - 1));
    Restore();
    storagetest::SimulatedDisk disk(TempletFile().parent_path());
    save(disk, cut);
    const std::string settings = SettingsAfterCut(disk, static_cast<std::uint32_t>(cut));
    EXPECT_TRUE(settings == kFirst || settings == kSecond) << settings;
    if (HasFailure()) return;
  }
}

TEST_F(MeasureTemplatePowerCut, ANewFileIsThereWholeOrNotAtAll) {
  std::uint64_t changes = 0;
  for (std::uint64_t cut = 0; cut == 0 || cut <= changes; ++cut) {
    SCOPED_TRACE("cut before change " + std::to_string(cut));
    fs::remove(TempletFile());
    storagetest::SimulatedDisk disk(TempletFile().parent_path());
    {
      storagetest::UseFileSystem use(disk);
      if (cut) disk.CutPowerAt(cut - 1);
      CKYR2ViewDataMng mng;
      if (!cut) changes = disk.changes();
    }
    const std::string settings = SettingsAfterCut(disk, static_cast<std::uint32_t>(cut));
    EXPECT_TRUE(settings == "<no file>" || settings == "<no settings>") << settings;
    if (!cut) {
      EXPECT_EQ(settings, "<no settings>") << "without a cut the new template is there";
    }
    if (HasFailure()) return;
  }
  EXPECT_GT(changes, 3u);
}

}  // namespace
