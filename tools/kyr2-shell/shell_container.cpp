/*
 * Shows one node's graph in an offscreen container and lets commands press its buttons, choose its
 * menu entries and send it keys. Open has to succeed first: it replaces the previous container and
 * waits until the graph is drawn, and the steps after it work on that container. A step that
 * changes the graph handles the pending events and then prints the full state, so the output shows
 * its effect. While the object lives, process-wide hooks turn messages and setting dialogs into
 * printed lines, so that no step waits for a user.
 */
#include "shell_container.h"

#include "shell_frame.h"

#include "Curve.h"
#include "GridModel.h"
#include "KYR2ViewDataMng.h"
#include "KYR2ViewLogicGraphContainerDlg.h"
#include "GraphSettingDialogs.h"
#include "KYR2ViewLogicProjectMng.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "KYR2ViewProjectData.h"
#include "cli/escape.h"
#include "platform/numbers.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>

#include <cstdio>

namespace kyrshell {

ShellContainer::ShellContainer() {
  // The hook answers 1 at once, so a message never blocks. A message with number 0 has no number
  // to show and prints as bare text.
  CKYR2ViewLogicGraphContainerDlg::SetMessageHook([](unsigned int number, const QString& text, unsigned int) {
    PrintMessage(number != 0 ? NumberedText(number, text) : text);
    return 1;
  });
  RestoreDialogRunner();
}

// The runner is one shared setting, so calling this again replaces whichever runner was set in the
// meantime.
void ShellContainer::RestoreDialogRunner() {
  // A setting dialog is named and cancelled: the shell waits in no modal loop.
  graphdialogs::SetRunner([](CBaseDialog& dialog, settingdialogs::Dialog which) {
    std::printf("dialog %d %u\n", static_cast<int>(which), dialog.GetTemplateID());
    return IDCANCEL;
  });
}

// The container goes while the hooks are still in place, so a message raised during its
// destruction is printed like the others. The hooks are cleared last.
ShellContainer::~ShellContainer() {
  m_container.reset();
  m_checkTable.reset();
  graphdialogs::SetRunner(nullptr);
  CKYR2ViewLogicGraphContainerDlg::SetMessageHook(nullptr);
}

unsigned int ShellContainer::WindowId() const { return m_container ? m_container->GetWindowId() : 0; }

// The node comes from projectId, while the project flag handed to the container comes from the
// selected project, which may be another or none. An unknown node returns before the reset, so the
// graph opened earlier stays usable.
int ShellContainer::Open(CKYR2ViewDataMng& mng, int projectId, int dataId, int selectedProjectId) {
  CKYR2ViewProjectData* project = mng.GetProjectDataPointer(projectId);
  CKYR2ViewOneTimeAdjustData* node = project ? project->GetOneTimeAdjustData(dataId) : nullptr;
  if (!node) {
    std::fprintf(stderr, "kyr2-shell: the selected project has no node %d\n", dataId);
    return 0;
  }
  const CKYR2ViewProjectData* selected = mng.GetProjectDataPointer(selectedProjectId);
  m_container.reset();
  m_checkTable.reset();
  m_container = std::make_unique<CKYR2ViewLogicGraphContainerDlg>();
  m_container->SetDataMng(&mng);
  m_container->SetCreateFlag(1);
  m_container->SetOneTimeAdjustData(_stNodeMsg{dataId, node->GetNodeFuncType(), projectId}, node,
                                    selected ? selected->IsDravikProject() : 0);
  m_container->resize(1000, 640);
  if (!m_container->Create()) return 0;
  m_container->show();
  // The parse starts from the event loop and ends on it.
  QCoreApplication::processEvents();
  while (m_container->IsParsing()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  QCoreApplication::processEvents();
  // The end of the parse does not by itself mean success; a graph that was not drawn gives 0 and
  // prints no state.
  if (!m_container->IsDrawFinished()) return 0;
  PrintState(false);
  std::fflush(stdout);
  return 1;
}

// The short form lists only the visible buttons by name. The full form gives the state of each
// button and adds the view and axis types. Callers need an open container, as it is not tested
// here.
void ShellContainer::PrintState(bool full) const {
  std::printf("type %d\n", m_container->GetGraphType());
  std::printf("windows %d\n", static_cast<int>(m_container->GraphDlgs().size()));
  int index = 0;
  for (const CKYR2ViewLogicGraphDlg* dialog : m_container->GraphDlgs()) {
    // The index counts on through the graph dialogs and also past a null curve, so a number means
    // the same curve in each listing.
    for (int i = 0; i < dialog->GetCurveCount(); ++i, ++index) {
      const CCurve* curve = dialog->GetCurve(i);
      if (!curve) continue;
      const QString unit = curve->m_strYUnit.isEmpty() ? QStringLiteral("-") : curve->m_strYUnit;
      std::printf("curve %d %lld %s\n", index, static_cast<long long>(curve->m_YArray.GetSize()),
                  unit.toUtf8().constData());
    }
  }
  for (const QAbstractButton* button : m_container->FunctionButtons()) {
    const QByteArray id = button->objectName().toUtf8();
    if (!full) {
      if (button->isVisible()) std::printf("button %s\n", id.constData());
      continue;
    }
    std::printf("button %s %s %s %s\n", id.constData(), button->isVisible() ? "shown" : "hidden",
                button->isEnabled() ? "enabled" : "disabled", button->isChecked() ? "checked" : "-");
  }
  PrintCurveLooks();
  if (full) {
    std::printf("view %d\n", m_container->GetCurveChangeType());
    std::printf("axis %d\n", m_container->GetAxisType());
  }
  std::fflush(stdout);
}

namespace {

int NeedsGraph() {
  std::fprintf(stderr, "kyr2-shell: this step needs a graph opened by graph ID first\n");
  return 0;
}

}  // namespace

int ShellContainer::Press(unsigned int id) {
  if (!m_container) return NeedsGraph();
  QAbstractButton* button = m_container->FuncButton(id);
  // Qt's click() ignores a disabled button but does act on a hidden one, so visibility has to be
  // tested here as well.
  if (!button || !button->isVisible() || !button->isEnabled()) {
    std::fprintf(stderr, "kyr2-shell: button %u is not offered\n", id);
    return 0;
  }
  button->click();
  QCoreApplication::processEvents();
  PrintState(true);
  return 1;
}

// A curve view command goes straight to the change menu, whose result decides. Any other command
// must stand ungreyed in the context menu or the path menu before it is carried out.
int ShellContainer::Command(unsigned int command) {
  if (!m_container) return NeedsGraph();
  int done = 0;
  if (curveviews::RowOfCommand(command)) {
    done = m_container->OnClickCurveChangeMenu(command);
  } else {
    bool offered = false;
    for (const contextmenu::_stMenuItem& item : m_container->ContextMenuItems())
      offered = offered || (static_cast<unsigned int>(item.command) == command && !(item.flags & contextmenu::kFlagGrey));
    for (const pathmenu::Item& item : m_container->PathMenuItems())
      offered = offered || (!pathmenu::IsSeparator(item) && item.command == command && !item.grey);
    if (!offered) {
      std::fprintf(stderr, "kyr2-shell: command %u is not offered\n", command);
      return 0;
    }
    done = m_container->OnMenuCommand(command);
  }
  QCoreApplication::processEvents();
  PrintState(true);
  return done ? 1 : 0;
}

int ShellContainer::Key(const QString& name) {
  if (!m_container) return NeedsGraph();
  const QKeySequence sequence = QKeySequence::fromString(name);
  if (sequence.isEmpty()) {
    std::fprintf(stderr, "kyr2-shell: '%s' is no key\n", name.toUtf8().constData());
    return 0;
  }
  // Only the first combination of a sequence is used: "Ctrl+K, Ctrl+C" sends Ctrl+K.
  const QKeyCombination key = sequence[0];
  QKeyEvent press(QEvent::KeyPress, key.key(), key.keyboardModifiers());
  // The event goes to the container itself, not to a child with the focus, and no release follows.
  QCoreApplication::sendEvent(m_container.get(), &press);
  QCoreApplication::processEvents();
  PrintState(true);
  return 1;
}

int ShellContainer::Menu() const {
  if (!m_container) return NeedsGraph();
  // The caller owns the built menu, so it is deleted on return. Its actions are matched with the
  // item lists by position, and the loops stop at the shorter of the two; without a menu no item
  // is printed.
  std::unique_ptr<QMenu> menu(m_container->BuildContextMenu());
  const QList<pathmenu::Item> path = m_container->PathMenuItems();
  if (!path.isEmpty()) {
    // The arbitrary-path graphs' menu 17653; a separator prints as "item 0 -".
    const QList<QAction*> actions = menu ? menu->actions() : QList<QAction*>{};
    for (qsizetype i = 0; i < path.size() && i < actions.size(); ++i) {
      const QString text = actions[i]->isSeparator() ? QStringLiteral("-") : actions[i]->text();
      std::printf("item %u %s%s\n", path[i].command, cli::EscapedText(text.toUtf8().toStdString()).c_str(),
                  path[i].grey ? " grey" : "");
    }
    std::fflush(stdout);
    return 1;
  }
  const QList<contextmenu::_stMenuItem> items = m_container->ContextMenuItems();
  const QList<QAction*> actions = menu ? menu->actions() : QList<QAction*>{};
  for (qsizetype i = 0; i < items.size() && i < actions.size(); ++i) {
    const QString text = actions[i]->isSeparator() ? QStringLiteral("-") : actions[i]->text();
    std::printf("item %d %s%s\n", items[i].command, text.toUtf8().constData(),
                items[i].flags & contextmenu::kFlagGrey ? " grey" : "");
  }
  std::fflush(stdout);
  return 1;
}

int ShellContainer::Tips() const {
  if (!m_container) return NeedsGraph();
  for (const auto& tip : m_container->FuncButtonTips())
    std::printf("tip %u\t%s\t%s\n", tip.id, tip.title.toUtf8().constData(), tip.text.toUtf8().constData());
  std::fflush(stdout);
  return 1;
}

// Prints the names and settings the graph works from, texts escaped. The channel, droop and area
// lines need a node and are left out without one.
int ShellContainer::Info() const {
  if (!m_container) return NeedsGraph();
  const auto text = [](const QString& t) { return cli::EscapedText(t.toUtf8().toStdString()); };
  const int curves = m_container->Logic().GetInfoCount();
  for (int c = 0; c < curves; ++c) {
    std::printf("info %d name %s hori %s vert %s node %d no %s\n", c, text(m_container->GetCurveName(c)).c_str(),
                text(m_container->GetHoriAxisCurveName(c)).c_str(), text(m_container->GetVerticalAxisCurveName(c)).c_str(),
                m_container->IsShowNodeMsg(c), text(m_container->GetArbitraryPrgCurveNo(c)).c_str());
  }
  if (CKYR2ViewOneTimeAdjustData* node = m_container->GetNode()) {
    for (int i = 0; i < node->GetChannelSettingCount(); ++i) {
      const QString axis = m_container->GetChannelCheckedAxisName(i);
      if (!axis.isEmpty()) std::printf("channel %d %s\n", i, text(axis).c_str());
    }
    std::printf("time-curve-node %d\n", m_container->IsTimeCurveNode());
    // The channels start at -1, so a pair that the call does not set is printed as -1 -1.
    int first = -1, second = -1;
    m_container->GetSynSPPosDevChannel(first, second);
    std::printf("droop-channels %d %d\n", first, second);
    int c1 = -1, c2 = -1;
    double a = 0, b = 0;
    m_container->GetChannelAndCoef(c1, c2, a, b);
    // Seventeen significant digits are enough to read the same double back.
    std::printf("droop-coef %d %d %s %s\n", c1, c2, platform::FormatC("%.17g", a).c_str(),
                platform::FormatC("%.17g", b).c_str());
    const int graph = m_container->GetGraphType();
    // Only these two graph types print a coordinate area, and it is the one kept for the current
    // curve view.
    if (graph == kGraphTypeRandom || graph == kGraphTypeRandomCompare) {
      const _stCurveRandomCoorSetting area = node->GetCurveRandomCoordinateSetting(m_container->GetCurveChangeType());
      std::printf("area %s %s %s %s mode %d\n", platform::FormatC("%.17g", area.Values[0]).c_str(),
                  platform::FormatC("%.17g", area.Values[1]).c_str(), platform::FormatC("%.17g", area.Values[2]).c_str(),
                  platform::FormatC("%.17g", area.Values[3]).c_str(), area.Mode);
    }
  }
  std::fflush(stdout);
  return 1;
}

bool ShellContainer::Screenshot(const QString& file) const {
  return m_container && m_container->grab().toImage().save(file, "PNG");
}

int ShellContainer::Capture(CKYR2ViewDataMng& mng, const QString& file) {
  if (!m_container) {
    std::fprintf(stderr, "kyr2-shell: capture needs a graph opened by graph ID first\n");
    return 0;
  }
  // The suffix chooses the format without regard to case: "a.BMP" gives 2, while "a.png" and a
  // name without a suffix give 1.
  const int filter = QFileInfo(file).suffix().compare(QStringLiteral("bmp"), Qt::CaseInsensitive) == 0 ? 2 : 1;
  // The hook answers the save dialog with the given file and filter. It captures this call's
  // locals by reference, so it is removed as soon as SaveBitmap returns.
  graphcapture::SetDialogHook([&](const QString&, const QString&) {
    return std::optional<graphcapture::Choice>(graphcapture::Choice{file, filter});
  });
  CKYR2ViewLogicProjectMng facade;
  const int written = facade.SaveBitmap(m_container.get(), mng.GetIniDataFile());
  graphcapture::SetDialogHook(nullptr);
  return written;
}

}  // namespace kyrshell
