// The toolbars' hidden buttons in the user store.

#include "ToolbarState.h"

#include <platform/registry.h>

#include <algorithm>
#include <charconv>

namespace mainframe {
namespace {

// Keeps which toolbar buttons the user has hidden, as pairs of toolbar and command, and stores
// them per toolbar as a comma-separated list of command IDs. Save writes the text of StoredText;
// Load reads it back through ParseStored. Both go by the toolbars in m_toolbars, so those must be
// known before Load, or nothing is read.
constexpr std::size_t kMaxCommandDigits = 5;  // command IDs are 16-bit

bool Contains(const std::vector<int>& commands, int command) {
  return std::find(commands.begin(), commands.end(), command) != commands.end();
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

std::string CToolbarState::KeyPath(int toolbar) {
  std::string path(kWorkspaceKey);
  path += "\\ToolBar-";
  path += std::to_string(toolbar);
  return path;
}

const ToolbarButtons* CToolbarState::Find(int toolbar) const {
  for (const ToolbarButtons& bar : m_toolbars) {
    if (bar.id == toolbar) return &bar;
  }
  return nullptr;
}

bool CToolbarState::IsHidden(int toolbar, int command) const { return m_hidden.count({toolbar, command}) != 0; }

void CToolbarState::SetHidden(int toolbar, int command, bool hidden) {
  const ToolbarButtons* bar = Find(toolbar);
  if (!bar || !Contains(bar->commands, command)) return;
  if (hidden) {
    m_hidden.insert({toolbar, command});
  } else {
    m_hidden.erase({toolbar, command});
  }
}

// The order is the toolbar's, not that of hiding: commands 10, 20, 30 with 30 and then 10 hidden
// give "10,30".
std::string CToolbarState::StoredText(int toolbar) const {
  std::string text;
  const ToolbarButtons* bar = Find(toolbar);
  if (!bar) return text;
  for (int command : bar->commands) {
    if (!IsHidden(toolbar, command)) continue;
    if (!text.empty()) text += ',';
    text += std::to_string(command);
  }
  return text;
}

// Bad items are skipped one by one: for commands 10 and 20, "10, 20,x,10,99" gives 10 and 20. A
// text over kMaxStoredLength gives nothing at all.
std::vector<int> CToolbarState::ParseStored(const std::string& text, const ToolbarButtons& toolbar) {
  std::vector<int> commands;
  if (text.size() > kMaxStoredLength) return commands;
  std::string_view rest(text);
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    const std::string_view item = Trimmed(rest.substr(0, comma));
    // Without the npos case, npos + 1 would wrap to 0 and the loop would read the same item
    // forever.
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    int command = 0;
    if (item.empty() || item.size() > kMaxCommandDigits) continue;
    const auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), command);
    // from_chars stops at the first non-digit, so "12a" ends early and is rejected.
    if (error != std::errc() || end != item.data() + item.size()) continue;
    if (Contains(toolbar.commands, command) && !Contains(commands, command)) commands.push_back(command);
  }
  return commands;
}

void CToolbarState::Load() {
  m_hidden.clear();
  for (const ToolbarButtons& bar : m_toolbars) {
    const auto value = platform::ReadRegistryString(platform::HKEY_CURRENT_USER, KeyPath(bar.id), kValueName);
    if (!value) continue;
    for (int command : ParseStored(*value, bar)) m_hidden.insert({bar.id, command});
  }
}

bool CToolbarState::Save() const {
  bool ok = true;
  for (const ToolbarButtons& bar : m_toolbars) {
    // The write stands before ok, so one failure does not stop the remaining toolbars.
    ok = platform::WriteRegistryString(platform::HKEY_CURRENT_USER, KeyPath(bar.id), kValueName, StoredText(bar.id)) && ok;
  }
  return ok;
}

}  // namespace mainframe
