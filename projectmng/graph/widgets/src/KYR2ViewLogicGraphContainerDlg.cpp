// The graph container: its windows, the parse behind the drawing-in-progress
// dialog, the layout, the comment edit and the capture.

#include "KYR2ViewLogicGraphContainerDlg.h"

#include "ControlMessages.h"
#include "GraphDlgWindow.h"
#include "KYR2ViewBasicDlg.h"
#include "KYR2ViewDataMng.h"
#include "KYR2ViewLogicControlMng.h"
#include "KYR2ViewLogicPaintingDlg.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "KYR2ViewProjectData.h"
#include "MainFrameMessages.h"
#include "lang/language_resource.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QtConcurrent/QtConcurrentRun>

#include <any>
#include <exception>

// What the worker hands back: the parse's columns, or the text of what it threw.
struct GraphParseOutcome {
  SampledDataParseResult result;
  // Empty means that the parse ended without an exception; OnWorkerFinished chooses its path by
  // this.
  QString exceptionText;
  bool compares = false;  // a compare node's parse brings its import sets along
};

namespace {

constexpr unsigned int kStringNodeNotOpened = 20597;
constexpr unsigned int kMbIconWarning = 0x30;
constexpr unsigned int kMbIconError = 0x10;
// The strip to the right of the graph windows that holds the comment edit and the torque panel.
// The edit takes its full width.
constexpr int kInfoColumnWidth = 200;
constexpr int kCommentHeight = 70;

// One hook shared by all containers. As a static inside the function it is constructed at the
// first call, whatever the order in which other statics are set up.
CKYR2ViewLogicGraphContainerDlg::MessageHook& Hook() {
  static CKYR2ViewLogicGraphContainerDlg::MessageHook hook;
  return hook;
}

QString Text(unsigned int id) { return QString::fromStdString(lang::LoadString(id)); }

// Colours are stored with red in the lowest byte and blue in the third, the reverse of the usual
// RGB notation: 0xFF0000 becomes QColor(0, 0, 255), which is blue.
QColor FromRef(std::uint32_t ref) { return QColor(ref & 0xFF, (ref >> 8) & 0xFF, (ref >> 16) & 0xFF); }

// The theme table: the theme id, then the background, plot and the other colours.
constexpr std::array<std::uint32_t, 13> kThemes[] = {
    {0, 0xFFFFFF, 0xFFFFFF, 0x000000, 0x000000, 0x000000, 0xFFFFFF, 0xFFFFFF, 0x000000, 0x6464FF, 0x000000, 0xFFFFFF,
     0x0000FF},
    {1, 0xF0F0F0, 0x000000, 0xC0C0C0, 0xC0C0C0, 0xC0C0C0, 0xF0F0F0, 0x000000, 0xFFFFFF, 0x6464FF, 0xFFFFFF, 0x000000,
     0xFFFFFF},
};
// Used for a theme id that is not in the table. Its first value is 0, so the default curve colours
// treat it as a light theme; it differs from theme 0 only in the tenth value.
constexpr std::array<std::uint32_t, 13> kUnknownTheme = {0,        0xFFFFFF, 0xFFFFFF, 0, 0, 0, 0xFFFFFF,
                                                         0xFFFFFF, 0,        0x0000FF, 0, 0xFFFFFF, 0x0000FF};

// The default curve colours by curve index modulo 8: light, second and dark colour, name.
struct DefaultCurveColor {
  std::uint32_t light, second, dark;
  const char* name;
};
constexpr DefaultCurveColor kDefaultColors[8] = {
    {0xFF0000, 0xFF8080, 0x0000FF, "blue"},   {0x0000FF, 0x8080FF, 0x00FFFF, "red"},
    {0x008000, 0x40C040, 0xFFFF00, "green"},  {0xFF00FF, 0xFF80FF, 0x00A5FF, "pink"},
    {0x0080FF, 0xA0C0FF, 0x98FB98, "orange"}, {0xFF0080, 0xFF80C0, 0xC1B6FF, "purple"},
    {0x000080, 0x8080FF, 0xFFBF00, "dark red"}, {0x000000, 0x808080, 0x32CD9A, "black"},
};

// Maps a node type to the graph type that decides the number of windows, the buttons and the curve
// naming. Types outside the cases and ranges give 9, for example 105, which lies just below the
// time range. SetGraphType uses the same 9 when there is no node.
int GraphTypeOfNode(int nodeType) {
  switch (nodeType) {
    case 101: case 102: case 121: return kGraphTypeCircle;
    case 103: case 104: return kGraphTypeFrequency;
    case 118: return 3;
    case 119: return kGraphTypeRandomCompare;
    default: break;
  }
  if ((nodeType >= 106 && nodeType <= 117) || nodeType == 120) return kGraphTypeTime;
  return 9;
}

}  // namespace

// The hook replaces the message box in every container. Setting an empty one brings the box back.
void CKYR2ViewLogicGraphContainerDlg::SetMessageHook(MessageHook hook) { Hook() = std::move(hook); }

