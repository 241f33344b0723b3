#pragma once
// LM3OPT32's state record at the start of the plug-in data block (616
// bytes): the frame's fields first, the adjustment's after them.

#include <cstddef>
#include <cstdint>

#include "plugin_frame.h"

namespace lm3opt {

struct Lm3PluginState {
  kyrplugin::StreamSlot file;  // the converted ROZ file
  std::uint8_t lock_held;      // this open took the NC lock
  std::uint8_t roz_mode;       // the slot holds the open ROZ stream
  std::uint8_t reserved[606];  // the adjustment's settings and run state
};
static_assert(sizeof(Lm3PluginState) == 616);

}  // namespace lm3opt
