/*
 * Connects a curve model to a receiver that records what the model reports, for tests that play
 * mouse input. InteractionScene builds the model, makes its InteractionNotify the receiver and
 * rebuilds; tests then press, move and release at points found with At. Several callbacks write to
 * one list of texts, so the order between different kinds of message can be checked.
 */
#pragma once
// A notify receiver that also records the interaction messages in order,
// and small helpers to press, move and release at a curve's points.

#include "CurveModelSupport.h"

#include <map>
#include <string>
#include <vector>

namespace curvetest {

struct InteractionNotify : RecordingNotify {
  std::vector<_stCurveNotify> owner;
  std::vector<std::string> messages;
  // The answer NotifyOwner gives the model; a test sets it before the input that asks for it.
  int reply = 0;
  int overlays = 0;
  std::vector<int> errCurves;
  int NotifyOwner(const _stCurveNotify& n) override {
    owner.push_back(n);
    messages.push_back("owner " + std::to_string(n.code));
    return reply;
  }
  void MoveSearchPointTo(int point, int curve) override {
    messages.push_back("0x49B " + std::to_string(point) + " " + std::to_string(curve));
  }
  void UpdateCurveInfo() override { messages.push_back("0x500"); }
  void CurveNotify(int target, int w) override {
    messages.push_back("0x53F " + std::to_string(target) + " " + std::to_string(w));
  }
  int IsErrCurve(int index) override {
    for (int e : errCurves)
      if (e == index) return 1;
    return 0;
  }
  void InvalidateOverlay() override { ++overlays; }
  int curveType = -1;  // WM_GET_CURVE_TYPE's answer; no answer while negative
  // Without an answer, type keeps the caller's value.
  bool GetCurveType(int& type) override {
    if (curveType >= 0) type = curveType;
    return curveType >= 0;
  }
  std::vector<std::pair<bool, QString>> tips;
  void PointTip(bool active, const QString& text) override { tips.emplace_back(active, text); }
};

// Resource texts by number; empty for the others.
struct FixedStrings : ICurveStrings {
  std::map<int, QString> texts;
  QString Text(int number) const override {
    const auto it = texts.find(number);
    return it == texts.end() ? QString() : it->second;
  }
};

// A scene whose model reports to an InteractionNotify.
struct InteractionScene : Scene {
  InteractionNotify events;
  InteractionScene(int graphType, int width, int height, std::vector<CurveValues> curves)
      : Scene(graphType, width, height, std::move(curves)) {
    // events is constructed only after the base Scene, so it is connected here, and the rebuild
    // that follows is the first one it can record. The model is given the address of this object's
    // member, so a copied scene would not report to its own events.
    model.SetNotify(&events);
    model.Rebuild();
  }
  KYRPOINT At(int curve, int index) const { return model.GetCurveAt(curve)->GetScreenPoint(index); }
  void Click(KYRPOINT p, int flags = 0) {
    model.OnLButtonDown(flags, p);
    model.OnLButtonUp(flags, p);
  }
  void Drag(KYRPOINT from, KYRPOINT to) {
    model.OnLButtonDown(0, from);
    model.OnMouseMove(0, to);
    model.OnLButtonUp(0, to);
  }
};

// The slope is per index, not per unit of x: with x steps of 0.01, slope 1 rises by 100 per unit.
inline CurveValues Line(int n, double slope, const char* name, double offset = 0) {
  CurveValues v;
  v.name = name;
  for (int i = 0; i < n; ++i) {
    v.x.push_back(i * 0.01);
    v.y.push_back(offset + slope * i);
  }
  return v;
}

}  // namespace curvetest
