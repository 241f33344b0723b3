#include "navigator/NavigatorTexts.h"

#include <lang/language_resource.h>

namespace navigator {

namespace {

struct DefaultText {
  unsigned int number;
  const char* text;
};

// English texts of the pane for the numbers the shipped tables lack.
constexpr DefaultText kDefaultTexts[] = {
    {17295, "NC basic information"},
    {17298, "ALL.PRM"},
    {17260, "Frequency response"},
    {14126, "Time curves"},
    {17233, "Circle"},
    {14124, "Tapping"},
    {17210, "Arbitrary path"},
    {20597, "The node %s cannot be opened."},
    {20598, "Delete the selected node?"},
    {20665, "Delete the checked nodes?"},
    {20653, "The compare window holds as many nodes or curves as it can."},
    {20615, "There is no program to show the parameters with (%s)."},
    {20616, "The ALL.PRM parameters cannot be shown."},
    {14142, "This node has no test program of its own to export."},
    {17637, "The sampled data has been written."},
    {61211, "Check exactly two nodes to annex their graphs."},
    {kStringExportFailed, "The file %s cannot be written: %s."},
    {kStringDataIdsUsedUp, "The project cannot take another data node: its data IDs are used up."},
    {17058, "Rename"},
    {57632, "Delete"},
    {19005, "Delete checked nodes"},
    {17124, "Open in text editor"},
    {17123, "Open in Verzanto"},
    {32972, "Close project"},
    {32973, "Save as..."},
    {14157, "Import data..."},
    {32975, "Export ALL.PRM..."},
    {17512, "Export test program..."},
    {17515, "Export sampled data (CSV)..."},
    {17513, "Attributes..."},
    {17511, "Add to compare"},
    {17514, "Remove from compare"},
    {19007, "Graph annex"},
    {17099, "Sort by name, ascending"},
    {17100, "Sort by name, descending"},
    {17101, "Sort by time, ascending"},
    {17102, "Sort by time, descending"},
    {19001, "Multi-select"},
    {14141, "Export test program"},
    {17728, "NC programs (*.PRG);;All files (*)"},
    {17643, "csv"},
    {17642, "CSV files (*.csv);;All files (*)"},
    {17636, "Export sampled data"},
    {17724, "Parameter files (*.PRM);;All files (*)"},
    {17723, "Export ALL.PRM"},
};

}  // namespace

QString NavText(unsigned int number) {
  const std::string text = lang::LoadString(number);
  if (!text.empty()) return QString::fromStdString(text);
  for (const DefaultText& row : kDefaultTexts) {
    if (row.number == number) return QString::fromUtf8(row.text);
  }
  return {};
}

}  // namespace navigator
