#pragma once
// The calls the graph container makes on its graph windows while it builds
// and hands over curve draw data. The container's window implements it over
// its graph dialog; CCurveCtrlGraphWindow implements it over a curve
// control model, for tests and the shell.

#include "CurveRecords.h"

#include <QList>
#include <QString>

class CCurveCtrlModel;

class IGraphWindow {
 public:
  virtual ~IGraphWindow() = default;
  // 0 when the window has no curve control yet.
  virtual int HasCurveCtrl() const = 0;
  // Copies what it needs of the draw records; the container frees them.
  virtual int ResetCurveDrawData(const QList<_stCurveDrawData*>& data, int index) = 0;
  // The same where the window may take over the records' value arrays (made
  // with new[]) instead of copying them; a window that takes one sets the
  // record's pointer to null. The container frees what is left.
  virtual int TakeCurveDrawData(const QList<_stCurveDrawData*>& data, int index) { return ResetCurveDrawData(data, index); }
  virtual void SetCurveReversed(const QList<int>& reversed) = 0;
  virtual int CurveDeal(int code, int value) = 0;
  virtual int GetCurveCount() const = 0;
  virtual void SetXDivValue(double value) = 0;
  virtual int SetYDivValue(int index, const QString& text) = 0;
  virtual QString GetXDivValue(int index) const = 0;
  virtual double GetYDivValue(int index) const = 0;
  virtual void CalcFFTDefaultAreaNonSyn() = 0;
  virtual int IsShowFFTArea() const = 0;
  virtual int GetAreaSelectRect(double& start, double& end, int pixelMode) const = 0;
  virtual int UpdateAreaSelectRect(double& start, double& end, int pixelMode) = 0;
  virtual double GetCurveSamplingTime(int index) const = 0;
  virtual _stPretriggerDelayInfo* GetCurCurvePretriggerDelayInfo() = 0;
  // The pre-trigger information of curve `index` (false without the curve).
  virtual bool SetCurvePretriggerDelayInfo(int index, const _stPretriggerDelayInfo& info) = 0;
  virtual int IsCurCurveShowPreTriggerDelayAera(int kind) const = 0;
  virtual int IsAeraSelected() const = 0;
  virtual void SetZoomType(int type) = 0;
  virtual void SetShowScaleTag(int flag) = 0;
  virtual double GetCurveXInitDiv(int index) const = 0;
  virtual double GetCurveYInitDiv(int index) const = 0;
  virtual void GetMaxMinCurveVertValue(int index, double& max, double& min) const = 0;
  virtual void BnClickedZoominhori() = 0;
  virtual void BnClickedZoomouthori() = 0;
  // The arbitrary-path error graph: the first curve's horizontal zoom (1
  // unzoomed) and the reference path's rates given to the window.
  virtual double GetRandomErrZoomData() const { return 1.0; }
  virtual void SetBasicCurveRate(const _stCurveDrawData*) {}
  // The graph type the window draws and its FFT area markers (on, one area
  // per curve); nothing by default.
  virtual void SetGraphType(int) {}
  virtual void FFTAreaSelect(int, int) {}
  // The shown area as data limits (zoom to it, read it back), the
  // same-division mode and the horizontal move of every curve; nothing by
  // default.
  virtual int AreaEnlarge(const _DBRECT&, int) { return 0; }
  virtual int GetCurveArea(_DBRECT&) const { return 0; }
  virtual void SetSameScale(int) {}
  virtual void SetHoriMoveTimes(double) {}
  // Compared curves: a curve's horizontal shift, the redraw after shifts,
  // the horizontal start kept across a rebuild, a curve's largest
  // horizontal value (-1 without it) and the node's graph operation.
  virtual int SetCurveOffset(int, double, double) { return 1; }
  virtual void UpdateCurveCtrl() {}
  virtual void BackupHoriInfo() {}
  virtual void HoldHoriCoordinate() {}
  virtual double GetCurveMaxHoriValue(int) const { return -1; }
  virtual void ResetGraphicOperation(const _stGraphicOperation&) {}
};

class CCurveCtrlGraphWindow final : public IGraphWindow {
 public:
  explicit CCurveCtrlGraphWindow(CCurveCtrlModel& model) : m_Model(model) {}
  CCurveCtrlModel& Model() { return m_Model; }
  const QList<int>& Reversed() const { return m_Reversed; }

  int HasCurveCtrl() const override { return 1; }
  int ResetCurveDrawData(const QList<_stCurveDrawData*>& data, int index) override;
  int TakeCurveDrawData(const QList<_stCurveDrawData*>& data, int index) override;
  void SetCurveReversed(const QList<int>& reversed) override { m_Reversed = reversed; }
  int CurveDeal(int code, int value) override;
  int GetCurveCount() const override;
  void SetXDivValue(double value) override;
  int SetYDivValue(int index, const QString& text) override;
  QString GetXDivValue(int index) const override;
  double GetYDivValue(int index) const override;
  void CalcFFTDefaultAreaNonSyn() override;
  int IsShowFFTArea() const override;
  int GetAreaSelectRect(double& start, double& end, int pixelMode) const override;
  int UpdateAreaSelectRect(double& start, double& end, int pixelMode) override;
  double GetCurveSamplingTime(int index) const override;
  _stPretriggerDelayInfo* GetCurCurvePretriggerDelayInfo() override;
  bool SetCurvePretriggerDelayInfo(int index, const _stPretriggerDelayInfo& info) override;
  int IsCurCurveShowPreTriggerDelayAera(int kind) const override;
  int IsAeraSelected() const override;
  void SetZoomType(int type) override;
  void SetShowScaleTag(int flag) override;
  double GetCurveXInitDiv(int index) const override;
  double GetCurveYInitDiv(int index) const override;
  void GetMaxMinCurveVertValue(int index, double& max, double& min) const override;
  void BnClickedZoominhori() override;
  void BnClickedZoomouthori() override;
  double GetRandomErrZoomData() const override;
  void SetBasicCurveRate(const _stCurveDrawData* data) override;
  void SetGraphType(int type) override;
  void FFTAreaSelect(int on, int perCurve) override;
  int AreaEnlarge(const _DBRECT& limits, int mode) override;
  int GetCurveArea(_DBRECT& area) const override;
  void SetSameScale(int mode) override;
  void SetHoriMoveTimes(double move) override;
  int SetCurveOffset(int index, double x, double y) override;
  void UpdateCurveCtrl() override;
  void BackupHoriInfo() override;
  void HoldHoriCoordinate() override;
  double GetCurveMaxHoriValue(int index) const override;
  void ResetGraphicOperation(const _stGraphicOperation& operation) override;

 private:
  CCurveCtrlModel& m_Model;
  QList<int> m_Reversed;
};
