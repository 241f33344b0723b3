// The arbitrary data calculation dialog offscreen over a fake main window
// whose database is a map: the history it lists, refusals, the stored
// history and its picture.
#include "FakeMainWindow.h"
#include "KYR2ViewLogicCurveArbitraryDataCalculateDlg.h"
#include "MainFrameMessages.h"
#include "langtest/GuiTestApp.h"

#include <QComboBox>
#include <QMap>

#include <gtest/gtest.h>

// Stands here once for the test program; the arbitrary curve dialog tests rely on it too.
LANGTEST_QT_APPLICATION();

namespace {

// The database file of the main frame, section HISTORY_FORMULAS.
class DatabaseWindow {
 public:
  QMap<QString, QString> values;
  QStringList order;  // messages in the order they came

 private:
  // The handler uses values and order, so window_ is declared after them: it is created last and
  // destroyed first.
  windowtest::FakeMainWindow window_{[this](platform::Message& m) -> std::intptr_t {
    auto* items = reinterpret_cast<DataFileList*>(m.wParam);
    if (m.number == WM_READ_DATABASE) {
      // A key that isn't in the map reads as an empty text.
      for (auto& item : *items) item.Value = values.value(item.Key);
      return 1;
    }
    if (m.number == WM_REMOVE_DATABASE_SECTION) {
      order.append("remove");
      // The map holds a single section, so removing the section empties it whole.
      values.clear();
      return 1;
    }
    if (m.number == WM_WRITE_DATABASE) {
      order.append("write");
      for (const auto& item : *items) values.insert(item.Key, item.Value);
      return 1;
    }
    return 0;
  }};
};

class TestDialog : public CKYR2ViewLogicCurveArbitraryDataCalculateDlg {
 public:
  std::vector<unsigned int> messages;
  bool ended = false;

 protected:
  // Records the message number instead of showing a box that would block the test.
  void ShowMessage(unsigned int id) override { messages.push_back(id); }
};

}  // namespace

TEST(ArbitraryCalc, DialogListsTheHistoryAndStoresTheAcceptedFormula) {
  DatabaseWindow database;
  database.values = {{"NUM", "2"}, {"F01", "@A*3"}, {"F02", "@A+@B"}};
  QString formula = "@A*3";
  TestDialog dialog;
  dialog.SetFormula(&formula);
  dialog.OnInitDialog();
  QComboBox* box = dialog.GetFormulaBox();
  ASSERT_EQ(box->count(), 2);
  EXPECT_EQ(box->itemText(0), u"@A*3");
  EXPECT_EQ(box->currentText(), u"@A*3");
  dialog.show();
  langtest::SaveScreenshot(dialog, "arbitrary_calc_dialog");

  // In turn: no @A, an unknown operand, an operand without its letter, and a text that is too
  // short. Each leaves the dialog's formula and the database as they were.
  for (const char* refused : {"@B*2", "@A+@D", "@A+@", "@A1"}) {
    box->setEditText(QString::fromLatin1(refused));
    dialog.OnOK();
  }
  EXPECT_EQ(dialog.messages, (std::vector<unsigned int>(4, 20673)));
  EXPECT_EQ(formula, u"@A*3");
  EXPECT_TRUE(database.order.isEmpty());

  box->setEditText("@a*2");
  dialog.OnOK();
  EXPECT_EQ(formula, u"@a*2");
  // The section must go before the new entries are written, or the removal would wipe them as
  // well.
  EXPECT_EQ(database.order, (QStringList{"remove", "write"}));
  EXPECT_EQ(database.values.value("NUM"), u"3");
  EXPECT_EQ(database.values.value("F01"), u"@a*2");
  // The new formula takes F01 and the two older ones move down a place, so NUM grows from 2 to 3.
  EXPECT_EQ(database.values.value("F02"), u"@A*3");
  EXPECT_EQ(database.values.value("F03"), u"@A+@B");
}

// No DatabaseWindow exists here, so there is no history to list or store, yet the accepted formula
// must still reach the caller.
TEST(ArbitraryCalc, DialogWithoutMainWindowStillReturnsTheFormula) {
  QString formula;
  TestDialog dialog;
  dialog.SetFormula(&formula);
  dialog.OnInitDialog();
  EXPECT_EQ(dialog.GetFormulaBox()->count(), 0);
  dialog.GetFormulaBox()->setEditText("@A*2+1");
  dialog.OnOK();
  EXPECT_EQ(formula, u"@A*2+1");
  EXPECT_TRUE(dialog.messages.empty());
}
