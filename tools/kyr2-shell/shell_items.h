#pragma once
// The shell's measurement items: "items --kind K" builds the measurement
// wizard's axis choices and item and curve lists of kind K on the selected
// project (a new node that is not added to it), commits the edits of --set
// and --curve-set as the cells' editors do ("#N" picks the N-th choice),
// runs the checks (--check) and the store (--store) and prints
//   axis1 TEXT / axis2 TEXT            one line per entry of each box
//   message N: TEXT                    each message box as it comes
//   item|curve ROW NAME VALUE EDITOR VALUETYPE LIMIT   (tab-separated)
//   stored KEY VALUE                   the row's stored field after --store
// Kind 117 reads the NC (its tap type and parameter 3106 of the spindles):
// the project's NC is made current first.

#include <QList>
#include <QPair>
#include <QString>

#include <optional>
#include <string>
#include <vector>

class CKYR2ViewLogicControlMng;
class CKYR2ViewProjectData;
class CMeasureCommands;
class CMeasureWizardModel;
class CListCtrlModel;

namespace kyrshell {

struct ItemsOptions {
  int kind = 0;
  bool inch = false;
  std::optional<QString> axis1, axis2;
  bool stop = false;
  // Row and text; a text "#N" picks choice N.
  QList<QPair<int, QString>> itemEdits, curveEdits;
  bool check = false;
  bool store = false;
};

// The options of items; an error text for a bad one.
std::optional<std::string> ParseItemsOptions(const std::optional<std::string>& kind, bool inch,
                                             const std::optional<std::string>& axis1,
                                             const std::optional<std::string>& axis2, bool stop,
                                             const std::vector<std::string>& sets,
                                             const std::vector<std::string>& curveSets, bool check, bool store,
                                             ItemsOptions& out);

// The ROW=TEXT edits of an option (rows 0-63); an error text for a bad one.
std::optional<std::string> ParseEdits(const std::vector<std::string>& values, const char* option,
                                      QList<QPair<int, QString>>& out);
// Commits one edit as the cell's editor would ("#N" the N-th choice); a
// refusal is printed on stderr.
void Commit(CMeasureWizardModel& model, CListCtrlModel& list, int listId, int row, const QString& text);
// The list's rows as "WORD ROW NAME VALUE EDITOR VALUETYPE LIMIT" lines.
void PrintList(const char* word, CListCtrlModel& list);

// 1 when the lists were built, 0 when not (the reason printed).
int ShowItems(CKYR2ViewLogicControlMng& controller, CMeasureCommands& commands, CKYR2ViewProjectData& project,
              const ItemsOptions& options);

}  // namespace kyrshell