CKYR2ViewLogicGraphContainerDlg::CKYR2ViewLogicGraphContainerDlg(QWidget* parent) : CBaseDialog(kTemplateId, parent) {
  // With a parent the container is an ordinary child widget, not a window of its own.
  if (parent) setWindowFlags(Qt::Widget);
  setFocusPolicy(Qt::StrongFocus);
  m_stBkColorInfo.values = kThemes[0];
  for (int i = 0; i < 3; ++i) {
    m_pFocusButtons[i] = new QPushButton(this);
    // Keeps Enter from pressing these buttons, which serve only to hold the keyboard focus.
    m_pFocusButtons[i]->setAutoDefault(false);
    SetDlgItem(kFocusButtonIds[i], m_pFocusButtons[i]);
  }
  CreateFuncButtons();
  m_pComment = new QLineEdit(this);
  SetDlgItem(kCommentId, m_pComment);
  connect(m_pComment, &QLineEdit::textEdited, this, [this] { OnEnChangeComment(); });
  m_pComment->installEventFilter(this);
  m_watcher = std::make_unique<QFutureWatcher<std::shared_ptr<GraphParseOutcome>>>();
  // The watcher lives on the GUI thread, so its finished signal runs OnWorkerFinished there and
  // not on the worker's thread.
  connect(m_watcher.get(), &QFutureWatcherBase::finished, this, [this] { OnWorkerFinished(); });
  // Messages to this window id arrive here, and the returned number is the answer to the sender.
  // Numbers not listed give 0. The lambda captures this, so the destructor has to unregister the
  // id before anything is torn down.
  platform::RegisterReceiver(GetWindowId(), this, [this](platform::Message& m) -> std::intptr_t {
    switch (m.number) {
      case framesent::WM_RESET_GRAPH_DATA: return OnResetGraphData();
      case 0x505: return OnUpdateGraphData(0);
      // An attached value takes precedence over wParam and has to hold an int: any_cast by value
      // throws on another type, whereas the pointer form used for the forwarded key gives null.
      case 0x49C: return OnAllBtnShow(m.value.has_value() ? std::any_cast<int>(m.value) : static_cast<int>(m.wParam));
      case 0x49A: return OnCurveDrawed();
      case 0x501: return OnSetGraphRect();
      case 0x515: return OnUpdateColorAndStyle();
      case 0x510: return OnGraphRefresh(static_cast<int>(m.wParam));
      case 0x512: return OnCurveChangeDropDown();
      case 0x50F: return OnUpdateCurveName();
      case 0x51E: return OnIsAllCurveHide();
      case 0x521: return OnQuitAreaSelect();
      // Sent only: both pointers belong to the waiting sender.
      case 0x528: return OnGetDivRandomErrValue(reinterpret_cast<int*>(m.wParam), reinterpret_cast<double*>(m.lParam));
      // A key the frame passed on from another container (posted: the modifiers are the value).
      case 0x0100: {
        const auto* modifiers = std::any_cast<std::intptr_t>(&m.value);
        return OnForwardedKey(static_cast<int>(m.wParam), static_cast<int>(modifiers ? *modifiers : m.lParam));
      }
      // Check boxes, notifications, saves, themes; the pointer messages only as Sends.
      case 0xBD1: return OnCheckBoxClicked(m.wParam, m.lParam);
      case 0x529: return m.sent ? OnGetCurveType(reinterpret_cast<int*>(m.wParam)) : 0;
      case 0x536: return m.sent ? OnSaveGraphicOperation(reinterpret_cast<const _stGraphicOperation*>(m.wParam)) : 0;
      case 0x53B: return OnSetCurveRestore();
      case 0x53E: return OnCurveOperate(static_cast<int>(m.wParam));
      case 0x539: case 0x438: return OnSaveChangeData();
      case 0x53F: return OnCurveNotify(static_cast<int>(m.wParam));
      case 0x542: return OnSaveCurveSettingToTempletOneTime();
      case 0x543: return m.sent ? OnGetCompareProjectMsg(reinterpret_cast<QList<_stNodeMsg>*>(m.wParam)) : 0;
      case 0x545:
        return m.sent ? OnUpdateDataMng(reinterpret_cast<CKYR2ViewProjectData*>(m.wParam), reinterpret_cast<const int*>(m.lParam)) : 0;
      case 0x1800: return OnEnChanged(reinterpret_cast<const QWidget*>(m.lParam));
      case framesent::WM_UPDATE_THEME_COLOR: return OnUpdateThemeColor(static_cast<int>(m.wParam));
      case 0x555: return m.sent ? OnGetProjectName(reinterpret_cast<QString*>(m.wParam)) : 0;
      case 0x518: return OnShowStandardCurve();
      case 0x519: return OnSetProgramCommandOffset();
      case 0x500: return OnUpdateCurveInfo();
      case 0x49B: return OnMoveSearchPointTo(static_cast<int>(m.wParam), static_cast<int>(m.lParam));
      case 0x51D: return OnSelectCurveChanged(static_cast<int>(m.wParam));
      default: return 0;
    }
  });
}

