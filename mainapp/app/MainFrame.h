#pragma once
// CMainFrame: the program's one top-level window. A QMainWindow with the
// menu bar, two toolbars (14080, 14082), the status bar, the project pane
// docked left and the parameter pane docked right, and a tabbed QMdiArea
// holding one CChildFrame per opened node. It keeps one GraphWindowRecord
// per child window, is the receiver of the frame's message protocol
// (CMainFrameProtocol) and carries out its window side (IFrameWindows) and
// the close of every project (IFrameCloseSteps). Command states, records,
// tiling and pane widths are computed by the models of the model library;
// this class applies them. It docks the project tree pane, runs the
// project commands (CProjectCommands) through it and carries out their
// window side (IProjectWindows). Its menus list the child windows (the
// Window menu, the window list 14076) and gain 14135 behind 14042; the
// toolbar customisation (14074) hides buttons, kept in the user store; the
// status bar's CAP and NUM follow the keyboard.

#include "FrameCloseRoad.h"
#include "FrameCommandStates.h"
#include "FrameCompare.h"
#include "FrameMenus.h"
#include "FrameNodeWindows.h"
#include "FrameProjectPane.h"
#include "FrameWindowLayout.h"
#include "KeyboardIndicators.h"
#include "MainFrameParts.h"
#include "MainFrameProtocol.h"
#include "ProjectCommandParts.h"
#include "ToolbarState.h"
#include "navigator/KYR2LinkageDeal.h"

#include <QFont>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <map>
#include <memory>
#include <optional>
#include <vector>

class CChildFrame;
class CKYR2IniDataFile;
class CKYR2MainDoc;
class CKYR2ViewCoreIF;
class CKYR2ViewDataMng;
class CKYR2ViewLogicControlMng;
class CKYR2ViewLogicProjectDockablePane;
class CFrameMeasure;
class IMeasureDialogs;
class CKYR2ViewLogicParaSetDockablePane;
class CParamPaneNodeList;
class CFrameAtsImport;
class CFrameDataImport;
class CFrameProjectHost;
class CMeasureCommands;
class CMainFrameCommands;
class CProjectCommands;
class CProjectDialogs;
class CFrameMessageBoxes;
class CKYR2ViewWaitingDlg;
class QAction;
class QMenu;
class QDockWidget;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QKeyEvent;
class QToolBar;

// What the application object does for the frame.
class IMainApp {
 public:
  virtual ~IMainApp() = default;
  virtual void OpenDocumentFile(const QString& path) = 0;
  virtual void AddToRecentFileList(const QString& path) = 0;
  // A message box with plain text; IDOK (1) or IDCANCEL (2).
  virtual int DoMessageBox(const QString& text, unsigned int style) = 0;
  // The recent-file list, newest first (the File menu lists it).
  virtual QStringList RecentFiles() const { return {}; }
};

