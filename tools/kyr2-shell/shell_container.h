#pragma once
// kyr2-shell's graph container: a node opened in the container as the main
// frame makes it (offscreen), waited for until it has drawn, described on
// stdout, kept for a screenshot and for the save of its picture.

#include <QString>

#include <memory>

class CKYR2ViewDataMng;
class CKYR2ViewLogicGraphContainerDlg;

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
  // The size the next Open gives the container, and the opened container.
  void SetSize(int width, int height) { m_width = width, m_height = height; }
  CKYR2ViewLogicGraphContainerDlg* Container() const { return m_container.get(); }

 private:
  void PrintState(bool full) const;
  std::unique_ptr<CKYR2ViewLogicGraphContainerDlg> m_container;
  int m_width = 1000, m_height = 640;
};

}  // namespace kyrshell
