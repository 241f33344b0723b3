// The sampling setting and watched-parameter dialogs offscreen: the rows,
// the mode switch, OK and the watch dialog's report, the list's red cells;
// saved as sampling_settings.png, sampling_settings_high.png and
// watch_data.png.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include "AdjustFakes.h"
#include "KYR2ListCtrl.h"
#include "KYR2MaskedEdit.h"
#include "KYR2ViewLogicMeasureSettingDlg.h"
#include "KYR2ViewLogicMeasureWatchDataDlg.h"
#include "SamplingFakes.h"
#include "SamplingMessages.h"
#include "langtest/GuiTestApp.h"

LANGTEST_QT_APPLICATION();

namespace {

using samplingfake::Channel;
using samplingfake::Text;

// Kind 10, used here for the spindle, passes -1 as the third argument of WatchEntry; other kinds
// pass 0.
_stWatchOutData Watch(int system, const QString& name, int kind, const QStringList& read) {
  return samplingfake::WatchEntry(system, name, kind == 10 ? -1 : 0, kind, read);
}

// Each test builds its dialogs as local objects on top of these members, so the dialogs are gone
// before the record, the NC data and the fakes they use. The widgets are reached by control number
// and driven as a user would, and the results are read from the record, the core's counters and
// the widgets.
class SamplingDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    nc = adjustfake::MakeNc({{"X", "Y", "Z"}, {"X", "C"}});
    _stAxisBasicInfo spindle;
    spindle.szAxisName = QStringLiteral("S1");
    nc.MainAxisList.append(spindle);
    nc.MainAxisNum = 1;
    record.InSamplingCycle = 1;
    // Index 8 is the entry 1.0 of the interval list for cycle 1, which the tests look for in the
    // combo.
    record.MCPInterval = 8;
    datamng::HighCycleSamplingFlag(record) = 1;
    record.ChannelSettings = {Channel(1, "X", 13486), Channel(1, "Y", 13488), Channel(2, "X", 13511),
                              Channel(-1, "M100", 16216), Channel(-1, "S1", 13500)};
    record.ChannelSettings[2].MONType = "9";
    record.ChannelSettings[2].MONRate = "1";
    record.WatchList = {Watch(1, "X", 12, {"9", "1", "50", "2"}), Watch(1, "Y", 12, {"9", "1", "50", "2"}),
                        Watch(2, "X", 12, {"9", "1", "50", "2"}), Watch(-1, "S1", 10, {"1", "1", "2", "2"})};
    // The third entry was read as 9 and is to be written as 60, which gives the list one differing
    // cell before anything is edited.
    record.WatchList[2].WatchValues2.UICreateVersion = "60";  // to be written differs from the NC
  }
  // The pointers go in before OnInitDialog, which fills the widgets from them. A failed ASSERT
  // here leaves just this function, and the calling test goes on. Processing the events after show
  // lets the window settle before widgets are checked or saved as a picture.
  void Open(CKYR2ViewLogicMeasureSettingDlg& dialog) {
    dialog.Model().m_pMeasureData = &record;
    dialog.Model().m_pNcSysInfo = &nc;
    dialog.Model().m_pNode = &node;
    ASSERT_TRUE(dialog.OnInitDialog());
    dialog.show();
    QCoreApplication::processEvents();
  }
  template <typename W>
  static W* Item(CBaseDialog& dialog, unsigned int id) {
    // The cast is not checked at run time, so the type asked for must be the one the control
    // number really has.
    return static_cast<W*>(dialog.GetDlgItem(id));
  }

  _stNcSysInfo nc;
  _stMeasurementCommonData record;
  samplingfake::FakeCore core;
  samplingfake::FakeNode node;
  samplingfake::FakePrompter prompter;
};

