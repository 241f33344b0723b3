#pragma once
// CKYR2ViewLogicGraphContainerDlg: the window that shows one data node as
// curves: one graph window (two for a frequency response), the function
// buttons around them, the comment edit and the drawing-in-progress dialog.
// The curve logic is CGraphContainerLogic; this class owns the windows.
//
// Threads: the parse of the node's sampled-data snapshot runs on a worker
// (QtConcurrent); everything else, the node's writes and every window call
// included, runs on the GUI thread before and after it.

#include "graph/ContextMenu.h"
#include "graph/CurveViews.h"
#include "graph/PathMenu.h"
#include "graph/GraphContainerLogic.h"
#include "graph/StandardData.h"

#include "KYR2ViewLogicGraphDlg.h"
#include "lang/BaseDialog.h"

#include <QFutureWatcher>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class CKYR2ViewLogicControlMng;
class CKYR2ViewLogicPaintingDlg;
class CKYR2ViewProjectData;
class CGraphDlgWindow;
class CKYR2ViewBasicDlg;
class QLineEdit;
class QPushButton;
class QAbstractButton;
class QMenu;
class QComboBox;
class CGridCtrl;
class CGridModel;
struct _GV_ITEM;
struct _stGraphicOperation;
struct GraphParseOutcome;

class CKYR2ViewLogicGraphContainerDlg : public CBaseDialog, public ICurveCtrlNotify {
  Q_OBJECT

 public:
  static constexpr unsigned int kTemplateId = 17108;
  static constexpr unsigned int kCommentId = 17063;
  static constexpr unsigned int kCommentPromptId = 17165;
  static constexpr int kCommentLimit = 256;
  static constexpr unsigned int kFocusButtonIds[3] = {17070, 17072, 17071};

  // Message boxes of the container (the text's string number, 0 for a text
  // of no number; the text; icon flags); tests and the shell answer them.
  // Null: a QMessageBox with plain text.
  using MessageHook = std::function<int(unsigned int number, const QString& text, unsigned int flags)>;
  static void SetMessageHook(MessageHook hook);

  explicit CKYR2ViewLogicGraphContainerDlg(QWidget* parent = nullptr);
  ~CKYR2ViewLogicGraphContainerDlg() override;

  // Identity, before the window is made.
  void SetCreateFlag(int flag) { m_nCreateFlag = flag; }
  int GetCreateFlag() const { return m_nCreateFlag; }
  static QString GetNullString(int) { return QStringLiteral(" "); }
  void SetOneTimeAdjustData(const _stNodeMsg& msg, CKYR2ViewOneTimeAdjustData* node, int dravikFlag);
  void IsSetFocusCurve(int flag) { m_bFocusCurve = flag; }

  // Life cycle.
  bool OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  void InitData();
  int ShowGraphComment();
  void DeleteGraphObject();
  void ShowChildWindow();
  void CreateGraphObject();
  void SetGraphCount(unsigned int n);
  int GetGraphCount() const { return m_nGraphCount; }

  // The parse: StartDrawing runs the GUI steps and starts the worker (0 when
  // a parse runs or the dialog is up); the worker's end comes back on the
  // GUI thread. 0x516 is OnResetGraphData.
  int ShowGraphWindowThread();
  int OnResetGraphData();
  void ClosePaintingDlg();
  int OnUpdateGraphData(int mode);
  int OnCurveDrawed();
  int IsDrawing() const;
  void SetThreadParseDataStatu(int status);
  int IsParsing() const { return m_bParsing; }
  int IsDrawFinished() const { return m_bDrawFinished; }
  CKYR2ViewLogicPaintingDlg* PaintingDlg() const { return m_pPaintingDlg; }

  // Graph type, axis type and curve view.
  void SetGraphType();
  int GetGraphType() const { return m_nGraphType; }
  void InitAxisType();
  int InitCurveChangeType();
  int GetBtnCondition() const;
  int GetAxisType() const { return m_nAxisType; }
  int GetCurveChangeType() const { return m_nCurveChangeType; }

