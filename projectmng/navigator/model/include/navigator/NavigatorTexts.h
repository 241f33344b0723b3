#pragma once
// The pane's texts by string number, from the language resource (empty
// when no loaded table holds the number).

#include <QString>

namespace navigator {

// The new message of an export that cannot write: "%s" path, "%s" reason.
inline constexpr unsigned int kStringExportFailed = 62004;

// The new message of a data node refused because its project's data IDs
// (16 bits where they are exchanged) are used up.
inline constexpr unsigned int kStringDataIdsUsedUp = 62005;

QString NavText(unsigned int number);

}  // namespace navigator
