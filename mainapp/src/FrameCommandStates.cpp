// The main frame's command states, in the order the frame applies them:
// texts, enabling, Dravik removals, the project-kind limits, the compare
// button, the log item, the check marks.

#include "FrameCommandStates.h"

#include <algorithm>
#include <initializer_list>

namespace mainframe {
namespace {

bool In(int command, std::initializer_list<int> set) { return std::find(set.begin(), set.end(), command) != set.end(); }

// These commands need at least one open project. EnabledOf looks here first, so a case for one of
// them in its switch would never be reached.
constexpr std::initializer_list<int> kNeedOpenProject = {
    14033, 14034, 14035, 14036, 14037, 14038, 14039, 14041, 14042, 14048, 14049, 14050, 14053, 14054,
    14060, 14061, 14062, 14066, 14068, 14073, 33012, 33013, 33017, 33018};
// Greyed when no project is selected or the selected one is of a limited kind, whatever EnabledOf
// said before.
constexpr std::initializer_list<int> kProjectKindLimited = {14037, 14039, 14041, 14042, 14048, 14049, 14050, 14063,
                                                            14064, 14065, 14066, 14067, 14068, 14073, 14147};
constexpr std::initializer_list<int> kDravikRemoved = {14037, 14147, 33007};
// Items the menus show that the frame does not carry out: the machine
// frequency response 14135 has no handler. It stays greyed.
constexpr std::initializer_list<int> kWithoutHandler = {14135};

struct LanguageCommand {
  int command;
  unsigned int language;
};
constexpr LanguageCommand kLanguageCommands[] = {
    {14045, 9}, {14046, 17}, {14044, 4}, {14047, 18}, {14164, 31748}};

// The project's name as a menu text: "&" doubled, so that it shows as written.
QString MenuName(const QString& name) {
  QString text = name;
  return text.replace(QStringLiteral("&"), QStringLiteral("&&"));
}

// Close and save: the name after the word in most languages, before it in
// Japanese and Korean.
QString NamedText(const FrameCommandSnapshot& s, const QString& word, const QString& noName, const char* mnemonic) {
  const QString tail = QString::fromLatin1(mnemonic);
  // Without a selected project the separate nameless text is used, so no stray ".kyr" appears.
  if (s.selectedProjectName.isEmpty()) return noName + tail;
  const QString name = MenuName(s.selectedProjectName);
  // For a project A&B and the word Close this gives "A&&B.kyr Close(&C)"; the other languages get
  // "Close A&&B.kyr(&C)".
  if (s.language == 17 || s.language == 18) return name + QStringLiteral(".kyr ") + word + tail;
  return word + QStringLiteral(" ") + name + QStringLiteral(".kyr") + tail;
}

// No value means that this function has no text to offer for the command, as for 15516 without a
// multiple selection.
std::optional<QString> TextOf(int command, const FrameCommandSnapshot& s, const FrameCommandTexts& t) {
  switch (command) {
    case 14053: return NamedText(s, t.closeProject, t.closeNoName, "(&C)");
    case 14060: return NamedText(s, t.saveProject, t.saveNoName, "(&S)");
    case 14062:
      if (s.selectedProjectName.isEmpty()) return t.saveAsNoName + QStringLiteral("(&A)");
      // Here the name comes before the words in every language, unlike in NamedText.
      return MenuName(s.selectedProjectName) + QStringLiteral(".kyr ") + t.saveAsProject + QStringLiteral("(&A)");
    case 15516:
      if (s.paneMultiSelection) return t.compareSelected;
      return std::nullopt;
    default: return std::nullopt;
  }
}

bool EnabledOf(int command, const FrameCommandSnapshot& s) {
  const bool open = s.openProjectCount > 0;
  if (In(command, kNeedOpenProject)) return open;
  switch (command) {
    case 14065: return open && s.axisCountKind1 > 0;
    // At least one axis of kind 0 is needed, and two of kinds 0 and 3 together: one of each will
    // do, three of kind 3 alone will not.
    case 14067: return open && s.axisCountKind0 > 0 && s.axisCountKind3 + s.axisCountKind0 >= 2;
    case 14052: return s.hasActiveGraph && s.activeGraphHasArea;
    case 14168: return s.hasActiveGraph;
    case 14147: return s.showAllPrm;
    case 14151: return !s.paneMultiSelection && s.comparableNodeInPane;
    case 14157: return s.enableImportData;
    case 33007: return open && s.ncSamplingCondition;
    case 15516:
      // The compare button has two ways to be enabled: a multiple selection with a checked node,
      // or a single selected data node. Both are closed in compare mode.
      return s.compareMode == 0 && ((s.paneMultiSelection && s.multiSelectionHasCheckedNode) ||
                                    (!s.paneMultiSelection && s.dataNodeSelected));
    case 14063:
    case 14064: return s.activeNodeResampling && !s.activeIsSampleDataNode;
    default: return true;
  }
}

}  // namespace

// The steps build on each other: EnabledOf gives the first answer, the limits after it can only
// switch a command off, and the pressed state reads the result.
FrameCommandState CommandStateOf(int command, const FrameCommandSnapshot& s, const FrameCommandTexts& t) {
  FrameCommandState state;
  state.text = TextOf(command, s, t);
  state.enabled = EnabledOf(command, s);

  if (s.dravikProject && In(command, kDravikRemoved)) {
    state.menuItemRemoved = true;
    if (command == 14147) state.toolbarButtonHidden = true;
  }
  const bool limitedProject = !s.projectSelected || s.rozImportProject || s.ncSampImportProject || s.highVersionProject;
  if (limitedProject && In(command, kProjectKindLimited)) state.enabled = false;
  // 33007 is not in kProjectKindLimited, so the high version limit is applied to it on its own;
  // the other limited kinds leave it as it was.
  if (command == 33007 && s.highVersionProject) state.enabled = false;

  // Worked out after the limits, so a greyed button never looks pressed.
  if (command == 14151) state.pressed = s.compareMode != 0 && state.enabled;
  if (command == 33010) {
    // With the UTF-8 log off, the core log decides: if it is on, the UTF-8 log is asked to follow;
    // if not, the item is removed.
    if (s.coreLogEnable == 1 && s.utf8LogEnable == 0) state.setUtf8LogEnable = true;
    if (s.coreLogEnable != 1 && s.utf8LogEnable == 0) state.menuItemRemoved = true;
  }
  // 0 stands for a command that is not a language, and its check mark is left alone.
  if (const unsigned int language = LanguageOfCommand(command)) state.checked = language == s.language;
  if (command == 33017 || command == 33018) {
    const bool open = s.openProjectCount > 0;
    // 33017 is ticked for theme 0 and 33018 for theme 1. With no open project neither is.
    state.checked = open && s.themeColor == (command == 33017 ? 0 : 1);
  }
  // One of the two theme buttons shows: the one that switches to the other theme.
  if (command == 33012) state.toolbarButtonHidden = s.themeColor != 1;
  if (command == 33013) state.toolbarButtonHidden = s.themeColor != 0;
  // Done last, because EnabledOf returns true for commands it does not know, 14135 among them.
  if (In(command, kWithoutHandler)) state.enabled = false;
  return state;
}

unsigned int LanguageOfCommand(int command) {
  for (const LanguageCommand& row : kLanguageCommands) {
    if (row.command == command) return row.language;
  }
  return 0;
}

// 33017 and 33018 set a fixed theme. 33012 and 33013 both toggle: theme 0 becomes 1, and any other
// value becomes 0. No value means the command does not concern the theme.
std::optional<int> ThemeAfterCommand(int command, int theme) {
  switch (command) {
    case 33017: return 0;
    case 33018: return 1;
    case 33012:
    case 33013: return theme == 0 ? 1 : 0;
    default: return std::nullopt;
  }
}

}  // namespace mainframe
