// A project saved and saved under a new name on a disk that loses power or
// fills up: after a cut the project file opens as at its previous save or
// its new one, and a save-as target is missing or complete; a refused write
// or sync fails the save with a log line, leaves the file as it was and no
// temporary file, and keeps the project unsaved.
//
// One seed picks one cut point and every choice of the disk there. To repeat
// one: KYR_POWERCUT_SEED=<seed> datamng_tests --gtest_filter='ProjectPowerCut.*'

#include "KYR2ViewDataMng.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "KYR2ViewProjectData.h"
#include "NodeFixtures.h"
#include "ProjectFixtures.h"
#include "ZWDebugger.h"
#include "simulated_disk.h"
#include "tree_snapshot.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <random>

namespace {

namespace fs = std::filesystem;
using namespace platform::storage;
using projecttest::MakeNc;
using projecttest::ProgramFolder;
using storagetest::SimulatedDisk;
using storagetest::Tree;
using storagetest::UseFileSystem;

constexpr std::uint32_t kFirstSeed = 6500;
constexpr int kCuts = 200;

// The application log of this test process.
fs::path LogFolder() {
  static kyrtest::TempDir dir;
  static bool started = [] {
    CZWDebugger::InitInstance(2, QString::fromStdString((dir / "KYR2Log.log").string()));
    return true;
  }();
  (void)started;
  return dir.path();
}

std::string LogText() {
  std::string all;
  for (const auto& entry : fs::directory_iterator(LogFolder())) all += kyrtest::ReadText(entry.path());
  return all;
}

QString Q(const fs::path& path) { return QString::fromStdString(path.string()); }

std::string SampledText(int rows, int seed) {
  std::string text = "time,speed,torque\n";
  std::mt19937 random(static_cast<unsigned>(seed));
  for (int i = 0; i < rows; ++i)
    text += std::to_string(i) + "," + std::to_string(random() % 100000) + "," + std::to_string(random() % 3000) + "\n";
  return text;
}

CKYR2ViewOneTimeAdjustData* AddNode(CKYR2ViewDataMng& mng, CKYR2ViewProjectData& project, int id, int type,
                                    const QString& name, int rows) {
  auto* node = new CKYR2ViewOneTimeAdjustData(project.GetNcSysInfo());
  project.SetFilePtrAndDataMap(node);
  node->SetBuffer(reinterpret_cast<char*>(mng.GetTempBuffer()));
  node->SetOnetimeBasicInfo(id, type, name, nullptr);
  if (type == kNodeVGN) {
    nodetest::FillVGN(*node);
  } else {
    nodetest::FillFreRespond(*node);
  }
  const std::string data = SampledText(rows, id);
  node->SetSampledData(data.data(), static_cast<int>(data.size()));
  project.AddOneTimeObject(node);
  return node;
}

// The project of every run: two node kinds, an ALL.PRM snapshot, compressed streams.
void WriteBase(const fs::path& file) {
  CKYR2ViewDataMng mng;
  ASSERT_EQ(mng.NewProject(Q(file), MakeNc({3})), 1);
  CKYR2ViewProjectData& project = *mng.GetProjectDataPointer(1);
  CKYR2ViewOneTimeAdjustData* x1 = AddNode(mng, project, 1, kNodeVGN, "X_001(210304102030)", 400);
  x1->SetAtsFilePath("/data/run1.ats");
  x1->SetCurveComment("first run");
  AddNode(mng, project, 2, kNodeVGN, "X_002(210305111213)", 50);
  AddNode(mng, project, 3, kNodeFreRespond, "Z_003(210306010203)", 900);
  std::unique_ptr<_stAllPRM> prm;
  CKYR2ViewProjectData::NewAllPrmConstruct(prm);
  prm->ID = 100;
  prm->StorageName = "210307000000";
  prm->AllPrmNodeName = "Before tuning";
  prm->Data = "N1 1\n%\r\n";
  prm->DataLength = static_cast<int>(prm->Data.size());
  ASSERT_EQ(project.AddAllPrmInfo(std::move(prm)), 1);
  ASSERT_EQ(mng.SaveProject(1), 1);
  project.WaitNcBasicInfoSaved();
}

// Opened again, the project changes: a node's parameters, sampled data and
// comment, its engine-file path cleared (the save deletes that stream, and a
// delete commits), another node's sampled data, a new node. The node saves
// write several streams each.
int OpenAndChange(CKYR2ViewDataMng& mng, const fs::path& file) {
  std::uint32_t code = 0;
  const int id = mng.OpenProject(Q(file), &code);
  if (id == -1) return -1;
  CKYR2ViewProjectData& project = *mng.GetProjectDataPointer(id);
  for (int i = 0; i < project.GetOneTimeCount(); ++i) {
    CKYR2ViewOneTimeAdjustData* node = project.GetOneTimeAt(i);
    if (node->GetNodeName(1) == "X_001") {
      static_cast<_stVGNAxisInfo*>(node->GetAdjustDataObject())->CommonParam.SV005Adjusted = "175";
      node->SetDataStatus(kStatusAdjustParams, 1, 1);
      node->SetCurveComment("second run");
      node->SetAtsFilePath("");
    }
    if (node->GetNodeName(1) == "X_001" || node->GetNodeName(1) == "Z_003") {
      const std::string data = SampledText(1500, 7 + i);
      node->SetSampledData(data.data(), static_cast<int>(data.size()));
      node->SetDataStatus(kStatusSampledData, 1, 1);
    }
  }
  AddNode(mng, project, project.GetLastDataID() + 1, kNodeVGN, "Y_004(210309080706)", 300);
  return id;
}

Tree ReadTree(const fs::path& file) {
  Tree tree;
  EXPECT_EQ(storagetest::ReadTreeFile(file, &tree), S_OK) << file;
  return tree;
}

std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A folder holding the base project, on a simulated disk.
struct ProjectFolder {
  kyrtest::TempDir folder;
  fs::path file = folder / "p.kyr";
  fs::path copy = folder / "q.kyr";
  explicit ProjectFolder(const fs::path& base) { fs::copy_file(base, file); }
};

std::vector<std::uint32_t> Seeds() {
  if (const char* one = std::getenv("KYR_POWERCUT_SEED")) return {static_cast<std::uint32_t>(std::strtoul(one, nullptr, 10))};
  std::vector<std::uint32_t> seeds;
  for (int i = 0; i < kCuts; ++i) seeds.push_back(kFirstSeed + static_cast<std::uint32_t>(i));
  return seeds;
}

class ProjectPowerCut : public ::testing::Test {
 protected:
  void SetUp() override {
    LogFolder();
    WriteBase(base_);
    before_ = ReadTree(base_);
    // A run without a cut: the changes it makes, the state it saves.
    ProjectFolder run(base_);
    SimulatedDisk disk(run.folder.path());
    {
      UseFileSystem use(disk);
      CKYR2ViewDataMng mng;
      const int id = OpenAndChange(mng, run.file);
      ASSERT_NE(id, -1);
      const std::uint64_t start = disk.changes();
      ASSERT_EQ(mng.SaveProject(id), 1);
      saveChanges_ = disk.changes() - start;
      ASSERT_EQ(mng.SaveAsProject(Q(run.copy), id), 1);
      changes_ = disk.changes() - start;
      for (std::uint64_t n = start; n < disk.changes(); ++n) kinds_ += disk.KindOf(n);
    }
    after_ = ReadTree(run.file);
    ASSERT_TRUE(storagetest::SameTree(ReadTree(run.copy), after_));
    ASSERT_FALSE(storagetest::SameTree(after_, before_)) << "the save changed nothing";
    ASSERT_EQ(Names(run.folder.path()), (std::vector<std::string>{"p.kyr", "q.kyr"}));
  }

