#pragma once
// Where the configuration "KYR2Config.ini" lives. The program reads and
// writes the user's file in the user's configuration folder
// ($XDG_CONFIG_HOME/kyrolith), made at the first start from the shipped
// file beside the programs; a key the user's file lacks is read from the
// shipped file, which the program never writes.

#include <QString>

namespace datamng {

// ConfigFolder()/KYR2Config.ini and ProgramFolder()/KYR2Config.ini.
QString UserConfigFilePath();
QString ShippedConfigFilePath();

// The user's file. When it does not exist yet it is made from the shipped
// file without the section [VERSION] (the version texts of the programs that
// run, which the shipped file keeps answering), complete or not at all.
// Empty when there is no user's file and none can be made.
QString FindConfigFilePath();

// Whether the configuration lies in the program folder: only when the
// user's configuration folder is the program folder.
bool IsConfigInProgramFolder();

}  // namespace datamng
