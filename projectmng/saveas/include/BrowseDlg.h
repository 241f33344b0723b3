#pragma once
// BrowseDlg: the folder picker of the save-as dialog and the options
// dialog, over Qt's own (non-native) folder dialog laid out the same way
// everywhere: a 400 x 400 client area, the folder tree filling the room
// above the buttons, the text lines hidden while m_bShowTips is 0, opened
// on the caller's path. The shell browser's callback and its walk over the
// child windows have no counterpart: Qt lays the dialog out itself.

#include <QString>

class QFileDialog;
class QWidget;

class BrowseDlg {
 public:
  static constexpr int kClientSize = 400;

  BrowseDlg() = default;

  // 0 hides the dialog's text lines; the last ShowBrowseDlg's flag.
  static int m_bShowTips;

  // Runs the picker modally on `path`; OK writes the chosen folder into
  // `path`, Cancel leaves it as it was. True when a folder was chosen.
  static bool ShowBrowseDlg(QWidget* owner, QString& path, int showTips);

  // Sets a folder dialog up as ShowBrowseDlg shows it (also for tests).
  static void Prepare(QFileDialog& dialog, const QString& path, int showTips);
};
