#pragma once
// VLAOPT32's state record at the start of the plug-in data block (1,136
// bytes). The frequency-response measurement of the common routines reads
// and writes most of it (tunecmn::PluginFields); the plug-in's own frame
// fields sit in bytes that measurement leaves alone. The measurement's own
// state (1,936 bytes) follows at byte 1,136.

#include <cstddef>
#include <cstdint>

#include "atsCommon/atsc_freq_rsps_fields.h"
#include "plugin_frame.h"

namespace vlaopt {

struct VlaPluginState {
  std::uint8_t measure_head[92];
  std::uint8_t lock_held;  // this open took the NC lock
  std::uint8_t roz_mode;   // the slot holds the open ROZ stream
  std::uint8_t idle;       // no adjustment runs
  std::uint8_t reserved95;
  std::uint8_t measure_tail[1032];
  kyrplugin::StreamSlot file;  // the converted ROZ file
};
static_assert(sizeof(VlaPluginState) == tunecmn::kPluginFieldsSize);
static_assert(offsetof(VlaPluginState, lock_held) == offsetof(tunecmn::PluginFields, abReserved92));
static_assert(offsetof(VlaPluginState, file) == offsetof(tunecmn::PluginFields, abReserved1128));

}  // namespace vlaopt
