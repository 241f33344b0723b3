// The measurement wizard dialog offscreen on the flow's fakes: kinds 101
// and 108 saved as measure_wizard_101.png and measure_wizard_108.png, Enter
// and Esc, the measure button through the run and back, and the exported
// members that forward to the flow and its model.

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <functional>

#include "KYR2ListCtrl.h"
#include "KYR2ViewLogicMeasureWizardDlg.h"
#include "MeasureFlowFakes.h"
#include "langtest/GuiTestApp.h"

// Drives the wizard dialog as real widgets with the flow's fakes behind it. The fixture's Open
// fills one set of ports, hands it over as the dialog's static default, then calls OnInitDialog
// and shows the window. The tests fetch controls by id, click or type on them, and compare what
// they see with the dialog's model, the box texts in boxes_ and the fake run. A test that needs
// another run puts it into the ports before Open.
LANGTEST_QT_APPLICATION();

namespace measuretest {
namespace {

// Both ways of asking end in ShowText, so numbered and free texts land in one list in the order
// they were shown. The answer is Cancel unless a test changes it, so a question is declined by
// default.
struct BoxLog : IAdjustPrompter {
  QStringList texts;
  int answer = adjustmng::kIdCancel;
  int Ask(int number, unsigned int style) override { return ShowText(measuretexts::Text(number), style); }
  int ShowText(const QString& text, unsigned int) override {
    texts << text;
    return answer;
  }
};

class MeasureWizardDialog : public MeasureFlowTest {
 protected:
  // Needs a part system record, which it keeps in nc_ because the ports hold a bare pointer to it.
  // The dialog returned must be gone before the next Open replaces that record; the loop over the
  // kinds keeps to this by ending each dialog with its pass.
  std::unique_ptr<CKYR2ViewLogicMeasureWizardDlg> Open(int kind, std::unique_ptr<_stNcSysInfo> nc) {
    nc_ = std::move(nc);
    ports_.core = &core_;
    ports_.prompter = &boxes_;
    // Filled in only when empty, so a run that a test set beforehand stays in place.
    if (!ports_.run) ports_.run = &run_;
    ports_.shell = &shell_;
    ports_.templates = &templates_;
    ports_.maker = &maker_;
    ports_.project = &project_;
    ports_.nc = nc_.get();
    // The default is static, so it is set just for the constructor call and cleared right after.
    // Left in place, it would still point into this fixture when a later test builds its dialog.
    CKYR2ViewLogicMeasureWizardDlg::SetDefaultPorts(&ports_);
    auto dialog = std::make_unique<CKYR2ViewLogicMeasureWizardDlg>(3, kind);
    CKYR2ViewLogicMeasureWizardDlg::SetDefaultPorts(nullptr);
    EXPECT_TRUE(dialog->OnInitDialog());
    dialog->show();
    QCoreApplication::processEvents();
    return dialog;
  }
  MeasureWizardPorts ports_;
  BoxLog boxes_;
};

TEST_F(MeasureWizardDialog, CircleShowsAxesItemsAndProgram) {
  auto dialog = Open(101, Nc({{"X", "Y", "Z"}, {"X", "Y"}}, 1));
  auto* combo1 = static_cast<QComboBox*>(dialog->GetDlgItem(measurewizard::kAxisCombo1));
  auto* combo2 = static_cast<QComboBox*>(dialog->GetDlgItem(measurewizard::kAxisCombo2));
  EXPECT_GT(combo1->count(), 1);
  EXPECT_TRUE(combo2->isVisible());
  auto* items = static_cast<CKYR2ListCtrl*>(dialog->GetDlgItem(measurewizard::kItemList));
  EXPECT_EQ(items->Model().RowCount(), dialog->Model().ItemList().RowCount());
  EXPECT_GT(items->Model().RowCount(), 3);
  auto* text = static_cast<QPlainTextEdit*>(dialog->GetDlgItem(measurewizard::kProgramText));
  // QPlainTextEdit gives its lines back with a bare line feed while the model's text has CR LF, so
  // the ends are converted before the two are compared.
  EXPECT_EQ(text->toPlainText().replace(u'\n', QStringLiteral("\r\n")), dialog->Model().ProgramText());
  EXPECT_FALSE(text->toPlainText().isEmpty());
  // Two main systems: the program's part system is offered.
  EXPECT_TRUE(dialog->GetDlgItem(measurewizard::kSysNoCombo)->isVisible());
  EXPECT_FALSE(dialog->GetDlgItem(measurewizard::kSPStop)->isVisible());
  const QImage image = langtest::SaveScreenshot(*dialog, "measure_wizard_101");
  EXPECT_FALSE(image.isNull());
}

TEST_F(MeasureWizardDialog, EnterDoesNothingAndEscapeAsks) {
  auto dialog = Open(106, Nc({{"X", "Y", "Z"}}, 1));
  QTest::keyClick(dialog.get(), Qt::Key_Return);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_TRUE(boxes_.texts.isEmpty());
  boxes_.answer = adjustmng::kIdCancel;
  // The answer is Cancel, so the question must appear exactly once and the dialog must still be
  // showing afterwards.
  QTest::keyClick(dialog.get(), Qt::Key_Escape);
  ASSERT_EQ(boxes_.texts, QStringList{measuretexts::Text(20634)});
  EXPECT_TRUE(dialog->isVisible());
}

TEST_F(MeasureWizardDialog, SpindleOrientationOnTwoSpindles) {
  auto dialog = Open(108, Nc({{"X", "Z"}}, 2));
  EXPECT_TRUE(dialog->GetDlgItem(measurewizard::kSPStop)->isVisible());
  EXPECT_TRUE(dialog->GetDlgItem(measurewizard::kSPWhirl)->isVisible());
  // Kind 108 works on a single axis, so the second combo box is hidden, unlike the circle of kind
  // 101.
  EXPECT_FALSE(dialog->GetDlgItem(measurewizard::kAxisCombo2)->isVisible());
  langtest::SaveScreenshot(*dialog, "measure_wizard_108");
  // The run asks first; Cancel leaves the wizard as it was.
  boxes_.answer = adjustmng::kIdCancel;
  QTest::mouseClick(static_cast<QPushButton*>(dialog->GetDlgItem(measurewizard::kMeasureButton)), Qt::LeftButton);
  EXPECT_EQ(boxes_.texts, QStringList{measuretexts::Text(14146)});
  EXPECT_EQ(run_.runs, 0);
  EXPECT_TRUE(dialog->isVisible());
}

TEST_F(MeasureWizardDialog, CancelledRunShowsTheWizardAgainWithTheFocusOnMeasure) {
  // The run sees the wizard hidden, and ends without data.
  struct WatchingRun : IMeasureRun {
    // Stays null until the dialog exists; the check in Run then leaves hidden at false instead of
    // following a null pointer.
    QWidget* dialog = nullptr;
    bool hidden = false;
    int Run(const MeasureRunRequest&) override {
      // Visibility has to be noted during the run, because the wizard is showing again by the time
      // the click returns.
      hidden = dialog && !dialog->isVisible();
      return 0;
    }
  } watching;
  // The watcher is declared before the dialog and so is destroyed after it; the port never
  // outlives what it points to while the dialog exists.
  ports_.run = &watching;
  // Open binds the run of ports_; the watcher learns the dialog after.
  auto dialog = Open(106, Nc({{"X", "Y", "Z"}}, 1));
  watching.dialog = dialog.get();
  auto* measure = static_cast<QPushButton*>(dialog->GetDlgItem(measurewizard::kMeasureButton));
  QTest::mouseClick(measure, Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_TRUE(watching.hidden);
  EXPECT_TRUE(dialog->isVisible());
  // focusWidget is asked of the window and not hasFocus of the button: it names the child that
  // holds the window's focus even when the offscreen window is not the active one.
  EXPECT_EQ(dialog->focusWidget(), measure);
}

// Every kind's texts fit where they stand: the list cells, the labels and
// buttons, the eight channel lines of the condition; the setting button
// stays inside the condition frame.
TEST_F(MeasureWizardDialog, TextsFitTheirControls) {
  for (int kind : {101, 106, 108, 111, 117, 118}) {
    SCOPED_TRACE(kind);
    auto dialog = Open(kind, Nc({{"X", "Y", "Z"}, {"X", "Y"}}, 1));
    for (int id : {measurewizard::kItemList, measurewizard::kCurveList}) {
      auto* list = static_cast<CKYR2ListCtrl*>(dialog->GetDlgItem(id));
      // A kind that does not use one of the two lists hides it, and a hidden list has no layout
      // worth measuring.
      if (!list->isVisible()) continue;
      const QFontMetrics metrics(list->font());
      const CListCtrlModel& cells = list->Model();
      // Columns wider together than the viewport would need sideways scrolling to be read.
      EXPECT_LE(cells.ColumnWidth(0) + cells.ColumnWidth(1), list->viewport()->width());
      for (int row = 0; row < cells.RowCount(); ++row) {
        for (int column : {0, 1}) {
          // Strictly less: a text of 80 pixels fails in a column of 80 and needs at least 81.
          EXPECT_LT(metrics.horizontalAdvance(cells.GetItemText(row, column)), cells.ColumnWidth(column))
              << cells.GetItemText(row, column).toStdString();
        }
      }
    }
    for (int id : {measurewizard::kSysNoLabel, measurewizard::kSettingButton, measurewizard::kSPStop,
                   measurewizard::kSPWhirl, measurewizard::kUseProgram, measurewizard::kCreateProgram,
                   measurewizard::kWriteProgram, measurewizard::kAxisLabel1, measurewizard::kAxisLabel2}) {
      const QWidget* w = dialog->GetDlgItem(id);
      if (w->isVisible()) {
        EXPECT_LE(w->sizeHint().width(), w->width()) << id;
      }
    }
    for (int id : {measurewizard::kConditionText, measurewizard::kHelpText}) {
      const auto* label = static_cast<QLabel*>(dialog->GetDlgItem(id));
      // heightForWidth gives the height the text needs once it is wrapped at the label's present
      // width; more than the label's height would cut off the last lines.
      EXPECT_LE(label->heightForWidth(label->width()), label->height()) << id;
    }
    // Ten line breaks make eleven lines, the eight channel lines and three others.
    EXPECT_EQ(static_cast<QLabel*>(dialog->GetDlgItem(measurewizard::kConditionText))->text().count(u'\n'), 10);
    const QRect frame = dialog->GetDlgItem(measurewizard::kConditionFrame)->geometry();
    // geometry() is relative to the parent widget, so this comparison relies on the frame and the
    // button having the same parent.
    EXPECT_TRUE(frame.contains(dialog->GetDlgItem(measurewizard::kSettingButton)->geometry())) << kind;
    EXPECT_TRUE(dialog->rect().contains(dialog->GetDlgItem(measurewizard::kMeasureButton)->geometry())) << kind;
  }
}

// The wizard's exported members reach the flow and its model: a few of
// them, each seen in the state it changes or the answer it gives.
TEST_F(MeasureWizardDialog, ExportedMembersReachTheFlowAndItsModel) {
  auto dialog = Open(118, Nc({{"X", "Y", "Z"}}, 1));
  CKYR2ViewLogicMeasureWizardDlg& d = *dialog;
  CMeasureWizardModel& model = d.Model();
  // List edits carry only a cell number and go to the current list, so the item list is chosen
  // before the cases edit it.
  model.SetCurrentList(measurewizard::kItemList);
  // Taken before the cases run, as SetListHeight(1) is expected to add one row height to it.
  const int textHeight = model.ControlOf(measurewizard::kProgramText).height;
  struct Case {
    const char* member;
    std::function<void()> call;
    std::function<bool()> reached;
  };
  // The cases share one dialog and run in this order, so each one starts from what the earlier
  // ones left. IsNULLValue comes last because it empties a cell and the program text.
  const Case cases[] = {
      {"GetAdjustText", [] {},
       [&] { return d.GetAdjustText() == d.Flow().GetAdjustText() && d.GetAdjustText() != u"'"; }},
      {"SetListHeight", [&] { d.SetListHeight(1); },
       [&] {
         return model.ControlOf(measurewizard::kProgramText).height == textHeight + measurewizard::kListRowHeight;
       }},
      {"GetMeasureProgram",
       [&] {
         // Emptied first, so the program text found afterwards can only come from the call below.
         model.SetProgramText({});
         d.GetMeasureProgram(0);
       },
       [&] { return model.ProgramText().startsWith(u"G0 V"); }},
      {"CheckPrgListRang",
       [&] {
         // The cell is packed with the row in the upper 16 bits and the column below: row 3,
         // column 1 is 196609, and row 4, column 1 is 262145.
         model.OnListSetValue((3 << 16) + 1, QStringLiteral("10"));
         model.OnListSetValue((4 << 16) + 1, QStringLiteral("6"));
         // Drops what was logged so far, so that the one box counted belongs to CheckPrgListRang
         // itself, which runs in the check.
         boxes_.texts.clear();
       },
       [&] { return d.CheckPrgListRang() == 0 && boxes_.texts.size() == 1; }},
      {"IsNULLValue", [&] { model.ItemList().SetItemText(2, 1, {}); },
       [&] { return d.IsNULLValue() == 1 && model.ProgramText().isEmpty(); }},
  };
  for (const Case& c : cases) {
    c.call();
    EXPECT_TRUE(c.reached()) << c.member;
  }
}

}  // namespace
}  // namespace measuretest
