#pragma once
// The project library's copy of a text to the clipboard, as plain text
// (the NC basic information and the node attribute dialogs).

#include <QString>

// Puts the text on the clipboard; false, with the clipboard unchanged,
// when there is none.
bool CopyTextToClipboard(const QString& text);
