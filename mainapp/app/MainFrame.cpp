// The main frame: creation of its bars, panes and child-window area, its
// keys, sizes, drops, theme, language and window commands, and its close.
// Its toolbars and their customisation, the status bar with its
// indicators and the menus' lists are in MainFrameBars.cpp.

#include "MainFrame.h"

#include "AboutDlg.h"
#include "ChildFrame.h"
#include "FrameMeasure.h"
#include "FrameMessageBoxes.h"
#include "FrameAtsImport.h"
#include "FrameDataImport.h"
#include "FrameProjectHost.h"
#include "FrameTexts.h"
#include "KYR2ViewDataMng.h"
#include "KYR2ViewLogicParaSetDockablePane.h"
#include "KYR2ViewLogicProjectDockablePane.h"
#include "KYR2ViewProjectData.h"
#include "KYR2ViewWaitingDlg.h"
#include "MainFrameCommands.h"
#include "ProjectCommands.h"
#include "ProjectDialogs.h"
#include "coreif/KYR2ViewCoreIF.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTabBar>
#include <QToolBar>
#include <QUrl>

namespace {

constexpr unsigned int kStringParamPane = 14119;
constexpr unsigned int kStringProjectPane = 14122;
constexpr unsigned int kStringCustomize = 14128;
constexpr unsigned int kStringLanguageLater = 20588;
// Both delays feed single-shot timers that the constructor sets up. Starting one that is still
// running begins its wait again, so a burst of requests ends in a single timeout.
constexpr int kRelayoutDelayMs = 40;  // timer 1
constexpr int kTopMostDelayMs = 100;  // timer 3

// One line of a menu table. CreateMenus tests the command before it reads the text, so a separator
// can carry a null text. The texts are UTF-8, and the letter after & is the item's access key.
struct MenuItem {
  int command;  // 0: separator
  const char* text;
};

// The menu bar (resource 14079): the items the shell carries out or shows.
constexpr MenuItem kFileMenu[] = {{14057, "&New project..."}, {14058, "&Open project..."},
                                  {0, nullptr},              {14053, "&Close project"},
                                  {14054, "Close a&ll projects"}, {0, nullptr},
                                  {14060, "&Save"},          {14061, "Save all projects"},
                                  {14062, "Save &as"},       {0, nullptr},
                                  {14052, "Save the &graph as a picture..."},
                                  {14157, "&Import data..."}, {33008, "Import NC &sampling file..."},
                                  {14089, "Import &ROZ file..."},
                                  {0, nullptr},              {CMainFrame::kCmdAppExit, "E&xit"}};
// Theme and language numbers have no case in OnCommand's switch: ThemeAfterCommand and
// LanguageOfCommand recognise them before the switch is reached.
constexpr MenuItem kViewMenu[] = {{33017, "&Light theme"}, {33018, "&Dark theme"}, {0, nullptr},
                                  {14045, "&English"},     {14046, "&Japanese"},   {14044, "Chinese (&simplified)"},
                                  {14047, "&Korean"},      {14164, "Chinese (&traditional)"},
                                  {0, nullptr},            {CMainFrame::kCmdOptions, "&Options..."}};
// None of these numbers, nor those of the Adjust menu, has a case in OnCommand's switch. They
// reach the measuring commands through its default branch, so a new item here needs its handling
// there and not in the frame.
constexpr MenuItem kMeasureMenu[] = {{14041, "&Circle..."},
                                     {14048, "&Time (back and forth)..."},
                                     {14049, "Spindle &position..."},
                                     {14066, "Spindle &speed..."},
                                     {14065, "Spindle as &C axis..."},
                                     {14067, "Spindle s&ynchronisation..."},
                                     {14050, "P&LC axis..."},
                                     {14068, "T&apping..."},
                                     {14073, "&Orientation..."},
                                     {mainframe::kCmdFrequencyResponse, "&Frequency response..."},
                                     {0, nullptr},
                                     {14063, "&Resample with the node's settings..."},
                                     {14064, "Resample with &new settings..."},
                                     {0, nullptr},
                                     {33007, "&NC sampling..."},
                                     {14147, "Read all para&meters"},
                                     {33010, "Copy the engine lo&g"}};
constexpr MenuItem kAdjustMenu[] = {{14039, "&Velocity loop gain..."},
                                    {14037, "&Lost motion..."},
                                    {14035, "&Cutting feed (G01)..."},
                                    {14036, "Cutting feed, &high accuracy..."},
                                    {14034, "&Rapid traverse (G00)..."},
                                    {14033, "&Travel of all axes..."},
                                    {14038, "T&orque..."}};
// The child windows are listed in front of 14076 each time the menu opens.
constexpr MenuItem kWindowMenu[] = {{CMainFrame::kCmdCascade, "&Cascade"},
                                    {CMainFrame::kCmdTileHorizontal, "&Tile"},
                                    {14077, "Side &by side"},
                                    {14078, "&One above the other"},
                                    {0, nullptr},
                                    {14075, "Close &all windows"},
                                    {14168, "Co&py the graph image"},
                                    {CMainFrame::kCmdWindowList, "&Windows..."}};
constexpr MenuItem kHelpMenu[] = {{CMainFrame::kCmdAbout, "&About Kyrolith..."}};

// Tests the Ctrl bit alone, so Ctrl+Shift+W counts as Ctrl+W too.
bool HasCtrl(const QKeyEvent* key) { return key->modifiers() & Qt::ControlModifier; }

}  // namespace