  ProgramFolder program_{1};
  kyrtest::TempDir baseFolder_;
  fs::path base_ = baseFolder_ / "base.kyr";
  Tree before_;
  Tree after_;
  std::uint64_t changes_ = 0;      // of the save and the save-as
  std::uint64_t saveChanges_ = 0;  // of the save before the save-as
  std::string kinds_;              // of each change, from the first of the save
};

std::string Describe(std::uint32_t seed, std::uint64_t change) {
  return "seed " + std::to_string(seed) + ", cut before change " + std::to_string(change) +
         " (repeat: KYR_POWERCUT_SEED=" + std::to_string(seed) + " datamng_tests --gtest_filter='ProjectPowerCut.*')";
}

}  // namespace

TEST_F(ProjectPowerCut, EveryCutLeavesThePreviousSaveOrTheNewOne) {
  ASSERT_GT(changes_, 20u);
  for (std::uint32_t seed : Seeds()) {
    const std::uint64_t change = std::mt19937(seed)() % changes_;
    SCOPED_TRACE(Describe(seed, change));
    ProjectFolder run(base_);
    SimulatedDisk disk(run.folder.path());
    {
      UseFileSystem use(disk);
      CKYR2ViewDataMng mng;
      const int id = OpenAndChange(mng, run.file);
      ASSERT_NE(id, -1);
      disk.CutPowerAt(disk.changes() + change);
      if (mng.SaveProject(id) == 1) mng.SaveAsProject(Q(run.copy), id);
      ASSERT_TRUE(disk.powerOff());
    }
    const fs::path kept = run.folder / "kept";
    disk.WriteSurvivors(seed, kept);

    // The project opens with the data manager, every node in it.
    {
      CKYR2ViewDataMng mng;
      std::uint32_t code = 0;
      const int id = mng.OpenProject(Q(kept / "p.kyr"), &code);
      ASSERT_NE(id, -1) << "code " << code;
      EXPECT_TRUE(mng.GetProjectDataPointer(id)->GetOpenFailNodes().isEmpty());
    }
    const Tree tree = ReadTree(kept / "p.kyr");
    EXPECT_TRUE(storagetest::SameTree(tree, before_) || storagetest::SameTree(tree, after_))
        << "the project is neither as saved before nor as saved now";
    if (fs::exists(kept / "q.kyr")) {
      EXPECT_TRUE(storagetest::SameTree(ReadTree(kept / "q.kyr"), after_)) << "a partial copy under the new name";
    }
    if (HasFailure()) break;
  }
}

