#pragma once
// kyr2-shell's curve setting commands: the curve setting dialog, the
// arbitrary data calculation and the arbitrary (X-Y) curve setting dialog
// of a node, driven as a user would, every message printed as
// "message N: TEXT" and answered with its first button. When the node is
// open in the shell's graph container, the dialogs have it as parent, so a
// saved change redraws its curves (printed as "graph updated" and its
// "curve I POINTS UNIT" lines).
//
//   curvesetting ID               the rows of the curve dialog (header line,
//                                 tab-separated), then "mended N"
//   offer ID ROW                  the deal-type combo of ROW: NUMBER<TAB>TEXT
//   curvecell ID ROW COLUMN TEXT  the entry TEXT chosen (or typed) in a cell,
//                                 then OK; the rows after it
//   formula ID ROW TEXT           19006 chosen in ROW, TEXT typed into the
//                                 formula dialog, OK there and in the curve dialog
//   formulas                      the history as the formula box lists it
//   xy ID                         the arbitrary curve rows, then the X choices
//   xycell ID ROW X Y             the entries X and Y chosen in row ROW, then OK
//
// Rows count from 1; columns as the dialogs show them (curve dialog 1 name,
// 2 data 1, 3 processing, 4 data 2, 5 data 3, 6 rate).

#include <QImage>
#include <QString>

#include <string>
#include <vector>

class CKYR2ViewDataMng;

namespace kyrshell {

class ShellContainer;

class ShellCurveSetting {
 public:
  // The number of arguments of a command word of this group, -1 for a word of another.
  static int ArgumentCount(const std::string& word);

  // 1 done, 0 not done (the reason printed), 2 a usage error. `graph` is
  // the shell's graph container.
  int Run(const std::string& command, const std::vector<std::string>& args, CKYR2ViewDataMng& mng, int projectId,
          const ShellContainer& graph);

  // The picture of the dialog the last command showed.
  bool HasPicture() const { return !m_picture.isNull(); }
  bool SavePicture(const QString& file) const { return m_picture.save(file, "PNG"); }

 private:
  QImage m_picture;
};

}  // namespace kyrshell
