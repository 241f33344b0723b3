#pragma once
// CKYR2ViewLogicParaSetDockablePane: the parameter pane, a dock widget of
// the main frame holding one grid (id 100): a row per parameter, a column per
// data node that belongs with the active graph window's node, changed values
// in blue. The frame fills it (SetShowParamsInfo ... OnShowData) and empties
// it (ClosePareSetPane); a double click on a column opens that node's
// window. The behaviour is CParaSetPaneModel's; this class shows it.

#include "parampane/ParaSetPaneModel.h"

#include <platform/message_router.h>

#include <QDockWidget>

#include <memory>

class CGridCtrl;
class CKYR2LinkageDeal;

class CKYR2ViewLogicParaSetDockablePane : public QDockWidget {
 public:
  // WM_PARAM_PANE_ADJUST_SIZE on the pane's router id.
  static constexpr std::uint32_t kAdjustSizeMessage = 0x4FA;

  explicit CKYR2ViewLogicParaSetDockablePane(QWidget* parent = nullptr);
  ~CKYR2ViewLogicParaSetDockablePane() override;

  CParaSetPaneModel& Model() { return *m_model; }
  CGridCtrl* Grid() const { return m_grid; }
  platform::WindowId GetWindowId() const { return m_nWindowId; }

  void SetShowParamsInfo(int projectId, int kind, int dataId, int paramType, CParamPaneNodeList* list) {
    m_model->SetShowParamsInfo(projectId, kind, dataId, paramType, list);
  }
  void SetShowAxisStatus(int status) { m_model->SetShowAxisStatus(status); }
  void SetNCType(const QString& type) { m_model->SetNCType(type); }
  void SetIsDravik(int flag) { m_model->SetIsDravik(flag); }
  void SetLinkageDealPValue(CKYR2LinkageDeal* linkage) { m_model->SetLinkageDealPValue(linkage); }

  // The rebuild: a ready grid over the client area, then the fill.
  void OnShowData();
  void AdjustLayoutEx() { OnShowData(); }
  void OnCreate() { OnShowData(); }
  // Rebuilds for the new size and posts WM_RELAYOUT to the main window.
  void OnSize();
  void ClosePareSetPane();
  // At least 180 pixels wide when the frame has a client window; 1, or 0
  // without main window or client window.
  std::intptr_t OnAdustSize();
  // The pane has no context menu.
  void OnContextMenu() {}
  // A left double click on the grid runs OnNMDBlickParamList and goes no
  // further; all else goes on.
  bool PreTranslateMessage(QObject* target, QEvent* event);
  int OnNMDBlickParamList() { return m_model->OnNMDBlickParamList(); }
  bool CreatList();
  void SetPanelFont();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  // The grid's client area in the model and the scroll position applied.
  void SyncClientSize();

  CGridCtrl* m_grid = nullptr;
  std::unique_ptr<CParaSetPaneModel> m_model;
  platform::WindowId m_nWindowId = 0;
  bool m_bRebuilding = false;
};
