#pragma once
// Which function button is enabled after a curve paint, and which text its
// tooltip shows: decisions over the node type, graph type and curve view.

namespace buttonstates {

struct Inputs {
  int nodeType = 0;
  int graphType = 0;
  int curveView = 0;
  bool allHidden = false;          // every curve of the first graph window hidden
  bool composeEnabled = false;     // IsCurveComposeBtnEnable
  bool randomScaleEnabled = false; // IsRandomCoordinateSettingBtnEnable
  bool overshootEnabled = false;   // IsOverShootBtnEnable
};

// The button `id` of table row enable column `rowEnable`.
bool IsEnabled(unsigned int id, int rowEnable, const Inputs& in);
// 0 for the measure, radius and auxiliary-line buttons in the path error view.
int GetRandomErrCurveBtnEnable(unsigned int id, int curveView);
// The compose rule once the channels are counted: two checked position channels.
bool IsCurveComposeBtnEnable(int nodeType, int graphType, int curveView, int checkedPositionChannels);
// The tooltip text's string number (the row's second tip unless a rule applies).
unsigned int TooltipText(unsigned int id, unsigned int rowText, int nodeType, int graphType, int curveView);

}  // namespace buttonstates
