#pragma once
// LM3OPT32's state record at the start of the plug-in data block (616
// bytes): the frame's fields first, the adjustment's after them.

#include <cstddef>
#include <cstdint>

#include "plugin_frame.h"

namespace lm3opt {

// Reported status (PO2 of "GET_LM3_STATUS"); 6 is held after "STOP_LM3"
// until the next poll reports 5.
// Status 1 stands for every wait for the operator's cycle start.
enum Lm3Status : std::int16_t {
  kIdle = 0,
  kWaitingFirst = 1,
  kProgramsRunning = 2,
  kReadingData = 3,
  kEvaluating = 4,
  kFinished = 5,
  kStopped = 6,
  kFailed = -1,
};

struct Lm3TestProgram {
  char name[32];          // "NCPRG/" and the name
  double sampling_value;  // PI5 on program 1, PI6 on program 3
  std::int16_t system;
  std::uint8_t pad[6];
};
static_assert(sizeof(Lm3TestProgram) == 48);

struct Lm3MeasuredSet {
  double period_ms;
  std::int32_t lines;
  std::uint8_t pad[4];
};
static_assert(sizeof(Lm3MeasuredSet) == 16);

struct Lm3PluginState {
  kyrplugin::StreamSlot file;  // the converted ROZ file
  std::uint8_t lock_held;      // this open took the NC lock
  std::uint8_t roz_mode;       // the slot holds the open ROZ stream
  std::uint8_t sync[2];        // 0 none; 1 the axis is listed first; else its partner
  std::uint8_t repeats;        // passes of LMC1 refinement, 0..4
  std::uint8_t write_tof;      // 1: the fitted TOF is written too
  // 1: the program last started waits for the operator's cycle start (the
  // first of an adjustment, and the next one after a reconnect).
  std::uint8_t operator_start;
  std::uint8_t pad0;
  std::int16_t system[2], axis[2];                  // axis 1 and axis 2
  std::int16_t partner_system[2], partner_axis[2];  // their synchronous partners
  Lm3TestProgram program[4];
  Lm3MeasuredSet set[2];
  double percent;
  double percent_step;
  std::int32_t saved;  // 1 when the parameters before the adjustment are saved
  std::int32_t set_accepted;
  std::int16_t refine;  // the next refinement pass first steps LMC1
  std::int16_t status;
  std::int16_t phase;             // 1..6
  std::int16_t measurement_step;  // 1..11
  std::int16_t processing_step;   // 1..8
  std::int16_t pass;              // refinement passes done
  std::int16_t list_index;        // next parameter of "GET_LM3_PARAM_LIST"
  std::int16_t read_state;        // 0 nothing made, 1/2 set 1, 3/4 set 2, 5 done
  std::int32_t line_index;        // next data line of the text stream
  std::int32_t text_size;
  std::int16_t pending_at, pending_length;  // bytes of the present piece already read
  std::uint8_t pad1[4];
  char text_buffer[256];  // kept for the layout; the stream makes its pieces again on demand
  std::int32_t results[2][6];  // SSF1, SSF5, LMC1, LMCk, LMCc, TOF of both axes after a measurement
};
static_assert(sizeof(Lm3PluginState) == 616);
static_assert(offsetof(Lm3PluginState, program) % 8 == 0);

}  // namespace lm3opt
