#pragma once
// kyr2-shell's parameter pane and node attribute commands: `params ID` (the
// pane as the frame fills it for data node ID, one line per grid row with
// tab-separated cells, then "changed" and the blue cells as ROW:COLUMN) and
// `attrs ID` (the node attribute dialog's copy text), and the pictures of
// both windows for --screenshot.

#include <QString>

#include <optional>

class CKYR2ViewDataMng;
class CKYR2ViewOneTimeAdjustData;

namespace kyrshell {

struct NodeOfPane {
  int projectId = -1;
  int functionKind = -1;
  int dataId = -1;
};

// The pane's text; nothing when the frame's fill shows nothing (the reason
// in *why).
std::optional<QString> ParamsText(CKYR2ViewDataMng& mng, const NodeOfPane& node, QString* why);
// Reads the node's stored data as the tree pane's attribute command does;
// false when it cannot.
bool OpenForAttributes(CKYR2ViewOneTimeAdjustData& node);
QString AttrsText(CKYR2ViewOneTimeAdjustData& node);

// The pane filled as ParamsText fills it, or the dialog of the node, saved
// as a PNG; false when it cannot be written.
bool SaveParamPaneShot(CKYR2ViewDataMng& mng, const NodeOfPane& node, const QString& file);
bool SaveNodeAttributeShot(CKYR2ViewOneTimeAdjustData& node, const QString& file);

}  // namespace kyrshell
