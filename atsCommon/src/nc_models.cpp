// The NC model table and its four queries.
#include "nc_models.h"

#include <cstring>

#include "atsCommon/atsc_settings.h"

namespace tunecmn {

namespace {

// Codes are unique but names are not: "ZK500W" stands under 2005 and 2028. A lookup by name takes
// the first match, so row order matters there, while a lookup by code does not depend on it.
constexpr NcModel kModels[] = {
    {1002, "ZK300BM", 15, 0, 'M'},
    {1003, "ZK300", 10, 0, '\0'},
    {1006, "YQ30", 0, 1, '\0'},
    {1009, "ZK30", 11, 0, '\0'},
    {1012, "ZK300VS", 12, 0, '\0'},
    {1015, "ZK300VW", 13, 0, '\0'},
    {1018, "ZK30V", 14, 0, '\0'},
    {1022, "YL30", 14, 0, '\0'},
    {1023, "ZK300UM", 15, 0, 'M'},
    {2005, "ZK500W", 19, 2, '\0'},
    {2009, "YL40", 16, 2, '\0'},
    {2011, "HQB5-MA/MU041", -1, 3, 'Y'},
    {2012, "HQB5-MA/MU042", -1, 3, 'Y'},
    {2022, "HQB5-MU043", -1, 3, 'Y'},
    {2036, "YQ40", 18, 2, '\0'},
    {2028, "ZK500W", -1, 2, 'C'},
    {2016, "ZK500UM", 17, 2, 'M'},
    {2008, "ZK50W", 16, 2, '\0'},
    {2006, "ZK500S", 20, 2, '\0'},
    {2007, "ZK50", 16, 2, '\0'},
    {2017, "ZK500UM", 17, 2, 'M'},
    {2051, "ZK500VW", 19, 2, '\0'},
    {2052, "ZK500VS", 20, 2, '\0'},
    {2053, "ZK50V", 16, 2, '\0'},
    {2054, "ZK50VW", 16, 2, '\0'},
    {2061, "ZK5VY", -1, 3, 'Y'},
    {2062, "ZK5VY", -1, 3, 'Y'},
    {2063, "ZK5VY", -1, 3, 'Y'},
    {2066, "ZK500VS", -1, 2, 'C'},
    {2067, "ZK50V", 16, 2, 'C'},
    {2068, "ZK500VW", -1, 2, 'C'},
    {2069, "ZK50VW", 16, 2, 'C'},
    {2071, "ZK5VY", -1, 3, 'Y'},
    {2072, "ZK5VY", -1, 3, 'Y'},
    {2073, "ZK5VY", -1, 3, 'Y'},
    {2026, "ZK500S", -1, 2, 'C'},
    {2027, "ZK50", 16, 2, 'C'},
    {2029, "ZK50W", 16, 2, 'C'},
};

// The pointer leads into the constant table and stays valid for the whole run; null means the code
// is unknown.
const NcModel* FindByCode(std::int32_t code) {
  for (const NcModel& model : kModels)
    if (model.code == code) return &model;
  return nullptr;
}

}  // namespace

std::span<const NcModel> NcModels() { return kModels; }

}  // namespace tunecmn

using tunecmn::FindByCode;

extern "C" int atscGetNCName(std::int32_t code, char* buffer, int size) {
  if (buffer == nullptr) return 4;
  std::uint16_t room = static_cast<std::uint16_t>(size);
  // Clearing comes before the lookup, so an unknown code returns 0 with an empty name, and a name
  // that does not fit returns 6 with no partial text.
  std::memset(buffer, 0, room);
  const tunecmn::NcModel* model = FindByCode(code);
  if (model == nullptr) return 0;
  std::size_t length = std::strlen(model->name);
  // The terminator needs room too: "ZK30" takes 5 bytes.
  if (length + 1 > room) return 6;
  std::memcpy(buffer, model->name, length + 1);
  return 0;
}

// An unknown code is no error: the result is 0 and the output is -1. Only a null output pointer
// returns 4.
extern "C" int atscGetNCSysVerType(std::int32_t code, std::int32_t* out) {
  if (out == nullptr) return 4;
  const tunecmn::NcModel* model = FindByCode(code);
  *out = model != nullptr ? model->kind : -1;
  return 0;
}

extern "C" int atscGetNcType(const char* name, std::int32_t* out) {
  if (name == nullptr || out == nullptr) return 4;
  *out = -1;
  for (const tunecmn::NcModel& model : tunecmn::NcModels()) {
    // The comparison includes the terminator, so "ZK50" does not match "ZK500W". An unknown name
    // leaves the -1 set above and still returns 0.
    if (std::strncmp(model.name, name, 32) != 0) continue;
    *out = model.family;
    break;
  }
  return 0;
}

// An unknown code yields the same '\0' as a row without a maker letter, so callers cannot tell the
// two apart here.
extern "C" int atscGetNCMakerCode(std::int32_t code, char* out) {
  if (out == nullptr) return 4;
  const tunecmn::NcModel* model = FindByCode(code);
  *out = model != nullptr ? model->maker : '\0';
  return 0;
}