CKYR2ViewLogicGraphContainerDlg::~CKYR2ViewLogicGraphContainerDlg() {
  // Goes first, so that no message reaches a container whose windows and curves are already being
  // deleted.
  platform::UnregisterReceiver(GetWindowId());
  if (m_pComment) m_pComment->removeEventFilter(this);  // no save while the window goes
  if (m_watcher && m_watcher->isRunning()) m_watcher->waitForFinished();  // the worker touches nothing of ours
  m_watcher.reset();
  // Only after the watcher is gone, because OnWorkerFinished uses the graph windows.
  DeleteGraphObject();
  m_logic.DeleteCurveSrcData(m_logic.GetCurveSrcArray());
}

void CKYR2ViewLogicGraphContainerDlg::SetDataMng(CKYR2ViewDataMng* dataMng) {
  m_pDataMng = dataMng;
  m_logic.SetDataMng(dataMng);
}

// Has to be called before the dialog is created: OnInitDialog looks up the project by the
// message's ProjectID and takes the graph type, axis type and comment from the node. The node is
// kept as a plain pointer and the destructor does not delete it.
void CKYR2ViewLogicGraphContainerDlg::SetOneTimeAdjustData(const _stNodeMsg& msg, CKYR2ViewOneTimeAdjustData* node,
                                                          int dravikFlag) {
  m_nodeMsg = msg;
  m_pNodeData = node;
  m_nDravikFlag = dravikFlag;
}

int CKYR2ViewLogicGraphContainerDlg::ShowMessage(unsigned int number, const QString& text, unsigned int flags) {
  if (Hook()) return Hook()(number, text, flags);
  // The icon sits in bits 4 to 7 of the flags. 0x10 gives the critical icon, and any other value,
  // such as 0x30, gives the warning icon.
  QMessageBox box((flags & 0xF0) == kMbIconError ? QMessageBox::Critical : QMessageBox::Warning,
                  QApplication::applicationName(), text, QMessageBox::Ok, this);
  // Node names and exception texts go into the message; as plain text, any markup characters in
  // them are shown literally.
  box.setTextFormat(Qt::PlainText);
  return box.exec() == QMessageBox::Ok ? IDOK : IDCANCEL;
}

// ---- life cycle -------------------------------------------------------

bool CKYR2ViewLogicGraphContainerDlg::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  m_bInitFinished = 1;
  if (!m_pDataMng) SetDataMng(CKYR2ViewLogicControlMng::GetInstance().GetDataMng());
  // The order from here on matters: the project must be found first, the graph type decides how
  // many windows are made, and the colours are set only after the windows exist, since
  // SetBkColorInfo hands them to each window. A false return leaves the parse unstarted.
  m_pProjectData = m_pDataMng ? m_pDataMng->GetProjectDataPointer(m_nodeMsg.ProjectID) : nullptr;
  if (!m_pProjectData) return false;
  InitData();
  SetGraphType();
  InitAxisType();
  if (!InitCurveChangeType()) return false;
  if (m_pNodeData) m_pNodeData->SetCurCurveSelectStatus(m_nCurCurveSelect, m_nCurveChangeType);
  m_nGraphCount = m_nGraphType == kGraphTypeFrequency ? 2 : 1;
  CreateGraphObject();
  SetBkColorInfo(m_stBkColorInfo);
  PrepareShowCurveInfo();
  SetFuncBtnToolTips();
  FuncBtnImageSet();
  InitBtnCheck(0);
  ShowFuncBtn(0);
  ShowGraphComment();
  if (!m_logic.SetTempBuffer()) return false;
  if (!m_pPaintingDlg) {
    m_pPaintingDlg = new CKYR2ViewLogicPaintingDlg(this);
    m_pPaintingDlg->Create();
  }
  // The frame puts the container into its child window after it was made:
  // the dialog is centred and the parse starts from the event loop's next turn.
  QMetaObject::invokeMethod(
      this, [this] {
        // A reset message may have started a parse before this queued call runs; a second one must
        // not be started.
        if (!m_bParsing) ShowGraphWindowThread();
      },
      Qt::QueuedConnection);
  return true;
}

void CKYR2ViewLogicGraphContainerDlg::InitData() {
  m_logic.DeleteCurveSrcData(m_logic.GetCurveSrcArray());
  // The buttons stay visible to Qt, so they can take the focus, but with no size and far outside
  // the window the user does not see them.
  for (QPushButton* b : m_pFocusButtons) b->setGeometry(-10000, -10000, 0, 0);
  m_bDrawFinished = 0;
  if (m_pNodeData) m_pNodeData->InitTorqueSettingInfo();
  const int theme = mainframe::GetThemeColor();
  m_stBkColorInfo = GetBkColorInfo(theme);
  if (m_pNodeData) m_pNodeData->SetThemeColor(theme);
}