// What the disk holds of the run's folder as synced, read as it is.
Tree SyncedTree(const SimulatedDisk& disk, const fs::path& into, std::vector<std::string>* names) {
  FileSystem& current = CurrentFileSystem();
  SetFileSystem(nullptr);
  *names = disk.WriteSynced(into);
  Tree tree = ReadTree(into / "p.kyr");
  fs::remove_all(into);
  SetFileSystem(&current == &PosixFileSystem() ? nullptr : &current);
  return tree;
}

// Every write and sync of the save, then of the save-as, refused in turn
// with ENOSPC and with EIO. After a refused write a second save succeeds;
// after a refused sync the bytes written may be lost, and a second save
// fails too unless only the sync after the new state was refused.
TEST_F(ProjectPowerCut, EveryRefusedWriteOrSyncFailsTheSaveCleanly) {
  for (int error : {ENOSPC, EIO}) {
    for (std::uint64_t refused = 0; refused < changes_; ++refused) {
      const char kind = kinds_[refused];
      SCOPED_TRACE("errno " + std::to_string(error) + ", change " + std::to_string(refused) + " of kind " + kind);
      ProjectFolder run(base_);
      SimulatedDisk disk(run.folder.path());
      const std::size_t logged = LogText().size();
      const bool inSave = refused < saveChanges_;
      Tree expected = after_;
      std::vector<std::string> names;
      {
        UseFileSystem use(disk);
        CKYR2ViewDataMng mng;
        const int id = OpenAndChange(mng, run.file);
        ASSERT_NE(id, -1);
        disk.RefuseAt(disk.changes() + refused, error);
        CKYR2ViewProjectData& project = *mng.GetProjectDataPointer(id);
        if (inSave) {
          EXPECT_EQ(mng.SaveProject(id), 0);
          EXPECT_EQ(project.CloseProject(), 1) << "the project counts as unsaved";
          EXPECT_TRUE(storagetest::SameTree(SyncedTree(disk, run.folder / "kept", &names), before_));
          EXPECT_EQ(project.GetStgDataFile().SetDataCommit(), kStgFail) << "only a whole save commits now";
          const int again = mng.SaveProject(id);
          if (kind != 's') {
            EXPECT_EQ(again, 1) << "a second save";
          }
          if (!again) expected = before_;
        } else {
          ASSERT_EQ(mng.SaveProject(id), 1);
          EXPECT_EQ(mng.SaveAsProject(Q(run.copy), id), 0);
          EXPECT_EQ(project.GetFilePath(), Q(run.file)) << "the project stays on its file";
        }
        EXPECT_NE(LogText().find("FAILED: ", logged), std::string::npos) << "no line in the log";
      }
      EXPECT_TRUE(storagetest::SameTree(SyncedTree(disk, run.folder / "kept", &names), expected));
      EXPECT_EQ(names, std::vector<std::string>{"p.kyr"}) << "a copy or a temporary file stays";
      EXPECT_EQ(Names(run.folder.path()), std::vector<std::string>{"p.kyr"}) << "a copy or a temporary file stays";
      if (HasFailure()) return;
    }
  }
}
