#pragma once
// kyr2-shell's scale dialogs and the standard curve of an NC program, run
// on a node's graph container as the user runs them: the scale dialog of
// the graph type with fields typed and Apply clicked, the program file
// chosen in the open dialog, the offset dialog typed and OK clicked. The
// picture of the last dialog (or of the container) is kept for
// --screenshot.

#include <QImage>
#include <QString>
#include <QStringList>

class CKYR2ViewDataMng;
class CKYR2ViewLogicGraphContainerDlg;

namespace kyrshell {

class ShellContainer;

class ShellScaleDialogs {
 public:
  explicit ShellScaleDialogs(ShellContainer& graph) : m_graph(graph) {}

  // scale ID FIELD=TEXT...: FIELD a control number, or ROW,COL of the time
  // list (from 0); a check box takes 0 or 1. Prints every field as
  // "control<TAB>text".
  int Scale(CKYR2ViewDataMng& mng, int projectId, int dataId, const QStringList& fields);
  // stdcurve ID FILE: "points N" and "x<TAB>y" per point of the standard curve.
  int StandardCurve(CKYR2ViewDataMng& mng, int projectId, int dataId, const QString& file);
  // progoffset ID DX DY: "offsets X Y Z" as stored and "applied DX DY" per
  // standard curve.
  int ProgramOffset(CKYR2ViewDataMng& mng, int projectId, int dataId, const QString& dx, const QString& dy);

  // graph-setting ID: a row per entry, "ROW<TAB>0xCURVE<TAB>CHECK<TAB>0xPOINT"
  // (the grid row "grid<TAB>0xCOLOUR").
  int GraphSetting(CKYR2ViewDataMng& mng, int projectId, int dataId);

  // The last dialog's picture; null when the last step showed the container.
  bool HasPicture() const { return !m_picture.isNull(); }
  bool SavePicture(const QString& file) const;
  void ForgetPicture() { m_picture = QImage(); }

 private:
  CKYR2ViewLogicGraphContainerDlg* Container(CKYR2ViewDataMng& mng, int projectId, int dataId);

  ShellContainer& m_graph;
  int m_projectId = -1, m_dataId = -1;
  QImage m_picture;
};

}  // namespace kyrshell
