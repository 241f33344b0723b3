// The travel-all, torque and common result pages offscreen in the wizard:
// the travel-all walk (program page, value limit at Start, progress
// stages, result), the torque pages' defaults at every showing, the
// common result page's items, pictures, clicks, Esc and the selected
// row's colour. Each page saves its PNG under build/screenshots.

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "AdjustFakes.h"
#include "AdjustRecords.h"
#include "KYR2TorquePages.h"
#include "KYR2TravelAllAdjustingDlg.h"
#include "KYR2ViewLogicAdjustCommonResultConfirmDlg.h"
#include "KYR2ViewLogicAdjustWizardDlg.h"
#include "TravelFakes.h"
#include "TravelTorqueWizardPages.h"
#include "coreif/MeasureTypes.h"
#include "lang/language_resource.h"
#include "langtest/GuiTestApp.h"

LANGTEST_QT_APPLICATION();

namespace {

using namespace adjustfake;
using namespace adjustmng;

QString Text(int number) { return QString::fromStdString(lang::LoadString(static_cast<std::uint32_t>(number))); }
QString TextOf(QWidget* widget) {
  if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text();
  return {};
}

class TravelTorqueWizard : public ::testing::Test {
 protected:
  void Open(int firstPage) {
    nc = MakeNc({{"X", "Y"}});
    project.nc = &nc;
    model.SetNcSysInfo(&nc);
    model.SetProject(&project);
    model.SetProjectId(3);
    model.SetShowDialog(firstPage);
    dialog.SetModel(&model, {&core, &shell, &prompter, &launcher, nullptr, nullptr});
    pages = dialog.TravelPages();
    pages->SetCore(&travelCore);
    dialog.OnInitDialog();
    dialog.show();
    QCoreApplication::processEvents();
  }
  // Ticks the first axis only and presses Next.
  void NextWithFirstAxis() {
    CAxisSelectModel* axes = model.CurrentAxisPage();
    ASSERT_NE(axes, nullptr);
    axes->OnBnClickedAll(false);
    axes->SetChecked(0, 0, true);
    dialog.Refresh(model.Frame());
    ASSERT_TRUE(dialog.Press(WizardButton::Next));
  }
  void Press(WizardButton button) { ASSERT_TRUE(dialog.Press(button)); }

