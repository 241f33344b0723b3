#pragma once
// The buttons the user has hidden on the main frame's toolbars (the toolbar
// customisation, command 14074), kept in the user store with the
// framework's other profile settings under the profile key "Kyrolith":
// Software\Kyrolith\KYR2Main\Workspace\ToolBar-<toolbar ID>, value
// "HiddenButtons", the hidden commands in the toolbar's order separated by
// commas ("14168,14075"; empty: every button shown).

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace mainframe {

struct ToolbarButtons {
  int id = 0;                 // the toolbar's control ID (14081, 14082)
  std::vector<int> commands;  // its buttons, in order
  bool operator==(const ToolbarButtons& other) const = default;
};

class CToolbarState {
 public:
  static constexpr char kWorkspaceKey[] = "Software\\Kyrolith\\KYR2Main\\Workspace";
  static constexpr char kValueName[] = "HiddenButtons";
  // A stored list longer than this is not a list the frame wrote: it reads
  // as nothing hidden.
  static constexpr std::size_t kMaxStoredLength = 1024;

  CToolbarState() = default;
  explicit CToolbarState(std::vector<ToolbarButtons> toolbars) : m_toolbars(std::move(toolbars)) {}

  // Reads every toolbar's hidden buttons; an entry that is not a button of
  // that toolbar is ignored, a missing value leaves every button shown.
  void Load();
  // Writes every toolbar's value; false when the store could not be written.
  bool Save() const;

  bool IsHidden(int toolbar, int command) const;
  // A command that is not a button of that toolbar is ignored.
  void SetHidden(int toolbar, int command, bool hidden);
  const std::vector<ToolbarButtons>& Toolbars() const { return m_toolbars; }
  bool operator==(const CToolbarState& other) const = default;

  // The value of one toolbar as stored, and its reading.
  std::string StoredText(int toolbar) const;
  static std::vector<int> ParseStored(const std::string& text, const ToolbarButtons& toolbar);
  static std::string KeyPath(int toolbar);

 private:
  const ToolbarButtons* Find(int toolbar) const;

  std::vector<ToolbarButtons> m_toolbars;
  std::set<std::pair<int, int>> m_hidden;  // (toolbar, command)
};

}  // namespace mainframe
