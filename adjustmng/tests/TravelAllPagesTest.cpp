// The travel-all program page over a recording core: the value's limits,
// the direction's stored key, Make and Write (an empty program is never
// written); and what the progress page shows for each stage.

#include <gtest/gtest.h>

#include "AdjustFakes.h"
#include "TravelFakes.h"
#include "AdjustRecords.h"
#include "TravelAllPagesModel.h"
#include "coreif/MeasureTypes.h"
#include "lang/language_resource.h"

namespace {

using namespace adjustmng;
using adjustfake::RecordingTravelCore;

QString Text(int number) { return QString::fromStdString(lang::LoadString(static_cast<std::uint32_t>(number))); }

// The page holds plain pointers to the settings, core and prompter. It is declared last, so it is
// destroyed before the objects it points to. The settings list has this one entry, which makes 0
// the only valid index for Bind.
class TravelAllPages : public ::testing::Test {
 protected:
  void SetUp() override {
    entry.MeasureData = &record;
    settings.AxisList.append(&entry);
    page.SetCore(&core);
    page.SetPrompter(&prompter);
    page.OnInitDialog();
    page.Bind(&settings, 0, QStringLiteral("$1-X(DRV/MTR)"));
  }
  _stMeasurementCommonData record;
  _stALLTAxisInfo entry;
  _stALLTData settings;
  RecordingTravelCore core;
  adjustfake::FakePrompter prompter;
  CTravelAllProgramModel page;
};

TEST_F(TravelAllPages, StoreLimitsTheValueAndKeepsTheDirectionAsItsKey) {
  struct Case {
    int typed;
    int stored;
  };
  // Both limits, 0 and 1000000, are themselves allowed. The limited number also goes back into the
  // page, so 2000000 typed leaves 1000000 in both the entry and the field.
  const Case cases[] = {{2000000, 1000000}, {-5, 0}, {1000000, 1000000}, {0, 0}, {250, 250}};
  for (const Case& c : cases) {
    page.value = c.typed;
    page.StoreProgramSettings();
    EXPECT_EQ(entry.SlowCtrlMargin, c.stored) << c.typed;
    EXPECT_EQ(page.value, c.stored) << c.typed;
  }
  // switch1, switch2 and switch3 go to G00set, G01g64set and G01g61g08set in that order. switch2
  // is left alone here, so the 1 expected in G01g64set is its initial state.
  page.switch1 = 0;
  page.switch3 = 1;
  // Text 16810 is the second item of directionItems, index 1, and is stored as the key "1" rather
  // than as the shown text.
  page.directionText = Text(16810);
  page.programName = QStringLiteral("O7200");
  page.programText = QStringLiteral("M30\n");
  page.StoreProgramSettings();
  EXPECT_EQ(entry.G00set, 0);
  EXPECT_EQ(entry.G01g64set, 1);
  EXPECT_EQ(entry.G01g61g08set, 1);
  EXPECT_EQ(entry.TestDir, "1");
  EXPECT_EQ(record.TestPrgName, "O7200");
  EXPECT_EQ(record.TestProgramData, "M30\n");
  // A text no choice has is kept as it stands.
  page.directionText = QStringLiteral("sideways");
  page.StoreProgramSettings();
  EXPECT_EQ(entry.TestDir, "sideways");
}

TEST_F(TravelAllPages, DefaultsLoadAndTitle) {
  EXPECT_EQ(page.value, 10);
  EXPECT_EQ(page.directionItems, (QStringList{Text(16811), Text(16810)}));
  EXPECT_EQ(page.directionText, Text(16811));
  // Changing the entry does not reach the page by itself; the fields follow only once
  // LoadProgramSettings runs.
  entry.SlowCtrlMargin = 77;
  entry.G00set = 0;
  entry.G01g61g08set = 1;
  page.LoadProgramSettings();
  EXPECT_EQ(page.value, 77);
  EXPECT_EQ(page.switch1, 0);
  EXPECT_EQ(page.switch2, 1);
  EXPECT_EQ(page.switch3, 1);
  EXPECT_EQ(page.NameTitle(), Text(16520).replace("%s", "$1-X(DRV/MTR)"));
}

TEST_F(TravelAllPages, MakeCopiesValuesButNotTheKeyAndShowsTheProgram) {
  entry.TestDir = QStringLiteral("0");
  page.value = 2000000;
  page.switch2 = 0;
  // StoreProgramSettings would turn this choice into "1". Make leaves the entry's "0" in place, so
  // a new direction reaches the entry only through a store.
  page.directionText = Text(16810);
  page.OnBnClickedMakeProgram();
  EXPECT_EQ(core.calls, QStringList{"GetTravelAllPrg"});
  EXPECT_EQ(entry.SlowCtrlMargin, 1000000);
  EXPECT_EQ(entry.G01g64set, 0);
  EXPECT_EQ(entry.TestDir, "0");
  // The fake core puts its program into the first entry's record, and the page takes its text from
  // there after the call.
  EXPECT_EQ(page.programText, core.madeProgram);
}

TEST_F(TravelAllPages, WriteRefusesAnEmptyProgramAndReportsARefusedWrite) {
  page.programName = QStringLiteral("O7200");
  page.programText.clear();
  page.OnBnClickedWriteProgram();
  // The prompter logs each question as the string number, a bar and the flags.
  EXPECT_EQ(prompter.asked, QStringList{QStringLiteral("20632|%1").arg(kMbIconInformation)});
  EXPECT_TRUE(core.calls.isEmpty());

  prompter.asked.clear();
  page.programText = QStringLiteral("G91G01X1.F100\nM30\n");
  page.OnBnClickedWriteProgram();
  // The fake builds this line from the record's name and program, so the page must store its
  // fields into the record before it calls the core.
  EXPECT_EQ(core.calls, QStringList{"WriteProgram O7200 G91G01X1.F100\nM30\n"});
  EXPECT_TRUE(prompter.asked.isEmpty());

  // Any nonzero answer would do for the fake; the page reports it with text 20505 and the error
  // icon.
  core.writeAnswer = 9;
  page.OnBnClickedWriteProgram();
  EXPECT_EQ(prompter.asked, QStringList{QStringLiteral("20505|%1").arg(kMbIconError)});
}

TEST_F(TravelAllPages, WithoutAValidEntryTheButtonsDoNothing) {
  // These are the indexes just below and just above the single valid one.
  for (const int index : {-1, 1}) {
    page.Bind(&settings, index, QString());
    page.value = 5;
    page.OnBnClickedMakeProgram();
    page.OnBnClickedWriteProgram();
    page.StoreProgramSettings();
  }
  entry.MeasureData = nullptr;
  page.Bind(&settings, 0, QString());
  // The page still holds the 5 from the loop, because Bind does not reload the value from the
  // entry.
  page.OnBnClickedWriteProgram();
  EXPECT_TRUE(core.calls.isEmpty());
  EXPECT_TRUE(prompter.asked.isEmpty());
  // Only the last Write found its entry: it stores, then finds no record.
  EXPECT_EQ(entry.SlowCtrlMargin, 5);
}

TEST(TravelAllProgress, StagesShowTheirTextsAndTheAxisBar) {
  struct Case {
    _stAdjustProgressInfo progress;
    bool stageText;
    int barMax, barPos, axisText, axisNumber;
  };
  // The bar has ten steps per axis and stands at ten times the current axis, less five in stage 1.
  // With axis 2 of 3 the maximum is 30 and the position is 15 in stage 1 but 20 in stage 2. Stage
  // 1 also swaps the axis text for 16521, which carries no axis number.
  const Case cases[] = {
      {{25, 1, 3, 2, -1}, false, 30, 15, 16521, 0},
      {{40, 2, 3, 2, -1}, true, 30, 20, 16863, 2},
      {{100, 5, 2, 2, -1}, false, 20, 20, 16863, 2},
      {{15, 0, 1, 1, -1}, false, 10, 10, 16863, 1},
  };
  RecordingTravelCore core;
  for (const Case& c : cases) {
    const TravelProgressView view = TravelProgressViewOf(c.progress, &core);
    EXPECT_EQ(view.stageTextShown, c.stageText) << c.progress.Stage;
    EXPECT_EQ(view.percent, c.progress.Percent);
    EXPECT_EQ(view.axisBar.maximum, c.barMax) << c.progress.Stage;
    EXPECT_EQ(view.axisBar.position, c.barPos) << c.progress.Stage;
    EXPECT_EQ(view.axisText, c.axisText) << c.progress.Stage;
    EXPECT_EQ(view.axisNumber, c.axisNumber) << c.progress.Stage;
    EXPECT_EQ(view.ncStatus, QStringLiteral("S%1").arg(c.progress.Stage));
  }
  // The status text comes from the core, so without one the view is still built but marked as
  // having no status.
  EXPECT_FALSE(TravelProgressViewOf({10, 3, 1, 1, -1}, nullptr).hasStatus);
}

}  // namespace