// Builds the command objects and ties them together, but makes no bars or panes; OnCreate does
// that. The order matters: the protocol comes before the objects that are given its address, and
// links that would run in a circle are closed afterwards by setters and callbacks. The objects
// take &m_paneLink although it has no pane yet; until CreatePanes sets one, it gives its "missing"
// answers.
CMainFrame::CMainFrame(const Context& context)
    : m_dataMng(context.dataMng),
      m_core(context.core),
      m_app(context.app),
      m_factory(context.factory ? context.factory : &m_ownWindows),
      m_font(context.font),
      m_prompts(std::make_unique<CFrameMessageBoxes>(this)) {
  // The data manager's files come first and the frame adds its own parts below. The config pointer
  // may be null, so each later use in this file tests it.
  CMainFrameProtocol::Parts parts = CMainFrameProtocol::FilesOf(m_dataMng);
  m_config = parts.config;
  m_commands = std::make_unique<CMainFrameCommands>(*this, m_app);
  parts.windows = this;
  parts.commands = m_commands.get();
  parts.prompts = m_prompts.get();
  parts.pane = &m_paneLink;
  m_protocol = std::make_unique<CMainFrameProtocol>(parts);
  // The comparison works on the protocol's own CompareMode through its address, so the protocol
  // has to exist first. The protocol learns of the comparison only by SetCompare, after both are
  // built.
  m_compare = std::make_unique<CFrameCompare>(
      CFrameCompare::Parts{m_dataMng, this, this, m_prompts.get(), &m_protocol->CompareMode});
  m_protocol->SetCompare(m_compare.get());
  m_closeRoad = std::make_unique<mainframe::CFrameCloseRoad>(*this, m_protocol->CloseMode);

  m_host = std::make_unique<CFrameProjectHost>(context.controller, m_core, m_app);
  // The dialogs call this with the waiting dialog and with null when there is none. The protocol
  // then holds the dialog's window id, or 0, so it is not left with the id of a dialog that has
  // gone.
  m_dialogs = std::make_unique<CProjectDialogs>(this, [this](CKYR2ViewWaitingDlg* dialog) {
    m_waiting = dialog;
    m_protocol->SetWaitingDialog(dialog ? dialog->GetWindowId() : 0);
  });
  CProjectCommands::Parts commands;
  commands.dataMng = m_dataMng;
  commands.protocol = m_protocol.get();
  // The same object serves as pane and as projects, since CFrameProjectPane implements both
  // interfaces. Both views therefore become usable at the same moment, when SetPane is called.
  commands.pane = &m_paneLink;
  commands.projects = &m_paneLink;
  commands.dialogs = m_dialogs.get();
  commands.windows = this;
  commands.host = m_host.get();
  commands.prompts = m_prompts.get();
  commands.compare = m_compare.get();
  m_projectCommands = std::make_unique<CProjectCommands>(commands);
  m_projectCommands->SetSaveBeforeClose([this](bool errorBox, int projectId) { return SaveBeforeClose(errorBox, projectId); });
  CMeasureCommands::Parts measure;
  measure.dataMng = m_dataMng;
  measure.protocol = m_protocol.get();
  measure.pane = &m_paneLink;
  measure.frameWindows = this;
  measure.windows = this;
  measure.waiting = m_dialogs.get();
  measure.prompts = m_prompts.get();
  m_measure = std::make_unique<CFrameMeasure>(measure, m_core);
  // The project commands are built before m_measure, so they get a callback instead of a pointer.
  // It looks m_measure up when it runs, not when it is set.
  m_projectCommands->SetReadAllPrm([this](unsigned int textId, bool errorBox, bool successBox) {
    return m_measure->Commands().StartReadAllPrm(textId, errorBox, successBox);
  });
  m_commands->SetProjectCommands(m_projectCommands.get());
  m_dataImport = std::make_unique<CFrameDataImport>(
      this, context.controller,
      CDataImportCommands::Parts{m_dataMng, m_protocol.get(), &m_paneLink, &m_paneLink, m_prompts.get(), nullptr, m_host.get()});
  m_commands->SetDataImport(&m_dataImport->Commands());
  m_atsImport = std::make_unique<CFrameAtsImport>(
      this, context.controller,
      CAtsImportCommands::Parts{m_dataMng, m_protocol.get(), &m_paneLink, &m_paneLink, m_prompts.get(), nullptr,
                                m_host.get(), nullptr});
  m_protocol->SetAtsAnnex(&m_atsImport->Commands());
  if (m_config) {
    const unsigned int theme = m_config->GetThemeColor();
    // Just 0 and 1 are taken as themes; a stored 7, for example, becomes 0. Without a
    // configuration the protocol's initial theme stays.
    m_protocol->ThemeColor = theme <= 1 ? static_cast<int>(theme) : 0;
    m_language = m_config->GetCurLang();
  }
  m_relayoutTimer.setSingleShot(true);
  m_relayoutTimer.setInterval(kRelayoutDelayMs);
  QObject::connect(&m_relayoutTimer, &QTimer::timeout, this, [this] { RepaintBars(); });
  m_topMostTimer.setSingleShot(true);
  m_topMostTimer.setInterval(kTopMostDelayMs);
  // Changing a window flag makes Qt hide the window, so show() has to follow or the frame would
  // vanish when the timer fires.
  QObject::connect(&m_topMostTimer, &QTimer::timeout, this, [this] {
    setWindowFlag(Qt::WindowStaysOnTopHint, false);
    show();
  });
}

