/*
 * Answers the callbacks of the frame's protocol, the project commands and the measure commands
 * without a screen. Start hands this object to them as pane, windows and prompts, so a command
 * comes back in here: tree requests go on to m_pane, file and save-as questions are answered from
 * m_answers, and window requests change no more than m_records and m_shown. Start has to return
 * true before Commands, Measure or MeasureDialogs is used, since these dereference pointers that
 * it fills.
 */
#include "shell_frame.h"

#include "shell_compare.h"
#include "shell_measure.h"

#include "FrameTexts.h"
#include "KYR2SaveSelectedNodeDlg.h"
#include "KYR2ViewDataMng.h"
#include "KYR2ViewLogicControlMng.h"
#include "MainFrameMessages.h"
#include "cli/escape.h"
#include "navigator/NavigatorTypes.h"
#include "curvesetting/TimeCurveMending.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <atomic>
#include <cstdio>
#include <thread>

namespace kyrshell {

namespace {

// The string number travels in front of a text between two of these.
constexpr char16_t kNumberMark = u'\x01';

// The roles the save-as dialog keeps its items' node and image under.
constexpr int kNodeRole = Qt::UserRole;
constexpr int kImageRole = Qt::UserRole + 1;

std::string Utf8(const QString& text) { return cli::EscapedText(text.toUtf8().toStdString()); }

// The save-as dialog with its refusals printed instead of shown.
class ShellSaveAsDlg : public CKYR2SaveSelectedNodeDlg {
 protected:
  // Printing returns at once, so a refusal does not block; ChooseSaveAs learns of it from the
  // dialog's result code after the save click.
  void ShowErrMsg(unsigned int stringId, const QString& text) override { PrintMessage(NumberedText(stringId, text)); }
  bool BrowseFolder(QString&) override { return false; }
};

}  // namespace

// Number 12 with the text Saved becomes mark, 12, mark, Saved, which PrintMessage turns into
// "message 12: Saved". A text without the marks prints as "message: Saved".
QString NumberedText(unsigned int stringId, const QString& text) {
  return kNumberMark + QString::number(stringId) + kNumberMark + text;
}

void PrintMessage(const QString& text) {
  QString number;
  QString rest = text;
  if (rest.startsWith(kNumberMark)) {
    // The search starts at 1 because position 0 holds the opening mark itself. Without a closing
    // mark indexOf gives -1, and the number stays empty.
    const qsizetype end = rest.indexOf(kNumberMark, 1);
    if (end > 0) {
      number = rest.mid(1, end - 1);
      rest = rest.mid(end + 1);
    }
  }
  rest.remove(kNumberMark);  // a numbered text inside another (a caption) loses its number
  std::printf("message%s%s: %s\n", number.isEmpty() ? "" : " ", number.toUtf8().constData(), Utf8(rest).c_str());
  std::fflush(stdout);
}

ShellFrame::ShellFrame(CKYR2ViewLogicControlMng& controller) : m_controller(controller) {
  // The data manager is fetched from the controller at each use instead of being stored in the
  // pane.
  m_pane.SetDataMngSource([this] { return m_controller.GetDataMng(); });
  m_pane.SetUi(this);
  m_recent.Load();
}

ShellFrame::~ShellFrame() {
  // Runs in the destructor body, while the pane, the records and the command objects that the
  // protocol may call back into are still alive. The pointer is null when Start was never called.
  if (m_protocol) m_protocol->OnDestroy();
}

CKYR2ViewDataMng& ShellFrame::DataMng() { return *m_controller.GetDataMng(); }

// The order matters: the project commands and the measure commands both take the raw protocol
// pointer, so the protocol is built and created first. When OnCreate fails the two command members
// stay null, but m_protocol is set and the destructor still calls its OnDestroy.
bool ShellFrame::Start() {
  CMainFrameProtocol::Parts parts = CMainFrameProtocol::FilesOf(&DataMng());
  parts.pane = this;
  parts.windows = this;
  parts.commands = this;
  parts.prompts = this;
  m_protocol = std::make_unique<CMainFrameProtocol>(parts);
  if (!m_protocol->OnCreate()) return false;
  m_commands = std::make_unique<CProjectCommands>(CProjectCommands::Parts{
      &DataMng(), m_protocol.get(), this, this, this, this, this, this, nullptr});
  CMeasureCommands::Parts measure;
  measure.dataMng = &DataMng();
  measure.protocol = m_protocol.get();
  measure.pane = this;
  measure.frameWindows = this;
  measure.windows = this;
  measure.waiting = this;
  measure.prompts = this;
  m_measure = std::make_unique<ShellMeasure>(measure, m_controller);
  // The lambda looks m_measure up when it is called, which links the project commands to the
  // measure commands without either owning the other.
  m_commands->SetReadAllPrm([this](unsigned int textId, bool errorBox, bool successBox) {
    return m_measure->Commands().StartReadAllPrm(textId, errorBox, successBox);
  });
  return true;
}

CMeasureCommands& ShellFrame::Measure() { return m_measure->Commands(); }

// Handles the events pending now and returns; it does not wait for later ones.
void ShellFrame::Settle() { QCoreApplication::processEvents(); }

void ShellFrame::PrintTree() const {
  // A std::function held by reference lets the lambda call itself. Depth counts two spaces each:
  // roots start at depth 1 and are indented by two, their children by four.
  const std::function<void(navigator::HTREEITEM, int)> print = [&](navigator::HTREEITEM item, int depth) {
    std::printf("%s%s\n", std::string(static_cast<std::size_t>(depth) * 2, ' ').c_str(), Utf8(item->Text).c_str());
    for (const auto& child : item->Children) print(child.get(), depth + 1);
  };
  std::printf("tree:\n");
  for (const auto& root : const_cast<navigator::CProjectPaneLogic&>(m_pane).Model().Roots()) print(root.get(), 1);
  std::fflush(stdout);
}

int ShellFrame::ShowText(const QString& text, unsigned int style) {
  PrintMessage(text);
  // A question is answered with its first button, as a user who goes on.
  (void)style;
  return 1;
}

QString ShellFrame::Text(unsigned int stringId) const { return NumberedText(stringId, mainframe::FrameText(stringId)); }

_stNodeMsg ShellFrame::GetSelectedNodeInfo() const {
  _stNodeMsg node;
  m_pane.GetSelectedNodeInfo(node);
  return node;
}

int ShellFrame::DeleteNode(int flag) {
  // The item deleted is the one selected in the pane at this moment, so a caller has to select the
  // node first.
  m_pane.DeleteNode(flag, m_pane.GetSelNodeItem());
  return 1;
}

void ShellFrame::ShowNCBasicInfoDlg(int projectId) {
  m_pane.ShowNCBasicInfoDlg(projectId);  // reads the NC basic information into memory
  m_shown = {ShownWindow::kNcBasicInfo, projectId};
  // A project keeps at most one record of kind 1 through this method; showing the window again
  // updates m_shown and leaves the list as it is.
  for (const GraphWindowRecord& record : m_records) {
    if (record.ProjectID == projectId && record.FunctionKind == 1) return;
  }
  // Made-up handles stand for the window's frames. The counter is static, so numbers are not
  // reused within the process: the first record gets 0x101 and 0x102, the next 0x103 and 0x104.
  // None is 0, which CloseGraphWindow takes as "all windows".
  static std::uintptr_t nextFrame = 0x100;
  m_records.push_back({0, 1, projectId, ++nextFrame, 0, ++nextFrame, 0});
}

int ShellFrame::OpenNodeWindow(const _stNodeMsg& node, int) {
  if (node.FunctionKind == 1) m_shown = {ShownWindow::kNcBasicInfo, node.ProjectID};
  return 1;
}

int ShellFrame::CloseGraphWindow(std::uintptr_t childFrame) {
  // A childFrame of 0 drops all records; another value drops just the matching one, and an unknown
  // value changes nothing.
  std::erase_if(m_records, [&](const GraphWindowRecord& r) { return childFrame == 0 || r.ChildFrame == childFrame; });
  return 1;
}

int ShellFrame::ModifyTimeCurveSetting(std::uintptr_t node) {
  // The integer carries a pointer to the node's data, so it has to come from a live
  // CKYR2ViewOneTimeAdjustData object.
  auto* data = reinterpret_cast<CKYR2ViewOneTimeAdjustData*>(node);
  return curvesetting::ModifyTimeCurveSetting(data, curvesetting::ReadDeveloperModeSetting());
}

void ShellFrame::AddToRecentFileList(const QString& path) {
  if (!m_recent.Add(path)) std::fprintf(stderr, "kyr2-shell: warning: the recent-file list could not be stored\n");
}

QStringList ShellFrame::GetCurProjectName() const {
  QStringList names;
  m_pane.GetCurProjectName(names);
  return names;
}

void ShellFrame::GetProjectNodeInfo(int projectId, QList<_stNodeMsg>& nodes, QStringList& texts) const {
  m_pane.GetProjectNodeInfo(nodes, texts, projectId, m_pane.GetProjectNode(projectId));
}

std::optional<QString> ShellFrame::SaveProjectFileName(const QString&, const QString&, const QString&) {
  // One answer: a second question (the file exists) is a Cancel.
  std::optional<QString> file = std::move(m_answers.file);
  // Moving out of an optional leaves it engaged with a moved-from string, so the reset is what
  // makes the next question see no answer.
  m_answers.file.reset();
  return file;
}

std::optional<QString> ShellFrame::OpenProjectFileName(const QString&, const QString&) {
  std::optional<QString> file = std::move(m_answers.file);
  m_answers.file.reset();
  return file;
}

std::optional<SaveAsChoice> ShellFrame::ChooseSaveAs(const QString&, const QStringList& openNames,
                                                     const QList<_stNodeMsg>& nodes, const QStringList& texts) {
  // The file answer is read here but not used up, unlike in the two file-name questions, so it is
  // still set after this call.
  if (!m_answers.file) return std::nullopt;
  ShellSaveAsDlg dialog;
  dialog.SetDefaultPath(*m_answers.file);
  dialog.SetCurProjectNames(openNames);
  dialog.SetProjectInfo(nodes, texts);
  dialog.Create();
  // The nodes of the command line checked, every other one not.
  for (QTreeWidgetItemIterator it(dialog.Tree()); *it; ++it) {
    QTreeWidgetItem* item = *it;
    // Items with children are groups; only leaves can stand for a data node.
    if (item->childCount() != 0) continue;
    const QList<QVariant> node = item->data(0, kNodeRole).toList();
    // A leaf counts as a node when its role holds three values and the first, the node's ID, is
    // positive.
    if (node.size() != 3 || node[0].toInt() <= 0) continue;
    const bool wanted = m_answers.nodes.contains(node[0].toInt());
    const bool checked = item->data(0, kImageRole).toInt() == CKYR2SaveSelectedNodeDlg::kImageChecked;
    // ToggleItem flips the state, so it is called only where the wanted and the present state
    // differ. With node 5 wanted and nodes 5 and 6 both checked, only 6 is toggled.
    if (wanted != checked) dialog.ToggleItem(item);
  }
  dialog.OnBtnClickedSave();
  // A refused save leaves a result other than IDOK, and the caller gets the same empty choice as
  // for a cancelled dialog.
  if (dialog.result() != IDOK) return std::nullopt;
  return SaveAsChoice{dialog.GetPathName(), dialog.GetProjectName(), *dialog.GetSelectNodeInfo()};
}

// The waiting dialog's part: the GUI thread answers the worker's messages
// until the worker is done.
void ShellFrame::RunBehindWaitingDialog(unsigned int, const std::function<void(platform::WindowId)>& work) {
  // The worker writes this flag while the GUI thread polls it, hence the atomic. Waiting in join
  // alone would stop the event loop, and a worker that needs an answer from the GUI thread would
  // never finish.
  std::atomic<bool> done = false;
  std::thread worker([&] {
    work(0);
    done = true;
  });
  while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  worker.join();
}

void ShellFrame::RetargetRecord(std::uintptr_t childFrame, int projectId, int dataId) {
  for (GraphWindowRecord& record : m_records) {
    if (record.ChildFrame != childFrame) continue;
    // Compared before the record's ProjectID is overwritten, as the old ID tells whether the shown
    // window belongs to this record. If project 3 becomes 8, m_shown moves from 3 to 8 along with
    // it.
    if (record.FunctionKind == 1 && m_shown.projectId == record.ProjectID) m_shown.projectId = projectId;
    record.ProjectID = projectId;
    record.DataID = dataId;
  }
}

void ShellFrame::RemoveWindowsOfProject(int projectId) {
  std::erase_if(m_records, [&](const GraphWindowRecord& r) { return r.ProjectID == projectId; });
  // Clears the shown window too, so that it does not name a project whose windows are gone.
  if (m_shown.kind == ShownWindow::kNcBasicInfo && m_shown.projectId == projectId) m_shown = {};
  if (m_compare) m_compare->ResetCompareOfProject(projectId);
}

void ShellFrame::RemoveProjectFromCompare(int projectId) {
  if (m_compare) m_compare->RemoveProjectFromCompare(projectId);
}

int ShellFrame::ShowCommDlg(std::unique_ptr<_stNcSysInfo>& info) {
  // Without a connect callback the step returns 2 and leaves info untouched.
  return m_answers.connect ? m_answers.connect(info) : 2;
}

void ShellFrame::SetNCType(const QString& ncType) { m_controller.SetNCType(ncType); }

void ShellFrame::CloseNCHandle() { m_controller.CloseNCHandle(); }

int ShellFrame::MessageBox(const QString& text, unsigned int) {
  PrintMessage(text);
  return navigator::kIdOk;
}

}  // namespace kyrshell
