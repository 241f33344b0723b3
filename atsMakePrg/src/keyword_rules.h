#pragma once
// The replacement of one keyword by its row's rule, from the input
// parameters and the NC's answers.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "keywords.h"
#include "nc_queries.h"
#include "params.h"

namespace tunemp {

// An axis or spindle named by PI5 or PI6.
struct AxisRef {
  std::string name;
  bool named = false;
  std::int32_t system = 0, axis = 0;
};

// Why a keyword could not be replaced; the export's result follows from it.
enum class Failure { kNone, kFailed, kPlane, kAxis1Address, kAxis2Address, kCommandType };

struct Replacement {
  std::string text;
  Failure failure = Failure::kNone;
};

class KeywordRules {
 public:
  KeywordRules(const Params& params, NcQueries& nc, const AxisRef& axis1, const AxisRef& axis2)
      : params_(params), nc_(nc), axes_{&axis1, &axis2} {}

  // name is the text between "<" and ">"; system the current part system.
  Replacement Replace(const Keyword& keyword, std::string_view name, std::int32_t system, std::int32_t block_base);
  // The plane flag of axis 1 or 2: 1, 2 or 4 when its address is the first,
  // second or third basic axis of the part system, 0 when none; nothing
  // when the NC could not tell.
  std::optional<int> PlaneFlag(int which, std::int32_t system);

 private:
  Replacement Generic(const Keyword& keyword);
  Replacement Decimal(const Keyword& keyword, std::int32_t system);
  Replacement Point(int n);
  Replacement DwellTime();
  Replacement AxisName(int which, std::int32_t system);
  Replacement PlaneCode(KeywordRule rule, int which, std::int32_t system);
  Replacement TapGcode(int which, std::int32_t system);
  Replacement SpindleScode(int which);
  Replacement SpindleTapNumber(int which);
  Replacement NcGcode(KeywordRule rule, std::int32_t system);
  Replacement Ncode(std::string_view name, std::int32_t block_base);
  Replacement Selection(KeywordRule rule);
  // Whether the NC uses incremental axis addresses in the part system.
  std::optional<bool> Incremental(std::int32_t system);
  std::optional<std::int32_t> LoggedCommandType(const char* what);

  const Params& params_;
  NcQueries& nc_;
  const AxisRef* axes_[2];
};

}  // namespace tunemp
