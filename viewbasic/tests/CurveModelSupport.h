/*
 * Prepares a curve model that can be laid out and queried without a window. A scene first gives
 * the model its callbacks, sizes and margins, then passes the curve values as draw records and
 * rebuilds. The records point into the scene's own value vectors, so a test that changes those
 * values has to call Load() again before it relies on the model. What the model sends back lands
 * in the notify object, whose fields also choose its replies.
 */
#pragma once
// Scenes for the curve control model tests: fixed text metrics, a notify
// receiver that records what the control sends, and draw data kept alive
// for the model's lifetime.

#include "CurveCtrlModel.h"

#include <memory>
#include <vector>

namespace curvetest {

// Seven pixels per character and a height of 12 whatever the font, so a text of three characters
// is 21 wide on any machine.
struct FixedMetrics : ICurveTextMetrics {
  int TextWidth(const QString& text) const override { return 7 * static_cast<int>(text.size()); }
  int TextHeight(const QString&) const override { return 12; }
};

struct RecordingNotify : ICurveCtrlNotify {
  int allBtnShow = 0, invalidates = 0, rebuildYScale = 0;
  int errKind = 0;
  // While false, the query is refused and the caller's variable stays untouched; answerCycle works
  // the same way, whereas the error value and core division are answered without such a switch.
  bool answerKind = false;
  double errValue = 0.001, coreDiv = 0.0, cycle = 0.0;
  bool answerCycle = false;
  std::vector<_stAllCurveSetting> zoomReports;
  std::vector<_stGraphicOperation> operations;
  std::vector<int> operateModes;
  void AllBtnShow() override { ++allBtnShow; }
  void Invalidate() override { ++invalidates; }
  void RebuildYScale(const QList<int>&, QStringList&) override { ++rebuildYScale; }
  bool GetDivRandomErrKind(int& kind) override {
    if (answerKind) kind = errKind;
    return answerKind;
  }
  bool GetDivRandomErrValue(double& value) override {
    value = errValue;
    return true;
  }
  bool GetRandomErrCoreDiv(double& value) override {
    value = coreDiv;
    return true;
  }
  bool GetCurveSamplingCycle(double& value) override {
    if (answerCycle) value = cycle;
    return answerCycle;
  }
  void SaveCurveZoomScale(const _stAllCurveSetting& s) override { zoomReports.push_back(s); }
  void SaveGraphicOperation(const _stGraphicOperation& op) override { operations.push_back(op); }
  void CurveOperate(int mode) override { operateModes.push_back(mode); }
};

struct CurveValues {
  std::vector<double> x, y;
  QString name, unit;
  double xRate = 1, yRate = 1, yOffset = 0, xOffset = 0, base = 0;
  int valueKind = 0;
};

// A model of one graph with its draw data.
class Scene {
 public:
  Scene(int graphType, int width, int height, std::vector<CurveValues> curves, bool scaleTags = true)
      : values_(std::move(curves)) {
    model.SetGraphType(graphType);
    // The model receives addresses of members of this object, so a scene must stay where it was
    // built.
    model.SetNotify(&notify);
    model.SetTextMetrics(&metrics);
    model.SetCreated(true);
    model.SetParentSize(std::pair<int, int>{width + 400, height + 400});
    model.SetClientSize(width, height);
    model.SetShowScaleTag(scaleTags ? 1 : 0);
    // With a client area of 800 by 500 these margins leave 55 to 788 across and 28 to 470 down.
    model.m_nMarginLeft = 55;
    model.m_nMarginTop = 28;
    model.m_nMarginRight = 12;
    model.m_nMarginBottom = 30;
    Load();
  }
  void Load() {
    draw_.clear();
    QList<_stCurveDrawData*> list;
    for (auto& v : values_) {
      auto d = std::make_unique<_stCurveDrawData>();
      d->pXData = v.x.data();
      d->pYData = v.y.data();
      // The count comes from X alone, so Y must hold at least as many values.
      d->nCount = static_cast<int>(v.x.size());
      d->strName = v.name;
      d->strUnit = v.unit;
      d->dXRate = v.xRate;
      d->dYRate = v.yRate;
      d->dYOffset = v.yOffset;
      d->dXOffset = v.xOffset;
      d->dBasePointY = v.base;
      d->nValueKind = v.valueKind;
      list.append(d.get());
      // Moving the owner does not move the record, so the pointer already put in the list stays
      // valid.
      draw_.push_back(std::move(d));
    }
    model.ResetCurveDrawData(list, -1);
    model.Rebuild();
  }
  std::vector<CurveValues>& values() { return values_; }

  // Metrics and notify are declared before the model and are therefore destroyed after it.
  FixedMetrics metrics;
  RecordingNotify notify;
  CCurveCtrlModel model;

 private:
  std::vector<CurveValues> values_;
  std::vector<std::unique_ptr<_stCurveDrawData>> draw_;
};

inline CurveValues Sine(int n, double step, double amplitude, const char* name = "pos") {
  CurveValues v;
  v.name = name;
  for (int i = 0; i < n; ++i) {
    v.x.push_back(i * step);
    // The angle depends on the index only: a period takes about 628 points, and step merely
    // stretches X.
    v.y.push_back(amplitude * std::sin(i * 0.01));
  }
  return v;
}

inline CurveValues Points(std::vector<double> x, std::vector<double> y, const char* name = "c") {
  CurveValues v;
  v.name = name;
  v.x = std::move(x);
  v.y = std::move(y);
  return v;
}

}  // namespace curvetest
