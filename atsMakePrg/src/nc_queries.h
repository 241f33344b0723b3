#pragma once
// What the keyword rules ask of the NC, as one small interface: the engine
// NC interface behind a file handle in the library, a scripted NC in the
// fuzz target. Each answers an engine NC interface result (0 done); texts
// come in buffers of 32 bytes.

#include <cstdint>

namespace tunemp {

using NcText = char[32];

class NcQueries {
 public:
  virtual ~NcQueries() = default;
  // The part system and axis of a display axis or spindle name.
  virtual std::int32_t SysAxOfName(const char* name, std::int32_t* system, std::int32_t* axis) = 0;
  // NC parameter 1037 of the NC (system 0, axis 0) as an integer.
  virtual std::int32_t CommandType(std::int32_t* type) = 0;
  // NC parameter number (1026-1028) of a part system as a text.
  virtual std::int32_t NcParamText(std::int32_t system, std::int32_t number, NcText& text) = 0;
  // NC information item of a part system as an integer.
  virtual std::int32_t NcInfo(std::int32_t system, std::int32_t item, std::int32_t* value) = 0;
  // Servo information item (107, 108) of an axis as a text.
  virtual std::int32_t ServoInfo(std::int32_t system, std::int32_t axis, std::int32_t item, NcText& text) = 0;
  // Spindle information item of a spindle as an integer.
  virtual std::int32_t SpindleInfo(std::int32_t spindle, std::int32_t item, std::int32_t* value) = 0;
  virtual std::int32_t BasicParamExt(std::int32_t number, std::int32_t* value) = 0;
  // The axis's number over all part systems.
  virtual std::int32_t AllSerialAxis(std::int32_t system, std::int32_t axis, std::int32_t* number) = 0;
  // The modal G codes of a part system; the G code of adjustment runs.
  virtual std::int32_t Gcode(std::int32_t system, std::int32_t axis, NcText& text) = 0;
  virtual std::int32_t AdjustGcode(std::int32_t kind, NcText& text) = 0;
};

// The interface's answer when the NC's command type has no G codes.
inline constexpr std::int32_t kNcCommandTypeUnsupported = 52;

}  // namespace tunemp