int CKYR2ViewLogicGraphContainerDlg::ShowGraphComment() {
  if (!m_pNodeData) return 0;
  // Set before the text, so that the limit also applies to the stored comment: QLineEdit cuts
  // longer text.
  m_pComment->setMaxLength(kCommentLimit);
  m_pComment->setText(m_pNodeData->GetCurveComment());
  ShowDefaultComment(1);
  return 1;
}

// Mode 1 puts the grey prompt into an empty edit, mode 0 takes it out again; other text is kept
// and drawn in black. The prompt is recognised by comparing the text, so a comment with the same
// wording counts as empty.
int CKYR2ViewLogicGraphContainerDlg::ShowDefaultComment(int mode) {
  const QString prompt = Text(kCommentPromptId);
  const QString text = m_pComment->text();
  QPalette palette = m_pComment->palette();
  QColor color = Qt::black;
  if (mode == 0 && text == prompt) m_pComment->clear();
  if (mode == 1 && (text.isEmpty() || text == prompt)) {
    // setText does not emit textEdited, so showing the prompt does not run OnEnChangeComment as if
    // the user had typed it.
    m_pComment->setText(prompt);
    color = FromRef(0xC0C0C0);
  }
  m_pComment->setCursorPosition(0);
  palette.setColor(QPalette::Text, color);
  m_pComment->setPalette(palette);
  return 1;
}

void CKYR2ViewLogicGraphContainerDlg::SetGraphCount(unsigned int n) {
  // 0xFFFFFFFF, that is -1, asks for the graph type's default. Other numbers are capped at 2, and
  // a 0 is kept until CreateGraphObject replaces it with the default.
  if (n == 0xFFFFFFFFu) m_nGraphCount = m_nGraphType == kGraphTypeFrequency ? 2 : 1;
  else m_nGraphCount = static_cast<int>(std::min(n, 2u));
}

// Makes the dialogs and, in the same order, one adapter for each, through which the logic reaches
// them. The container owns both; the logic gets only plain pointers to the adapters. The lists are
// appended to and not emptied here, so existing windows have to be removed by DeleteGraphObject
// before another call.
void CKYR2ViewLogicGraphContainerDlg::CreateGraphObject() {
  if (m_nGraphCount <= 0) m_nGraphCount = m_nGraphType == kGraphTypeFrequency ? 2 : 1;
  std::vector<IGraphWindow*> windows;
  for (int i = 0; i < m_nGraphCount; ++i) {
    auto* dialog = new CKYR2ViewLogicGraphDlg(CKYR2ViewLogicGraphDlg::kTemplateId, this);
    dialog->SetGraphType(m_nGraphType);
    dialog->Create();
    dialog->SetGraphType(m_nGraphType);
    m_arrGraphDlg.push_back(dialog);
    m_graphWindows.push_back(std::make_unique<CGraphDlgWindow>(*dialog));
    windows.push_back(m_graphWindows.back().get());
  }
  m_logic.SetGraphWindows(windows);
  ShowChildWindow();
}

void CKYR2ViewLogicGraphContainerDlg::DeleteGraphObject() {
  // The reverse of the creation order: the logic lets go of the adapters first, then the adapters
  // go, as they refer to the dialogs, and the dialogs last.
  m_logic.SetGraphWindows({});
  m_graphWindows.clear();
  for (CKYR2ViewLogicGraphDlg*& dialog : m_arrGraphDlg) {
    delete dialog;
    dialog = nullptr;
  }
  m_arrGraphDlg.clear();
  m_nGraphCount = 0;
}

void CKYR2ViewLogicGraphContainerDlg::ShowChildWindow() {
  for (CKYR2ViewLogicGraphDlg* dialog : m_arrGraphDlg) dialog->show();
  OnSetGraphRect();
}

// ---- graph type, axis type, curve view --------------------------------

void CKYR2ViewLogicGraphContainerDlg::SetGraphType() {
  // The logic keeps its own copy of the graph type, so both are set together here.
  m_nGraphType = m_pNodeData ? GraphTypeOfNode(m_pNodeData->GetNodeType()) : 9;
  m_logic.SetGraphType(m_nGraphType);
}

void CKYR2ViewLogicGraphContainerDlg::InitAxisType() {
  m_nAxisType = m_pNodeData ? m_pNodeData->GetAxisType() : 0;
  m_logic.SetAxisType(m_nAxisType);
}

// Packs the state that decides about the function buttons into one word: drawing state, axis type
// and graph type each have their own bits. For graph type 0, axis type 1, a finished drawing and a
// large enough plot it is 0x200 + 0x20000 + 0x100000 + 0x1 = 0x120201. A graph type without a
// case, such as 9, sets no type bit.
int CKYR2ViewLogicGraphContainerDlg::GetBtnCondition() const {
  int word = 0;
  if (m_arrGraphDlg.empty()) word = 0x100;
  else if (m_arrGraphDlg[0]->IsCurveRectTooSmall(190, 380) == 1) word = 0x100;
  else word = m_bDrawFinished ? 0x200 : 0x100;
  if (m_nDravikFlag == 1) word |= 0x1000;
  word |= m_nAxisType == 0 ? 0x10000 : 0x20000;
  word |= m_nAxisType == 1 ? 0x100000 : 0x200000;
  switch (m_nGraphType) {
    case 0: word |= 0x1; break;
    case 1: word |= 0x4; break;
    case 2: word |= 0x2; break;
    case 3: case 6: word |= 0x8; break;
    case 4: word |= 0x10; break;
    case 8: word |= 0x20; break;
    default: break;
  }
  return word;
}

