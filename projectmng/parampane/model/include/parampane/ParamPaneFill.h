#pragma once
// The frame's fill of the parameter pane on WM_SHOW_PARAM_PANE, shared by
// KYR2Main and kyr2-shell: the node list of a data node (the nodes of its
// project with its parameter type and first axis), the axis status, the NC
// type and the Dravik flag, then the rebuild.

#include "parampane/ParaSetPaneModel.h"

class CKYR2ViewDataMng;

namespace parampane {

// A data node of a project, looked up by its IDs at every use: a node the
// project has deleted, or a closed project, answers as an empty node.
std::unique_ptr<IParamPaneNode> MakeDataNode(CKYR2ViewDataMng* mng, int projectId, int dataId);

// The project's synchronisation name of an axis, for the lost-motion rows.
std::function<QString(int, int)> SynchronisationNames(CKYR2ViewDataMng* mng, int projectId);

// What the pane's owner does around the model's rebuild (the widget makes
// its grid ready and applies the scroll position).
using RebuildFn = std::function<void()>;

// Kind 1 closes the pane (1); a data ID below 1 or kind 2 shows nothing (1);
// otherwise the project must exist and give the node list (else 0), then
// the pane is filled and rebuilt (1). axisStatus is the graph container's
// axis type, 0 without one.
int ShowNodeParams(CParaSetPaneModel& pane, CParamPaneNodeList& list, CKYR2ViewDataMng* mng, const _stNodeMsg& node,
                   int axisStatus, const RebuildFn& rebuild, const RebuildFn& close);

}  // namespace parampane