TEST_F(SamplingDialogs, SettingsShowTheRowsAndWriteOnOk) {
  CKYR2ViewLogicMeasureSettingDlg dialog(core, prompter);
  Open(dialog);
  EXPECT_EQ(core.maxCalls, 1);
  // Counting rows from 0, the axis combo of row n is 13388 + 2n, its signal combo 13387 + 2n and
  // its check box 13378 + n. Row 5, for example, has 13398, 13397 and 13383.
  EXPECT_EQ(Item<QComboBox>(dialog, 13388)->currentText(), QStringLiteral("$1-X"));
  EXPECT_EQ(Item<QComboBox>(dialog, 13387)->currentText(), Text(13486));
  EXPECT_EQ(Item<QComboBox>(dialog, 13391)->currentText(), Text(13511) + "(No.9:1)");
  // Row 3 holds the device M100, so its signal combo gives way to the masked edit. The mask has
  // seven places, hence the trim when the shorter name is read back.
  EXPECT_TRUE(Item<QComboBox>(dialog, 13393)->isHidden());
  auto* device = Item<CKYR2MaskedEdit>(dialog, 13373);
  EXPECT_FALSE(device->isHidden());
  EXPECT_EQ(device->GetInputData().trimmed(), QStringLiteral("M100"));
  EXPECT_EQ(device->GetMask(), QStringLiteral("UUUUUUU"));
  EXPECT_EQ(Item<QComboBox>(dialog, 13402)->currentText(), QStringLiteral("1.0"));
  EXPECT_EQ(Item<QLabel>(dialog, 13405)->text(), QStringLiteral("4321"));
  EXPECT_FALSE(Item<QWidget>(dialog, 13413)->isEnabled());
  EXPECT_TRUE(Item<QPushButton>(dialog, 13369)->isEnabled());
  EXPECT_FALSE(Item<QComboBox>(dialog, 13399)->isEnabled());  // row 7 unchecked
  EXPECT_EQ(Item<QLabel>(dialog, 13404)->text(), Text(16611));
  langtest::SaveScreenshot(dialog, "sampling_settings");

  // A sixth row by the widgets: check, choose an axis and a signal.
  Item<QCheckBox>(dialog, 13383)->click();
  Item<QComboBox>(dialog, 13398)->setCurrentText(QStringLiteral("$2-C"));
  Item<QComboBox>(dialog, 13397)->setCurrentIndex(2);
  // One query came from opening, and the check, the axis and the signal each add one: 1 + 3 = 4.
  EXPECT_EQ(core.maxCalls, 4);
  // Control 1 is the OK button and control 2, used further down, is Cancel.
  Item<QPushButton>(dialog, 1)->click();
  EXPECT_EQ(core.writeCalls, 1);
  EXPECT_EQ(dialog.result(), IDOK);
  ASSERT_EQ(record.ChannelSettings.size(), 8);
  EXPECT_EQ(record.ChannelSettings[5].AxisName, QStringLiteral("C"));
  EXPECT_EQ(record.ChannelSettings[5].CuverType, 13488);
  EXPECT_EQ(record.ChannelSettings[3].AxisName, QStringLiteral("M100"));
  // The five rows from the record take the numbers 0 to 4, so the added row gets 5. Signal index 2
  // gave it 13488.
  EXPECT_EQ(record.ChannelSettings[5].NCChannelNo, 5);
}

TEST_F(SamplingDialogs, HighCycleModeHidesTheDevicesAndTheInterval) {
  CKYR2ViewLogicMeasureSettingDlg dialog(core, prompter);
  Open(dialog);
  Item<QRadioButton>(dialog, 13409)->click();
  EXPECT_FALSE(Item<QComboBox>(dialog, 13402)->isEnabled());
  EXPECT_EQ(Item<QComboBox>(dialog, 13402)->currentText(), QStringLiteral("0.2"));
  // Six entries are the five axes of both systems and the spindle; the device entries are missing
  // in this mode.
  EXPECT_EQ(Item<QComboBox>(dialog, 13388)->count(), 6);
  EXPECT_EQ(Item<QComboBox>(dialog, 13387)->count(), 14);
  // High-cycle rows start unchecked although row 0 is checked in normal mode, so this click turns
  // the row on.
  Item<QCheckBox>(dialog, 13378)->click();
  Item<QComboBox>(dialog, 13388)->setCurrentText(QStringLiteral("$1-Z"));
  Item<QComboBox>(dialog, 13387)->setCurrentIndex(7);
  langtest::SaveScreenshot(dialog, "sampling_settings_high");
  Item<QRadioButton>(dialog, 13411)->click();
  EXPECT_EQ(Item<QComboBox>(dialog, 13402)->currentText(), QStringLiteral("1.0"));
  // The $1-Z chosen in high-cycle mode must not leak into the normal rows, and the interval
  // returns to its own entry as well.
  EXPECT_EQ(Item<QComboBox>(dialog, 13388)->currentText(), QStringLiteral("$1-X"));
  Item<QPushButton>(dialog, 2)->click();
  EXPECT_EQ(dialog.result(), IDCANCEL);
  EXPECT_EQ(record.ChannelSettings.size(), 5);
}

