#pragma once
// projtool addnode --import FILE: the file becomes one import set of the
// node, written by the data import's own writer (names on line 1, units on
// line 2, data from line 3, separated by commas; 1000 Hz, a period of 1 ms).

#include <QString>

#include <string>

class CKYR2ViewOneTimeAdjustData;

namespace projtool {

// "" when the set was added, else why not (naming the file).
std::string AddImportSet(CKYR2ViewOneTimeAdjustData& node, const QString& file);

}  // namespace projtool
