// The two import dialogs offscreen: the wizard's controls and preview
// (names, check boxes, scrolled), its import into a node, the NC sampling
// dialog's fixed settings and its Cancel; each saves a picture.

#include "KYR2ViewLogicDataImportDlg.h"

#include "GridTypes.h"
#include "KYR2GridCtrl.h"
#include "KYR2ViewDataMng.h"
#include "NodeFixtures.h"
#include "ProjectFixtures.h"
#include "langtest/GuiTestApp.h"

#include <platform/registry.h>

#include <QCheckBox>
#include <QFileInfo>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

LANGTEST_QT_APPLICATION();

namespace {

// Finds a control by its dialog id. The cast gives null when the control is not a T, and most
// callers use the result unchecked, so the id and the type must match the dialog.
template <typename T>
T* Item(CBaseDialog& d, unsigned id) {
  return qobject_cast<T*>(d.GetDlgItem(id));
}

// A names line, a units line and 40 data lines, 42 in all, with six fields each. The fields are
// split by semicolons because positions and temperatures have a decimal comma: for i = 3 the line
// is "3;3,25;300;3;21,5;1".
std::string WideFile() {
  std::string text = "time;position;speed;torque;temperature;mode\nms;mm;mm/min;%;degC;-\n";
  for (int i = 0; i < 40; ++i) {
    text += std::to_string(i) + ";" + std::to_string(i) + ",25;" + std::to_string(100 * i) + ";" + std::to_string(i % 7) +
            ";21,5;1\n";
  }
  return text;
}

class DataImportDialog : public testing::Test {
 protected:
  // Must stay the first member: registry_ is built from its path, and members are destroyed in
  // reverse order, so the directory outlives what refers to it.
  kyrtest::TempDir dir_;
  kyrtest::ScopedEnv registry_{"KYR_REGISTRY_DIR", dir_.path().string()};
  QString Write(const char* name, const std::string& text) {
    kyrtest::WriteText(dir_ / name, text);
    return QString::fromStdString((dir_ / name).string());
  }
  // The wizard on WideFile() for a fresh time node, shown.
  std::unique_ptr<CKYR2ViewLogicDataImportWizardDlg> ShownWizard(const char* name) {
    // The dialog gets a bare pointer, so the fixture owns the node and keeps it until after the
    // test body has destroyed the wizard. A second call would replace the node under an earlier
    // dialog.
    node_ = nodeFile_.MakeNode(106);
    int loaded = 0;
    auto dialog = std::make_unique<CKYR2ViewLogicDataImportWizardDlg>(node_.get(), nullptr, Write(name, WideFile()), loaded);
    // The constructor reports through loaded. Null goes back to the caller because a fatal
    // assertion cannot be used in a function that returns a value; each test asserts on the
    // pointer instead.
    if (loaded != 1) return nullptr;
    dialog->Create();
    dialog->show();
    return dialog;
  }
  nodetest::NodeFile nodeFile_;
  std::unique_ptr<nodetest::TestNode> node_;
};

TEST_F(DataImportDialog, WizardShowsTheFileAndImportsTheCheckedColumns) {
  // The user's separators and the row numbers are written before the dialog is built, since the
  // checks below expect its controls to start from them.
  platform::WriteRegistryString(platform::HKEY_CURRENT_USER, "Control Panel\\International", "sList", ";");
  platform::WriteRegistryString(platform::HKEY_CURRENT_USER, "Control Panel\\International", "sDecimal", ",");
  platform::WriteRegistryString(platform::HKEY_CURRENT_USER, dataimport::kImportRegKey, "NAME_ROWNO", "1");
  platform::WriteRegistryString(platform::HKEY_CURRENT_USER, dataimport::kImportRegKey, "UNIT_ROWNO", "2");
  platform::WriteRegistryString(platform::HKEY_CURRENT_USER, dataimport::kImportRegKey, "DATA_ROWNO", "3");
  nodetest::NodeFile file;
  auto node = file.MakeNode(106);
  int loaded = 0;
  CKYR2ViewLogicDataImportWizardDlg dialog(node.get(), nullptr, Write("wide.csv", WideFile()), loaded);
  ASSERT_EQ(loaded, 1);
  dialog.Create();
  dialog.resize(760, 440);
  dialog.show();
  EXPECT_TRUE(Item<QCheckBox>(dialog, CDataImportDlgBase::kSemicolon)->isChecked());  // the list separator of a .csv
  EXPECT_FALSE(Item<QCheckBox>(dialog, CDataImportDlgBase::kComma)->isChecked());
  EXPECT_EQ(Item<QLineEdit>(dialog, CDataImportDlgBase::kNameRow)->text(), "1");
  EXPECT_EQ(Item<QLineEdit>(dialog, CDataImportDlgBase::kFrequency)->text(), "1000");
  EXPECT_EQ(Item<QLineEdit>(dialog, CDataImportDlgBase::kPeriod)->text(), "1");
  EXPECT_FALSE(Item<QLineEdit>(dialog, CDataImportDlgBase::kRadius)->isVisible());
  CKYR2GridCtrl* grid = dialog.Grid();
  ASSERT_NE(grid, nullptr);
  // Six file columns and the "No." column in front of them.
  EXPECT_EQ(grid->GetColumnCount(), 7);
  EXPECT_EQ(grid->GetItemText(0, 0), "No.");
  EXPECT_EQ(grid->GetItemText(0, 1), "Data1");
  // The file starts at grid row 2, below the titles in row 0 and the check boxes in row 1. Its
  // units line is therefore row 3, and column 2 there is the unit of "position".
  EXPECT_EQ(grid->GetItemText(2, 1), "time");
  EXPECT_EQ(grid->GetItemText(3, 2), "mm");
  EXPECT_EQ(grid->GetCellCheckBox(1, 6), kCheckBoxChecked);
  EXPECT_TRUE(Item<QCheckBox>(dialog, CDataImportDlgBase::kSelectAll)->isChecked());

  // Typing a frequency sets the period, and a period the frequency.
  Item<QLineEdit>(dialog, CDataImportDlgBase::kFrequency)->setText("2000");
  dialog.OnEditChanged(CDataImportDlgBase::kFrequency);
  EXPECT_EQ(Item<QLineEdit>(dialog, CDataImportDlgBase::kPeriod)->text(), "0.5");

  // Column 6 unchecked, then scrolled down by five lines.
  grid->SetCellCheckBox(1, 6, kCheckBoxUnchecked);
  // The state is set in the grid without a click, so the dialog is told by message; it then clears
  // select-all because one column is off.
  platform::Send(dialog.GetWindowId(), WM_GRID_CHECK_CHANGED, 0, 0);
  EXPECT_FALSE(Item<QCheckBox>(dialog, CDataImportDlgBase::kSelectAll)->isChecked());
  platform::Send(dialog.GetWindowId(), WM_GRID_CHECK_CHANGED, 1, 5 * 18);
  EXPECT_EQ(dialog.GetTopLine(), 5);
  EXPECT_EQ(grid->GetItemText(2, 0), "6");
  EXPECT_EQ(grid->GetItemText(2, 2), "3,25");
  // A node takes 32 channels; this one has none yet and five columns are checked, so 32 - 5 = 27
  // are left.
  EXPECT_EQ(Item<QLabel>(dialog, CDataImportDlgBase::kBudget)->text(), "27 more channels can be imported.");
  langtest::SaveScreenshot(dialog, "data_import_wizard");

  // Runs the import in the calling thread, so it has finished when OnBnClickedOk() returns and the
  // node can be examined at once.
  dialog.runWorker = [](const std::function<void()>& work) { work(); };
  dialog.OnBnClickedOk();
  ASSERT_EQ(node->GetImportCount(nullptr), 1);
  const _stCompareNodeData* set = node->GetImportData(0, nullptr);
  // Six columns less the unchecked "mode".
  ASSERT_EQ(set->ChannelSettings.size(), 5);
  EXPECT_EQ(set->ChannelSettings[1].AxisName, "position[IN1]");
  EXPECT_DOUBLE_EQ(set->SamplingPeriod, 0.5);
  // The header holds the node type, 40 data lines, 5 columns and the period. The first 80
  // characters cover the header, names and units and reach three characters into the first data
  // line.
  EXPECT_EQ(std::string(set->SampledData).substr(0, 80),
            std::string("106,40,5,0.5,1,1\n\ntime,position,speed,torque,temperature\nms,mm,mm/min,%,degC\n0,0.25,0,0,21.5\n")
                .substr(0, 80));
}

TEST_F(DataImportDialog, TabGoesThroughTheGridsFirstCheckBoxAndTheButtons) {
  auto wizard = ShownWizard("keys.csv");
  ASSERT_NE(wizard, nullptr);
  CKYR2ViewLogicDataImportWizardDlg& dialog = *wizard;
  auto* selectAll = Item<QCheckBox>(dialog, CDataImportDlgBase::kSelectAll);
  auto* ok = Item<QPushButton>(dialog, CDataImportDlgBase::kOk);
  auto* close = Item<QPushButton>(dialog, CDataImportDlgBase::kClose);
  auto* comma = Item<QCheckBox>(dialog, CDataImportDlgBase::kComma);
  CKYR2GridCtrl* grid = dialog.Grid();
  ASSERT_NE(grid, nullptr);
  // A key sent to the select-all box reaches the dialog's filter first.
  QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
  QCoreApplication::sendEvent(selectAll, &tab);
  EXPECT_EQ(grid->GetFocusCell().row, 1);  // the last fixed row
  EXPECT_EQ(grid->GetFocusCell().col, 1);  // the first data column
  // Going back from select-all is no move of WizardTabMove(), so the key is left to the normal
  // focus handling.
  EXPECT_FALSE(dialog.OnKey(selectAll, Qt::Key_Backtab, Qt::ShiftModifier));
  EXPECT_TRUE(dialog.OnKey(grid, Qt::Key_Tab, Qt::NoModifier));
  // On the comma box the arrows that lead backward, Up and Left, are swallowed, while Right passes
  // through.
  EXPECT_TRUE(dialog.OnKey(comma, Qt::Key_Up, Qt::NoModifier));
  EXPECT_TRUE(dialog.OnKey(comma, Qt::Key_Left, Qt::NoModifier));
  EXPECT_FALSE(dialog.OnKey(comma, Qt::Key_Right, Qt::NoModifier));
  EXPECT_TRUE(ok->isDefault());
  // Going back from the comma box leads to Close and also makes it the default button, which takes
  // that role away from OK.
  EXPECT_TRUE(dialog.OnKey(comma, Qt::Key_Backtab, Qt::ShiftModifier));
  EXPECT_TRUE(close->isDefault());
  EXPECT_FALSE(ok->isDefault());
  // A line edit has no place in the wizard's own Tab order, so its Tab is not handled.
  EXPECT_FALSE(dialog.OnKey(Item<QLineEdit>(dialog, CDataImportDlgBase::kNameRow), Qt::Key_Tab, Qt::NoModifier));
}

TEST_F(DataImportDialog, EditsKeepValidTextsAndFollowEachOther) {
  auto wizard = ShownWizard("edits.csv");
  ASSERT_NE(wizard, nullptr);
  CKYR2ViewLogicDataImportWizardDlg& dialog = *wizard;
  auto* frequency = Item<QLineEdit>(dialog, CDataImportDlgBase::kFrequency);
  auto* period = Item<QLineEdit>(dialog, CDataImportDlgBase::kPeriod);
  auto* dataRow = Item<QLineEdit>(dialog, CDataImportDlgBase::kDataRow);
  ASSERT_EQ(frequency->text(), "1000");
  frequency->setText("2000");  // a kept change computes the period
  EXPECT_EQ(period->text(), "0.5");
  frequency->setText("2000x");  // no number: the change is undone
  EXPECT_EQ(frequency->text(), "2000");
  frequency->setText("");
  // The event is sent by hand, so the leave handling runs without the focus really moving. The
  // same object serves for each field below.
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  // Empty on leaving: the valid text of the last leave (here the first one)
  // comes back, and its period.
  QCoreApplication::sendEvent(frequency, &out);
  // Not "2000": that text was valid while typing, but the field was never left with it.
  EXPECT_EQ(frequency->text(), "1000");
  EXPECT_EQ(period->text(), "1");
  frequency->setText("250.500");
  QCoreApplication::sendEvent(frequency, &out);
  EXPECT_EQ(frequency->text(), "250.5");  // kept without its trailing zeros
  // Zero can be typed but not left standing, as it has no period. The leave before this one stored
  // "250.5", so that text returns.
  frequency->setText("0");
  QCoreApplication::sendEvent(frequency, &out);
  EXPECT_EQ(frequency->text(), "250.5");
  const QString row = dataRow->text();
  // Unlike the zero frequency, a row number out of range is undone while typing, without waiting
  // for the field to be left.
  dataRow->setText("99");  // beyond the file's 42 lines
  EXPECT_EQ(dataRow->text(), row);
  dataRow->setText("5");
  QCoreApplication::sendEvent(dataRow, &out);
  EXPECT_EQ(dataRow->text(), "5");
  auto* other = Item<QLineEdit>(dialog, CDataImportDlgBase::kOtherChar);
  other->setText(QString::fromUtf8("\xc3\xa9"));  // not ASCII
  EXPECT_TRUE(other->text().isEmpty());
}

TEST_F(DataImportDialog, NcSamplingDialogShowsTheChannelsAndCancelRemovesItsProject) {
  // The user's configuration of its own, made from the shipped one.
  kyrtest::ScopedEnv configHome{"XDG_CONFIG_HOME", (dir_ / "config").string()};
  CKYR2ViewDataMng mng;
  std::string text = "NC_TYPE=ZK5\nSTART_COND=0\nEND_COND=1\nCYCLE=9\nHIGH_FREQ=0\nCHANNEL=2\nKIND=1,1\nAXIS=X,Y\nSAMPDATA\n";
  // Each line has the two channels, a trigger that turns to 1 at i = 21, and a fourth field that
  // is not selected for import.
  for (int i = 0; i < 30; ++i) text += std::to_string(i) + "," + std::to_string(i * 10) + "," + (i > 20 ? "1" : "0") + ",7\n";
  const QString path = Write("s.csv", text);
  // Starting at -1 shows that the constructor itself sets the result to 0.
  int result = -1, detail = -1;
  CKYR2ViewLogicNCSAMPDataImportDlg dialog(
      path, mng,
      [](const _stOffLineNCSAMPInfo&, std::unique_ptr<_stNcSysInfo>& out) {
        // The callback hands the NC information over through the unique_ptr, which passes its
        // ownership to the caller.
        out = projecttest::MakeNc({1});
        return 1;
      },
      result, detail);
  ASSERT_EQ(result, 0);
  EXPECT_TRUE(dialog.MadeProject());
  dialog.Create();
  dialog.resize(760, 440);
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), "NC Sampling File Import");
  // The format fixes the separators, so the user cannot change them here.
  EXPECT_FALSE(Item<QCheckBox>(dialog, CDataImportDlgBase::kComma)->isEnabled());
  EXPECT_EQ(Item<QLineEdit>(dialog, CDataImportDlgBase::kDataRow)->text(), "10");
  // Frequency and period belong together: 1000 / 62.5 = 16.
  EXPECT_EQ(Item<QLineEdit>(dialog, CDataImportDlgBase::kFrequency)->text(), "62.5");
  EXPECT_EQ(Item<QLineEdit>(dialog, CDataImportDlgBase::kPeriod)->text(), "16");
  CKYR2GridCtrl* grid = dialog.Grid();
  EXPECT_EQ(grid->GetCellCheckBox(1, 3), kCheckBoxChecked);  // two channels and the trigger
  EXPECT_EQ(grid->GetCellCheckBox(1, 4), kCheckBoxUnchecked);
  platform::Send(dialog.GetWindowId(), WM_GRID_CHECK_CHANGED, 1, 8 * 18);
  langtest::SaveScreenshot(dialog, "ncsamp_import_dialog");
  // The project lies beside the sampling file under the same base name. It exists before OK is
  // pressed, so Cancel has to delete the file and also take the project out of mng.
  const QString kyr = QString::fromStdString((dir_ / "s.kyr").string());
  EXPECT_TRUE(QFileInfo::exists(kyr));
  dialog.OnBnClickedCancel();
  EXPECT_FALSE(QFileInfo::exists(kyr));
  EXPECT_EQ(mng.GetProjectNumber(), 0);
}

}  // namespace