  FakeCore core;
  FakeShell shell;
  FakePrompter prompter;
  FakeLauncher launcher;
  FakeProject project;
  RecordingTravelCore travelCore;
  _stNcSysInfo nc;
  CKYR2ViewLogicAdjustWizardDlg dialog;
  CAdjustWizardModel model;
  CTravelTorqueWizardPages* pages = nullptr;
};

TEST_F(TravelTorqueWizard, TravelAllPages) {
  Open(410);
  NextWithFirstAxis();
  ASSERT_EQ(model.Step(), 420);
  CKYR2TravelAllAdjustingDlg* page = pages->TravelPage();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(page->isVisible());
  CKYR2TravelAllAdjustCreatPRGDlg& program = page->m_dlgCreatePrg;
  EXPECT_TRUE(program.isVisible());
  EXPECT_FALSE(page->GetDlgItem(13037)->isVisible());
  EXPECT_EQ(TextOf(program.GetDlgItem(13045)), Text(16520).replace("%s", model.AxisLabel()));
  EXPECT_EQ(TextOf(program.GetDlgItem(13040)), "10");
  // The program the core interface gives for the entry.
  EXPECT_EQ(static_cast<QPlainTextEdit*>(program.GetDlgItem(13043))->toPlainText(), travelCore.madeProgram);
  EXPECT_EQ(program.GetDlgItem(13041)->toolTip(), Text(16526));
  langtest::SaveScreenshot(dialog, "adjust_travel_420");
  // Enter and Esc leave the page where it is.
  QTest::keyClick(static_cast<QLineEdit*>(program.GetDlgItem(13040)), Qt::Key_Return);
  QTest::keyClick(page, Qt::Key_Escape);
  EXPECT_TRUE(page->isVisible());
  EXPECT_TRUE(program.isVisible());
  prompter.asked.clear();

  // Write with an empty program: 20632 and nothing goes to the NC.
  static_cast<QPlainTextEdit*>(program.GetDlgItem(13043))->clear();
  static_cast<QLineEdit*>(program.GetDlgItem(13048))->setText("O7300");
  static_cast<QPushButton*>(program.GetDlgItem(13049))->click();
  EXPECT_EQ(prompter.Numbers(), QStringList{"20632"});
  EXPECT_EQ(travelCore.calls, QStringList{"GetTravelAllPrg"});

  // Start stores the page into the entry, the value limited.
  static_cast<QLineEdit*>(program.GetDlgItem(13040))->setText("2000000");
  static_cast<QComboBox*>(program.GetDlgItem(13047))->setCurrentIndex(1);
  Press(WizardButton::StartStop);
  ASSERT_EQ(model.Step(), 430);
  const _stALLTAxisInfo* entry = model.TravelSettings()->AxisList[0];
  EXPECT_EQ(entry->SlowCtrlMargin, 1000000);
  EXPECT_EQ(entry->TestDir, "1");
  EXPECT_EQ(entry->MeasureData->TestPrgName, "O7300");
  EXPECT_FALSE(program.isVisible());
  EXPECT_EQ(TextOf(page->GetDlgItem(13038)), Text(16520).replace("%s", model.AxisLabel()));

  // Stage 2 shows 16548; any other stage hides it. Stage 1 puts the axis
  // bar half a step below the axis.
  auto* stageText = page->GetDlgItem(13031);
  _stAdjustProgressInfo progress{40, 2, 2, 1, -1};
  EXPECT_EQ(platform::Send(page->GetWindowId(), WM_TRAVEL_PROGRESS, 0, reinterpret_cast<std::intptr_t>(&progress)), 1);
  EXPECT_TRUE(stageText->isVisible());
  EXPECT_EQ(TextOf(stageText), Text(16548));
  EXPECT_EQ(page->ProgressBar()->value(), 40);
  EXPECT_EQ(TextOf(page->GetDlgItem(13036)), "S2");
  EXPECT_EQ(TextOf(page->GetDlgItem(13034)), Text(16863).replace("%d", "1"));
  langtest::SaveScreenshot(dialog, "adjust_travel_430");
  for (const int stage : {0, 1, 3, 5}) {
    progress = {60, stage, 2, 2, -1};
    page->OnTravelProgress(&progress);
    EXPECT_FALSE(stageText->isVisible()) << stage;
  }
  progress = {25, 1, 2, 2, -1};
  page->OnTravelProgress(&progress);
  EXPECT_EQ(page->AxisProgressBar()->maximum(), 20);
  EXPECT_EQ(page->AxisProgressBar()->value(), 15);
  EXPECT_EQ(TextOf(page->GetDlgItem(13034)), Text(16521));

  // The stop ends the run without a worker: the result page of 440.
  Press(WizardButton::StartStop);
  ASSERT_EQ(model.Step(), 440);
  CKYR2ViewLogicAdjustCommonResultConfirmDlg* result = pages->CommonResultPage(440);
  ASSERT_NE(result, nullptr);
  ASSERT_TRUE(result->isVisible());
  EXPECT_EQ(result->List()->topLevelItemCount(), 2);
  EXPECT_EQ(TextOf(result->GetDlgItem(13050)), Text(16520).replace("%s", model.AxisLabel()));
  langtest::SaveScreenshot(dialog, "adjust_travel_440");

  // Redo comes back to the program page of the same axis.
  Press(WizardButton::Redo);
  ASSERT_EQ(model.Step(), 420);
  EXPECT_TRUE(program.isVisible());
  EXPECT_EQ(TextOf(program.GetDlgItem(13040)), "1000000");

  // Esc on the result page finishes the wizard, asking once.
  Press(WizardButton::StartStop);
  Press(WizardButton::StartStop);
  ASSERT_EQ(model.Step(), 440);
  prompter.asked.clear();
  prompter.answers = {kIdYes, kIdYes};
  QTest::keyClick(result->List(), Qt::Key_Escape);
  EXPECT_EQ(prompter.Numbers(), QStringList{"20633"});
  EXPECT_TRUE(model.Ended());
}

TEST_F(TravelTorqueWizard, TorquePages) {
  Open(710);
  Press(WizardButton::Next);
  ASSERT_EQ(model.Step(), 720);
  CKYR2TorqueAdjustCreatPRGDlg* program = pages->TorqueProgramPage();
  ASSERT_NE(program, nullptr);
  ASSERT_TRUE(program->isVisible());
  const std::pair<unsigned int, const char*> programDefaults[] = {
      {13444, "1000"}, {13446, "100"}, {13447, "KYROLITH TEST PROGRAM"}, {13450, ""}};
  for (const auto& [id, text] : programDefaults) EXPECT_EQ(TextOf(program->GetDlgItem(id)), text) << id;
  auto* combo = static_cast<QComboBox*>(program->GetDlgItem(13449));
  ASSERT_EQ(combo->count(), 2);
  EXPECT_EQ(combo->itemText(0), Text(16811));
  EXPECT_EQ(combo->itemText(1), Text(16810));
  EXPECT_EQ(combo->currentIndex(), 0);
  static_cast<QPushButton*>(program->GetDlgItem(13451))->click();  // does nothing
  EXPECT_EQ(model.Step(), 720);
  langtest::SaveScreenshot(dialog, "adjust_torque_720");

  // A second showing resets every edit.
  for (const auto& [id, text] : programDefaults) static_cast<QLineEdit*>(program->GetDlgItem(id))->setText("edited");
  Press(WizardButton::Back);
  Press(WizardButton::Next);
  for (const auto& [id, text] : programDefaults) EXPECT_EQ(TextOf(program->GetDlgItem(id)), text) << id;

  Press(WizardButton::StartStop);
  ASSERT_EQ(model.Step(), 730);
  ASSERT_NE(pages->TorqueRunPage(), nullptr);
  EXPECT_NE(pages->TorqueRunPage(), pages->TravelPage());
  EXPECT_TRUE(pages->TorqueRunPage()->isVisible());
  EXPECT_FALSE(pages->TorqueRunPage()->m_dlgCreatePrg.isVisible());
  langtest::SaveScreenshot(dialog, "adjust_torque_730");

  Press(WizardButton::StartStop);
  ASSERT_EQ(model.Step(), 740);
  CKYR2TorqueConfirmDlg* confirm = pages->TorqueConfirmPage();
  ASSERT_TRUE(confirm && confirm->isVisible());
  const std::pair<unsigned int, const char*> confirmDefaults[] = {
      {13438, "10"}, {13440, "-30"}, {13441, "-10"}, {13442, "0"}};
  for (const auto& [id, text] : confirmDefaults) EXPECT_EQ(TextOf(confirm->GetDlgItem(id)), text) << id;
  langtest::SaveScreenshot(dialog, "adjust_torque_740");
  for (const auto& [id, text] : confirmDefaults) static_cast<QLineEdit*>(confirm->GetDlgItem(id))->setText("7");
  Press(WizardButton::Redo);
  ASSERT_EQ(model.Step(), 720);
  Press(WizardButton::StartStop);
  Press(WizardButton::StartStop);
  ASSERT_EQ(model.Step(), 740);
  for (const auto& [id, text] : confirmDefaults) EXPECT_EQ(TextOf(confirm->GetDlgItem(id)), text) << id;
}

TEST_F(TravelTorqueWizard, CommonResultPage) {
  // The first cutting-page kind ends on the page in mode 340.
  Open(510);
  Press(WizardButton::Next);
  Press(WizardButton::StartStop);
  Press(WizardButton::StartStop);
  ASSERT_EQ(model.Step(), 540);
  CKYR2ViewLogicAdjustCommonResultConfirmDlg* page = pages->CommonResultPage(540);
  ASSERT_TRUE(page && page->isVisible());
  QTreeWidget* list = page->List();
  ASSERT_EQ(list->topLevelItemCount(), 5);
  EXPECT_EQ(list->topLevelItem(4)->text(0), Text(16528));
  EXPECT_EQ(list->header()->sectionSize(0), 403);
  EXPECT_EQ(TextOf(page->GetDlgItem(13050)), Text(16538).replace(Text(16538).indexOf("%s"), 2, "33").replace("%s", "100"));
  EXPECT_EQ(model.Frame().hint, 16508);

  // Each click shows its item; the wizard's hint follows the item.
  QWidget* picture = page->GetDlgItem(13052);
  QWidget* text = page->GetDlgItem(13053);
  const int textLeft = text->x();
  const int textRight = text->geometry().right();
  const int pictures[] = {13001, 13002, 13003, 13004};
  const int hints[] = {16508, 16509, 16510, 16511};
  for (int item = 0; item < 5; ++item) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(item)).center());
    EXPECT_EQ(page->Model().selectedItem, item);
    EXPECT_EQ(TextOf(text), Text(16532 + item));
    if (item < 4) {
      EXPECT_TRUE(picture->isVisible()) << item;
      EXPECT_EQ(page->Model().picture, pictures[item]);
      EXPECT_EQ(text->x(), textLeft);
      EXPECT_EQ(model.Frame().hint, hints[item]);
    } else {
      EXPECT_FALSE(picture->isVisible());
      EXPECT_EQ(text->x(), 3);
      EXPECT_EQ(text->geometry().right(), textRight);
    }
  }
  // A right click keeps the selection where it is.
  QTest::mouseClick(list->viewport(), Qt::RightButton, {}, QPoint(5, list->viewport()->height() - 2));
  EXPECT_EQ(page->FirstSelectedItem(), 4);

  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(1)).center());
  QCoreApplication::processEvents();
  const QImage shot = langtest::SaveScreenshot(dialog, "adjust_result_540");
  // The selected row's background away from its text: RGB(49, 106, 197);
  // the row below it white.
  const QRect selected = list->visualItemRect(list->topLevelItem(1));
  const QPoint inside = list->viewport()->mapTo(&dialog, QPoint(selected.left() + 380, selected.center().y()));
  EXPECT_EQ(QColor(shot.pixel(inside)), QColor(49, 106, 197));
  const QRect other = list->visualItemRect(list->topLevelItem(2));
  EXPECT_EQ(QColor(shot.pixel(list->viewport()->mapTo(&dialog, QPoint(other.left() + 380, other.center().y())))),
            QColor(255, 255, 255));
}

