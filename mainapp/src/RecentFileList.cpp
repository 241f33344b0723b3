// The recent-file list in the user store.

#include "RecentFileList.h"

#include <platform/registry.h>

#include <string>

namespace {

// Keeps a list of paths, newest first, in numbered values of the user store, File1 onward; Add
// reorders the list and saves it at once.
std::string ValueName(int index) { return "File" + std::to_string(index + 1); }

}  // namespace

void CRecentFileList::Load() {
  m_entries.clear();
  for (int i = 0; i < kEntries; ++i) {
    const auto value = platform::ReadRegistryString(platform::HKEY_CURRENT_USER, kKeyPath, ValueName(i));
    if (value && !value->empty()) m_entries.append(QString::fromStdString(*value));
  }
}

bool CRecentFileList::Add(const QString& path) {
  if (path.isEmpty()) return false;
  m_entries.removeAll(path);
  m_entries.prepend(path);
  while (m_entries.size() > kEntries) m_entries.removeLast();
  return Save();
}

bool CRecentFileList::Save() const {
  bool ok = true;
  for (int i = 0; i < kEntries; ++i) {
    // Slots past the end are written empty and Load skips empty values, so a shorter list leaves
    // no old path behind.
    const std::string value = i < m_entries.size() ? m_entries[i].toStdString() : std::string();
    ok = platform::WriteRegistryString(platform::HKEY_CURRENT_USER, kKeyPath, ValueName(i), value) && ok;
  }
  return ok;
}