// ---- colours ------------------------------------------------------------

_stBkColorInfo CKYR2ViewLogicGraphContainerDlg::GetBkColorInfo(int theme) {
  _stBkColorInfo info;
  // The fallback is filled in first and overwritten only when a table row carries the id.
  info.values = kUnknownTheme;
  for (const auto& row : kThemes) {
    if (static_cast<int>(row[0]) == theme) info.values = row;
  }
  return info;
}

// Passes the colours on but does not store them in m_stBkColorInfo, which paintEvent and the
// default curve colours read. Callers set that member first.
void CKYR2ViewLogicGraphContainerDlg::SetBkColorInfo(const _stBkColorInfo& info) {
  m_logic.SetBkColorInfo(info);
  for (CKYR2ViewLogicGraphDlg* dialog : m_arrGraphDlg) dialog->SetBkColorInfo(info);
  update();
}

void CKYR2ViewLogicGraphContainerDlg::SetDefaultColorAndStyle() {
  const int dark = m_stBkColorInfo.values[0] == 1 ? 1 : 0;
  for (CKYR2ViewLogicGraphDlg* dialog : m_arrGraphDlg) {
    for (int j = 0; j < dialog->GetCurveCount(); ++j) {
      _stCurveInfo info;
      // The curve's present settings are read first, so that fields not assigned below keep their
      // values when the whole record is written back.
      if (!dialog->GetCurveInfo(j, info)) continue;
      // The colours repeat after eight curves: curve 9 takes entry 1, which is red on a light
      // theme and yellow (0x00FFFF) on the dark one.
      const std::uint32_t c = dark ? kDefaultColors[j % 8].dark : kDefaultColors[j % 8].light;
      info.strName.clear();
      info.crColor = c;
      info.crColor2 = 0xFF0000;
      info.nPenStyle = 0;
      info.nPenWidth = 1;
      info.crMarkColor = c;
      info.nMarkStyle = 0;
      dialog->SetCurveInfo(j, info);
    }
    dialog->SetGridColor(dark ? 0x505050 : 0xC0C0C0);
  }
}

// ---- the parse ----------------------------------------------------------

int CKYR2ViewLogicGraphContainerDlg::IsDrawing() const {
  // The conditional operator binds weakest, so the answer is 1 if either the dialog is visible or
  // a parse is running.
  return (m_pPaintingDlg && m_pPaintingDlg->isVisible()) || m_bParsing == 1 ? 1 : 0;
}

void CKYR2ViewLogicGraphContainerDlg::SetThreadParseDataStatu(int status) {
  m_bParsing = status;
  // Curve painting in the first window is switched off while status is 1 and on again for any
  // other value.
  if (!m_arrGraphDlg.empty()) m_arrGraphDlg[0]->SetPaintCurveFlag(status != 1 ? 1 : 0);
}

void CKYR2ViewLogicGraphContainerDlg::CenterPaintingDlg() {
  if (!m_pPaintingDlg) return;
  QWidget* parent = parentWidget();
  if (parent && parent->parentWidget() && parent->parentWidget() != window()) {
    // 0x513 to the host: it lays out its own windows first.
    QEvent layout(QEvent::LayoutRequest);
    // sendEvent returns only after the host has handled the event, so the position read below is
    // already the new one.
    QCoreApplication::sendEvent(parent->parentWidget(), &layout);
  }
  const QRect r = parent ? QRect(parent->mapToGlobal(QPoint(0, 0)), parent->size()) : QRect();
  const QSize size = m_pPaintingDlg->size();
  // Works in screen coordinates, since the dialog is placed over the parent: a parent at (100,
  // 100) of 800 x 600 and a dialog of 200 x 100 give (400, 350).
  m_pPaintingDlg->move(r.left() + r.width() / 2 - size.width() / 2, r.top() + r.height() / 2 - size.height() / 2);
  m_pPaintingDlg->show();
  m_pPaintingDlg->raise();
}

// Disables the windows around the container during a parse and enables the same ones afterwards.
// They are remembered in m_disabled, so each block needs its release before the next block; a
// second one would clear the list and leave the first windows disabled.
void CKYR2ViewLogicGraphContainerDlg::BlockUser(bool block) {
  if (block) {
    m_disabled.clear();
    if (m_nCreateFlag == 1) {
      if (QWidget* main = window(); main && main != this) m_disabled << main;
    } else if (QWidget* parent = parentWidget()) {
      m_disabled << parent;
      if (parent->parentWidget()) m_disabled << parent->parentWidget();
    }
    for (const QPointer<QWidget>& w : m_disabled) w->setEnabled(false);
    if (m_nCreateFlag == 1) mainframe::SetGraphIdle(0);
    return;
  }
  for (const QPointer<QWidget>& w : m_disabled) {
    // A window may have been destroyed while the parse ran; its QPointer is then null.
    if (w) w->setEnabled(true);
  }
  m_disabled.clear();
  if (m_nCreateFlag == 1) mainframe::SetGraphIdle(1);
}

