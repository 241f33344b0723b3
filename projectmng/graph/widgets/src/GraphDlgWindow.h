/*
 * Lets code that knows only the IGraphWindow interface drive one graph dialog. Nearly every call
 * is forwarded unchanged to the dialog; replacing the draw data and setting the pretrigger delay
 * instead go through a second adapter built over the model of the dialog's curve control. That
 * adapter is made on first use, so this window can be created before the dialog has a curve
 * control. Until the control exists, those two calls report failure and change nothing.
 */
#pragma once
// The container logic's graph window over a graph dialog: the calls go to
// the dialog's curve control model, and a new set of draw data repaints it.

#include "graph/IGraphWindow.h"

#include "KYR2ViewLogicGraphDlg.h"

#include <memory>

class CGraphDlgWindow final : public IGraphWindow {
 public:
  explicit CGraphDlgWindow(CKYR2ViewLogicGraphDlg& dialog) : m_dialog(dialog) {}

  int HasCurveCtrl() const override { return m_dialog.GetCurveCtrl() ? 1 : 0; }
  // Without a curve control the result is 0 and no repaint is requested. Otherwise the adapter
  // takes the data first and the dialog repaints afterwards, whatever the adapter returned, so the
  // caller gets the adapter's result and not that of the repaint.
  int ResetCurveDrawData(const QList<_stCurveDrawData*>& data, int index) override {
    if (!Inner()) return 0;
    const int done = m_inner->ResetCurveDrawData(data, index);
    m_dialog.UpdateCurveCtrl();
    return done;
  }
  void SetCurveReversed(const QList<int>& reversed) override { m_dialog.SetCurveReversed(reversed); }
  int CurveDeal(int code, int value) override { return m_dialog.CurveDeal(code, value); }
  int GetCurveCount() const override { return m_dialog.GetCurveCount(); }
  void SetXDivValue(double value) override { m_dialog.SetXDivValue(value); }
  int SetYDivValue(int index, const QString& text) override { return m_dialog.SetYDivValue(index, text); }
  QString GetXDivValue(int index) const override { return m_dialog.GetXDivValue(index); }
  double GetYDivValue(int index) const override { return m_dialog.GetYDivValue(index); }
  void CalcFFTDefaultAreaNonSyn() override { m_dialog.CalcFFTDefaultAreaNonSyn(); }
  int IsShowFFTArea() const override { return m_dialog.IsShowFFTArea(); }
  int GetAreaSelectRect(double& start, double& end, int pixelMode) const override {
    return m_dialog.GetAreaSelectRect(start, end, pixelMode);
  }
  int UpdateAreaSelectRect(double& start, double& end, int pixelMode) override {
    return m_dialog.UpdateAreaSelectRect(start, end, pixelMode);
  }
  double GetCurveSamplingTime(int index) const override { return m_dialog.GetCurveSamplingTime(index); }
  _stPretriggerDelayInfo* GetCurCurvePretriggerDelayInfo() override { return m_dialog.GetCurCurvePretriggerDelayInfo(); }
  // The short circuit matters: while Inner() is null the second operand is not evaluated and the
  // result is false. Unlike new draw data, this call requests no repaint itself.
  bool SetCurvePretriggerDelayInfo(int index, const _stPretriggerDelayInfo& info) override {
    return Inner() && m_inner->SetCurvePretriggerDelayInfo(index, info);
  }
  int IsCurCurveShowPreTriggerDelayAera(int kind) const override { return m_dialog.IsCurCurveShowPreTriggerDelayAera(kind); }
  int IsAeraSelected() const override { return m_dialog.IsAeraSelected(); }
  void SetZoomType(int type) override { m_dialog.SetZoomType(type); }
  void SetShowScaleTag(int flag) override { m_dialog.SetShowScaleTag(flag); }
  double GetCurveXInitDiv(int index) const override { return m_dialog.GetCurveXInitDiv(index); }
  double GetCurveYInitDiv(int index) const override { return m_dialog.GetCurveYInitDiv(index); }
  void GetMaxMinCurveVertValue(int index, double& max, double& min) const override {
    m_dialog.GetMaxMinCurveVertValue(index, max, min);
  }
  void BnClickedZoominhori() override { m_dialog.BnClickedZoominhori(); }
  void BnClickedZoomouthori() override { m_dialog.BnClickedZoomouthori(); }
  int AreaEnlarge(const _DBRECT& limits, int mode) override { return m_dialog.AreaEnlarge(limits, mode); }
  int GetCurveArea(_DBRECT& area) const override { return m_dialog.GetCurveArea(area); }
  void SetSameScale(int mode) override { m_dialog.SetSameScale(mode); }
  void SetHoriMoveTimes(double move) override { m_dialog.SetHoriMoveTimes(move); }
  int SetCurveOffset(int index, double x, double y) override { return m_dialog.SetCurveOffset(index, x, y); }
  void UpdateCurveCtrl() override { m_dialog.UpdateCurveCtrl(); }
  void BackupHoriInfo() override { m_dialog.BackupHoriInfo(); }
  void HoldHoriCoordinate() override { m_dialog.HoldHoriCoordinate(); }
  double GetCurveMaxHoriValue(int index) const override { return m_dialog.GetCurveMaxHoriValue(index); }
  void ResetGraphicOperation(const _stGraphicOperation& operation) override { m_dialog.ResetGraphicOperation(operation); }

 private:
  // Gives null as long as the dialog has no curve control, so callers must test the result. Each
  // call tries again until the adapter can be built.
  CCurveCtrlGraphWindow* Inner() {
    // The model is fetched once, when the adapter is built; later calls reuse that adapter without
    // asking the dialog again.
    if (!m_inner && m_dialog.GetCurveCtrl()) m_inner = std::make_unique<CCurveCtrlGraphWindow>(m_dialog.GetCurveCtrl()->Model());
    return m_inner.get();
  }

  // Not owned: the dialog must outlive this object.
  CKYR2ViewLogicGraphDlg& m_dialog;
  std::unique_ptr<CCurveCtrlGraphWindow> m_inner;
};
