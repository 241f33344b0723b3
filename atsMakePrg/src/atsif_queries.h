/*
 * Binds the abstract questions of the keyword rules to one file handle, so that the rules depend
 * only on NcQueries and can be given other answers. The object keeps nothing but the handle, and
 * results are not cached: each call asks the NC again.
 */
#pragma once
// The keyword rules' questions answered by the engine NC interface for a
// file handle.

#include "atsCommon/ats_types.h"
#include "nc_queries.h"

namespace tunemp {

class AtsifQueries final : public NcQueries {
 public:
  explicit AtsifQueries(ATS_HANDLE file) : file_(file) {}
  std::int32_t SysAxOfName(const char* name, std::int32_t* system, std::int32_t* axis) override;
  std::int32_t CommandType(std::int32_t* type) override;
  std::int32_t NcParamText(std::int32_t system, std::int32_t number, NcText& text) override;
  std::int32_t NcInfo(std::int32_t system, std::int32_t item, std::int32_t* value) override;
  std::int32_t ServoInfo(std::int32_t system, std::int32_t axis, std::int32_t item, NcText& text) override;
  std::int32_t SpindleInfo(std::int32_t spindle, std::int32_t item, std::int32_t* value) override;
  std::int32_t BasicParamExt(std::int32_t number, std::int32_t* value) override;
  std::int32_t AllSerialAxis(std::int32_t system, std::int32_t axis, std::int32_t* number) override;
  std::int32_t Gcode(std::int32_t system, std::int32_t axis, NcText& text) override;
  std::int32_t AdjustGcode(std::int32_t kind, NcText& text) override;

 private:
  // Set once by the constructor and passed to every question; this class neither opens nor closes
  // it.
  ATS_HANDLE file_;
};

}  // namespace tunemp