// The order of the teardown matters. Whatever can still call into the frame is cut off while the
// protocol, the linkage and the other members exist, because the base class deletes the remaining
// child widgets only after those members are gone.
CMainFrame::~CMainFrame() {
  // The filter sits on the whole application and eventFilter reads m_protocol, so it goes before
  // anything is taken down.
  qApp->removeEventFilter(this);
  // OnThemeCommand changes the protocol's field and leaves the configuration alone; the choice is
  // stored here. The language differs: OnLanguageCommand stores it at once.
  if (m_config) m_config->SetThemeColor(static_cast<unsigned int>(m_protocol->ThemeColor));
  m_protocol->OnDestroy();
  // The child windows close with the frame's widget, after its members:
  // their activations must not reach the frame any more.
  if (m_mdi) QObject::disconnect(m_mdi, nullptr, this, nullptr);
  // The pane goes before the linkage and the parts it reaches.
  if (CKYR2ViewLogicProjectDockablePane* pane = m_paneLink.Pane()) {
    pane->SetLinkageDealPValue(nullptr);
    // Deleting the pane here also clears the QPointer inside m_paneLink, so a late call through it
    // finds no pane instead of a dangling one.
    delete pane;
  }
}

// Second stage of the construction, needed before the frame is shown. Once it has succeeded,
// another call returns true and builds nothing. On false the frame is only partly built, and
// InitInstance drops it.
bool CMainFrame::OnCreate() {
  if (m_created) return true;
  if (m_font) setFont(*m_font);
  setObjectName(QStringLiteral("KYR2MainFrame"));
  m_mdi = new QMdiArea(this);
  m_mdi->setObjectName(QStringLiteral("MdiClient"));
  m_mdi->setTabsClosable(true);
  m_mdi->setTabsMovable(true);
  m_mdi->setBackground(palette().brush(QPalette::Dark));
  SetMdiTabs(true);
  setCentralWidget(m_mdi);
  QObject::connect(m_mdi, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) { OnSubWindowActivated(w); });

  CreateMenus();
  CreateToolBars();
  CreateStatusBar();
  if (!CreatePanes()) return false;
  setAcceptDrops(true);
  // Installed on the application, not on the frame, because keys go to the focused widget first.
  // eventFilter therefore sees the events of other windows as well and has to sort them out with
  // OwnsWidget.
  qApp->installEventFilter(this);
  if (!m_protocol->OnCreate()) return false;
  m_created = true;
  UpdateFrameTitle();
  // Comes last, because it walks the frame's existing actions: one made later keeps its default
  // state until the next pass.
  UpdateCommandStates();
  return true;
}