TEST_F(SamplingDialogs, WatchDataShowsRedCellsAndReportsItsChange) {
  CKYR2ViewLogicMeasureSettingDlg settings(core, prompter);
  Open(settings);
  // The watch dialog knows the settings dialog by its window number, and its report goes there.
  // Both dialogs work on the same record, so the settings can read the new values once told of the
  // change.
  CKYR2ViewLogicMeasureWatchDataDlg watch(settings.GetWindowId());
  watch.Model().m_pMeasureData = &record;
  ASSERT_TRUE(watch.OnInitDialog());
  watch.show();
  QCoreApplication::processEvents();
  CKYR2ListCtrl* list = watch.List();
  ASSERT_NE(list, nullptr);
  // Column 0 holds the row names, so watch entry n stands in column n + 1: the third entry, $2-X,
  // is column 3.
  EXPECT_EQ(list->GetHeaderText(3), QStringLiteral("$2-X"));
  EXPECT_EQ(list->GetHeaderText(4), QStringLiteral("S1"));
  EXPECT_EQ(list->ColumnWidth(0), 190);
  EXPECT_EQ(list->GetItemText(0, 3), QStringLiteral("60"));
  // A cell is coloured as changed when the value to be written differs from the one read, here 60
  // against 9.
  EXPECT_EQ(list->Model().GetTextColor(0, 3), adjustmng::kWatchChangedColour);
  EXPECT_EQ(list->Model().GetTextColor(2, 1), adjustmng::kWatchPlainColour);
  EXPECT_FALSE(Item<QRadioButton>(watch, 13418)->isHidden());
  EXPECT_TRUE(Item<QLabel>(watch, 13414)->text().startsWith("-1:" + Text(16635)));
  langtest::SaveScreenshot(watch, "watch_data");

  // An edit through the list's commit, then a scale cell selected.
  QString typed = QStringLiteral("+7");
  // The cell is packed into one number with the row in the upper 16 bits and the column in the
  // lower: row 1, column 2, which is the second entry, Y.
  list->OnSetContent((1u << 16) + 2u, typed);
  EXPECT_EQ(list->Model().GetTextColor(1, 2), adjustmng::kWatchChangedColour);
  // The choices and the explanation follow the selected cell. Row 1 has neither, so the radio
  // button hides and the text shown at opening is cleared.
  list->SetCurSel(1, 2);
  EXPECT_TRUE(Item<QRadioButton>(watch, 13418)->isHidden());
  EXPECT_TRUE(Item<QLabel>(watch, 13414)->text().isEmpty());
  Item<QPushButton>(watch, 13416)->click();
  // The plus sign typed in the list is dropped on the way to the record.
  EXPECT_EQ(record.WatchList[1].WatchValues2.UIChangeVersion, QStringLiteral("7"));
  EXPECT_EQ(settings.Model().m_bWatchParams, 1);
  // The settings showed 9:1 when they opened. The report makes them use the value to be written,
  // so the same signal now reads 60:1.
  EXPECT_EQ(Item<QComboBox>(settings, 13391)->itemText(25), Text(13511) + "(No.60:1)");
}

}  // namespace
