#pragma once
// The states of the main frame's commands (menu items and toolbar
// buttons) as a pure function of a snapshot of what the frame knows:
// texts, enabling, check marks, pressed buttons and the items a Dravik
// project or a switched-off engine log removes. The window layer takes the
// snapshot, asks for each command and applies the answer.

#include <QString>

#include <optional>

namespace mainframe {

struct FrameCommandSnapshot {
  int openProjectCount = 0;
  bool projectSelected = false;
  QString selectedProjectName;  // the project node's name; empty without a selection
  unsigned int language = 9;    // configured language identifier
  bool paneMultiSelection = false;
  bool multiSelectionHasCheckedNode = false;
  bool dataNodeSelected = false;
  int axisCountKind0 = 0;  // main axes of the selected project
  int axisCountKind1 = 0;  // axes with synchronisation type 3
  int axisCountKind3 = 0;  // axes of type 1
  bool hasActiveGraph = false;
  bool activeGraphHasArea = false;  // the active graph container's client rectangle is not empty
  bool showAllPrm = false;          // the selected project's IsShowAllPrm
  bool comparableNodeInPane = false;
  bool enableImportData = false;
  bool ncSamplingCondition = false;
  int compareMode = 0;
  bool activeNodeResampling = false;  // IsEnableResampling of the active node
  bool activeIsSampleDataNode = false;
  bool dravikProject = false;
  bool rozImportProject = false;
  bool ncSampImportProject = false;
  bool highVersionProject = false;  // saved by a newer program version
  int coreLogEnable = 0;            // the engine log is on (1)
  int utf8LogEnable = 0;            // [LOG] ENABLE of the UTF-8 copy
  int themeColor = 0;
};

struct FrameCommandState {
  bool enabled = true;
  std::optional<bool> checked;  // a check mark, where the command has one
  std::optional<QString> text;  // a text that replaces the item's own
  bool menuItemRemoved = false;
  bool toolbarButtonHidden = false;
  bool pressed = false;
  // The engine log is on while the UTF-8 copy says 0: the key is to be set to "1".
  bool setUtf8LogEnable = false;
};

// The strings the texts are made of, by number; the caller passes the
// language resource's texts.
struct FrameCommandTexts {
  QString closeProject;    // 20682
  QString closeNoName;     // 14085
  QString saveProject;     // 14120
  QString saveNoName;      // 20683
  QString saveAsProject;   // 14121
  QString saveAsNoName;    // 20681
  QString compareSelected; // 19002
};

FrameCommandState CommandStateOf(int command, const FrameCommandSnapshot& snapshot, const FrameCommandTexts& texts);

// The language identifier a language command selects, 0 for another command.
unsigned int LanguageOfCommand(int command);
// The theme a theme command leads to from the current one; nothing for another command.
std::optional<int> ThemeAfterCommand(int command, int theme);

}  // namespace mainframe
