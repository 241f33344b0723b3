#pragma once
// The string numbers of the core interface's messages: engine and core
// interface codes with their message-box styles, sub-errors, NC states and
// measurement states. The texts are the language resource library's.

#include <cstdint>

namespace coreif {

struct ErrorRow {
  std::uint32_t code;
  std::uint32_t string;
  std::uint32_t style;  // 64 information, 16 error
  bool withCode;        // the text names the code in its one placeholder
};

inline constexpr ErrorRow kErrorRows[] = {
    {0, 20552, 64, false},     {1, 20558, 16, false},     {2, 20544, 16, false},     {3, 20540, 16, false},
    {4, 20539, 16, false},     {5, 20559, 16, false},     {6, 20526, 64, false},     {7, 20553, 64, false},
    {8, 20528, 16, false},     {9, 20541, 16, false},     {10, 20554, 64, false},    {11, 20535, 64, false},
    {12, 20534, 64, false},    {13, 20572, 16, false},    {14, 20525, 16, false},    {15, 20536, 64, false},
    {16, 20549, 16, false},    {17, 20548, 64, false},    {18, 20562, 16, false},    {19, 20556, 64, false},
    {20, 20557, 64, false},    {21, 20532, 64, false},    {22, 20542, 64, false},    {23, 20547, 64, false},
    {24, 20533, 16, false},    {25, 20550, 16, false},    {26, 20527, 16, false},    {27, 20543, 64, false},
    {28, 20575, 64, false},    {29, 20576, 64, false},    {30, 20551, 64, false},    {31, 20537, 64, false},
    {32, 20561, 64, false},    {33, 20545, 64, false},    {34, 20546, 64, false},    {36, 20573, 64, false},
    {37, 20555, 64, false},    {38, 20524, 64, false},    {39, 20618, 64, false},    {40, 20619, 64, false},
    {41, 20620, 64, false},    {42, 20621, 64, false},    {43, 20636, 64, false},    {44, 20637, 64, false},
    {45, 20638, 16, true},     {46, 20640, 64, false},    {47, 20639, 16, false},    {48, 20641, 64, true},
    {49, 20642, 64, true},     {50, 20643, 16, true},     {51, 20644, 16, true},     {52, 20645, 16, false},
    {53, 20646, 64, false},    {54, 20647, 16, false},    {55, 20648, 64, false},    {56, 20649, 64, false},
    {57, 20650, 64, false},    {58, 20659, 64, false},    {60, 20660, 64, false},    {61, 20661, 64, false},
    {62, 20662, 64, false},    {63, 20663, 64, false},    {64, 20664, 64, false},    {65, 61213, 64, false},
    {66, 61212, 64, false},    {72, 20675, 64, false},    {77, 20690, 16, false},    {78, 20691, 64, false},
    {79, 20692, 64, false},    {80, 20694, 64, false},    {81, 20693, 64, false},    {82, 20695, 64, false},
    {83, 20505, 16, false},    {88, 62100, 64, false},    {89, 62101, 64, false},    {90, 62102, 16, false},    {1001, 20538, 16, false},
    {4081, 20549, 16, false},  {4082, 20560, 16, false},  {4083, 20623, 16, false},  {4084, 20624, 16, false},
    {0xFFFF, 20529, 16, false}, {0xF0000001, 20658, 64, false},
};

// Every code the table lacks.
inline constexpr ErrorRow kOtherError = {0, 20574, 16, true};

struct StatusRow {
  std::uint32_t status;
  std::uint32_t string;
};

inline constexpr StatusRow kNcStatusRows[] = {{0, 16523}, {1, 16850}, {2, 16898}, {3, 16857},
                                              {4, 16856}, {5, 17128}, {6, 16851}, {10, 17129}};
inline constexpr StatusRow kMeasureStatusRows[] = {{0, 16850}, {1, 16897}, {2, 16857}, {3, 16855},
                                                   {4, 17128}, {10, 17129}, {11, 16603}};

inline constexpr std::uint32_t kSubError19String = 20622;
// Connection results: the NC by name (8, 0x10000), the serial (0x20000), a
// device without a serial (0x30000), any other failure.
inline constexpr std::uint32_t kCommNcString = 20667;
inline constexpr std::uint32_t kCommSerialString = 20668;
inline constexpr std::uint32_t kCommNoSerialString = 20658;
inline constexpr std::uint32_t kCommOtherString = 20558;
// An NC that answered nothing for the deadline of seconds it names.
inline constexpr std::uint32_t kNcSilentString = 62103;

}  // namespace coreif