// The number stored as the action's data is what UpdateCommandStates reads back, and the frame as
// parent is what lets it find the action. Entering the action in m_actions is left to the caller.
QAction* CMainFrame::MakeAction(int command, const QString& text, const QIcon& icon) {
  auto* action = new QAction(icon, text, this);
  action->setData(command);
  QObject::connect(action, &QAction::triggered, this, [this, command] { OnCommand(command); });
  return action;
}

void CMainFrame::CreateMenus() {
  const auto addMenu = [this](const char* title, const auto& items) {
    QMenu* menu = menuBar()->addMenu(QString::fromUtf8(title));
    // Runs at each opening, so the items show the state of that moment even if something changed
    // without a command having run.
    QObject::connect(menu, &QMenu::aboutToShow, this, [this, menu] {
      OnShowPopupMenu(menu);
      UpdateCommandStates();
    });
    for (const MenuItem& item : items) {
      if (item.command == 0) {
        menu->addSeparator();
        continue;
      }
      QAction* action = MakeAction(item.command, QString::fromUtf8(item.text));
      m_actions[item.command] = action;
      menu->addAction(action);
    }
    return menu;
  };
  QMenu* file = addMenu("&File", kFileMenu);
  // Connected after the general handler in addMenu, and Qt calls slots in the order of connection,
  // so the list is rebuilt after the states have been updated.
  QObject::connect(file, &QMenu::aboutToShow, this, [this, file] { ListRecentFiles(file); });
  addMenu("&View", kViewMenu);
  addMenu("&Measure", kMeasureMenu);
  addMenu("&Adjust", kAdjustMenu);
  m_windowMenu = addMenu("&Window", kWindowMenu);
  QObject::connect(m_windowMenu, &QMenu::aboutToShow, this, [this] { ListChildWindows(); });
  addMenu("&Help", kHelpMenu);
  // Not on a menu of its own: OnShowPopupMenu puts it where it belongs.
  m_machineFrequency = MakeAction(mainframe::kCmdMachineFrequency, mainframe::FrameText(mainframe::kCmdMachineFrequency));
  m_actions[mainframe::kCmdMachineFrequency] = m_machineFrequency;
  m_actions[kCmdCustomize] = MakeAction(kCmdCustomize, mainframe::FrameText(kStringCustomize));
}

// The recent files above Exit, as "&1 path" ... "&4 path"; choosing one
// opens it as a second start's file would be.
void CMainFrame::ListRecentFiles(QMenu* fileMenu) {
  // The previous list goes first, its separator included, since that is kept in m_recentActions
  // too; otherwise the entries would double at each opening.
  for (QAction* action : m_recentActions) {
    fileMenu->removeAction(action);
    action->deleteLater();
  }
  m_recentActions.clear();
  const QStringList files = m_app ? m_app->RecentFiles() : QStringList();
  if (files.isEmpty()) return;
  QAction* exit = Action(kCmdAppExit);
  for (qsizetype i = 0; i < files.size(); ++i) {
    // For i = 0 the text starts with "&1", so the digit is the access key. The action carries no
    // command number as data, which makes UpdateCommandStates pass over it.
    auto* action = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(QDir::toNativeSeparators(files[i])), fileMenu);
    const QString path = files[i];
    QObject::connect(action, &QAction::triggered, this, [this, path] {
      if (m_app) m_app->OpenDocumentFile(path);
    });
    // Each entry goes directly in front of Exit and so behind the one before it, which keeps the
    // order of the list.
    fileMenu->insertAction(exit, action);
    m_recentActions.push_back(action);
  }
  // The separator is added after the entries and stands between the last file and Exit. With no
  // recent files the method has returned earlier and no stray separator appears.
  m_recentActions.push_back(fileMenu->insertSeparator(exit));
}