  // Curve views (GraphCurveViews.cpp): the split button 17066, its menu
  // (0x512, filled when it opens) and the menu commands; the axis toggle
  // 17062/17783 of a frequency response.
  int OnCurveChangeDropDown();
  QList<curveviews::MenuItem> CurveChangeMenuItems() const;
  int OnClickCurveChangeMenu(unsigned int command);
  void OnBtnClickedCurveChange();
  unsigned int GetNextCurveChangeType(unsigned int command) const;
  int IsShowCurveChangeBtn() const;
  int IsEnableChangeTorqueCurve() const;
  void OnBtnClickedAxisType();
  int GetCurveDataAxisType(int n) const;
  static int IsCurveSrcDataValid(const QList<_stCurveSrcData*>&, int, int) { return 1; }
  // The keys before the container's own handling: 1 when consumed.
  int PreTranslateKey(QKeyEvent* event);

  // The FFT of the marked areas (GraphFftButtons.cpp): buttons 17069 and
  // 17483, the curve names and the texts of the information table.
  void OnBtnClickedFFTArea();
  void OnBtnClickedFFTShow();
  int GetFFTMaxPointCount() const { return m_logic.GetFFTMaxPointCount(); }
  int SetFFTCurveName();
  int IsShowFFTArea() const;
  int GetFFTConvertInfo(QList<_stFFTConvertInfo>& list) const;
  QString GetFFTStartTime(int) const;
  QString GetFFTEndTime(int) const;
  QString GetFFTPointCount(int) const;
  QString GetSamplePeriod(int) const;
  // 0x510: every graph window refreshed (curves' points too with 0).
  int OnGraphRefresh(int wParam);

  // The curves in step with the node's settings (GraphCurveDisplay.cpp).
  int ShowCurve(int curve, int show);
  int SetCurveShow();
  // 0x515: colours and styles from the settings (a default colour applied
  // is stored); other graph types get the default colours.
  int OnUpdateColorAndStyle();
  int SetYDivValue(int curve, const QString& text);
  void SetBasePoint(int curve, double y);
  void UpdateBasePoint();

  // Colours.
  static _stBkColorInfo GetBkColorInfo(int theme);
  void SetBkColorInfo(const _stBkColorInfo& info);
  void SetDefaultColorAndStyle();
  const _stBkColorInfo& BkColorInfo() const { return m_stBkColorInfo; }

  // Layout (0x501) and the after-drawing refresh (0x49C).
  int OnSetGraphRect();
  int OnAllBtnShow(int cmd);
  void GraphFocus();

  // Function buttons (GraphFuncButtons.cpp), from their table.
  void FuncBtnInit();
  void FuncBtnImageSet();
  void ShowFuncBtn(int cmd);
  void MoveFuncBtnPos();
  int AdjustStandardBtnPos(int column) const;
  int RefreshBtn();
  void ResetBtnStatus();
  void InitBtnCheck(int mode);
  void InitCurveChangeOperate();
  QAbstractButton* FuncButton(unsigned int id) const;
  void OnBtnClickedRestore();
  void OnBtnClickedZoominvert();
  void OnBtnClickedZoomoutvert();
  void OnBtnClickedZoominhori();
  void OnBtnClickedZoomouthori();
  void OnBtnClickedSearchPosition();
  void OnBtnClickedSelect();
  void OnAreaEnlarge();
  void OnBtnClikedAreaZoomin();
  void OnBtnClikedZoomin();
  void OnBtnClikedZoomout();
  void OnBtnClikedAuxiliaryLine();
  void OnBtnClickedMove();
  void OnBtnClickedMeasure();
  void OnBtnClickedMoveleft();
  void OnBtnClickedMoveright();
  void OnBtnClickedMoveup();
  void OnBtnClickedMovedown();
  void CurveObject(int forward);
  // Help: the key of the node and view, its PDF under the program's Help
  // folder (empty unless that file exists there), and the opening.
  QString GetHelpKey() const;
  QString GetHelpPath(const QString& key) const;
  void OnBtnClickedHelp();
  using HelpOpener = std::function<void(const QString& path)>;
  static void SetHelpOpener(HelpOpener opener);

  // Curve names and the title of the shown views.
  void SetTimeCurveName();
  void SetTimeNoUnitCurveName();
  void SetFrequencyCurveName();
  void SetTitle();

