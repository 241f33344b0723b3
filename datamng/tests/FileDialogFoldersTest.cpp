// Where the file dialogs start: the data folder until a dialog has once
// offered it ([FILE] FILEDEFPATH "0", then "1"), afterwards the folder of
// the user's last choice.

#include "FileDialogFolders.h"
#include "KYR2IniDataFile.h"
#include "KYR2ViewDataMng.h"
#include "ProjectFixtures.h"

#include <gtest/gtest.h>

#include <QDir>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using datamng::FileDialogStart;

QString Q(const fs::path& path) { return QString::fromStdString(path.string()); }

class FileDialogFolders : public testing::Test {
 protected:
  FileDialogFolders() {
    kyrtest::WriteText(folder_.program() / "KYR2Config.ini",
                       "[VERSION]\r\nKYR2=1.02\r\n[FILE]\r\nFILEDEFPATH=0\r\n");
    mng_ = std::make_unique<CKYR2ViewDataMng>();
  }
  FileDialogStart Start(bool offerDataFolder = true, const QString& preferred = QString()) {
    const std::optional<FileDialogStart> start = datamng::FileDialogStartFolder(mng_.get(), offerDataFolder, preferred);
    EXPECT_TRUE(start.has_value());
    return start.value_or(FileDialogStart{});
  }
  std::string StoredSwitch() const {
    const std::string text = kyrtest::ReadText(folder_.userConfig());
    const std::size_t at = text.find("FILEDEFPATH=");
    return at == std::string::npos ? std::string() : text.substr(at + 12, 1);
  }

  projecttest::ProgramFolder folder_;
  std::unique_ptr<CKYR2ViewDataMng> mng_;
  kyrtest::TempDir work_;
};

TEST_F(FileDialogFolders, TheDataFolderUntilOfferedOnceThenWhereTheUserLastWas) {
  CKYR2IniDataFile* config = mng_->GetIniDataFile();
  const QString data = CKYR2ViewDataMng::GetDataPath();
  // The data manager made the folder for its measurement template; a first
  // dialog makes it again when it is missing.
  ASSERT_TRUE(QDir(data).removeRecursively());
  EXPECT_EQ(config->IsUseDefFilePath(), 1);

  // Offered and cancelled: offered again, the switch stays.
  FileDialogStart first = Start();
  EXPECT_EQ(first.folder, data);
  EXPECT_TRUE(first.dataFolder);
  EXPECT_TRUE(QDir(data).exists()) << "made when missing";
  EXPECT_EQ(Start().folder, data);
  EXPECT_EQ(StoredSwitch(), "0");

  // OK on a file elsewhere: "1", and the next dialog starts in that folder.
  fs::create_directories(work_ / "cells");
  datamng::FileDialogAccepted(mng_.get(), first, Q(work_ / "cells" / "Cell.kyr"));
  EXPECT_EQ(StoredSwitch(), "1");
  EXPECT_EQ(config->IsUseDefFilePath(), 0);
  const FileDialogStart next = Start();
  EXPECT_EQ(next.folder, Q(work_ / "cells"));
  EXPECT_FALSE(next.dataFolder);

  // A folder chosen in a folder dialog is itself the next start.
  fs::create_directories(work_ / "out");
  datamng::FileDialogAccepted(mng_.get(), next, Q(work_ / "out"), true);
  EXPECT_EQ(Start().folder, Q(work_ / "out"));
  EXPECT_EQ(StoredSwitch(), "1");

  // The same after a restart; a folder that went gives the dialog's own place.
  mng_.reset();
  mng_ = std::make_unique<CKYR2ViewDataMng>();
  EXPECT_EQ(Start().folder, Q(work_ / "out"));
  fs::remove(work_ / "out");
  EXPECT_EQ(Start().folder, QString());
}

TEST_F(FileDialogFolders, ADialogThatDoesNotOfferTheDataFolderOrHasItsOwnFolder) {
  fs::create_directories(work_ / "mine");
  const FileDialogStart plain = Start(false);
  EXPECT_FALSE(plain.dataFolder);
  EXPECT_EQ(plain.folder, QString());
  datamng::FileDialogAccepted(mng_.get(), plain, Q(work_ / "mine" / "x.csv"));
  EXPECT_EQ(StoredSwitch(), "0") << "the data folder was not offered";
  EXPECT_EQ(Start(false).folder, Q(work_ / "mine"));

  const FileDialogStart preferred = Start(true, Q(work_.path()));
  EXPECT_EQ(preferred.folder, Q(work_.path()));
  EXPECT_FALSE(preferred.dataFolder);
  EXPECT_TRUE(Start(true, Q(work_ / "gone")).dataFolder) << "a preferred folder that does not exist";

  const std::optional<FileDialogStart> none = datamng::FileDialogStartFolder(nullptr, true, QString());
  ASSERT_TRUE(none.has_value());
  EXPECT_EQ(none->folder, QString());
}

TEST_F(FileDialogFolders, ADataFolderThatCannotBeMadeShowsNoDialog) {
  // The fixed root is a file: no data folder can be made in it.
  kyrtest::WriteText(work_ / "root", "");
  const kyrtest::ScopedEnv root("KYR_ROOT", (work_ / "root").string());
  EXPECT_FALSE(datamng::FileDialogStartFolder(mng_.get()).has_value());
  EXPECT_TRUE(datamng::FileDialogStartFolder(mng_.get(), false).has_value());
}

}  // namespace
