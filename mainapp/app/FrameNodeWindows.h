#pragma once
// The frame's own node windows: the NC basic information dialog of a
// project's NC basic information node (kind 1), given its project and
// initialised, and the graph container of a data node (kinds 3-11).

#include "NodeWindowFactory.h"

class CFrameNodeWindows : public INodeWindowFactory {
 public:
  NodeWindow Create(const _stNodeMsg& node, CKYR2ViewDataMng* dataMng) override;
};
