/*
 * Runs compare mode from the command line by serving as window host and pane of the frame's
 * compare part. A click goes to the tree pane or, when quiet, straight to the compare part, which
 * calls back here to create, activate, refresh and close its windows. Those windows are owned in
 * one map under a handle made from their address, and the last one touched is what the curve
 * listing and pictures use. Start has to run before the mode and click commands. The dialog
 * commands show their dialog, read it back as text and keep an image for a later save.
 */
#include "shell_compare.h"

#include "shell_frame.h"

#include "Curve.h"
#include "KYR2ListCtrl.h"
#include "KYR2ViewBasicDlg.h"
#include "KYR2ViewDataMng.h"
#include "KYR2ViewLogicCurveReverseDlg.h"
#include "KYR2ViewLogicCurveTimeOffsetSettingDlg.h"
#include "KYR2ViewLogicCurveTypeSelectionDlg.h"
#include "KYR2ViewLogicGraphContainerDlg.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "KYR2ViewProjectData.h"
#include "MainFrameMessages.h"
#include "cli/escape.h"
#include "lang/language_resource.h"
#include "navigator/NavigatorTypes.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QPushButton>

#include <cstdio>
#include <map>

namespace kyrshell {

namespace {

std::string Utf8(const QString& text) { return cli::EscapedText(text.toUtf8().toStdString()); }

// The kinds a compare click may take: time, circle, torque... as the pane
// offers them (4 to 7).
constexpr int kFirstCompareKind = 4;
constexpr int kLastCompareKind = 7;

}  // namespace

ShellCompare::ShellCompare(ShellFrame& frame) : m_frame(frame) {}

// The frame and its protocol let go of their pointers first, so neither can reach an object that
// is being destroyed. The compare part then goes before the windows it works with.
ShellCompare::~ShellCompare() {
  m_frame.SetCompare(nullptr);
  if (m_frame.Protocol()) m_frame.Protocol()->SetCompare(nullptr);
  m_compare.reset();
  m_windows.clear();
}

// Needs a protocol on the frame, since it is used without a test. The compare part receives the
// address of the protocol's CompareMode, so both sides and the commands here see one and the same
// flag.
void ShellCompare::Start() {
  CFrameCompare::Parts parts;
  parts.dataMng = &m_frame.DataMng();
  parts.host = this;
  parts.pane = this;
  parts.prompts = &m_frame;
  parts.compareMode = &m_frame.Protocol()->CompareMode;
  m_compare = std::make_unique<CFrameCompare>(parts);
  m_frame.Protocol()->SetCompare(m_compare.get());
}

int ShellCompare::Mode(const std::string& state) {
  if (state != "on" && state != "off") return 2;
  const int wanted = state == "on" ? 1 : 0;
  // The command toggles the mode, so it is sent only when the current mode differs; asking for
  // "on" twice must not switch it off.
  if (m_frame.Protocol()->CompareMode != wanted) m_compare->OnCompareMode();
  std::printf("compare-mode %d\n", m_frame.Protocol()->CompareMode);
  std::fflush(stdout);
  // The flag is read again, so a switch that did not take place gives 0.
  return m_frame.Protocol()->CompareMode == wanted ? 1 : 0;
}

int ShellCompare::Click(int dataId, bool add, bool quiet) {
  const int projectId = m_frame.GetSelProjectID();
  navigator::HTREEITEM item = nullptr;
  int kind = kFirstCompareKind;
  // The kind is raised once more after the node is found, before the loop tests the item. A node
  // found under kind 4 leaves kind at 5, which is why the message below uses kind - 1.
  for (; kind <= kLastCompareKind && !item; ++kind) item = m_frame.Pane().GetNodePtr(projectId, kind, dataId);
  if (!item) {
    std::fprintf(stderr, "kyr2-shell: the selected project has no node %d that compare mode takes\n", dataId);
    return 0;
  }
  if (m_frame.Protocol()->CompareMode != 1) {
    std::fprintf(stderr, "kyr2-shell: compare and uncompare need compare mode (compare-mode on)\n");
    return 0;
  }
  const _stNodeMsg node{dataId, kind - 1, projectId};
  // The tree image is the record of whether a node is compared.
  const bool compared = item->Image == navigator::kImageChecked;
  // One test turns away both useless requests: adding a node that is checked and removing one that
  // is not.
  if (compared == add) {
    std::fprintf(stderr, "kyr2-shell: node %d is %s\n", dataId, add ? "compared already" : "not compared");
    return 0;
  }
  if (quiet) {
    // This path bypasses the tree click, so the tick has to be taken off here. It stays when the
    // compare part does not report 1, which keeps the tree in step with what is compared.
    if (m_compare->RemoveFromCompareByKind(&node, true) != 1) return 0;
    m_frame.SetItemImage(node, navigator::kImageUnchecked);
    // A quiet removal leaves the window's refresh to its caller.
    const int compareKind = CFrameCompare::CompareKindOf(node.FunctionKind);
    if (m_compare->IsCompareWindowOpen(compareKind)) ResetGraphData(m_compare->Slot(compareKind).GraphContainer);
  } else if (!m_frame.Pane().OnTreeLeftButtonDown(item)) {
    return 0;
  }
  // The click may have opened a window or closed the last one, so LastWindow is asked only after
  // this, and a null result is no failure.
  m_frame.Settle();
  if (CKYR2ViewLogicGraphContainerDlg* window = LastWindow()) WaitForDrawing(*window);
  PrintState();
  if (CKYR2ViewLogicGraphContainerDlg* window = LastWindow()) m_picture = window->grab().toImage();
  return 1;
}

// Prints what the tree has checked beside what each open window holds, so that the two can be
// compared. An empty list prints as "-".
void ShellCompare::PrintState() const {
  QList<_stNodeMsg> checked;
  GetCheckedNodeMsgs(m_frame.GetSelProjectID(), checked);
  QStringList ids;
  for (const _stNodeMsg& node : std::as_const(checked)) ids << QString::number(node.DataID);
  std::printf("checked %s\n", ids.isEmpty() ? "-" : ids.join(u',').toUtf8().constData());
  for (int kind : {4, 5, 7}) {
    if (!m_compare->IsCompareWindowOpen(kind)) continue;
    const CompareWindowRecord& slot = m_compare->Slot(kind);
    CKYR2ViewLogicGraphContainerDlg* window = Window(slot.ChildFrame);
    if (!window) continue;
    int curves = 0;
    for (const CKYR2ViewLogicGraphDlg* dialog : window->GraphDlgs()) curves += dialog->GetCurveCount();
    QList<_stNodeMsg> nodes;
    // The window fills the list through the address passed as the message parameter; the list is a
    // local, read as soon as the call returns.
    platform::Send(window->GetWindowId(), framesent::WM_GET_COMPARE_PROJECT_MSG, reinterpret_cast<std::uintptr_t>(&nodes));
    QStringList shown;
    // A node is shown with its project, as the window may mix projects: node 15 of project 2
    // prints as 2:15.
    for (const _stNodeMsg& node : std::as_const(nodes)) shown << QStringLiteral("%1:%2").arg(node.ProjectID).arg(node.DataID);
    std::printf("window %d nodes %s curves %d title %s\n", kind, shown.isEmpty() ? "-" : shown.join(u',').toUtf8().constData(),
                curves, Utf8(window->windowTitle()).c_str());
  }
  std::fflush(stdout);
}

// Uses the last window touched, whichever kind it is. The lines join two sources: the graph
// dialogs give the curves in order, the node's data sets give row and period.
int ShellCompare::Curves() {
  CKYR2ViewLogicGraphContainerDlg* window = LastWindow();
  if (!window) {
    std::fprintf(stderr, "kyr2-shell: no compare window is open\n");
    return 0;
  }
  // The data set of each curve, in the time offset dialog's row order.
  CKYR2ViewOneTimeAdjustData* node = window->Logic().GetNode();
  CTimeOffsetSettingModel rows;
  rows.SetOneTimeAdjustData(node);
  std::map<unsigned, std::pair<int, double>> setOfCurve;
  const std::vector<CTimeOffsetSettingModel::DataSet> sets = rows.DataSets();
  // With a null node nothing is entered, and the curves below are printed with row 0 and period 0.
  for (std::size_t r = 0; r < sets.size() && node; ++r) {
    QList<unsigned> curves;
    node->GetNodeCurveIndex(sets[r].node, sets[r].source, curves, 0);
    const double period = node->GetSamplingPriodS(nullptr, sets[r].node, sets[r].source);
    // Rows count from 1, which leaves 0 free for a curve that belongs to no set. emplace keeps the
    // first entry, so a curve listed by two sets stays with the earlier row.
    for (unsigned curve : std::as_const(curves)) setOfCurve.emplace(curve, std::make_pair(static_cast<int>(r) + 1, period));
  }
  int index = 0;
  for (const CKYR2ViewLogicGraphDlg* dialog : window->GraphDlgs()) {
    // The index runs on across the dialogs: with two curves in the first, the second starts at 2.
    // It advances in the loop header, so a null curve that is skipped still uses up its number and
    // the later ones keep matching the node's curve indexes.
    for (int i = 0; i < dialog->GetCurveCount(); ++i, ++index) {
      const CCurve* curve = dialog->GetCurve(i);
      if (!curve) continue;
      const auto found = setOfCurve.find(static_cast<unsigned>(index));
      const int row = found == setOfCurve.end() ? 0 : found->second.first;
      const double period = found == setOfCurve.end() ? 0.0 : found->second.second;
      std::printf("curve %d %d %d %.17g %.17g\n", index, row, curve->m_YArray.GetSize(), period,
                  window->Logic().GetAppliedTimeOffset(index));
    }
  }
  std::fflush(stdout);
  m_picture = window->grab().toImage();
  return 1;
}

// Returns 1 only when the hook reached its end, so a dialog without rows or a row that cannot be
// edited gives 0.
int ShellCompare::Offsets(std::optional<std::pair<int, QString>> edit) {
  // m_compare is null until Start has run, so it is tested before its window is asked for.
  const CompareWindowRecord* time = m_compare && m_compare->IsCompareWindowOpen(4) ? &m_compare->Slot(4) : nullptr;
  CKYR2ViewLogicGraphContainerDlg* window = time ? Window(time->ChildFrame) : nullptr;
  if (!window) {
    std::fprintf(stderr, "kyr2-shell: time-offsets need the time compare window (compare two time nodes first)\n");
    return 0;
  }
  // Makes the time window the last one, because Curves below reports on that and another kind may
  // have been touched since.
  m_last = time->ChildFrame;
  int done = 0;
  // The hook replaces the dialog's normal run: it is called while OnShowTimeOffsetSettingDlg
  // executes. It captures locals by reference, so it must be removed before this method returns.
  CKYR2ViewLogicGraphContainerDlg::SetTimeOffsetDialogHook([&](CKYR2ViewLogicCurveTimeOffsetSettingDlg& dialog) {
    if (!dialog.Create()) {
      std::fprintf(stderr, "kyr2-shell: the time offset dialog has no rows\n");
      return;
    }
    dialog.show();
    CKYR2ListCtrl* list = dialog.GetList();
    if (edit) {
      // The command counts rows from 1, the list from 0: row 1 becomes 0, and row 0 becomes -1 and
      // is turned away.
      const int row = edit->first - 1;
      if (row < 0 || row >= list->GetMaxRows() ||
          !dialog.Model().IsEnableClick(row, CTimeOffsetSettingModel::kOffsetColumn)) {
        std::fprintf(stderr, "kyr2-shell: row %d has no offset to edit\n", edit->first);
        return;
      }
      list->SetItemText(row, CTimeOffsetSettingModel::kOffsetColumn, edit->second);
      dialog.OnBnClickedApply();
      // Lets the events that Apply queued run before the cells are read back.
      QCoreApplication::processEvents();
    }
    QStringList header;
    for (int c = 0; c < CTimeOffsetSettingModel::kColumns; ++c) {
      header << QString::fromStdString(lang::LoadString(static_cast<std::uint32_t>(CTimeOffsetSettingModel::kHeaderStrings[c])));
    }
    const auto print = [](const QStringList& cells) {
      for (qsizetype c = 0; c < cells.size(); ++c) std::printf("%s%s", c ? "\t" : "", Utf8(cells[c]).c_str());
      std::printf("\n");
    };
    print(header);
    for (int r = 0; r < dialog.Model().RowCount(); ++r) {
      QStringList cells;
      for (int c = 0; c < CTimeOffsetSettingModel::kColumns; ++c) cells << list->GetItemText(r, c);
      print(cells);
    }
    std::fflush(stdout);
    m_picture = dialog.grab().toImage();
    done = 1;
  });
  window->OnShowTimeOffsetSettingDlg();
  CKYR2ViewLogicGraphContainerDlg::SetTimeOffsetDialogHook(nullptr);
  // New offsets make the window draw again, so the curves are listed only once that has ended. The
  // window's image then replaces the dialog's.
  if (done && edit) {
    WaitForDrawing(*window);
    Curves();
    m_picture = window->grab().toImage();
  }
  return done;
}

// Works on the node's own flag list: the dialog gets a pointer to it, and the last line prints
// that same list after OK. Without states the dialog is only shown and the flags print as they
// stand.
int ShellCompare::Reverse(CKYR2ViewOneTimeAdjustData& node, const std::optional<QList<int>>& states) {
  if (!node.OpenAdjustData(1)) {
    std::fprintf(stderr, "kyr2-shell: the node's data cannot be read\n");
    return 0;
  }
  QList<int>* flags = node.GetCurveReverseSetting(CURVE_TIME);
  if (!flags) {
    std::fprintf(stderr, "kyr2-shell: the node keeps no reverse flags\n");
    return 0;
  }
  CKYR2ViewLogicCurveReverseDlg dialog;
  dialog.SetOneTimeAdjustData(&node);
  dialog.SetReverseFlags(flags);
  dialog.Create();
  dialog.show();
  QCoreApplication::processEvents();
  CKYR2ViewBasicDlg* page = dialog.Page();
  const std::vector<QCheckBox*> boxes = page ? page->CheckBoxes() : std::vector<QCheckBox*>{};
  // Checked before the first click, so a list of the wrong length changes nothing.
  if (states && states->size() != static_cast<qsizetype>(boxes.size())) {
    std::fprintf(stderr, "kyr2-shell: the dialog has %d rows, --states gives %d\n", static_cast<int>(boxes.size()),
                 static_cast<int>(states->size()));
    return 0;
  }
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    // Only boxes that differ are clicked, since a click inverts them: states 1,0 on two clear
    // boxes click just the first. A click also sends the box's signals, as a user's would.
    if (states && boxes[i]->isChecked() != ((*states)[static_cast<qsizetype>(i)] != 0)) boxes[i]->click();
    std::printf("row %d %s %d\n", static_cast<int>(i), Utf8(boxes[i]->text()).c_str(), boxes[i]->isChecked() ? 1 : 0);
  }
  QCoreApplication::processEvents();
  // Taken before OK, while the dialog still shows the chosen states.
  m_picture = dialog.grab().toImage();
  if (states) {
    if (auto* ok = qobject_cast<QPushButton*>(dialog.GetDlgItem(CKYR2ViewLogicCurveReverseDlg::kOkId))) ok->click();
  }
  QStringList texts;
  for (int flag : std::as_const(*flags)) texts << QString::number(flag);
  std::printf("flags %s\n", texts.join(u',').toUtf8().constData());
  std::fflush(stdout);
  return 1;
}