class CMainFrame : public QMainWindow,
                   public IFrameWindows,
                   public IProjectWindows,
                   public mainframe::IFrameCloseSteps,
                   public ICompareWindowHost,
                   public IComparePane {
 public:
  // Command numbers of the framework that the frame handles itself.
  static constexpr int kCmdCascade = 57650;
  static constexpr int kCmdTileHorizontal = 57651;
  static constexpr int kCmdAppExit = 57665;
  static constexpr int kCmdAbout = 14043;  // the application's About box
  static constexpr int kCmdCustomize = 14074;   // the toolbar customisation
  static constexpr int kCmdWindowList = 14076;  // the window list
  static constexpr int kCmdOptions = 14071;     // the options dialog
  // The toolbars' control IDs.
  static constexpr int kToolBar1 = 14081;
  static constexpr int kToolBar2 = 14082;
  // The property of a toolbar button's action naming its toolbar.
  static constexpr char kToolBarProperty[] = "kyrToolBar";

  struct Context {
    CKYR2ViewDataMng* dataMng = nullptr;  // the controller's; null: no controller
    CKYR2ViewCoreIF* core = nullptr;
    IMainApp* app = nullptr;
    INodeWindowFactory* factory = nullptr;  // null: the libraries' own windows
    CKYR2ViewLogicControlMng* controller = nullptr;  // the connection dialog of a new project
    std::optional<QFont> font;              // the controller's main font of kind 1
  };

  explicit CMainFrame(const Context& context);
  // Writes the theme back to the configuration ([COMMON] THEME_COLOR).
  ~CMainFrame() override;

  // Builds the bars, panes and the child-window area and registers the
  // frame as the main window; false when a part could not be made.
  bool OnCreate();

  CMainFrameProtocol& Protocol() { return *m_protocol; }
  CProjectCommands& ProjectCommands() { return *m_projectCommands; }
  CMeasureCommands& MeasureCommands();
  IMeasureDialogs& MeasureDialogs();
  // The frame's commands: its menus and toolbars, and WM_COMMAND.
  void OnCommand(int command) override;
  // Applies the command states of the current snapshot to every action.
  void UpdateCommandStates();
  mainframe::FrameCommandSnapshot Snapshot() const;

  // The close of every project; with the exit flag on the way out.
  int CloseAllProjects(bool exit) { return m_closeRoad->CloseAllProjects(exit); }
  int OnOpenNodeWindow(const _stNodeMsg& node, int refresh);
  int OnCloseGraphWindow(std::uintptr_t childFrame);
  // WM_DROPFILES: the dropped paths, kept whole, then WM_DROPFILES_OPEN.
  void OnDropFiles(const QStringList& paths);
  const QStringList& DroppedFiles() const { return m_droppedFiles; }

  QMdiArea* MdiArea() const { return m_mdi; }
  QDockWidget* ProjectPane() const { return m_projectPane; }
  CKYR2ViewLogicProjectDockablePane* ProjectTreePane() const { return m_paneLink.Pane(); }
  CKYR2LinkageDeal& Linkage() { return m_linkage; }
  QDockWidget* ParamPane() const { return m_paramPane; }
  // The parameter pane itself (MainFrameParamPane.cpp).
  CKYR2ViewLogicParaSetDockablePane* ParamSetPane() const;
  QToolBar* ToolBar(int index) const { return index == 0 ? m_toolBar1 : m_toolBar2; }
  QWidget* StatusPane(int index) const;
  QAction* Action(int command) const;
  const mainframe::PaneSizing& PaneSizingState() const { return m_paneSizing; }
  bool MdiTabsOn() const { return m_mdiTabsOn; }
  QMenu* WindowMenu() const { return m_windowMenu; }

  // Every popup the frame shows passes here before it opens: behind 14042
  // it gains 14135 while the configuration asks for it.
  void OnShowPopupMenu(QMenu* popup);
  // The MDI child windows in creation order with their captions.
  std::vector<mainframe::ChildWindow> ChildWindows() const;
  // Activates a child window (restored first when minimised); false when
  // it is not one of the frame's.
  bool ActivateChildWindow(std::uintptr_t frame);
  // The toolbars' buttons hidden by the user, and their change: applied to
  // the toolbars and stored.
  const mainframe::CToolbarState& ToolbarState() const { return m_toolbarState; }
  bool ApplyToolbarState(const mainframe::CToolbarState& state);
  bool IsCustomizingToolbars() const { return m_customizing; }
  // The pane context menu: the toolbars and panes, then the customisation (14074).
  QMenu* createPopupMenu() override;

  // Timer 3: the frame was set top-most by a graph container; 100 ms later
  // it is an ordinary window again.
  void StartTopMostTimer();

  // IFrameWindows
  std::vector<GraphWindowRecord> Records() const override { return m_records; }
  std::optional<GraphWindowRecord> ActiveRecord() const override;
  bool IsPopupMenuOpen() const override;
  std::uintptr_t GetMdiClient() const override;
  int OpenNodeWindow(const _stNodeMsg& node, int refresh) override { return OnOpenNodeWindow(node, refresh); }
  int CloseGraphWindow(std::uintptr_t childFrame) override { return OnCloseGraphWindow(childFrame); }
  int CloseNodeWindow(const _stNodeMsg& node) override;
  void ResetMdiTabs() override;
  void CopyGraphImage() override;
  // 14052: the active graph container into a picture file (FrameGraphCommands.cpp).
  void SaveActiveGraph();
  void ActiveGraphState(bool& hasGraph, bool& hasArea) const;
  void SetDocumentTitle(std::uintptr_t document, const QString& title) override;
  // IProjectWindows (Records and SetDocumentTitle as above)
  void RetargetRecord(std::uintptr_t childFrame, int projectId, int dataId) override;
  void RemoveWindowsOfProject(int projectId) override;
  void RemoveProjectFromCompare(int projectId) override { m_compare->RemoveProjectFromCompare(projectId); }
  void SaveCurveTemplates() override;
  int ShowParamPane(const _stNodeMsg& node) override;
  void ShowParamPaneForActive() override;
  bool IsActiveGraphDrawing() const override { return false; }
  void StartRelayoutTimer() override;
  void StopTopMostTimer() override;
  void HideWaitingDialog() override;
  void CloseFrame() override;

  // Compare mode and its windows (MainFrameCompare.cpp).
  CFrameCompare& Compare() { return *m_compare; }
  std::optional<GraphWindowRecord> CreateCompareWindow(const GraphWindowRecord& identity,
                                                       CKYR2ViewOneTimeAdjustData* compareNode,
                                                       const QString& title) override;
  void ActivateFrame(std::uintptr_t childFrame) override;
  void ResetGraphData(platform::WindowId container) override;
  void CloseChildFrame(std::uintptr_t childFrame) override;
  std::intptr_t GetCompareProjectMsgs(platform::WindowId container, QList<_stNodeMsg>& nodes) override;
  void SetDataCheckStatus(std::int64_t kinds, int state) override;
  void GetCheckedNodeMsgs(int projectId, QList<_stNodeMsg>& nodes) const override;

  // IFrameCloseSteps
  int OpenProjectCount() const override;
  bool HasController() const override { return m_dataMng != nullptr; }
  bool HasUnsavedData() override;
  bool IsDataSaving(int projectId) const override;
  bool SaveBehindWaitingDialog(bool errorBox) override;
  bool CloseAllGraphWindows() override { return OnCloseGraphWindow(0) == 1; }
  void DeleteAllProjectData() override;
  void CloseNCHandle() override;
  void ClearProjectPane() override { m_paneLink.Clear(); }
  void CloseAllDocuments() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  // The frame's message pre-translation: Ctrl+W, system keys, the copy key.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateMenus();
  void CreateToolBars();
  void CreateStatusBar();
  bool CreatePanes();
  // The parameter pane docked right, following the active child window.
  QDockWidget* CreateParamPane();
  QAction* MakeAction(int command, const QString& text, const QIcon& icon = {});
  void ListRecentFiles(QMenu* fileMenu);
  void AddCustomizeButton(QToolBar* bar);
  void ListChildWindows();
  void OnWindowList();
  void OnCustomizeToolbars();
  // Command 14071: the options dialog, modal; the graph windows refresh once it is gone.
  void OnOptions();
  void OnKeyboardEvent(const QKeyEvent* key);
  void UpdateIndicators();
  void OnThemeCommand(int command);
  void OnLanguageCommand(unsigned int language);
  void TileOwn(mainframe::TileMode mode);
  void SetMdiTabs(bool on);
  void UpdateFrameTitle();
  void OnSubWindowActivated(QMdiSubWindow* window);
  void RemoveRecordAt(std::size_t index);
  std::optional<std::size_t> RecordIndexOfFrame(std::uintptr_t frame) const;
  std::vector<std::uintptr_t> CompareFrames() const;
  bool IsCompareWindowOpen() const;
  void RepaintBars();
  mainframe::FrameCommandTexts CommandTexts() const;
  bool OwnsWidget(QObject* object) const;
  QString NodeWindowTitle(const _stNodeMsg& node) const;
  // The save before a close of one project, on the shutdown road's terms:
  // 0 failed, 1 saved, 2 a save still runs.
  int SaveBeforeClose(bool errorBox, int projectId);

  CKYR2ViewDataMng* m_dataMng;
  CKYR2ViewCoreIF* m_core;
  IMainApp* m_app;
  INodeWindowFactory* m_factory;
  CFrameNodeWindows m_ownWindows;
  std::optional<QFont> m_font;
  CKYR2IniDataFile* m_config = nullptr;
  std::unique_ptr<CFrameMessageBoxes> m_prompts;
  std::unique_ptr<CMainFrameCommands> m_commands;
  std::unique_ptr<CMainFrameProtocol> m_protocol;
  std::unique_ptr<mainframe::CFrameCloseRoad> m_closeRoad;
  CFrameProjectPane m_paneLink;
  CKYR2LinkageDeal m_linkage;
  std::unique_ptr<CFrameProjectHost> m_host;
  std::unique_ptr<CProjectDialogs> m_dialogs;
  std::unique_ptr<CProjectCommands> m_projectCommands;
  std::unique_ptr<CFrameMeasure> m_measure;
  std::unique_ptr<CFrameDataImport> m_dataImport;
  std::unique_ptr<CFrameAtsImport> m_atsImport;

  QMdiArea* m_mdi = nullptr;
  QToolBar* m_toolBar1 = nullptr;
  QToolBar* m_toolBar2 = nullptr;
  std::vector<QWidget*> m_statusPanes;
  QDockWidget* m_projectPane = nullptr;
  QDockWidget* m_paramPane = nullptr;
  // The nodes the parameter pane shows (WM_SHOW_PARAM_PANE fills it).
  std::unique_ptr<CParamPaneNodeList> m_paramNodes;
  std::map<int, QAction*> m_actions;
  std::vector<QAction*> m_recentActions;  // the File menu's recent files and their separator
  QMenu* m_windowMenu = nullptr;
  std::vector<QAction*> m_windowActions;  // the Window menu's child windows and their separator
  QAction* m_machineFrequency = nullptr;  // 14135, put into popups behind 14042
  mainframe::CToolbarState m_toolbarState;
  bool m_customizing = false;
  mainframe::CKeyboardIndicators m_keyboard;
  std::vector<GraphWindowRecord> m_records;
  std::unique_ptr<CFrameCompare> m_compare;
  mainframe::PaneSizing m_paneSizing;
  bool m_mdiTabsOn = true;
  bool m_openGuard = false;
  bool m_closeApproved = false;
  unsigned int m_language = 9;
  QStringList m_droppedFiles;
  QTimer m_relayoutTimer;  // timer 1
  QTimer m_topMostTimer;   // timer 3
  QPointer<CKYR2ViewWaitingDlg> m_waiting;
  bool m_created = false;
};