int CKYR2ViewLogicGraphContainerDlg::ShowGraphWindowThread() {
  if (m_bParsing || !m_pNodeData) return 0;
  StartWorker();
  return 1;
}

void CKYR2ViewLogicGraphContainerDlg::StartWorker() {
  // Everything the worker reads is taken here, on the GUI thread.
  if (!m_pNodeData->GetAdjMeasureCommonInfoPtr() || !m_pNodeData->GetAdjMeasureCommonInfoPtr()->SampledData) {
    // Loads the node's samples only if they are not there yet, and before the snapshot is taken
    // from them.
    m_pNodeData->OpenAdjustData(1);
  }
  const int atsProject = mainframe::IsAtsProject();
  // A compare node's data are its compared nodes' texts and their imports.
  const int nodeType = m_pNodeData->GetNodeType();
  const bool compares = nodeType >= 119 && nodeType <= 121;
  // Only the snapshot that fits the node type is filled, the other stays empty. Both are constant
  // and shared, and the lambda below captures them by value and not this, so the worker can run
  // without touching the container.
  auto snapshot = std::make_shared<const SampledDataSnapshot>(
      compares ? SampledDataSnapshot() : m_logic.MakeParseSnapshot(atsProject));
  auto compareSnapshot = std::make_shared<const CompareParseSnapshot>(
      compares ? m_logic.MakeCompareParseSnapshot(atsProject) : CompareParseSnapshot());
  BlockUser(true);
  // Set before the worker starts: OnWorkerFinished ignores a finish while m_bParsing is 0, and
  // ShowGraphWindowThread uses the same flag to refuse a second parse.
  SetThreadParseDataStatu(1);
  CenterPaintingDlg();
  m_watcher->setFuture(QtConcurrent::run([snapshot, compareSnapshot, compares]() {
    auto outcome = std::make_shared<GraphParseOutcome>();
    try {
      outcome->result = compares ? CGraphContainerLogic::ParseCompareData(*compareSnapshot) : ParseSampledData(*snapshot);
      outcome->compares = compares;
    } catch (const std::exception& e) {
      // Drops whatever the parse had filled in before it threw. Catching here turns the exception
      // into text for the GUI thread, so that it does not surface when the watcher's result is
      // read.
      outcome->result = SampledDataParseResult();
      outcome->exceptionText = QString::fromUtf8(e.what()).left(255);
    }
    return outcome;
  }));
}

void CKYR2ViewLogicGraphContainerDlg::OnWorkerFinished() {
  // Without a running parse or a stored result there is nothing to take; result() needs at least
  // one.
  if (!m_bParsing || m_watcher->future().resultCount() == 0) return;
  std::shared_ptr<GraphParseOutcome> outcome = m_watcher->result();
  int ok = 0;
  if (outcome && outcome->exceptionText.isEmpty()) {
    // Read before the next line moves the result away.
    ok = outcome->result.nResult;
    m_logic.ApplyParseResult(std::move(outcome->result));
    // A compare node's result already contains its imports. For other nodes the CSV import follows
    // here on the GUI thread, and its failure counts as a failed parse.
    if (ok && !outcome->compares) ok = m_logic.ParseImportDataCSV();
    if (ok) {
      GetOvershootData();
      OnUpdateGraphData(0);
    }
  }
  // The progress dialog is hidden and the windows are enabled before a message box can open,
  // because the box blocks this method until the user closes it.
  ClosePaintingDlg();
  SetThreadParseDataStatu(0);
  if (outcome && !outcome->exceptionText.isEmpty()) {
    ShowMessage(0, outcome->exceptionText, kMbIconWarning);
  } else if (!ok) {
    // A failed parse leaves no curves; the container can be reset later.
    m_logic.DeleteCurveSrcData(m_logic.GetCurveSrcArray());
    QString text = Text(kStringNodeNotOpened);
    // The resource text carries a printf-style placeholder, which is filled here with the node's
    // name.
    text.replace(QStringLiteral("%s"), GetNodeName());
    ShowMessage(kStringNodeNotOpened, text, kMbIconWarning);
    // Leaves m_bDrawFinished unset, so GetBtnCondition goes on reporting an unfinished drawing.
    return;
  }
  if (m_bFocusCurve == 1) GraphFocus();
  m_bDrawFinished = 1;
  platform::Post(GetWindowId(), 0x49C, 5);
  if (m_nCreateFlag == 1 && window() != this) window()->raise();
}

void CKYR2ViewLogicGraphContainerDlg::ClosePaintingDlg() {
  if (m_pPaintingDlg) m_pPaintingDlg->hide();
  BlockUser(false);
}

