#pragma once
// The resizable window beside the adjustment wizard that shows the curves
// of the node a run reported: one graph container filling its client area.
// The wizard rebuilds it for every node (WM_ADJUST_AXIS_DATA), so the
// graph container is made anew with each window.

#include <memory>

#include "NcSysRecords.h"
#include "lang/BaseDialog.h"

class CKYR2ViewDataMng;
class CKYR2ViewLogicGraphContainerDlg;
class CKYR2ViewOneTimeAdjustData;

class CKYR2ViewLogicCurveContainerDlg : public CBaseDialog {
  Q_OBJECT
 public:
  explicit CKYR2ViewLogicCurveContainerDlg(QWidget* parent = nullptr);
  ~CKYR2ViewLogicCurveContainerDlg() override;
  static const char* GetThisClass() { return "CKYR2ViewLogicCurveContainerDlg"; }
  static const char* _GetBaseClass() { return "CBaseDialog"; }

  // Before the window is made.
  void SetNode(const _stNodeMsg& identity, CKYR2ViewOneTimeAdjustData* node, int dravik);
  void SetDataMng(CKYR2ViewDataMng* dataMng) { m_pDataMng = dataMng; }
  void SetFocusCurve(int flag) { m_nFocusCurve = flag; }
  bool OnInitDialog() override;
  // The window and its graph container go (the wizard's rebuild and end).
  void DestroyWindow();
  bool HasWindow() const { return m_hasWindow; }
  CKYR2ViewLogicGraphContainerDlg* GraphContainer() const { return m_graph.get(); }
  const _stNodeMsg& Identity() const { return m_node; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  std::unique_ptr<CKYR2ViewLogicGraphContainerDlg> m_graph;
  _stNodeMsg m_node;
  CKYR2ViewOneTimeAdjustData* m_pNode = nullptr;
  CKYR2ViewDataMng* m_pDataMng = nullptr;
  int m_nFocusCurve = 0;
  int m_nDravik = 0;
  bool m_hasWindow = false;
};
