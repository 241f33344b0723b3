#pragma once
// The window a node shows inside its child frame of the main frame, and the
// factory that makes it.

#include "NcSysRecords.h"

#include <platform/message_router.h>

class CKYR2ViewDataMng;
class QWidget;

// The window a node shows inside its child frame: the NC basic-information
// dialog (kind 1) or the graph container (data kinds), made by the
// libraries that own them.
struct NodeWindow {
  QWidget* widget = nullptr;  // null: no window could be made
  bool ncBasicInfo = false;
  platform::WindowId graphContainer = 0;
};

class INodeWindowFactory {
 public:
  virtual ~INodeWindowFactory() = default;
  virtual NodeWindow Create(const _stNodeMsg& node, CKYR2ViewDataMng* dataMng) = 0;
};
