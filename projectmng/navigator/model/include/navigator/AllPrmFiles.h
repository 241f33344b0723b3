#pragma once
// The ALL.PRM text handed to a viewer: a temporary file of the node's text
// in the process's private temporary folder, and the viewer program that
// opens it.

#include <QByteArray>
#include <QString>

#include <filesystem>
#include <optional>
#include <string>

namespace navigator {

// The file's base name from the node text: ".", "-" and ":" removed, and
// every character that could leave the folder or is not allowed in a file
// name ("/", "\", control characters, the Windows-forbidden ones) made "_";
// cut to keep the name within 255 bytes. Empty for an empty text.
QString AllPrmTempBaseName(const QString& nodeText);

// Creates "<base>.PRM" in folder, else "<base>1.PRM", "<base>2.PRM", ...:
// always a new file (never one that exists, never through a link), mode
// 0600, holding the first length bytes of data (at most all of them). The
// path, or nothing with the reason in why. An empty node text gives
// nothing and an empty reason.
std::optional<std::filesystem::path> CreateAllPrmTempFile(const std::filesystem::path& folder, const QString& nodeText,
                                                          const QByteArray& data, int length, std::string* why);

// The viewer program: the configured one ([APPFULLPATH] OPENALLPRMAPP) when
// given, else the desktop's default opener found on PATH; empty for none.
QString FindAllPrmViewer(const QString& configured);

// Starts the viewer without a shell, the file its one argument; false when
// it cannot be started.
bool StartAllPrmViewer(const QString& program, const std::filesystem::path& file);

}  // namespace navigator