// Makes the project tree on the left and the parameter pane on the right, and connects the tree to
// the data manager, the linkage and m_paneLink.
bool CMainFrame::CreatePanes() {
  auto* tree = new CKYR2ViewLogicProjectDockablePane(this);
  tree->setWindowTitle(mainframe::FrameText(kStringProjectPane));
  // The pane reads the projects of this frame's data manager.
  tree->Logic().SetDataMngSource([this] { return m_dataMng; });
  tree->SetLinkageDealPValue(&m_linkage);
  // From here on m_paneLink reaches a real pane, and the command objects built in the constructor
  // work on it without being told.
  m_paneLink.SetPane(tree);
  m_projectPane = tree;
  m_paramPane = CreateParamPane();
  m_paramPane->setWindowTitle(mainframe::FrameText(kStringParamPane));
  for (QDockWidget* pane : {m_projectPane, m_paramPane}) pane->setAllowedAreas(Qt::AllDockWidgetAreas);
  m_projectPane->widget()->resize(mainframe::kProjectPaneWidth, mainframe::kProjectPaneWidth);
  m_paramPane->widget()->resize(mainframe::kParamPaneWidth, mainframe::kProjectPaneWidth);
  addDockWidget(Qt::LeftDockWidgetArea, m_projectPane);
  addDockWidget(Qt::RightDockWidgetArea, m_paramPane);
  // Follows both addDockWidget calls, because resizeDocks acts on panes already laid out in the
  // frame. The two lists are matched by position.
  resizeDocks({m_projectPane, m_paramPane}, {mainframe::kProjectPaneWidth, mainframe::kParamPaneWidth}, Qt::Horizontal);
  return true;
}

// The range is tested while the index is still signed, so -1 gives null and does not turn into a
// huge std::size_t.
QWidget* CMainFrame::StatusPane(int index) const {
  return index >= 0 && index < static_cast<int>(m_statusPanes.size()) ? m_statusPanes[static_cast<std::size_t>(index)] : nullptr;
}

// Gives null for a number that was never entered in m_actions.
QAction* CMainFrame::Action(int command) const {
  const auto found = m_actions.find(command);
  return found == m_actions.end() ? nullptr : found->second;
}

// Single entry for menu and toolbar commands. Theme numbers are tried first, then language
// numbers, then the switch, and what is left goes to the measuring commands. Whatever ran, the
// states of all actions are refreshed at the end.
void CMainFrame::OnCommand(int command) {
  // The result is an optional and the test asks whether it holds a value, so a command that
  // selects theme 0 still counts as a theme command. For languages it is the number itself that is
  // tested, and 0 means no language command.
  if (mainframe::ThemeAfterCommand(command, m_protocol->ThemeColor)) {
    OnThemeCommand(command);
  } else if (const unsigned int language = mainframe::LanguageOfCommand(command)) {
    OnLanguageCommand(language);
  } else {
    switch (command) {
      case kCmdAppExit: close(); break;
      case 14053: m_projectCommands->CloseProjectById(0, -1); break;  // every flag bit
      case 14054: m_projectCommands->CloseAllProjects(false); break;
      case 14057: m_projectCommands->OnNewProject(); break;
      case 14058: m_projectCommands->OnOpenProject(); break;
      case 14060: m_projectCommands->SaveProject(); break;
      case 14061: m_projectCommands->SaveAllProjects(); break;
      case 14062: m_projectCommands->SaveProjectAs(); break;
      case 14157: m_dataImport->Commands().OnDataImport(); break;
      case 33008: m_dataImport->Commands().OnNcSamplingFileImport(); break;
      case 14089: m_atsImport->Commands().OnAtsImport(); break;
      case kCmdCascade:
        // Tabs are switched off first, because in the tabbed view the active child fills the area
        // and an arrangement would not be seen.
        SetMdiTabs(false);
        m_mdi->cascadeSubWindows();
        break;
      case kCmdTileHorizontal:
        SetMdiTabs(false);
        m_mdi->tileSubWindows();
        break;
      case 14077: TileOwn(mainframe::TileMode::SideBySide); break;
      case 14078: TileOwn(mainframe::TileMode::Stacked); break;
      case 14075: m_protocol->Call(WM_CLOSE_GRAPH_WINDOW, 0); break;
      case 14151:
        m_compare->OnCompareMode();
        // When the command has ended the comparison, CompareMode is 0 and the plain title comes
        // back; while it is on, this call changes nothing.
        UpdateFrameTitle();
        break;
      case kCmdWindowList: OnWindowList(); break;
      case kCmdCustomize: OnCustomizeToolbars(); break;
      case kCmdOptions: OnOptions(); break;
      case 14168: m_protocol->Call(WM_COPY_GRAPH_IMAGE); break;
      case 14052: SaveActiveGraph(); break;
      case kCmdAbout: {
        CAboutDlg about(m_dataMng ? m_dataMng->GetIniDataFile() : nullptr, this);
        about.DoModal();
        break;
      }
      default: m_measure->Commands().OnCommand(command); break;
    }
  }
  UpdateCommandStates();
}

