// The command states as a function of the frame's snapshot.

#include "FrameCommandStates.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using mainframe::FrameCommandSnapshot;
using mainframe::FrameCommandState;

// Checks the rules that turn a snapshot of the frame into the state of one command: enabled,
// checked, pressed, hidden or removed, and its text. Each row of the table changes a snapshot with
// one open project, and the Table test passes it to CommandStateOf with these texts and lets the
// row judge the result. Nothing is kept between calls, so the rows may stand in any order. The
// theme and language numbers of commands are checked apart from the table.
const mainframe::FrameCommandTexts kTexts = {QStringLiteral("Close"), QStringLiteral("Close project"),
                                             QStringLiteral("Save"),  QStringLiteral("Save project"),
                                             QStringLiteral("Save as"), QStringLiteral("Save project as"),
                                             QStringLiteral("Compare checked")};

// The starting point of each row: one project, open and selected, with the other fields at their
// defaults. A row that needs no project at all resets the whole snapshot with s = {}, which also
// drops the name.
FrameCommandSnapshot OpenProject(const char* name = "Cell 4") {
  FrameCommandSnapshot s;
  // The count and the selection are separate conditions. The row for 14048 clears only the
  // selection and expects the command off, while the row for 14042 clears only the count.
  s.openProjectCount = 1;
  s.projectSelected = true;
  s.selectedProjectName = QString::fromUtf8(name);
  return s;
}

// One row: change edits the snapshot before the call, and holds looks only at the parts of the
// state the row is about. A failure in another part goes unnoticed unless holds names it.
struct StateCase {
  // Printed when the row fails, so it should tell the rule and not just the command.
  const char* name;
  int command;
  std::function<void(FrameCommandSnapshot&)> change;
  // The text can be without a value, which a row tests with !st.text; that differs from a text
  // that is set but empty.
  std::function<bool(const FrameCommandState&)> holds;
};

