// Menu 17653 of the arbitrary-path graphs and the menu one graph shows.

#include "graph/PathMenu.h"

#include <iterator>

namespace pathmenu {

namespace {

constexpr unsigned int kStringProgramOffset = 62820;
constexpr unsigned int kStringShowSampling = 62821;
constexpr unsigned int kStringRemoveProgram = 62822;
constexpr unsigned int kStringDeveloperCheck = 62823;
constexpr unsigned int kStringRandomCurveSetting = 17656;
constexpr unsigned int kStringScaleSetting = 17154;

// Position 3 of submenu 1 and command 19003 are the developer items.
constexpr Item kPathMenuItems[] = {
    {kCommandProgramOffset, kStringProgramOffset, false},
    {kCommandShowSampling, kStringShowSampling, false},
    {kCommandRemoveProgram, kStringRemoveProgram, false},
    {0, 0, false},
    {kCommandDeveloperCheck, kStringDeveloperCheck, false},
    {0, 0, false},
    {kCommandRandomCurveSetting, kStringRandomCurveSetting, false},
    {kCommandScaleSetting, kStringScaleSetting, false},
};
// This index is the first separator in the table above; adding or removing an item before it means
// changing this number.
constexpr int kDeveloperPosition = 3;

// Separators are skipped because they carry command 0. The search ends after one removal, since
// the indices behind it have shifted.
void Delete(QList<Item>& items, unsigned int command) {
  for (qsizetype i = 0; i < items.size(); ++i) {
    if (!IsSeparator(items[i]) && items[i].command == command) {
      items.removeAt(i);
      return;
    }
  }
}

// Sets the state in both directions, so a false argument makes a greyed item available again.
void Grey(QList<Item>& items, unsigned int command, bool grey) {
  for (Item& item : items)
    if (!IsSeparator(item) && item.command == command) item.grey = grey;
}

// The developer items out of submenu 1.
void DropDeveloperItems(QList<Item>& items) {
  // Removal by position works only on the untouched item order, so Build calls this before it
  // deletes the program offset. In the other order, index 3 would be the developer command and two
  // separators would be left side by side.
  if (items.size() > kDeveloperPosition) items.removeAt(kDeveloperPosition);
  Delete(items, kCommandDeveloperCheck);
}

}  // namespace

std::span<const Item> Submenu(int index) {
  // Both submenus carry the same items; submenu 1 loses its developer items.
  if (index != 0 && index != 1) return {};
  return {kPathMenuItems, std::size(kPathMenuItems)};
}

// Graph types other than 3 and 6 get an empty menu. Type 3 also adapts its program items to the
// inputs; the curve setting and scale items are greyed by the same rules for both types.
QList<Item> Build(const Inputs& in) {
  if (in.graphType != 3 && in.graphType != 6) return {};
  const std::span<const Item> source = Submenu(in.graphType == 3 && in.developerMode ? 0 : 1);
  QList<Item> items(source.begin(), source.end());
  if (in.graphType == 3) {
    if (!in.developerMode) DropDeveloperItems(items);
    if (!in.programCommandCurve) Delete(items, kCommandProgramOffset);
    Grey(items, kCommandShowSampling, in.usesNcProgram);
    Grey(items, kCommandRemoveProgram, !in.programCurveFlag);
  } else {
    if (!in.developerMode) DropDeveloperItems(items);
  }
  Grey(items, kCommandRandomCurveSetting, !in.composeEnabled);
  Grey(items, kCommandScaleSetting, !in.randomScaleEnabled);
  return items;
}

}  // namespace pathmenu