CMeasureCommands& CMainFrame::MeasureCommands() { return m_measure->Commands(); }
IMeasureDialogs& CMainFrame::MeasureDialogs() { return m_measure->Dialogs(); }

// The command must be one for which ThemeAfterCommand gives a value, as OnCommand has checked; the
// optional is read here without a test.
void CMainFrame::OnThemeCommand(int command) {
  const int theme = *mainframe::ThemeAfterCommand(command, m_protocol->ThemeColor);
  if (theme != m_protocol->ThemeColor) {
    m_protocol->ThemeColor = theme;
    for (const GraphWindowRecord& record : m_records) {
      // A record whose container is 0 has no window to tell and is passed over. Choosing the theme
      // already in use sends nothing.
      if (record.GraphContainer != 0) platform::Send(record.GraphContainer, framesent::WM_UPDATE_THEME_COLOR, static_cast<std::uintptr_t>(theme));
    }
  }
}

// Stores the choice but reloads no text, so the frame goes on in the language it started with. The
// message comes before the change. Updating m_language makes the next snapshot carry the new
// choice and makes a repeated click on the same language do nothing.
void CMainFrame::OnLanguageCommand(unsigned int language) {
  if (language == m_language || !m_config) return;
  if (m_app) m_app->DoMessageBox(mainframe::FrameText(kStringLanguageLater), kMbIconInformation);
  m_config->SetCurLang(language);
  m_language = language;
}

mainframe::FrameCommandTexts CMainFrame::CommandTexts() const {
  using mainframe::FrameText;
  // The texts are matched to the fields of FrameCommandTexts by position alone. Swapping two of
  // them would still compile and put the wrong words on the menu items.
  return {FrameText(20682), FrameText(14085), FrameText(14120), FrameText(20683),
          FrameText(14121), FrameText(20681), FrameText(19002)};
}

// Collects in one place what CommandStateOf decides from. What cannot be read, because there is no
// selection, project, core or data manager, keeps the struct's default.
mainframe::FrameCommandSnapshot CMainFrame::Snapshot() const {
  mainframe::FrameCommandSnapshot s;
  s.openProjectCount = OpenProjectCount();
  const int selected = m_paneLink.GetSelProjectID();
  s.projectSelected = selected >= 0;
  if (s.projectSelected) s.selectedProjectName = m_paneLink.GetProjectNodeName(selected);
  // A negative id means that nothing is selected. An id whose project the data manager does not
  // have gives null, and the project flags then stay at their defaults although projectSelected is
  // true.
  if (CKYR2ViewProjectData* project = m_dataMng && selected >= 0 ? m_dataMng->GetProjectDataPointer(selected) : nullptr) {
    s.showAllPrm = project->IsShowAllPrm() != 0;
    s.dravikProject = project->IsDravikProject() != 0;
    s.rozImportProject = project->IsAtsImportProject() != 0;
    s.highVersionProject = project->IsOpenHighVersionProject() != 0;
    // An import project never meets the condition, even if its sampling can be read.
    s.ncSamplingCondition = !s.rozImportProject && project->IsReadSampleEnable() != 0;
  }
  s.language = m_language;
  s.compareMode = m_protocol->CompareMode;
  s.themeColor = m_protocol->ThemeColor;
  ActiveGraphState(s.hasActiveGraph, s.activeGraphHasArea);
  if (m_core) s.coreLogEnable = m_core->GetLogOutPutEnable();
  if (m_dataMng) {
    bool ok = false;
    const int value = m_dataMng->ReadConfigInfoUTF8(QStringLiteral("LOG"), QStringLiteral("ENABLE")).trimmed().toInt(&ok);
    // A stored " 1 " counts as 1 after trimming, while an empty or non-numeric text counts as 0.
    s.utf8LogEnable = ok ? value : 0;
  }
  return s;
}