  // Comment edit 17063.
  int ShowDefaultComment(int mode);
  QLineEdit* CommentEdit() const { return m_pComment; }
  // EN_SETFOCUS, EN_KILLFOCUS, EN_CHANGE of the edit (GraphComment.cpp).
  void OnEnSetFocusComment();
  void OnEnKillFocusComment();
  void OnEnChangeComment();
  // Stores the node's comment in its project file; 0 without a node.
  int SaveCommentToProject();

  // Capture without the function buttons (and without an empty comment).
  void RemoteOperateButtons(int away);
  int DoScreenCapture(QImage& image);
  QString GetNodeName() const;
  static int DeleteStrEnd_r_n(QString& text, int = 0);
  static long MaxValue(const QList<int>& values);

  // Button states and tooltips (GraphButtonStates.cpp): enabled after every
  // curve paint; one tooltip (title and text) per button, 200 px wide,
  // shown for 15 s. SetFuncBtnToolTips stops with 0 at a missing button.
  void UpdateFuncButtonEnableStatus();
  int IsCurveComposeBtnEnable() const;
  int IsRandomCoordinateSettingBtnEnable() const;
  int SetFuncBtnToolTips();
  QString GetCtrlToolTips(int row) const;
  void DeleteToolTips();
  struct ButtonTip {
    unsigned int id;
    QString title, text;
  };
  const QList<ButtonTip>& FuncButtonTips() const { return m_tips; }
  static constexpr int kTipWidth = 200;
  static constexpr int kTipDurationMs = 15000;

  // The right-click menu of the time, circle, FFT and torque graphs
  // (GraphContextMenu.cpp): the items that would show, the menu itself,
  // and its curve commands. A dialog command shows nothing and answers 0
  // until its dialog exists.
  QList<contextmenu::_stMenuItem> ContextMenuItems() const;
  QMenu* BuildContextMenu();
  int OnMenuCommand(unsigned int command);
  int IsCurveAllShow() const;
  int OnCurveHide();
  int OnCurveAllShow();

  // Compared time curves (GraphCompareOffsets.cpp): 17826 opens the time
  // offset dialog on the compare node (nothing without a node); the stored
  // offsets shift the curves, area selection ends. The dialog that is open
  // (null when none), and a hook that replaces its modal run (the shell
  // drives it so).
  void OnShowTimeOffsetSettingDlg();
  void UpdateTimeOffsetData();
  using TimeOffsetDialogHook = std::function<void(class CKYR2ViewLogicCurveTimeOffsetSettingDlg& dialog)>;
  static void SetTimeOffsetDialogHook(TimeOffsetDialogHook hook);

  // Messages of the graph windows and the information getters
  // (GraphInfoGetters.cpp). 0x51E: 1 when every curve of the first window
  // is hidden; 0x521 ends area selection; 0x528 gives the view and the error
  // value per division (0.001 without a random-error curve).
  int OnIsAllCurveHide() const;
  int OnQuitAreaSelect();
  int OnGetDivRandomErrValue(int* view, double* division) const;
  QString GetNodeInfoTorque(int curve) const;
  QString GetHoriAxisCurveNameTorque(int) const;
  QString GetVerticalAxisCurveNameTorque(int) const;
  // The channel texts of curve c with every "@" made U+0006, the table's
  // cell separator.
  QString GetHoriAxisCurveName(int curve) const;
  QString GetVerticalAxisCurveName(int curve) const;
  int IsSelectCurveShowing(int curve) const;
  QString GetCurveName(int curve) const;
  int GetDevelopModeAction(unsigned int control, int key) const;

