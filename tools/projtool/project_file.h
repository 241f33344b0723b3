#pragma once
// The checks projtool makes before the data model opens a file: the model
// opens a compound file without the project's version block as an empty
// project (and a write would then make it one), and the storage engine
// answers "access denied" for a folder.

#include <QString>

#include <string>

class CKYR2VIEWStgDataFile;

namespace projtool {

// "Is a directory (errno 21)" for a folder, else "".
std::string WhyNotAFile(const QString& file);

// Why FILE is no project: a folder, or a compound file without the version
// block "SWVer". "" when it may be opened as one; a file the storage engine
// cannot open is left to the open's own message.
std::string WhyNotAProjectFile(const QString& file);

// The reason of WhyNotAProjectFile for an open container without the
// version block, else "".
std::string WhyNoVersionBlock(CKYR2VIEWStgDataFile& stg);

}  // namespace projtool
