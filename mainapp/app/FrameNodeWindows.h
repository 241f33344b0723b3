#pragma once
// The frame's own node windows: the NC basic information dialog of a
// project's NC basic information node (kind 1), given its project and
// initialised, and the graph container of a data node (kinds 3-11).

#include "NodeWindowFactory.h"

class CKYR2ViewOneTimeAdjustData;

class CFrameNodeWindows : public INodeWindowFactory {
 public:
  NodeWindow Create(const _stNodeMsg& node, CKYR2ViewDataMng* dataMng) override;
  // The graph container of a compare window: the compare node shown under
  // its window identity (marker data ID, window kind, project).
  static NodeWindow CreateCompare(const _stNodeMsg& identity, CKYR2ViewOneTimeAdjustData* compareNode,
                                  CKYR2ViewDataMng* dataMng);
};