  // The setting dialogs of the commands (GraphSettingDialogs.cpp), each made
  // by its factory (GraphSettingDialogs.h): 0 and nothing shown without a
  // node or while the dialog does not exist yet, else 1 whatever it answered.
  int OnShowCurveSetDlg(unsigned int command);
  int OnShowCurveScaleSetDlg(unsigned int command);
  int OnShowGraphSettingDlg(unsigned int command);
  int OnShowRandomCurveSetDlg(unsigned int command);
  CKYR2ViewProjectData* GetProjectData() const { return m_pProjectData; }
  // The setting buttons to their commands and the vertical-unit combo box
  // (made with the function buttons).
  void ConnectSettingButtons();
  void CreateVertUnitCombo();
  QComboBox* VertUnitCombo() const;
  // Keys to the container's own controls (the focus buttons) are routed
  // before the control sees them (an arrow key would move the focus); the
  // comment edit keeps its keys, the graph windows hand theirs over.
  bool PreTranslateMessage(QObject* target, QEvent* event) override;
  // A key the frame passed on from another container (WM_KEYDOWN with the
  // key and its modifiers): the container's own key handler (GraphCurveViews.cpp).
  int OnForwardedKey(int key, int modifiers);
  // The arbitrary-path menu 17653 of graph types 3 and 6 (GraphContextMenu.cpp);
  // developer mode from the main window (0x522 [ADVANCE] DEVELOPER_MODE on
  // the path graph, 0x530 on its compare graph).
  QList<pathmenu::Item> PathMenuItems() const;
  int IsDeveloperMode() const;
  // The shared area and scales of the graph windows (in the logic).
  void SetCurveArea(int mode) { m_logic.SetCurveArea(mode); }
  void GetCurveArea() { m_logic.GetCurveArea(); }
  void SetSameScale() { m_logic.SetSameScale(); }
  void SetSameDiv() { m_logic.SetSameDiv(); }
  void SetXDivValue(double value) { m_logic.SetXDivValue(value); }
  // The vertical-unit combo box 17671 (GraphVertUnit.cpp): ShowVertUnit
  // hides it; a chosen entry makes that curve current (hidden again when
  // the curve cannot be chosen).
  void ShowVertUnit();
  void OnCbnSelchangeVertUnit();
  // 0x50F: the curve names of the time, frequency-response and FFT graphs
  // renewed (1), other graphs 0.
  int OnUpdateCurveName();
  // Timer 2 ends at its first tick; timer 4 is the deferred save.
  void OnTimer(int id) override;
  // Channel getters of the curve-information table (in the logic), the
  // compared node's texts, and the forwarders to the first graph window
  // (0 or null without one).
  QString GetChannelCheckedAxisName(int channel) const { return m_logic.GetChannelCheckedAxisName(channel); }
  void GetSynSPPosDevChannel(int& first, int& second) const { m_logic.GetSynSPPosDevChannel(first, second); }
  void GetChannelAndCoef(int& c1, int& c2, double& a, double& b) const { m_logic.GetChannelAndCoef(c1, c2, a, b); }
  int IsTimeCurveNode() const;
  QString GetNodeInfo(int curve) const;
  int IsShowNodeMsg(int curve) const;
  QString GetArbitraryPrgCurveNo(int curve) const;
  CKYR2ViewLogicGraphDlg* GetCurveDlg(int n) const;
  int IsShowCross() const { return m_arrGraphDlg.empty() ? 0 : m_arrGraphDlg[0]->IsShowCross(); }
  int GetCurveInfo(int n, _stCurveInfo* info) const {
    return m_arrGraphDlg.empty() || !info ? 0 : m_arrGraphDlg[0]->GetCurveInfo(n, *info);
  }
  int SetCurveInfo(int n, const _stCurveInfo* info) {
    return m_arrGraphDlg.empty() || !info ? 0 : m_arrGraphDlg[0]->SetCurveInfo(n, *info);
  }
  int RemoveCurAuxiliaryLine() { return m_arrGraphDlg.empty() ? 0 : m_arrGraphDlg[0]->RemoveCurAuxiliaryLine(); }
  int IsOnAddingAuxiliaryLine() const { return m_arrGraphDlg.empty() ? 0 : m_arrGraphDlg[0]->IsOnAddAuxiliaryLine(); }
  // ICurveCtrlNotify: the error-curve questions of the curve controls.
  int IsErrCurve(int index) override { return m_logic.OnIsErrCurve(index); }
  bool GetRandomErrCoreDiv(double& value) override { return m_logic.OnGetRandomErrCoreDiv(&value) != 0; }
  bool GetDivRandomErrKind(int& kind) override { return OnGetDivRandomErrValue(&kind, nullptr) != 0; }
  bool GetDivRandomErrValue(double& value) override { return OnGetDivRandomErrValue(nullptr, &value) != 0; }
  void QuitAreaSelect() override { OnQuitAreaSelect(); }

