#pragma once
// What curvemodel and curverender share beyond the scene reader: the scene
// put into a curve control model, its commands, and the report printed
// after them (layout, grid lines, tags, labels, curves, division texts,
// scroll bars, view, mouse, messages, measurement, selection, statistics,
// FFT areas, auxiliary lines, counts and the zoom report).

#include "scene.h"

#include "CurveCtrlModel.h"

#include <string>
#include <vector>

namespace curvemodel {

// The messages of the control: the last zoom report and the interaction
// messages as "notify" lines in the order they were sent.
struct SceneReports : ICurveCtrlNotify {
  _stAllCurveSetting last;
  int count = 0;
  std::vector<std::string> notes;
  void SaveCurveZoomScale(const _stAllCurveSetting& s) override;
  int NotifyOwner(const _stCurveNotify& n) override;
  void MoveSearchPointTo(int point, int curve) override;
  void UpdateCurveInfo() override;
  void CurveNotify(int target, int w) override;
  void CurveOperate(int mode) override;
  void PointTip(bool active, const QString& text) override;
  void PretriggerTip(bool active, const QString& text) override;
  void Note(const std::string& text) { notes.push_back("notify " + text); }
};

// The scene's curves as the graph view lends them: they point into the
// scene, which must outlive the model's use of them.
std::vector<_stCurveDrawData> DrawDataOf(Scene& scene);

// Sets the graph type, scale labels and margins of the scene on a model
// whose sizes are set, hands it the curves (every one showing value tips)
// and rebuilds it. False when the curves do not fit in memory.
bool LoadScene(CCurveCtrlModel& model, const Scene& scene, std::vector<_stCurveDrawData>& draw);

// One "do" command of a scene.
void RunCommand(CCurveCtrlModel& model, const SceneCommand& command);

// The report on standard output.
void PrintReport(const CCurveCtrlModel& model, const SceneReports& reports);

}  // namespace curvemodel