int ShellCompare::CurveType(int type) {
  CKYR2ViewLogicCurveTypeSelectionDlg dialog(type);
  dialog.Create();
  dialog.show();
  QCoreApplication::processEvents();
  // The type is read back from the dialog, so the line shows what it selected and not merely the
  // argument.
  std::printf("type %d\n", dialog.GetSelCurveType());
  std::fflush(stdout);
  m_picture = dialog.grab().toImage();
  return 1;
}

bool ShellCompare::SavePicture(const QString& file) const { return m_picture && m_picture->save(file, "PNG"); }

void ShellCompare::RemoveProjectFromCompare(int projectId) {
  if (m_compare) m_compare->RemoveProjectFromCompare(projectId);
}

void ShellCompare::ResetCompareOfProject(int projectId) {
  if (m_compare) m_compare->ResetCompareOfProject(projectId);
}

// ---------------------------------------------------------------- windows

CKYR2ViewLogicGraphContainerDlg* ShellCompare::Window(std::uintptr_t childFrame) const {
  const auto found = m_windows.find(childFrame);
  return found == m_windows.end() ? nullptr : found->second.get();
}

// The first pass lets the parse begin; without it IsParsing could still be false and the wait
// would be skipped. The last pass handles what the end of the parse left queued.
void ShellCompare::WaitForDrawing(CKYR2ViewLogicGraphContainerDlg& container) const {
  // The parse starts from the event loop and ends on it.
  QCoreApplication::processEvents();
  while (container.IsParsing()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  QCoreApplication::processEvents();
}

// The window enters the map only after Create succeeds; on an earlier return the local owner
// destroys it and the caller gets no record.
std::optional<GraphWindowRecord> ShellCompare::CreateCompareWindow(const GraphWindowRecord& identity,
                                                                   CKYR2ViewOneTimeAdjustData* compareNode,
                                                                   const QString& title) {
  if (!compareNode) return std::nullopt;
  const CKYR2ViewProjectData* selected = m_frame.DataMng().GetProjectDataPointer(m_frame.GetSelProjectID());
  auto container = std::make_unique<CKYR2ViewLogicGraphContainerDlg>();
  container->SetDataMng(&m_frame.DataMng());
  container->SetCreateFlag(1);
  // The project flag comes from the selected project, which need not be the one in identity; with
  // none selected it is 0.
  container->SetOneTimeAdjustData(_stNodeMsg{identity.DataID, identity.FunctionKind, identity.ProjectID}, compareNode,
                                  selected ? selected->IsDravikProject() : 0);
  container->resize(1000, 640);
  container->setWindowTitle(title);
  if (!container->Create()) return std::nullopt;
  container->show();
  GraphWindowRecord record = identity;
  // The container's address serves as the handle. Moving the owner into the map does not move the
  // container, so the handle stays valid until the window is closed.
  record.ChildFrame = reinterpret_cast<std::uintptr_t>(container.get());
  record.GraphContainer = container->GetWindowId();
  m_last = record.ChildFrame;
  m_windows[record.ChildFrame] = std::move(container);
  return record;
}

void ShellCompare::ActivateFrame(std::uintptr_t childFrame) {
  // An unknown handle leaves the last window as it was.
  if (Window(childFrame)) m_last = childFrame;
}

void ShellCompare::ResetGraphData(platform::WindowId container) {
  if (container == 0) return;
  // The message starts the reset; the loop then finds the window by its id and waits, so the
  // caller continues with a finished drawing.
  platform::Send(container, framesent::WM_RESET_GRAPH_DATA);
  for (const auto& [frame, window] : m_windows) {
    if (window->GetWindowId() == container) WaitForDrawing(*window);
  }
}

void ShellCompare::CloseChildFrame(std::uintptr_t childFrame) {
  const auto found = m_windows.find(childFrame);
  if (found == m_windows.end()) return;
  // The part learns of the close before the window goes, as from the frame.
  std::unique_ptr<CKYR2ViewLogicGraphContainerDlg> window = std::move(found->second);
  // The entry is gone before the compare part is told, so a nested close of the same handle finds
  // nothing and returns. The local owner keeps the window alive through that call.
  m_windows.erase(found);
  // The replacement is the first window in handle order, not the one used before; 0 means that
  // none is left.
  if (m_last == childFrame) m_last = m_windows.empty() ? 0 : m_windows.begin()->first;
  m_compare->OnCompareWindowClosed(childFrame);
  window.reset();
}

std::intptr_t ShellCompare::GetCompareProjectMsgs(platform::WindowId container, QList<_stNodeMsg>& nodes) {
  if (container == 0) return 0;
  return platform::Send(container, framesent::WM_GET_COMPARE_PROJECT_MSG, reinterpret_cast<std::uintptr_t>(&nodes));
}

void ShellCompare::SetDataCheckStatus(std::int64_t kinds, int state) { m_frame.Pane().SetDataCheckStatus(kinds, state); }

void ShellCompare::GetCheckedNodeMsgs(int projectId, QList<_stNodeMsg>& nodes) const {
  // The list is emptied first, so the result holds nothing the caller had in it.
  nodes.clear();
  m_frame.Pane().GetCheckedNodeMsgs(projectId, nodes);
}

}  // namespace kyrshell