  // Hooks that do nothing until their parts land.
  void GetOvershootData() { m_logic.GetOvershootData(); }

  // Curve selection and check boxes (GraphCurveSelection.cpp). The check
  // boxes live in the rows of the curve-information tables, which the
  // information grids hand over with the rows that carry a check box.
  void SetCurveInfoGrids(CGridModel* table1, CGridModel* table2);
  void SetCheckBoxRows(const QList<int>& rows) { m_checkBoxRows = rows; }
  int GetCurveDefaultCheckStatus(const _stSingleCurveSetting* setting) const;
  int DisplayCurve(int curve, int show, const QList<int>& curveTypes);
  // 0xBD1: wParam column | row << 16, lParam the new image; 1 when a curve
  // was shown or hidden.
  int OnCheckBoxClicked(std::uintptr_t wParam, std::intptr_t image);
  int SetCheckBoxInfo(CGridModel* grid, const QStringList& rows);
  CGridModel* GetCurveInfoSelectCtrl() const;
  int IsEnableSelectCurveInfo() const;
  // The name cell item.row, item.col: a curve's number part in its colour.
  void GetCurveNameTextCustom(int colour, _GV_ITEM& item) const;
  int GetCurveNo(int row) const;
  void UpdateSelCurve();
  void SetCurCurveSelectStatus();
  int GetCurCurveSelect() const { return m_nCurCurveSelect; }
  void MoveCurveHori(int left, int byOffset);
  void SetNodeCurveOffset(int left);
  void ChangeMeasurePoint();
  int IsMoveFlag() const { return m_bMoveFlag; }
  int IsSelectionPending() const { return m_bSelectionPending; }
  std::uint32_t GetMarkColor() const { return m_crMarkColor; }

  // The messages of the curve controls, the grids, the torque panel and the
  // main window (GraphContainerMessages.cpp); the pointer arguments are the
  // waiting sender's and are read only on a Send.
  int OnGetCurveType(int* type) const;
  int OnSaveGraphicOperation(const _stGraphicOperation* operation);
  int OnSetCurveRestore();
  int OnCurveOperate(int mode);
  int OnCurveNotify(int code);
  int OnGetCompareProjectMsg(QList<_stNodeMsg>* nodes) const;
  int OnUpdateDataMng(CKYR2ViewProjectData* project, const int* ids);
  int OnEnChanged(const QWidget* source);
  int OnGetProjectName(QString* name) const;
  // Saves (GraphProjectSave.cpp): 0x539/0x438 and timer 4 save the project
  // and post 0x437 to the main window (wParam 1 after a failed save, which
  // ends the frame's waiting close); 0x542 stores the curve settings into
  // the template node of the node's type.
  int OnSaveChangeData();
  int OnSaveProject();
  // Timer 4 (OnTimer): the deferred save; 1 when id was that timer.
  int OnSaveTimer(int id);
  int IsSaveTimerActive() const { return m_bSaveTimer; }
  int OnSaveCurveSettingToTempletOneTime();
  // After the node's settings changed: the curve type and graph type anew.
  void ResetDefaultGraphType();
  // 0x550 (GraphThemes.cpp): the theme's colours on every graph window.
  int OnUpdateThemeColor(int theme);
  void SaveGraphicOperation(const _stGraphicOperation& operation) override;
  void CurveOperate(int mode) override;
  void CurveNotify(int target, int wParam) override;
  bool GetCurveType(int& type) override;
  // The torque graph's settings panel (GraphTorquePanel.cpp): a
  // CKYR2ViewBasicDlg child at the top of the curve-information area, shown
  // on the torque view while the plot is large enough; a confirmed combo
  // selection (WM_EN_CHANGED) applies the four selections to the node.
  int ShowTorqueSettingInfo();
  int SetTorqueSettingInfo();
  int GetCurveInfoRect(QRect& rect) const;
  int HandelCurveChangeTorque();
  int IsCurveChangeMenuEnable(unsigned int command) const { return m_logic.IsCurveChangeMenuEnable(command); }
  int GetTorqueCurveMaxMinHoriDiv(double& max, double& min, int curve) const {
    return m_logic.GetTorqueCurveMaxMinHoriDiv(max, min, curve);
  }
  CKYR2ViewBasicDlg* TorquePanel() const { return m_pTorquePanel; }
  // The overshoot (17836) and load inertia (17835) boxes (GraphInfoBoxes.cpp).
  void OnBtnClickedOvershoot();
  void OnBtnClickedLoadInertiaData();
  void UpdateGraphInfoStatus(int show);
  void RefreshGraphInfo();
  int IsOverShootBtnEnable() const { return m_logic.IsOverShootBtnEnable(); }
  int IsShowOvershootData() const { return m_logic.IsShowOvershootData(); }
  int IsShowLoadInertiaData() const { return m_logic.IsShowLoadInertiaData(); }

