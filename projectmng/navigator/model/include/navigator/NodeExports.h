#pragma once
// Writing the pane's exports: a node's test program in the language's
// legacy code page, its sampled data and an ALL.PRM text, each to a file
// created or truncated at the chosen path.

#include <QByteArray>
#include <QString>

#include <optional>

namespace navigator {

// The legacy code page of the configured language (English: the Western
// page, as its Windows programs wrote).
unsigned int LanguageLegacyCodePage();

// The program text in that code page; nothing when the page is missing.
std::optional<QByteArray> ProgramBytes(const QString& program);

// Writes the bytes; the reason when it cannot (empty on success).
QString WriteExportFile(const QString& path, const QByteArray& bytes);

}  // namespace navigator