int CKYR2ViewLogicGraphContainerDlg::OnResetGraphData() {
  // During a parse the curves must stay as they are, so a reset is refused and not queued.
  if (IsDrawing()) return 0;
  m_logic.DeleteCurveSrcData(m_logic.GetCurveSrcArray());
  return ShowGraphWindowThread();
}

int CKYR2ViewLogicGraphContainerDlg::OnUpdateGraphData(int mode) {
  m_logic.ClearParseWarning();
  // Returns 0 on failure. If the logic left no warning text, nothing is shown to the user.
  if (!m_logic.OnUpdateGraphData(mode)) {
    // A build that an exception ended (the circles' common scale, memory) says why.
    if (!m_logic.GetParseWarning().isEmpty()) ShowMessage(0, m_logic.GetParseWarning(), kMbIconWarning);
    return 0;
  }
  SelectTorqueCurve();
  SetCurveShow();
  UpdateSelCurve();
  OnUpdateColorAndStyle();
  UpdateBasePoint();
  // Redraws the curve controls once selection, visibility, colours and base point are all set. The
  // layout comes after it, as the comment edit and torque panel are placed by the plot's grid.
  for (CKYR2ViewLogicGraphDlg* dialog : m_arrGraphDlg) dialog->UpdateCurveCtrl();
  OnSetGraphRect();
  MoveFuncBtnPos();
  return 1;
}

int CKYR2ViewLogicGraphContainerDlg::OnCurveDrawed() {
  // A drawing reported during a parse is ignored; the names and areas are worked out for the
  // drawing that follows the parse.
  if (m_bParsing == 1) return 0;
  RefreshBtn();
  GetCurveArea();
  switch (m_nGraphType) {
    case kGraphTypeTime: SetTimeCurveName(); break;
    case kGraphTypeFrequency: SetFrequencyCurveName(); break;
    default: break;
  }
  InitErrInfo();
  return 1;
}

void CKYR2ViewLogicGraphContainerDlg::AllBtnShow() { platform::Post(GetWindowId(), 0x49C, 5); }
// Posted, so that OnCurveDrawed runs from the event loop after the caller has returned.
void CKYR2ViewLogicGraphContainerDlg::CurveDrawed() { platform::Post(GetWindowId(), 0x49A, 0); }
bool CKYR2ViewLogicGraphContainerDlg::GetCurveSamplingCycle(double& cycle) {
  return m_logic.OnGetCurveSamplingCycle(&cycle) != 0;
}

// ---- curve names and title ---------------------------------------------

void CKYR2ViewLogicGraphContainerDlg::SetTimeCurveName() {
  if (m_arrGraphDlg.empty() || !m_pNodeData) return;
  CKYR2ViewLogicGraphDlg* dialog = m_arrGraphDlg[0];
  for (int i = 0; i < dialog->GetCurveCount(); ++i) {
    const _stSingleCurveSetting* setting = m_pNodeData->GetCurveSetting(i, kCurveTypeTime);
    // The curve's index in the window is also its index in the node's time settings. A curve
    // without a setting or with an empty name keeps the name it has.
    if (setting && !setting->CurveName.isEmpty())
      dialog->SetCurveName(i, CGraphContainerLogic::TimeCurveLabel(setting->CurveName, dialog->GetCurveYUnit(i)));
  }
}

void CKYR2ViewLogicGraphContainerDlg::SetTimeNoUnitCurveName() {
  if (m_arrGraphDlg.empty() || !m_pNodeData) return;
  CKYR2ViewLogicGraphDlg* dialog = m_arrGraphDlg[0];
  for (int i = 0; i < dialog->GetCurveCount(); ++i) {
    const _stSingleCurveSetting* setting = m_pNodeData->GetCurveSetting(i, kCurveTypeTime);
    if (setting && !setting->CurveName.isEmpty()) dialog->SetCurveName(i, setting->CurveName);
  }
}

void CKYR2ViewLogicGraphContainerDlg::SetFrequencyCurveName() {}

void CKYR2ViewLogicGraphContainerDlg::SetTitle() {
  for (CKYR2ViewLogicGraphDlg* dialog : m_arrGraphDlg) dialog->SetTitle(GetNodeName());
}

QString CKYR2ViewLogicGraphContainerDlg::GetNodeName() const {
  return m_pNodeData ? m_pNodeData->GetNodeName(0) : QString();
}

// ---- layout, painting, focus, keys ------------------------------------