// Texts are built from the word, the project name with .kyr and the menu key. "A&B" gives "Close
// A&&B.kyr(&C)": the ampersand in the name is doubled, since a single one would mark a key in the
// menu. Language 17 moves the name to the front, and save as has it there in the default language
// too. Rows often come in pairs, one on each side of a condition: 14067 stays off with one axis of
// kind 0 and comes on when one of kind 3 joins it. Greyed and removed are separate results, as the
// rows for 33007 show.
const StateCase kCases[] = {
    {"close without a project names none and is off", 14053, [](FrameCommandSnapshot& s) { s = {}; },
     [](const FrameCommandState& st) { return !st.enabled && st.text == QStringLiteral("Close project(&C)"); }},
    {"close names the project after the word", 14053, [](FrameCommandSnapshot& s) { s.selectedProjectName = QStringLiteral("A&B"); },
     [](const FrameCommandState& st) { return st.enabled && st.text == QStringLiteral("Close A&&B.kyr(&C)"); }},
    {"Japanese puts the name first", 14060, [](FrameCommandSnapshot& s) { s.language = 17; },
     [](const FrameCommandState& st) { return st.text == QStringLiteral("Cell 4.kyr Save(&S)"); }},
    {"save without a name", 14060, [](FrameCommandSnapshot& s) { s.selectedProjectName.clear(); },
     [](const FrameCommandState& st) { return st.text == QStringLiteral("Save project(&S)"); }},
    {"save as always puts the name first", 14062, [](FrameCommandSnapshot&) {},
     [](const FrameCommandState& st) { return st.text == QStringLiteral("Cell 4.kyr Save as(&A)"); }},
    {"save as without a name", 14062, [](FrameCommandSnapshot& s) { s.selectedProjectName.clear(); },
     [](const FrameCommandState& st) { return st.text == QStringLiteral("Save project as(&A)"); }},
    {"14065 needs a synchronised axis", 14065, [](FrameCommandSnapshot&) {},
     [](const FrameCommandState& st) { return !st.enabled; }},
    {"14065 with one", 14065, [](FrameCommandSnapshot& s) { s.axisCountKind1 = 1; },
     [](const FrameCommandState& st) { return st.enabled; }},
    {"14067 needs two axes of kinds 0 and 3", 14067, [](FrameCommandSnapshot& s) { s.axisCountKind0 = 1; },
     [](const FrameCommandState& st) { return !st.enabled; }},
    {"14067 with them", 14067, [](FrameCommandSnapshot& s) { s.axisCountKind0 = 1; s.axisCountKind3 = 1; },
     [](const FrameCommandState& st) { return st.enabled; }},
    {"an ROZ-import project limits 14039", 14039, [](FrameCommandSnapshot& s) { s.rozImportProject = true; },
     [](const FrameCommandState& st) { return !st.enabled; }},
    {"no selected project limits 14048", 14048, [](FrameCommandSnapshot& s) { s.projectSelected = false; },
     [](const FrameCommandState& st) { return !st.enabled; }},
    {"a newer project's file greys 33007", 33007, [](FrameCommandSnapshot& s) { s.ncSamplingCondition = true; s.highVersionProject = true; },
     [](const FrameCommandState& st) { return !st.enabled && !st.menuItemRemoved; }},
    {"33007 with the sampling condition", 33007, [](FrameCommandSnapshot& s) { s.ncSamplingCondition = true; },
     [](const FrameCommandState& st) { return st.enabled; }},
    {"a Dravik project removes 14147 from menu and toolbar", 14147, [](FrameCommandSnapshot& s) { s.dravikProject = true; s.showAllPrm = true; },
     [](const FrameCommandState& st) { return st.menuItemRemoved && st.toolbarButtonHidden; }},
    {"a Dravik project removes the menu item 33007", 33007, [](FrameCommandSnapshot& s) { s.dravikProject = true; },
     [](const FrameCommandState& st) { return st.menuItemRemoved && !st.toolbarButtonHidden; }},
    {"the compare button is pressed in compare mode", 14151, [](FrameCommandSnapshot& s) { s.comparableNodeInPane = true; s.compareMode = 1; },
     [](const FrameCommandState& st) { return st.enabled && st.pressed; }},
    {"the compare button is off in multi-selection", 14151, [](FrameCommandSnapshot& s) { s.comparableNodeInPane = true; s.paneMultiSelection = true; s.compareMode = 1; },
     [](const FrameCommandState& st) { return !st.enabled && !st.pressed; }},
    {"15516 in multi-selection with a checked node", 15516, [](FrameCommandSnapshot& s) { s.paneMultiSelection = true; s.multiSelectionHasCheckedNode = true; },
     [](const FrameCommandState& st) { return st.enabled && st.text == QStringLiteral("Compare checked"); }},
    {"15516 not in compare mode", 15516, [](FrameCommandSnapshot& s) { s.dataNodeSelected = true; s.compareMode = 1; },
     [](const FrameCommandState& st) { return !st.enabled && !st.text; }},
    {"resampling needs a node that is no sample-data node", 14063, [](FrameCommandSnapshot& s) { s.activeNodeResampling = true; s.activeIsSampleDataNode = true; },
     [](const FrameCommandState& st) { return !st.enabled; }},
    {"the engine log on sets the copy's key", 33010, [](FrameCommandSnapshot& s) { s.coreLogEnable = 1; },
     [](const FrameCommandState& st) { return st.setUtf8LogEnable && !st.menuItemRemoved; }},
    {"the engine log off removes the log item", 33010, [](FrameCommandSnapshot&) {},
     [](const FrameCommandState& st) { return st.menuItemRemoved && !st.setUtf8LogEnable; }},
    {"the configured language is checked", 14046, [](FrameCommandSnapshot& s) { s.language = 17; },
     [](const FrameCommandState& st) { return st.checked == true; }},
    {"another language is not", 14045, [](FrameCommandSnapshot& s) { s.language = 17; },
     [](const FrameCommandState& st) { return st.checked == false; }},
    {"the current theme is checked", 33018, [](FrameCommandSnapshot& s) { s.themeColor = 1; },
     [](const FrameCommandState& st) { return st.enabled && st.checked == true; }},
    {"without a project the theme items are grey and unchecked", 33017, [](FrameCommandSnapshot& s) { s = {}; },
     [](const FrameCommandState& st) { return !st.enabled && st.checked == false; }},
    {"theme 0 shows the button to theme 1", 33013, [](FrameCommandSnapshot&) {},
     [](const FrameCommandState& st) { return !st.toolbarButtonHidden; }},
    {"theme 0 hides the other button", 33012, [](FrameCommandSnapshot&) {},
     [](const FrameCommandState& st) { return st.toolbarButtonHidden; }},
    {"the copy needs an active graph", 14168, [](FrameCommandSnapshot&) {},
     [](const FrameCommandState& st) { return !st.enabled; }},
    {"14052 needs its area too", 14052, [](FrameCommandSnapshot& s) { s.hasActiveGraph = true; },
     [](const FrameCommandState& st) { return !st.enabled; }},
    {"14135 has no handler: greyed with a project open", 14135, [](FrameCommandSnapshot&) {},
     [](const FrameCommandState& st) { return !st.enabled && !st.menuItemRemoved; }},
    {"the frequency-response measurement is carried out now", 14042, [](FrameCommandSnapshot&) {},
     [](const FrameCommandState& st) { return st.enabled; }},
    {"the frequency-response measurement needs an open project", 14042, [](FrameCommandSnapshot& s) { s.openProjectCount = 0; },
     [](const FrameCommandState& st) { return !st.enabled; }},
    {"a command of no rule is on", 14071, [](FrameCommandSnapshot& s) { s = {}; },
     [](const FrameCommandState& st) { return st.enabled && !st.text && !st.checked; }},
};

TEST(FrameCommandStates, Table) {
  for (const StateCase& c : kCases) {
    // A new snapshot for each row, so that the change of one row cannot reach the next.
    FrameCommandSnapshot snapshot = OpenProject();
    c.change(snapshot);
    // EXPECT lets the loop go on after a failure, so one run names each row that fails.
    EXPECT_TRUE(c.holds(mainframe::CommandStateOf(c.command, snapshot, kTexts))) << c.name;
  }
}

// The second argument is the current theme. Two pairs of commands lead to the same themes: 33012
// and 33017 to theme 0, 33013 and 33018 to theme 1.
TEST(FrameCommandStates, ThemeAndLanguageCommands) {
  EXPECT_EQ(mainframe::ThemeAfterCommand(33012, 1), 0);
  EXPECT_EQ(mainframe::ThemeAfterCommand(33013, 0), 1);
  EXPECT_EQ(mainframe::ThemeAfterCommand(33017, 1), 0);
  // Choosing the theme that is already set keeps it; 33018 does not switch back to 0.
  EXPECT_EQ(mainframe::ThemeAfterCommand(33018, 1), 1);
  // A command that sets no theme must be told apart from one that sets theme 0.
  EXPECT_FALSE(mainframe::ThemeAfterCommand(14053, 0));
  // The whole number counts: 31748 is 31 * 1024 + 4, so its low ten bits are the same 4 that 14044
  // gives below.
  EXPECT_EQ(mainframe::LanguageOfCommand(14164), 31748u);
  EXPECT_EQ(mainframe::LanguageOfCommand(14044), 4u);
  // 0 means that the command chooses no language.
  EXPECT_EQ(mainframe::LanguageOfCommand(14053), 0u);
}

}  // namespace