// Applies one snapshot to all actions, so that menu and toolbar buttons of the same command agree.
// It runs after each command and at each opening of a menu.
void CMainFrame::UpdateCommandStates() {
  const mainframe::FrameCommandSnapshot snapshot = Snapshot();
  const mainframe::FrameCommandTexts texts = CommandTexts();
  for (QAction* action : findChildren<QAction*>()) {
    bool ok = false;
    const int command = action->data().toInt(&ok);
    // Separators and the recent files carry no number and are left as they are.
    if (!ok || command == 0) continue;
    mainframe::FrameCommandState state = mainframe::CommandStateOf(command, snapshot, texts);
    if (!m_measure->Commands().IsAvailable(command)) state.enabled = false;  // its dialog is not there
    const bool onToolBar = action->objectName().startsWith(QStringLiteral("tool"));
    action->setEnabled(state.enabled);
    if (state.checked) {
      // Qt ignores setChecked on an action that is not checkable, hence this order. Checking by
      // code emits toggled but not triggered, so OnCommand is not run again from here.
      action->setCheckable(true);
      action->setChecked(*state.checked);
    }
    if (onToolBar) {
      const int bar = action->property(CMainFrame::kToolBarProperty).toInt();
      // A button shows only if neither the command's state nor the user's customisation of that
      // bar hides it. The same command may therefore be hidden on one bar and visible on another.
      action->setVisible(!state.toolbarButtonHidden && !m_toolbarState.IsHidden(bar, command));
      if (command == 14151) {
        action->setCheckable(true);
        action->setChecked(state.pressed);
      }
    } else {
      action->setVisible(!state.menuItemRemoved);
      if (state.text) action->setText(*state.text);
    }
    if (state.setUtf8LogEnable && m_dataMng) {
      // Takes effect in the next snapshot, which reads the value back; the pass under way goes on
      // with the old one.
      m_dataMng->SaveConfigInfoUTF8(QStringLiteral("LOG"), QStringLiteral("ENABLE"), QStringLiteral("1"));
    }
  }
}

void CMainFrame::SetMdiTabs(bool on) {
  m_mdiTabsOn = on;
  m_mdi->setViewMode(on ? QMdiArea::TabbedView : QMdiArea::SubWindowView);
  if (!on) return;
  // The tab bar exists only in the tabbed view, and Qt makes a new one at each switch to it, so
  // its settings have to be applied again each time.
  if (QTabBar* tabs = m_mdi->findChild<QTabBar*>()) {
    tabs->setDrawBase(true);
    tabs->setExpanding(false);
  }
}

void CMainFrame::ResetMdiTabs() {
  SetMdiTabs(true);
  UpdateFrameTitle();
}

// Writes the plain title only outside comparison mode; during a comparison the title already shown
// is kept.
void CMainFrame::UpdateFrameTitle() {
  if (m_protocol->CompareMode == 0) setWindowTitle(QStringLiteral("Kyrolith"));
}

// A running wait starts anew: requests at 0, 20 and 30 ms give one repaint at about 70 ms.
void CMainFrame::StartRelayoutTimer() { m_relayoutTimer.start(); }

void CMainFrame::StartTopMostTimer() { m_topMostTimer.start(); }

void CMainFrame::StopTopMostTimer() { m_topMostTimer.stop(); }

// Timer 1: the tab, bar and slider windows repaint; with no active child the client area too.
void CMainFrame::RepaintBars() {
  for (QWidget* child : findChildren<QWidget*>()) {
    // The class name loses its first letter, so "QTabBar" is compared as "TabBar". Derived classes
    // match as well if their own name contains one of the words.
    const QString name = QString::fromLatin1(child->metaObject()->className()).mid(1);
    if (name.contains(QStringLiteral("TabBar")) || name.contains(QStringLiteral("ToolBar")) ||
        name.contains(QStringLiteral("DockWidget")) || name.contains(QStringLiteral("Slider"))) {
      child->update();
    }
  }
  if (!m_mdi->activeSubWindow()) m_mdi->viewport()->update();
}

