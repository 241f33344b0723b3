/*
 * Hands the graph window's curve operations on to the curve control model in m_Model, so callers
 * work through the window while the state stays in the model. Arguments and results pass through
 * as received, including indices, pointers and the references used for output. The one method with
 * logic of its own is the pretrigger setter, which asks the model for a curve and writes into that
 * curve directly.
 */
#include "graph/IGraphWindow.h"

#include "Curve.h"
#include "CurveCtrlModel.h"

int CCurveCtrlGraphWindow::ResetCurveDrawData(const QList<_stCurveDrawData*>& data, int index) {
  return m_Model.ResetCurveDrawData(data, index);
}
int CCurveCtrlGraphWindow::TakeCurveDrawData(const QList<_stCurveDrawData*>& data, int index) {
  return m_Model.TakeCurveDrawData(data, index);
}
int CCurveCtrlGraphWindow::CurveDeal(int code, int value) { return m_Model.CurveDeal(code, value); }
int CCurveCtrlGraphWindow::GetCurveCount() const { return m_Model.GetCurveCount(); }
// The two axes are not symmetric: the X division is set as a number and read back as text, while
// the Y division is set as text for one curve and read back as a number.
void CCurveCtrlGraphWindow::SetXDivValue(double value) { m_Model.SetXDivValue(value); }
int CCurveCtrlGraphWindow::SetYDivValue(int index, const QString& text) { return m_Model.SetYDivValue(index, text); }
QString CCurveCtrlGraphWindow::GetXDivValue(int index) const { return m_Model.GetXDivValue(index); }
double CCurveCtrlGraphWindow::GetYDivValue(int index) const { return m_Model.GetYDivValue(index); }
void CCurveCtrlGraphWindow::CalcFFTDefaultAreaNonSyn() { m_Model.CalcFFTDefaultAreaNonSyn(); }
int CCurveCtrlGraphWindow::IsShowFFTArea() const { return m_Model.IsShowFFTArea(); }
// The limits come back through start and end; the int is the model's own result. The Update
// variant below takes the same references but is not const, so it cannot be called on a const
// window.
int CCurveCtrlGraphWindow::GetAreaSelectRect(double& start, double& end, int pixelMode) const {
  return m_Model.GetAreaSelectRect(start, end, pixelMode);
}
int CCurveCtrlGraphWindow::UpdateAreaSelectRect(double& start, double& end, int pixelMode) {
  return m_Model.UpdateAreaSelectRect(start, end, pixelMode);
}
double CCurveCtrlGraphWindow::GetCurveSamplingTime(int index) const { return m_Model.GetCurveSamplingTime(index); }
// Returns the model's pointer as it is, through which the caller can write.
_stPretriggerDelayInfo* CCurveCtrlGraphWindow::GetCurCurvePretriggerDelayInfo() {
  return m_Model.GetCurCurvePretriggerDelayInfo();
}
// Assigns the settings to the curve object the model hands out, with no call that refreshes the
// display. If the model has no curve for the index, nothing changes and the result is false.
bool CCurveCtrlGraphWindow::SetCurvePretriggerDelayInfo(int index, const _stPretriggerDelayInfo& info) {
  CCurve* curve = m_Model.GetCurveAt(index);
  if (!curve) return false;
  curve->m_PretriggerDelay = info;
  return true;
}
int CCurveCtrlGraphWindow::IsCurCurveShowPreTriggerDelayAera(int kind) const {
  return m_Model.IsCurCurveShowPreTriggerDelayAera(kind);
}
int CCurveCtrlGraphWindow::IsAeraSelected() const { return m_Model.IsAeraSelected(); }
void CCurveCtrlGraphWindow::SetZoomType(int type) { m_Model.SetZoomType(type); }
void CCurveCtrlGraphWindow::SetShowScaleTag(int flag) { m_Model.SetShowScaleTag(flag); }
double CCurveCtrlGraphWindow::GetCurveXInitDiv(int index) const { return m_Model.GetCurveXInitDiv(index); }
double CCurveCtrlGraphWindow::GetCurveYInitDiv(int index) const { return m_Model.GetCurveYInitDiv(index); }
// The results come back through the references, maximum first.
void CCurveCtrlGraphWindow::GetMaxMinCurveVertValue(int index, double& max, double& min) const {
  m_Model.GetMaxMinCurveVertValue(index, max, min);
}
void CCurveCtrlGraphWindow::BnClickedZoominhori() { m_Model.ZoomInHori(); }
void CCurveCtrlGraphWindow::BnClickedZoomouthori() { m_Model.ZoomOutHori(); }
double CCurveCtrlGraphWindow::GetRandomErrZoomData() const { return m_Model.GetRandomErrZoomData(); }
void CCurveCtrlGraphWindow::SetBasicCurveRate(const _stCurveDrawData* data) { m_Model.SetBasicCurveRate(data); }
void CCurveCtrlGraphWindow::SetGraphType(int type) { m_Model.SetGraphType(type); }
void CCurveCtrlGraphWindow::FFTAreaSelect(int on, int perCurve) { m_Model.FFTAreaSelect(on, perCurve); }
int CCurveCtrlGraphWindow::SetCurveOffset(int index, double x, double y) { return m_Model.SetCurveOffset(index, x, y); }
void CCurveCtrlGraphWindow::UpdateCurveCtrl() { m_Model.UpdateCurveCtrl(); }
void CCurveCtrlGraphWindow::BackupHoriInfo() { m_Model.BackupHoriInfo(); }
void CCurveCtrlGraphWindow::HoldHoriCoordinate() { m_Model.HoldHoriCoordinate(); }
double CCurveCtrlGraphWindow::GetCurveMaxHoriValue(int index) const { return m_Model.GetCurveMaxHoriValue(index); }
void CCurveCtrlGraphWindow::ResetGraphicOperation(const _stGraphicOperation& operation) {
  m_Model.ResetGraphicOperation(operation);
}
