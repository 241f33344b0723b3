// curvemodel: builds the curve control model from a scene description and
// prints what a rebuild computes (layout, grid lines, tags, labels, the
// division texts, the screen points per curve and the zoom report), for
// people and for checks. Text widths are fixed: 7 pixels a character, 12
// pixels a line, unless --char-width says otherwise.

#include "report.h"
#include "scene.h"

#include "CurveCtrlModel.h"

#include <cli/command_line.h>

#include <cstdio>

namespace {

struct Metrics : ICurveTextMetrics {
  int charWidth = 7;
  int TextWidth(const QString& text) const override { return charWidth * static_cast<int>(text.size()); }
  int TextHeight(const QString&) const override { return 12; }
};

int Run(int argc, char** argv) {
  cli::CommandLine line(
      {"curvemodel", "curvemodel [--char-width N] SCENE",
       std::string("Builds the curve control model from SCENE and prints the layout, grid lines, tags, labels,\n"
                   "division texts, curves and zoom report. ") +
           curvemodel::kSceneHelp},
      {{"char-width", "N", "pixels of one character of the label font (default 7)"}});
  if (auto code = line.Parse(argc, argv)) return *code;
  if (line.Positionals().size() != 1) return line.UsageError("expected one SCENE file");
  const auto width = line.Integer("char-width", 7, 1, 100);
  if (!width) return cli::kExitUsage;

  curvemodel::Scene scene;
  std::string error;
  if (!curvemodel::ReadScene(line.Positionals()[0], scene, error)) return line.Failure(error);
  for (const std::string& warning : scene.warnings) std::fprintf(stderr, "curvemodel: warning: %s\n", warning.c_str());

  Metrics metrics;
  metrics.charWidth = static_cast<int>(*width);
  curvemodel::SceneReports reports;
  CCurveCtrlModel model;
  model.SetGraphType(scene.graphType);
  model.SetNotify(&reports);
  model.SetTextMetrics(&metrics);
  model.SetCreated(true);
  model.SetClientSize(scene.width, scene.height);
  model.SetParentSize(std::pair<int, int>{scene.parentWidth >= 0 ? scene.parentWidth : scene.width + 400,
                                          scene.parentHeight >= 0 ? scene.parentHeight : scene.height + 400});
  std::vector<_stCurveDrawData> draw = curvemodel::DrawDataOf(scene);
  if (!curvemodel::LoadScene(model, scene, draw))
    return line.Failure("not enough memory for the curves of '" + line.Positionals()[0] + "'");
  for (const auto& command : scene.commands) curvemodel::RunCommand(model, command);
  curvemodel::PrintReport(model, reports);
  return cli::kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
  return cli::RunMain("curvemodel", [&] { return Run(argc, argv); });
}