void CMainFrame::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // A floating or missing pane counts as not docked, which also covers a resize that arrives
  // before CreatePanes has run.
  const auto docked = [this](QDockWidget* pane) { return pane && !pane->isFloating(); };
  const mainframe::PaneSizing::Widths widths =
      m_paneSizing.OnSize(event->size().width(), docked(m_projectPane), docked(m_paramPane));
  QList<QDockWidget*> panes;
  QList<int> sizes;
  if (widths.project) {
    panes << m_projectPane;
    sizes << *widths.project;
  }
  if (widths.param) {
    panes << m_paramPane;
    sizes << *widths.param;
  }
  // Both widths go to Qt in one call, so that they are laid out together and the second does not
  // disturb the first.
  if (!panes.isEmpty()) resizeDocks(panes, sizes, Qt::Horizontal);
}

// window() gives the top-level window, so widgets in a dialog or in a floating pane do not belong
// to the frame, and their keys are left alone. Objects that are not widgets give false.
bool CMainFrame::OwnsWidget(QObject* object) const {
  auto* widget = qobject_cast<QWidget*>(object);
  return widget && widget->window() == this;
}

// Works in stages: the indicators follow each key once, then events other than key presses and
// shortcut overrides leave, then those outside the frame. Of the rest, Ctrl+W and the system keys
// are held back, and Ctrl+C is acted on but passed on as well.
bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
  // A key event reaches one window of the program once (its widgets may
  // see it again as it propagates): the indicators follow it there.
  if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) && watched->isWindowType()) {
    OnKeyboardEvent(static_cast<const QKeyEvent*>(event));
  }
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) {
    return QMainWindow::eventFilter(watched, event);
  }
  if (!OwnsWidget(watched)) return QMainWindow::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  const bool ctrlW = HasCtrl(key) && key->key() == Qt::Key_W;
  const bool systemKey = (key->modifiers() & Qt::AltModifier) || key->key() == Qt::Key_F10 || key->key() == Qt::Key_Alt;
  if (event->type() == QEvent::ShortcutOverride) {
    // Taken as a key, so that no shortcut (the child window's own Ctrl+W
    // close, a menu's Alt key) acts past the frame.
    if (ctrlW || (systemKey && m_protocol->GraphIdle == 0)) {
      // Accepting the override makes Qt deliver the same key as an ordinary key press, which comes
      // through this filter again and is dealt with below.
      event->accept();
      return true;
    }
    return QMainWindow::eventFilter(watched, event);
  }
  if (ctrlW) {
    // Posted and not carried out here, since the key may be on its way to a widget inside the very
    // child that is to close.
    platform::PostToMainWindow(WM_CLOSE_ACTIVE_CHILD);
    return true;
  }
  // While GraphIdle is 0, Alt and F10 are swallowed, so they cannot open the menu bar.
  if (systemKey && m_protocol->GraphIdle == 0) return true;
  // A key press climbs from the focused widget to its parents until one accepts it. Testing for
  // the frame itself lets a text field keep its own Ctrl+C and makes the copy run once, not once
  // per widget on the way.
  if (event->type() == QEvent::KeyPress && HasCtrl(key) && key->key() == Qt::Key_C && watched == this) {
    m_protocol->Call(WM_COPY_GRAPH_IMAGE);
  }
  return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
  QStringList paths;
  for (const QUrl& url : event->mimeData()->urls()) {
    // Links that are not local files are left out, so the list handed on can be empty.
    if (url.isLocalFile()) paths << url.toLocalFile();
  }
  event->acceptProposedAction();
  OnDropFiles(paths);
}

void CMainFrame::OnDropFiles(const QStringList& paths) {
  activateWindow();
  // The paths wait here until the posted message is handled, so the drop itself ends at once and
  // does not wait for the opening. A second drop before that replaces the list.
  m_droppedFiles = paths;
  platform::Post(CMainFrameProtocol::kWindowId, WM_DROPFILES_OPEN);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  // Any answer other than 1 keeps the frame open. Once approved, m_closeApproved stays set, so a
  // further close event does not go through the projects again.
  if (m_closeApproved || CloseAllProjects(true) == 1) {
    m_closeApproved = true;
    event->accept();
    return;
  }
  event->ignore();
}

// Setting the approval first makes closeEvent accept without calling CloseAllProjects, so the
// caller has to have dealt with the projects already.
void CMainFrame::CloseFrame() {
  m_closeApproved = true;
  close();
}
