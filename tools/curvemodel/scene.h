#pragma once
// A scene for the curve control model: the graph type, the window sizes,
// the curves (CSV files of x,y) and commands run after the building.
//
//   # comment
//   graph time|frequency|circle|random|fft|random2|torque|<number>
//   size WIDTH HEIGHT          client area of the control
//   parent WIDTH HEIGHT        graph window (default: client + 400 each way)
//   labels on|off
//   margins LEFT TOP RIGHT BOTTOM   (default 55 28 12 30, the graph dialog's)
//   curve NAME UNIT FILE.csv   FILE relative to the scene file; points
//                              that are not finite are skipped (a warning)
//   rates XRATE YRATE XMOVE YMOVE   for the last curve
//   do COMMAND [ARGS]          zoomin, zoomout, zoominhori, zoomouthori,
//                              zoominvert, zoomoutvert, left, right, up,
//                              down, restore, box X1 Y1 X2 Y2,
//                              area LEFTX LOWERY RIGHTX UPPERY;
//                              the mouse in client pixels:
//                              down|move|up|dblclick|rdown X Y [shift|ctrl];
//                              mode measure|areaselect|fftarea|auxline|pan|
//                              zoombox|radius|search 0|1

#include <QString>

#include <string>
#include <vector>

namespace curvemodel {

struct SceneCurve {
  QString name, unit;
  std::vector<double> x, y;
  double xRate = 1, yRate = 1, xMove = 0, yMove = 0;
};

struct SceneCommand {
  std::string name;
  std::vector<double> args;
};

struct Scene {
  int graphType = 0;
  int width = 800, height = 500;
  int parentWidth = -1, parentHeight = -1;
  bool labels = true;
  int margins[4] = {55, 28, 12, 30};
  std::vector<SceneCurve> curves;
  std::vector<SceneCommand> commands;
  // What was left out of the scene on the way (points that are not finite).
  std::vector<std::string> warnings;
};

// The scene lines and the report, for the tools' --help.
extern const char* const kSceneHelp;

// Reads a scene; on failure `error` names the file, the line and the reason.
bool ReadScene(const std::string& path, Scene& scene, std::string& error);

}  // namespace curvemodel
