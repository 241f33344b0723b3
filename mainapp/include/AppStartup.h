#pragma once
// The start-up decisions of the program that need no window: where the
// configuration file is, which language table to load, whether the
// configuration carries its version, how the version stop reads, which
// command-line argument names a project, the application log's level, and
// the path a second start hands over.

#include <QString>

namespace mainapp {

inline constexpr char kConfigFileName[] = "KYR2Config.ini";
inline constexpr char kDefaultLanguageCode[] = "437";

// The user's "KYR2Config.ini", made from the shipped one beside the programs
// at the first start; empty when there is none or it does not open for
// reading and writing.
QString LocateConfigFile();

// [LANGUAGE] Language of the configuration file, or of the shipped one for a
// key the file lacks (at most 260 characters); "437" without a file or for
// an empty value.
QString LanguageCodeOf(const QString& configPath);

// True when [VERSION] KYR2 of the file (or of the shipped one, as above) is
// not empty; false for an empty path.
bool HasConfigVersion(const QString& configPath);

// The stop of a configuration without version: the text up to (not
// including) its first "(", then "(KYR2Config.ini)".
QString ConfigVersionStopText(const QString& text);

// True for an argument longer than four characters ending in ".kyr" in
// any case: ".kyr" alone names no project.
bool IsCommandLineProject(const QString& argument);

// The application log's level of a [LOG] ENABLE value: 1 or 2, anything else 0.
int AppLogLevel(const QString& enableText);

// The path a second start hands over: absolute against the folder it was
// started in, cleaned; empty stays empty (a start without a file).
QString HandOverPath(const QString& argument, const QString& workingFolder);

}  // namespace mainapp
