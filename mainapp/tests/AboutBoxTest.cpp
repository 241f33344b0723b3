// The About box: the configuration's version texts, the installed version
// of the machine store (32-bit view first) and the names of the user store;
// without the stores the version text is empty and the names stay as the
// template has them.

#include "AboutDlg.h"
#include "AboutTexts.h"
#include "KYR2ViewDataMng.h"
#include "MainAppFixtures.h"
#include "lang/language_resource.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Checks the texts of the About dialog's labels against a configuration and stores set up for each
// test. A test makes the folders, writes the store files if it needs them, then builds the data
// manager and the dialog, and reads the labels back through Shown; the stores have to be in place
// before the dialog fills its fields. The last test also saves a picture of the dialog.
QString Shown(const CAboutDlg& dialog, unsigned int id) { return static_cast<QLabel*>(dialog.GetDlgItem(id))->text(); }

// The expected label is the language text with its %s filled in, so no wording is fixed here.
QString Installed(const QString& version) {
  return QString::fromStdString(lang::LoadString(14139)).replace(QStringLiteral("%s"), version);
}

constexpr char kConfig[] = "[VERSION]\r\nKYR2=2.10.0\r\nZQN=ZQN-7.\r\n";

// KYR_REGISTRY_DIR must be set by then, as a null pointer makes no path.
std::filesystem::path Store(const char* name) { return std::filesystem::path(std::getenv("KYR_REGISTRY_DIR")) / name; }

TEST(AboutBox, WithoutTheStores) {
  mainapptest::AppFolders folders{std::string(kConfig)};
  CKYR2ViewDataMng mng;
  CAboutDlg dialog(mng.GetIniDataFile());
  dialog.OnInitDialog();
  EXPECT_EQ(Shown(dialog, CAboutDlg::kConfigVersion), QStringLiteral("ZQN-7.2.10.0"));
  EXPECT_EQ(Shown(dialog, CAboutDlg::kInstalledVersion), Installed(QString()));
  EXPECT_EQ(Shown(dialog, CAboutDlg::kUserName), QString());
  EXPECT_EQ(Shown(dialog, CAboutDlg::kCompanyName), QString());

  CAboutDlg noConfig(nullptr);
  noConfig.OnInitDialog();
  EXPECT_EQ(Shown(noConfig, CAboutDlg::kConfigVersion), QString());
}

TEST(AboutBox, StoresInTheirOrder) {
  // The first case has both keys and the Wow6432Node one wins; in the second its value is empty,
  // so 9.9.9 is taken; in the third the value is a dword, not a string, and counts as no version.
  const struct {
    const char* machine;  // the machine store's text
    const char* version;
  } cases[] = {
      {"[SOFTWARE\\Wow6432Node\\VESTRAMO\\Kyrolith]\nCurrentVersion=sz:3.2.1\n"
       "[SOFTWARE\\VESTRAMO\\Kyrolith]\nCurrentVersion=sz:9.9.9\n",
       "3.2.1"},
      {"[SOFTWARE\\Wow6432Node\\VESTRAMO\\Kyrolith]\nCurrentVersion=sz:\n"
       "[SOFTWARE\\VESTRAMO\\Kyrolith]\nCurrentVersion=sz:9.9.9\n",
       "9.9.9"},
      {"[SOFTWARE\\VESTRAMO\\Kyrolith]\nCurrentVersion=dword:0x3\n", ""},
  };
  for (const auto& c : cases) {
    mainapptest::AppFolders folders{std::string(kConfig)};
    kyrtest::WriteText(Store("machine.ini"), c.machine);
    kyrtest::WriteText(Store("user.ini"),
                       "[Software\\VESTRAMO\\Kyrolith]\nUserName=sz:<b>R. Quill</b>\nCompanyName=sz:\n");
    CKYR2ViewDataMng mng;
    CAboutDlg dialog(mng.GetIniDataFile());
    dialog.OnInitDialog();
    EXPECT_EQ(Shown(dialog, CAboutDlg::kInstalledVersion), Installed(QString::fromUtf8(c.version))) << c.version;
    EXPECT_EQ(Shown(dialog, CAboutDlg::kUserName), QStringLiteral("<b>R. Quill</b>"));
    // text() returns the tags under any format, so only this check shows that they are displayed
    // as typed, not as bold.
    EXPECT_EQ(static_cast<QLabel*>(dialog.GetDlgItem(CAboutDlg::kUserName))->textFormat(), Qt::PlainText);
    EXPECT_EQ(Shown(dialog, CAboutDlg::kCompanyName), QString()) << "an empty name leaves the field";
  }
}

TEST(AboutBox, Picture) {
  mainapptest::AppFolders folders{std::string(kConfig)};
  kyrtest::WriteText(Store("machine.ini"), "[SOFTWARE\\VESTRAMO\\Kyrolith]\nCurrentVersion=sz:2.10.0\n");
  kyrtest::WriteText(Store("user.ini"),
                     "[Software\\VESTRAMO\\Kyrolith]\nUserName=sz:R. Quill\nCompanyName=sz:Quill Machine Works\n");
  CKYR2ViewDataMng mng;
  CAboutDlg dialog(mng.GetIniDataFile());
  dialog.Create();
  EXPECT_EQ(Shown(dialog, CAboutDlg::kCompanyName), QStringLiteral("Quill Machine Works"));
  const QImage shot = dialog.grab().toImage();
  EXPECT_TRUE(shot.save(QString::fromStdString(folders.Screenshot("about_box").string()), "PNG"));
  const QWidget* company = dialog.GetDlgItem(CAboutDlg::kCompanyName);
  // A label narrower than its size hint would clip the text.
  EXPECT_GE(company->width(), company->sizeHint().width()) << "the name is not cut";
}

}  // namespace
