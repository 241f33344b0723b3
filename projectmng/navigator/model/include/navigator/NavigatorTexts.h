#pragma once
// The pane's texts by string number, from the language resource; a number
// the loaded tables do not hold yet shows the pane's English text.

#include <QString>

namespace navigator {

// The new message of an export that cannot write: "%s" path, "%s" reason.
inline constexpr unsigned int kStringExportFailed = 20617;

// The new message of a data node refused because its project's data IDs
// (16 bits where they are exchanged) are used up.
inline constexpr unsigned int kStringDataIdsUsedUp = 20699;

QString NavText(unsigned int number);

}  // namespace navigator