 private:
  // The measured torque curve the rebuild selected becomes the container's.
  void SelectTorqueCurve();
  CKYR2ViewBasicDlg* m_pTorquePanel = nullptr;  // a child window of the container

 public:

  // Access for the frame, the shell and tests.
  CGraphContainerLogic& Logic() { return m_logic; }
  const std::vector<CKYR2ViewLogicGraphDlg*>& GraphDlgs() const { return m_arrGraphDlg; }
  CKYR2ViewOneTimeAdjustData* GetNode() const { return m_pNodeData; }
  const _stNodeMsg& GetNodeMsg() const { return m_nodeMsg; }
  int GetDravikFlag() const { return m_nDravikFlag; }
  QWidget* FocusButton(int i) const;
  // The function buttons the container shows (none until their table lands).
  QList<QAbstractButton*> FunctionButtons() const;
  void SetDataMng(CKYR2ViewDataMng* dataMng);
  CKYR2ViewDataMng* GetDataMng() const { return m_pDataMng; }
  // A message box of the container, through the hook.
  int ShowMessage(unsigned int number, const QString& text, unsigned int flags);

  // ---- The standard curve of an NC program (GraphStandardCurve.cpp; the
  // scale and graph setting dialogs' factories are in GraphScaleDialogs.cpp).
  // The program commands from the menus (17638, 19001, 19002, 17639): 1
  // handled (result in `result`), 0 not one of them.
  int OnProgramCommand(unsigned int command, int& result);
  // 17638: a program file read into the node, then the standard curve.
  int OnShowStandardData();
  // 19001: the node's own test program, then the standard curve.
  int OnShowSamplingData();
  // 0x518: the standard curve over the first graph window; 1 shown.
  int OnShowStandardCurve();
  // 19002: the standard curve removed.
  int OnDeleteProgramCurve();
  // 17639 and 0x519: the offset dialog, and its offsets applied.
  int OnShowProgramCommandOffsetDlg();
  int OnSetProgramCommandOffset();
  int ReadStandardData();
  int GetStandarData(const double*& x, const double*& y, int& count);
  int IsStandarCurveExist() const;
  int IsCurveStandardType(int kind) const;
  int GetProgramCurveFlag() const { return m_bProgramCurve; }
  const _stStandardData& StandardData() const { return m_standardData; }

  // ICurveCtrlNotify: the curve controls' messages (posted ones queued).
  void AllBtnShow() override;
  void CurveDrawed() override;
  bool GetCurveSamplingCycle(double& cycle) override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  struct ParseState;
  void StartWorker();
  void OnWorkerFinished();
  void BlockUser(bool block);
  void CenterPaintingDlg();
  void OnKeyDown(QKeyEvent* event);
  void CreateFuncButtons();
  void AfterZoomRefresh();
  void MarkCurveSettingsChanged();