int CKYR2ViewLogicGraphContainerDlg::OnSetGraphRect() {
  if (m_arrGraphDlg.empty()) return 0;
  QRect r = rect();
  if (QWidget* parent = parentWidget()) {
    r = parent->rect();
    // Resizing can lead back here through resizeEvent. The inner call finds the container already
    // at the parent's size, so the recursion ends there.
    setGeometry(r);
  }
  const int tooSmall = m_arrGraphDlg[0]->GetCurveCtrl() ? m_arrGraphDlg[0]->IsCurveRectTooSmall(190, 380) : 0;
  const int width = r.width() - (tooSmall == 0 ? kInfoColumnWidth : 0);
  const int n = static_cast<int>(m_arrGraphDlg.size());
  // Ten pixels stay free at the top and the windows share the rest: a parent of 1000 x 710 with
  // two windows gives each 800 x 350, at y 10 and 360.
  const int height = (r.height() - 10) / n;
  int y = 10;
  for (CKYR2ViewLogicGraphDlg* dialog : m_arrGraphDlg) {
    dialog->setGeometry(0, y, width, height);
    y += height;
  }
  const KYRRECT grid = m_arrGraphDlg[0]->GetGridRect();
  if (!m_arrGraphDlg[0]->GetCurveCtrl()) return 0;
  // Adds up the offsets of window, control and grid to get the plot's lower edge in container
  // coordinates. With two windows of equal height, one height more leads to the lower plot's edge.
  const int bottom = m_arrGraphDlg[0]->geometry().top() + m_arrGraphDlg[0]->GetCurveCtrl()->geometry().top() +
                     grid.bottom + (n == 2 ? height : 0);
  if (tooSmall == 1 || m_bCommentAway) {
    m_pComment->hide();
  } else {
    // The information column's width, so that the edit's right border stays inside the window.
    m_pComment->setGeometry(r.right() + 1 - kInfoColumnWidth, bottom - kCommentHeight, kInfoColumnWidth,
                            kCommentHeight);
    m_pComment->show();
  }
  // Comes last, because the panel's place is taken from the graph windows' new geometry.
  ShowTorqueSettingInfo();
  return 1;
}

QList<QAbstractButton*> CKYR2ViewLogicGraphContainerDlg::FunctionButtons() const {
  return QList<QAbstractButton*>(m_funcButtons.begin(), m_funcButtons.end());
}

void CKYR2ViewLogicGraphContainerDlg::GraphFocus() { m_pFocusButtons[0]->setFocus(); }

QWidget* CKYR2ViewLogicGraphContainerDlg::FocusButton(int i) const {
  return i >= 0 && i < 3 ? m_pFocusButtons[i] : nullptr;
}

void CKYR2ViewLogicGraphContainerDlg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), FromRef(m_stBkColorInfo.values[1]));
}

void CKYR2ViewLogicGraphContainerDlg::resizeEvent(QResizeEvent* event) {
  CBaseDialog::resizeEvent(event);
  // Resizes can arrive before OnInitDialog has made the graph windows; there is nothing to lay out
  // then.
  if (m_arrGraphDlg.empty()) return;
  OnSetGraphRect();
  MoveFuncBtnPos();
}

void CKYR2ViewLogicGraphContainerDlg::focusInEvent(QFocusEvent* event) {
  CBaseDialog::focusInEvent(event);
  if (m_bFocusCurve == 1) GraphFocus();
}

void CKYR2ViewLogicGraphContainerDlg::keyPressEvent(QKeyEvent* event) {
  if (!m_pNodeData) {
    event->accept();  // without a node keys do nothing, not even the default handling
    return;
  }
  // A key the routing leaves (the comment edit's, one passed on to the
  // active container) does nothing here: Enter and Escape never close it.
  PreTranslateKey(event);
  event->accept();
}

// ---- capture ------------------------------------------------------------

void CKYR2ViewLogicGraphContainerDlg::RemoteOperateButtons(int away) {
  m_bButtonsAway = away != 0;
  ShowFuncBtn(m_bDrawFinished ? 5 : 0);  // away: every button hidden
  // A comment with text remains visible in the captured picture. Only an empty one, which would
  // show just the prompt, is taken away.
  const bool emptyComment = !m_pNodeData || m_pNodeData->GetCurveComment().isEmpty();
  m_bCommentAway = m_bButtonsAway && emptyComment;
  if (m_bCommentAway) m_pComment->hide();
  else OnSetGraphRect();
  repaint();
}

int CKYR2ViewLogicGraphContainerDlg::DoScreenCapture(QImage& image) {
  if (width() <= 0 || height() <= 0) return 0;
  RemoteOperateButtons(1);
  // The picture is taken between the two calls with nothing returning in between, so the buttons
  // and the comment come back even if the image is null.
  image = grab().toImage();
  RemoteOperateButtons(0);
  return image.isNull() ? 0 : 1;
}

// Removes every trailing CR LF pair: "a\r\n\r\n" becomes "a". A single "\n" at the end stays, and
// the result is 1 even when nothing was removed.
int CKYR2ViewLogicGraphContainerDlg::DeleteStrEnd_r_n(QString& text, int) {
  while (text.size() >= 2 && text.endsWith(QStringLiteral("\r\n"))) text.chop(2);
  return 1;
}

long CKYR2ViewLogicGraphContainerDlg::MaxValue(const QList<int>& values) {
  // The search starts at 0, so an empty list or one with only negative numbers gives 0: {-5, -2}
  // yields 0, not -2.
  long max = 0;
  for (int v : values) max = std::max<long>(max, v);
  return max;
}
