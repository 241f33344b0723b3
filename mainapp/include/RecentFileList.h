#pragma once
// The recent-file list of the program: at most four project paths, newest
// first, kept in the user store under the profile key "Kyrolith"
// (Software\Kyrolith\KYR2Main\Recent File List, values File1-File4), as the
// framework of the product keeps it.

#include <QString>
#include <QStringList>

class CRecentFileList {
 public:
  static constexpr int kEntries = 4;
  static constexpr char kKeyPath[] = "Software\\Kyrolith\\KYR2Main\\Recent File List";

  // Reads the stored entries (missing values are skipped).
  void Load();
  // Puts the path in front (an entry of the same path moves), keeps four and
  // stores the list; false when the store could not be written.
  bool Add(const QString& path);
  const QStringList& Entries() const { return m_entries; }

 private:
  bool Save() const;

  QStringList m_entries;
};