  CGraphContainerLogic m_logic;
  std::vector<CKYR2ViewLogicGraphDlg*> m_arrGraphDlg;
  std::vector<std::unique_ptr<CGraphDlgWindow>> m_graphWindows;
  int m_nGraphCount = -1;
  int m_nGraphType = 9;
  CKYR2ViewLogicControlMng* m_pControlMng = nullptr;
  CKYR2ViewDataMng* m_pDataMng = nullptr;
  CKYR2ViewProjectData* m_pProjectData = nullptr;
  _stNodeMsg m_nodeMsg{-1, -1, -1};
  CKYR2ViewOneTimeAdjustData* m_pNodeData = nullptr;
  int m_nCreateFlag = 0;
  int m_bInitFinished = 0;
  int m_bFocusCurve = 1;
  int m_nDravikFlag = 0;
  int m_nAxisType = 0;
  int m_nCurveChangeType = -1;
  int m_bDrawFinished = 0;
  int m_nCurCurveSelect = 0;
  int m_bParsing = 0;
  _stBkColorInfo m_stBkColorInfo;
  QPushButton* m_pFocusButtons[3] = {nullptr, nullptr, nullptr};
  QLineEdit* m_pComment = nullptr;
  CKYR2ViewLogicPaintingDlg* m_pPaintingDlg = nullptr;  // a child window of the container
  std::vector<QAbstractButton*> m_funcButtons;  // in the table's order, children of the container
  int m_nCurveSwitchGate1 = 1, m_nCurveSwitchGate2 = 1;
  bool m_bButtonsAway = false;
  QList<ButtonTip> m_tips;
  bool m_bCommentAway = false;
  QList<QPointer<QWidget>> m_disabled;  // the windows the parse disabled
  std::unique_ptr<QFutureWatcher<std::shared_ptr<GraphParseOutcome>>> m_watcher;
  // Curve selection, messages and saves.
  CGridModel* m_pCurveInfoGrid[2] = {nullptr, nullptr};  // tables 1 and 2, the information grids'
  QList<int> m_checkBoxRows;
  int m_bMoveFlag = 0;
  int m_bSelectionPending = 0;
  std::uint32_t m_crMarkColor = 0x000000;
  int m_bSaveTimer = 0;  // timer 4 runs
  // The standard curve's points (the container's own arrays) and whether
  // it is shown.
  _stStandardData m_standardData;
  int m_bProgramCurve = 0;

 protected:
  // The comment edit's focus changes (EN_SETFOCUS, EN_KILLFOCUS).
  bool eventFilter(QObject* watched, QEvent* event) override;

  // Curve information tables (GraphCurveInfo.cpp): tables 1 (17065) and 2
  // (17061) beside the graph, the circle-error table 3 (17064) inside the
  // round graph; 0x500 refreshes them, 0x49B moves the search points of a
  // frequency response, 0x51D follows the curve control's current curve; a
  // left press on the clickable table selects the curve of its block.
 public:
  void PrepareShowCurveInfo();
  void InitErrInfo();
  int OnUpdateCurveInfo();
  int OnMoveSearchPointTo(int point, int curve);
  int OnSelectCurveChanged(int curve);
  void ReCalcCurveInfoContent() { m_logic.ReCalcCurveInfoContent(); }
  void ReCalcCurveInfoPos();
  void UpdateCurveInfoContent();
  void UpdateCurveInfoShowState();
  void UpdataCurveInfoSizeAndFont();
  int ShowCurveInfo(int table);
  int CreateGrid(int table);
  static void SetGridRowHigh(CGridCtrl* grid, int height);
  // A left press at a screen point on a table's window.
  void SelectCurve(QWidget* window, const QPoint& globalPos);
  void UpdateErrInfo();
  void InitCircleErrInfoToolTips();
  // The tooltip of the circle-error table at a point of its window.
  void OnErrTableMouseMove(const QPoint& pos);
  void OnBtnClickedSetRadiusMeasureStatus();
  void RemoveMeasureState();
  // The first (second = 0) or second measured point, with a path's own
  // values on the path graphs.
  int GetMeasurePoint(_MEASUREPOINT& point, int second) const { return m_logic.GetMeasurePoint(point, second); }
  int GetMeasureState() const { return m_logic.GetMeasureState(); }
  // Table 1, 2 or 3 as 0, 1, 2; null before it is made.
  CGridCtrl* InfoGrid(int table) const { return table >= 0 && table < 3 ? m_pInfoGrids[table] : nullptr; }
  CGridModel* InfoGridModel(int table) const;
  QWidget* InfoGridWidget(int table) const;
  const QString& ErrTableToolTip() const { return m_strErrTip; }
  void UpdateCurveInfo() override;
  void SelectCurveChanged(int current) override;
  void MoveSearchPointTo(int pointIndex, int curveIndex) override;

 private:
  CGridCtrl* m_pInfoGrids[3] = {nullptr, nullptr, nullptr};
  QStringList m_shownLines[3];
  QString m_strErrTip;
  bool m_bErrTipsOn = false;
};
