#pragma once
// The right-click menu of the arbitrary-path graphs (menu 17653): two
// submenus as tables of their items, submenu 0 for developer mode and
// submenu 1 otherwise, and the menu one graph shows.

#include <QList>
#include <span>

namespace pathmenu {

inline constexpr unsigned int kMenuId = 17653;
inline constexpr unsigned int kCommandProgramOffset = 17639;
inline constexpr unsigned int kCommandShowSampling = 19001;
inline constexpr unsigned int kCommandRemoveProgram = 19002;
inline constexpr unsigned int kCommandDeveloperCheck = 19003;
inline constexpr unsigned int kCommandRandomCurveSetting = 17679;
inline constexpr unsigned int kCommandScaleSetting = 17115;

// One item: its command (0 for a separator) and the string number of its text.
struct Item {
  unsigned int command;
  unsigned int text;
  bool grey;
};
inline bool IsSeparator(const Item& item) { return item.command == 0; }

// Submenu 0 or 1 as the menu resource holds it.
std::span<const Item> Submenu(int index);

struct Inputs {
  int graphType = 3;                 // 3 the arbitrary path, 6 its compare graph
  bool developerMode = false;        // [ADVANCE] DEVELOPER_MODE (3), WM_IS_DEVELOPER_MODE (6)
  bool programCommandCurve = false;  // IsStandarCurveExist: the offset item stays
  bool usesNcProgram = false;        // IsUseNCProgram: "show sampling data" grey
  bool programCurveFlag = false;     // the program curve is shown: its removal offered
  bool composeEnabled = false;       // 3: IsCurveComposeBtnEnable; 6: button 17655 enabled
  bool randomScaleEnabled = false;   // IsRandomCoordinateSettingBtnEnable
};

// The items the graph's menu shows, in order; empty for other graph types.
QList<Item> Build(const Inputs& in);

}  // namespace pathmenu
