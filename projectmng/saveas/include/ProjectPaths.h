#pragma once
// Project file paths as the project commands and the save-as dialog see
// them: the project name of a path, the tidy form of a typed path, the
// join of a folder and a name, and the check of a new project's path.

#include <QString>

namespace projectpaths {

// The nine characters a project name may not hold, so that the name is a
// valid file name everywhere the project may travel.
inline constexpr char16_t kForbiddenNameChars[] = u"\\/:*?\"<>|";

// A name longer than this many bytes (UTF-8) or a path of this many bytes
// or more cannot be a file here.
inline constexpr int kMaxNameBytes = 255;
inline constexpr int kMaxPathBytes = 4096;

// The text between the last separator ("/", or the "\" of an old path) and
// the last "."; empty when there is no separator or no "." after it.
QString ProjectNameOfPath(const QString& path);

// Every "\" becomes "/" and every run of separators one "/".
QString NormalizePathSeparators(const QString& path);

bool HasForbiddenNameChar(const QString& name);

// The folder trimmed on both sides and the name on the left, joined with
// one "/" unless the folder ends or the name begins with a separator, then
// ".kyr".
QString JoinProjectPath(const QString& folder, const QString& name);

enum PathCheck {
  kPathOk = 0,
  kPathBadName = 1,    // the name holds a forbidden character
  kPathBadFolder = 2,  // no separator, no "." after it, or no such folder
  kPathTooLong = 3,
  kPathExists = 4,
};

// The check of a new project's full path, in that order: shape and folder,
// name characters, lengths, an existing file.
PathCheck CheckProjectPath(const QString& path);

}  // namespace projectpaths
