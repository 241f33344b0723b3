#pragma once
// projtool tree: projects as the project tree pane shows them after they
// are opened.

#include <QString>
#include <QStringList>

#include <functional>
#include <string>

namespace projtool {

struct TreeOptions {
  int showTime = 1;   // 0 hides the time stamps
  unsigned int sort = 0;  // a sort command 17099-17102 run after opening; 0 none
  bool multiSelect = false;
};

// Opens every file into one pane, adds its stored nodes and sorts them by
// time (command 17101), then applies the options, and prints one line per
// item: depth, image, item data as 0x%08X (ten blanks when the IDs do not
// fit it), text. The reason when a file does not open; empty when done.
std::string PrintTree(const QStringList& files, const TreeOptions& options,
                      const std::function<void(const QString&)>& print);

}  // namespace projtool
