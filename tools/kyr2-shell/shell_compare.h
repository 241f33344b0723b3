#pragma once
// kyr2-shell's compare mode: the main frame's compare part on the shell's
// frame and tree pane, its compare windows as offscreen graph containers,
// the time offset dialog of a compare window, and the channel reversal and
// curve type dialogs, each answered from the command line and kept for a
// screenshot.

#include "FrameCompare.h"

#include <QImage>
#include <QList>
#include <QString>

#include <map>
#include <memory>
#include <optional>

class CKYR2ViewLogicGraphContainerDlg;

namespace kyrshell {

class ShellFrame;

class ShellCompare : public ICompareWindowHost, public IComparePane {
 public:
  explicit ShellCompare(ShellFrame& frame);
  ~ShellCompare() override;

  // After the frame's start: the compare part answers the frame's messages.
  void Start();
  // compare-mode on|off: command 14151 when the mode differs; prints
  // "compare-mode 0|1". 2 for a wrong argument.
  int Mode(const std::string& state);
  // compare ID: a left click on unchecked node ID of the selected project
  // in compare mode, as the pane makes it (0x4A4, then 0x4A2); uncompare ID
  // the click on a checked one (0x4A3, asking as the pane does), or with
  // `quiet` the removal without a question and the tick taken off. Then
  // "checked ID,..." and a "window" line per compare window.
  int Click(int dataId, bool add, bool quiet);
  // offsets: the time offset dialog of the time compare window, its header
  // line and rows tab-separated; offset ROW SECONDS types SECONDS into the
  // offset cell of the dialog's row ROW (from 1) and presses Apply, then
  // prints the rows and the compare curves.
  int Offsets(std::optional<std::pair<int, QString>> edit);
  // compare-curves: per curve of the last compare window "curve I ROW
  // POINTS PERIOD SHIFT": its number, the time offset dialog's row of its
  // data set (0 for none), its point count, the set's period and the shift
  // it got in seconds ("%.17g").
  int Curves();
  // reverse ID: the channel reversal dialog on node ID's reverse flags;
  // `states` (0/1 per row) are clicked in, then OK; prints "row I LABEL
  // STATE" per row and "flags ..." after OK.
  int Reverse(CKYR2ViewOneTimeAdjustData& node, const std::optional<QList<int>>& states);
  // curve-type T: the curve type dialog preset with T; prints "type T".
  int CurveType(int type);

  // The window the last of these steps showed.
  bool HasPicture() const { return m_picture.has_value(); }
  void ClearPicture() { m_picture.reset(); }
  bool SavePicture(const QString& file) const;
  // A project closes: its nodes leave compare, its compare windows close.
  void RemoveProjectFromCompare(int projectId);
  void ResetCompareOfProject(int projectId);

  // ICompareWindowHost
  std::optional<GraphWindowRecord> CreateCompareWindow(const GraphWindowRecord& identity,
                                                       CKYR2ViewOneTimeAdjustData* compareNode,
                                                       const QString& title) override;
  void ActivateFrame(std::uintptr_t childFrame) override;
  void ResetGraphData(platform::WindowId container) override;
  void CloseChildFrame(std::uintptr_t childFrame) override;
  std::intptr_t GetCompareProjectMsgs(platform::WindowId container, QList<_stNodeMsg>& nodes) override;
  void StopTopMostTimer() override {}
  // IComparePane
  void SetDataCheckStatus(std::int64_t kinds, int state) override;
  void GetCheckedNodeMsgs(int projectId, QList<_stNodeMsg>& nodes) const override;

 private:
  CKYR2ViewLogicGraphContainerDlg* Window(std::uintptr_t childFrame) const;
  CKYR2ViewLogicGraphContainerDlg* LastWindow() const { return Window(m_last); }
  void WaitForDrawing(CKYR2ViewLogicGraphContainerDlg& container) const;
  void PrintState() const;

  ShellFrame& m_frame;
  std::unique_ptr<CFrameCompare> m_compare;
  // The compare windows by their child-frame handle (the container itself).
  std::map<std::uintptr_t, std::unique_ptr<CKYR2ViewLogicGraphContainerDlg>> m_windows;
  std::uintptr_t m_last = 0;
  std::optional<QImage> m_picture;
};

}  // namespace kyrshell
