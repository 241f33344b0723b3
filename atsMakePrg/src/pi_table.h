#pragma once
// The maker's parameters PI1-PI21: their type, range and the default an
// empty value takes. PI22-PI200 have none of them.

#include <array>
#include <cstddef>
#include <string_view>

namespace tunemp {

enum class PiType { kText, kInteger, kDecimal };

struct PiRow {
  PiType type;
  double minimum, maximum;
  const char* fallback;  // the default of an empty value ("" none)
};

inline constexpr std::size_t kPiRows = 21;
inline constexpr std::array<PiRow, kPiRows> kPiTable = {{
    {PiType::kText, 0, 0, ""},                                // 1 template path
    {PiType::kInteger, 1, 8, "1"},                            // 2 part system
    {PiType::kInteger, 1, 8, "1"},                            // 3 part-system repetitions
    {PiType::kInteger, 0, 999999, "30"},                      // 4 value for templates
    {PiType::kText, 0, 0, ""},                                // 5 axis 1 name
    {PiType::kText, 0, 0, ""},                                // 6 axis 2 name
    {PiType::kInteger, 0, 1, "1"},                            // 7 feed selection
    {PiType::kInteger, 0, 1, "1"},                            // 8 adjustment G-code selection
    {PiType::kInteger, 0, 1, "1"},                            // 9 dwell on or off
    {PiType::kDecimal, 0, 99999.999, "0.5"},                  // 10 dwell time
    {PiType::kDecimal, -999999.999999, 999999.999999, "100."},  // 11 value for templates
    {PiType::kDecimal, 0.000001, 999999.999999, "1000."},     // 12 feed rate
    {PiType::kDecimal, 0.000001, 999999.999999, "10."},       // 13 value for templates
    {PiType::kInteger, 1, 100, "1"},                          // 14 block repetitions
    {PiType::kDecimal, 0.000001, 100, "10."},                 // 15 value for templates
    {PiType::kInteger, 0, 1, "0"},                            // 16 tapping direction selection
    {PiType::kInteger, 0, 999999, "100"},                     // 17 spindle speed of the multi S code
    {PiType::kDecimal, 0.000001, 99999.999999, "100."},       // 18 value for templates
    {PiType::kDecimal, -999999.999999, 999999.999999, "0."},  // 19 value for templates
    {PiType::kDecimal, -999999.999999, 999999.999999, "-30"},  // 20 value for templates
    {PiType::kInteger, 0, 1, "0"},                            // 21 direction selection
}};

// Whether the value of parameter n (1-21) has its type and lies in its range.
bool PiValueAccepted(int n, std::string_view value);

}  // namespace tunemp
