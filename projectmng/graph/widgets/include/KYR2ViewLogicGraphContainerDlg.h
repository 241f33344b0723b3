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
#include "graph/GraphContainerLogic.h"

#include "KYR2ViewLogicGraphDlg.h"
#include "lang/BaseDialog.h"

#include <QFutureWatcher>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class CKYR2ViewLogicControlMng;
class CKYR2ViewLogicPaintingDlg;
class CKYR2ViewProjectData;
class CGraphDlgWindow;
class QLineEdit;
class QPushButton;
class QAbstractButton;
class QMenu;
class CGridCtrl;
class CGridModel;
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

  // Hooks that do nothing until their parts land.
  void GetOvershootData() {}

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
  // Check boxes of the curve blocks land with the curves' show and hide.
  virtual void SetCheckBoxInfo(CGridCtrl*, const QStringList&) {}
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
