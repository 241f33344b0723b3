#pragma once
// The texts of the main frame and the program's start by string number:
// the language resource's text, and where the shipped table does not hold
// the number yet, the English text kept here, so that no caption, pane
// title or message of the frame shows empty.

#include <QString>

namespace mainframe {

QString FrameText(unsigned int stringId);

}  // namespace mainframe
