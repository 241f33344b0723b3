// The start's stops, in this process: the language table that cannot load
// and the configuration without its version.

#include "AppStartup.h"
#include "KYR2MainApp.h"
#include "MainAppFixtures.h"
#include "lang/language_resource.h"

#include <gtest/gtest.h>

namespace {

// Runs the application's start inside the test process and checks where InitInstance gives up: at
// a configuration without its version, or at a language code that has no table. Each case builds
// its AppFolders first, because the environment has to point at the fresh folders before the
// application looks for its files. The application then gets a recording prompt object, and the
// stop is read from the one text and style recorded there.
class RecordingPrompts : public IFramePrompts {
 public:
  std::vector<QString> texts;
  std::vector<unsigned int> styles;
  int ShowText(const QString& text, unsigned int style) override {
    texts.push_back(text);
    styles.push_back(style);
    // Answers 1 (IDOK) at once, so a stop's box cannot block the run.
    return 1;
  }
  QString Text(unsigned int id) const override { return QString::fromStdString(lang::LoadString(id)); }
};

TEST(MainAppStart, WithoutAConfigurationEnglishLoadsAndTheVersionCheckStops) {
  mainapptest::AppFolders folders(std::nullopt);
  RecordingPrompts prompts;
  CKYR2MainApp app(&prompts);
  EXPECT_FALSE(app.InitInstance());
  EXPECT_EQ(app.ExitCode(), 1);
  // Nothing was shipped to copy from, so no user configuration comes about and the path stays
  // empty.
  EXPECT_TRUE(app.ConfigPath().isEmpty());
  EXPECT_EQ(lang::CurrentLanguageId(), 9) << "437, English";
  ASSERT_EQ(prompts.texts.size(), 1u);
  EXPECT_EQ(prompts.texts[0], mainapp::ConfigVersionStopText(QString::fromStdString(lang::LoadString(62003))));
  EXPECT_TRUE(prompts.texts[0].endsWith(QStringLiteral("(KYR2Config.ini)")));
  EXPECT_EQ(prompts.styles[0], kMbIconError);
  EXPECT_EQ(app.MainFrame(), nullptr);
}

TEST(MainAppStart, AConfigurationWithoutVersionStopsToo) {
  mainapptest::AppFolders folders(mainapptest::ConfigText("", "437", false));
  RecordingPrompts prompts;
  CKYR2MainApp app(&prompts);
  EXPECT_FALSE(app.InitInstance());
  EXPECT_EQ(app.ConfigPath().toStdString(), folders.userConfig().string());
  ASSERT_EQ(prompts.texts.size(), 1u);
  EXPECT_TRUE(prompts.texts[0].endsWith(QStringLiteral("(KYR2Config.ini)")));
}

TEST(MainAppStart, ALanguageCodeOfNoTableStopsWithLoadDllError) {
  // Folders, prompts and application are new in each round, so one recorded text per code is the
  // full count.
  for (const char* code : {"123", "../437", "9x"}) {
    mainapptest::AppFolders folders(mainapptest::ConfigText("", code));
    RecordingPrompts prompts;
    CKYR2MainApp app(&prompts);
    EXPECT_FALSE(app.InitInstance()) << code;
    EXPECT_EQ(app.ExitCode(), 1) << code;
    ASSERT_EQ(prompts.texts.size(), 1u) << code;
    EXPECT_TRUE(prompts.texts[0].startsWith(QStringLiteral("Load DLL error:"))) << prompts.texts[0].toStdString();
    EXPECT_EQ(prompts.styles[0], kMbOk);
  }
}

}  // namespace
