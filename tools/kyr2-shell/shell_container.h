#pragma once
// kyr2-shell's graph container: a node opened in the container as the main
// frame makes it (offscreen), waited for until it has drawn, described on
// stdout, kept for a screenshot and for the save of its picture.

#include <QString>

#include <memory>

class CKYR2ViewDataMng;
class CKYR2ViewLogicGraphContainerDlg;
class CGridModel;

namespace kyrshell {

class ShellContainer {
 public:
  ShellContainer();
  ~ShellContainer();

  // Node `dataId` of project `projectId`: prints "type T", "windows N", a
  // "curve I POINTS UNIT" line per drawn curve and a "button ID" line per
  // shown button. 1 drawn, 0 not (the reason printed).
  int Open(CKYR2ViewDataMng& mng, int projectId, int dataId, int selectedProjectId);
  bool HasContainer() const { return m_container != nullptr; }
  CKYR2ViewLogicGraphContainerDlg* GetContainer() const { return m_container.get(); }
  // The shell's own setting-dialog runner again, after a command answered a
  // dialog itself.
  static void RestoreDialogRunner();
  // The container's picture as a PNG file.
  bool Screenshot(const QString& file) const;
  // The save-as-picture command with the dialog answered with `file` and the
  // filter of its extension (PNG for any but .bmp). 1 written.
  int Capture(CKYR2ViewDataMng& mng, const QString& file);
  // Steps on the opened container, as a user: press clicks function button
  // ID (a hidden or disabled one is refused), command runs a menu command,
  // key sends a key (as "Ctrl+W", "Tab", "Shift+Left"); each prints the
  // state lines, "view V", "axis A" and "button ID shown|hidden
  // enabled|disabled checked|-". menu prints "item COMMAND TEXT [grey]" per
  // item of the context menu, tips "tip ID<TAB>TITLE<TAB>TEXT" per button.
  int Press(unsigned int id);
  int Command(unsigned int command);
  int Key(const QString& name);
  int Menu() const;
  int Tips() const;
  // info prints what the curve-information table asks of the container:
  // per curve "info C name TEXT hori TEXT vert TEXT node 0|1 no TEXT", per
  // checked channel "channel I AXISNAME", then "time-curve-node 0|1",
  // "droop-channels A B", "droop-coef C1 C2 A B" and on the path graphs
  // "area X1 Y1 X2 Y2 mode M" (the stored limits after the last paint).
  int Info() const;
  // The container's record for the frame's active child (0 without one).
  unsigned int WindowId() const;
  // Check boxes, theme, comment and time shift (shell_selection.cpp), each
  // printing the state lines after it: check sends the grid's 0xBD1 for row
  // ROW and image IMAGE (without information grids a table of "No." rows,
  // one per curve, carries the check boxes); theme tells the container the
  // frame's new theme N (0x550); comment types TEXT into the comment edit
  // and moves the focus away; offset moves the selected compared curve one
  // period left or right ("offset refused" when it may not).
  int Check(int row, int image);
  int Theme(int theme);
  int Comment(const QString& text);
  int Offset(bool left);
  // The container for the dialogs it opens, and its "type", "windows" and "curve" lines.
  CKYR2ViewLogicGraphContainerDlg* Container() const { return m_container.get(); }
  void PrintGraph() const { PrintState(false); }

 private:
  void PrintState(bool full) const;
  // "colour I 0xBBGGRR" and "shown I 0|1" per curve of the first graph
  // window, "grid 0xBBGGRR".
  void PrintCurveLooks() const;
  std::unique_ptr<CKYR2ViewLogicGraphContainerDlg> m_container;
  std::unique_ptr<CGridModel> m_checkTable;
};

}  // namespace kyrshell
