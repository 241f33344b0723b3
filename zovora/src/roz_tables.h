#pragma once
// The fixed tables of the ROZ file import: channel codes to channel numbers,
// channel names, unit texts, PLC devices, graph-convert codes and the rows of
// graph keys that copy a token of the file into a graph-information key.

#include <cstdint>
#include <iterator>
#include <string_view>

namespace tunectl {

struct RozCodePair {
  std::int32_t from;
  std::int32_t to;
};

// Channel codes below 0x10000.
inline constexpr RozCodePair kRozChannelCodes[] = {
    {33, 1},  {32, 2},  {34, 3},  {36, 4},  {38, 5},  {37, 6},  {17, 7},  {16, 9},  {1, 11},
    {0, 12},  {50, 13}, {3, 15},  {4, 17},  {18, 18}, {35, 20}, {64, 51}, {65, 52}, {66, 53},
    {67, 54}, {68, 55}, {69, 56}, {72, 61}, {73, 62}, {74, 63}, {75, 64}, {76, 65}, {77, 66},
};
static_assert(std::size(kRozChannelCodes) == 27);

// Codes of the group 0x10000, by their low 16 bits.
inline constexpr RozCodePair kRozGroup1Codes[] = {
    {0, 14}, {1, 15}, {2, 16}, {3, 17}, {100, 7}, {101, 9}, {102, 18}, {200, 1}, {201, 2}, {202, 3}, {203, 20},
};
static_assert(std::size(kRozGroup1Codes) == 11);

struct RozNamedCode {
  std::int32_t code;
  std::string_view text;
};

inline constexpr RozNamedCode kRozChannelNames[] = {
    {1, "Position Command"},       {2, "Position FeedBack"},      {3, "Position Droop"},
    {4, "Model Position"},         {5, "Model Error"},            {6, "Motor End Position"},
    {7, "Speed Command"},          {8, "Speed Command"},          {9, "Speed FeedBack"},
    {10, "Speed FeedBack"},        {11, "Current Command"},       {12, "Current FeedBack"},
    {13, "Load meater"},           {14, "q axis current command"}, {15, "d axis current command"},
    {16, "q axis current FB"},     {17, "d axis current FB"},     {18, "Speed error"},
    {19, "Speed error"},           {20, "Droop error"},           {51, "Control input 1"},
    {52, "Control input 2"},       {53, "Control input 3"},       {54, "Control input 4"},
    {55, "Control input 5"},       {56, "Control input 6"},       {61, "Control output 1"},
    {62, "Control output 2"},      {63, "Control output 3"},      {64, "Control output 4"},
    {65, "Control output 5"},      {66, "Control output 6"},      {71, "MON1"},
    {72, "MON2"},                  {73, "PLC SIGNAL(bit)"},       {74, "PLC SIGNAL(1Word)"},
    {75, "PLC SIGNAL(2Word)"},
};
static_assert(std::size(kRozChannelNames) == 37);

inline constexpr RozNamedCode kRozUnits[] = {
    {1, "mm/min"},     {2, "inch/min"},  {3, "r/min"},     {4, "deg/min"},  {5, "mm"},
    {6, "inch"},       {7, "deg"},       {8, "um"},        {9, "minch"},    {10, "%"},
    {11, "mm/s2"},     {12, "inch/s2"},  {13, "deg/s2"},   {14, "mdeg"},    {15, "Hz"},
    {16, "m"},         {17, "kinch"},    {18, "kdeg"},     {19, "mm/s"},    {20, "um/s"},
    {21, "m/s"},       {22, "inch/s"},   {23, "minch/s"},  {24, "kinch/s"}, {25, "deg/s"},
    {26, "mdeg/s"},    {27, "kdeg/s"},   {28, "um/min"},   {29, "minch/min"}, {30, "mdeg/min"},
    {31, "um/s2"},     {32, "minch/s2"}, {33, "mdeg/s2"},  {34, "m/min"},   {35, "kinch/min"},
    {36, "kdeg/min"},  {37, "m/s2"},     {38, "kinch/s2"}, {39, "kdeg/s2"}, {40, "V"},
};
static_assert(std::size(kRozUnits) == 40);

// PLC devices of the channel groups 0x40000..0x60000, by the code's top
// byte (1-based): the device name and the base its number is written in.
struct RozPlcDevice {
  std::string_view name;
  int base;
};
inline constexpr RozPlcDevice kRozPlcDevices[] = {
    {"X", 16},  {"Y", 16},  {"M", 10},  {"F", 10},  {"L", 10},  {"SM", 10}, {"E", 10},
    {"N", 10},  {"SB", 16}, {"O", 16},  {"SW", 16}, {"Q", 16},  {"T", 10},  {"T", 10},
    {"T", 10},  {"T", 10},  {"ST", 10}, {"ST", 10}, {"ST", 10}, {"ST", 10}, {"C", 10},
    {"C", 10},  {"C", 10},  {"C", 10},  {"C", 10},  {"D", 10},  {"R", 10},  {"B", 16},
    {"V", 10},  {"SD", 10}, {"P", 10},  {"ZR", 10}, {"W", 16},  {"Z", 10},
};
// The rows as listed: T four times, ST four times, C five times (34 in all).
static_assert(std::size(kRozPlcDevices) == 34);

// The graph-convert codes of the file to the values of GRAPH_CONVERT_n.
inline constexpr RozCodePair kRozGraphConvert[] = {
    {1, 0},   {2, 1},   {4, 2},   {8, 3},   {16, 4},  {17, 5},   {18, 6},   {19, 7},   {20, 8},
    {21, 9},  {22, 10}, {23, 11}, {24, 12}, {25, 13}, {26, 14},  {27, 15},  {28, 16},  {29, 17},
    {30, 18}, {31, 19}, {64, 20}, {128, 21}, {256, 22}, {512, 23}, {1024, 24},
};
static_assert(std::size(kRozGraphConvert) == 25);

// A graph key: advance a line first (mode 1) or stay (mode 0), then take the
// token into the format ("%d" the graph number where the key has one).
struct RozKeyRow {
  int mode;
  int token;
  const char* format;
};

inline constexpr RozKeyRow kRozPlotKeys[] = {
    {1, 1, "GRAPH_COLOR_%d=%s"}, {1, 1, "GRAPH_DRAW_%d=%s"}, {1, 1, "PLOT_TYPE_%d=%s"}, {1, 1, "PLOT_COLOR_%d=%s"},
};
inline constexpr RozKeyRow kRozHorizontalKeys[] = {
    {1, 1, "H_LABEL=%s"},     {1, 1, "H_EXPONENT=%s"},  {0, 2, "H_DIV_VALUE=%s"},
    {0, 3, "H_MAX_VALUE=%s"}, {0, 4, "H_MIN_VALUE=%s"}, {0, 9, "H_VALUE_TYPE=%s"},
};
inline constexpr RozKeyRow kRozVerticalKeys[] = {
    {1, 1, "V_LABEL_%d=%s"},      {1, 1, "V_EXPONENT_%d=%s"},  {0, 2, "V_DIV_VALUE_%d=%s"},
    {0, 12, "V_BASE_POS_%d=%s"},  {0, 13, "V_BASE_VALUE_%d=%s"}, {0, 3, "V_MAX_VALUE_%d=%s"},
    {0, 4, "V_MIN_VALUE_%d=%s"},  {0, 9, "V_VALUE_TYP_%d=%s"}, {0, 10, "LOOP_BACK_%d=%s"},
    {0, 11, "LOOP_BACK_VALUE_%d=%s"},
};
inline constexpr RozKeyRow kRozGraphKeys[] = {
    {1, 1, "GRAPH_COLOR_%d=%s"}, {0, 2, "PLOT_COLOR_%d=%s"}, {0, 3, "PLOT_TYPE_%d=%s"},
};

// The channel number of a channel code, 0 for a code of no table.
std::int32_t RozChannelNumber(std::int64_t code);
// The key value of a graph-convert code, 0 for a code not in the table.
std::int32_t RozGraphConvert(std::int64_t code);
// The channel name or unit text of a number, empty when it has none.
std::string_view RozChannelName(std::int32_t channel);
std::string_view RozUnitText(std::int32_t unit);

}  // namespace tunectl