// Esc on the page reaches the wizard as 0x507 with the mode.
TEST(CommonResultPageEscape, ReachesTheWizardWithTheMode) {
  CBaseDialog context;  // its window id stands for the wizard's
  const platform::WindowId wizard = context.GetWindowId();
  QList<std::pair<std::uint32_t, std::uintptr_t>> seen;
  platform::RegisterReceiver(wizard, &context, [&seen](platform::Message& m) -> std::intptr_t {
    seen.append({m.number, m.wParam});
    return 1;
  });
  CKYR2ViewLogicAdjustCommonResultConfirmDlg page;
  page.resize(480, 320);
  page.Create();
  page.SetWizardWindow(wizard);
  page.show();
  page.ShowResultItems(0, 440);
  QTest::keyClick(page.List(), Qt::Key_Escape);
  page.ShowDefaultResultItems();
  QTest::keyClick(page.List(), Qt::Key_Escape);
  // Mode 340 from a cutting entry needs its title texts.
  _stG01Setting none;
  page.m_pG01Setting = &none;
  page.ShowResultItems(0, 340);
  EXPECT_EQ(page.Model().mode, 340);
  EXPECT_EQ(seen, (QList<std::pair<std::uint32_t, std::uintptr_t>>{{0x507, 440}, {0x507, 340}}));
  EXPECT_TRUE(page.isVisible());
  platform::UnregisterReceiver(wizard);
}

}  // namespace
