#pragma once
// The tables of the measurement operations: the signal kinds (the NC
// sampling plug-in's data codes against the "CuverType" string numbers),
// the sections of the four measurement kinds in a graph-information file,
// the curve conversions of a draw block, and the simulated curve data of
// each node type on the virtual NC.

#include <cstddef>

namespace coreif {

struct SignalKindRow {
  int code;    // data code of the NC sampling plug-in
  int string;  // "CuverType": the string number of the signal's name
};

// 50 pairs, then the end row (-1, -1). 94 and 95 share their names with 71
// and 72, so a lookup by string number finds 71 and 72.
inline constexpr SignalKindRow kSignalKinds[] = {
    {0, -1},     {1, 13486},  {2, 13487},  {3, 13488},  {4, 13489},  {5, 13490},  {6, 13491},  {7, 13492},
    {8, 13493},  {9, 13494},  {10, 13495}, {11, 13496}, {12, 13497}, {13, 13498}, {14, 13513}, {15, 13514},
    {16, 13517}, {17, 13518}, {18, 13519}, {19, 13520}, {20, 13525}, {51, 13499}, {52, 13500}, {53, 13501},
    {54, 13502}, {55, 13503}, {56, 13504}, {61, 13505}, {62, 13506}, {63, 13507}, {64, 13508}, {65, 13509},
    {66, 13510}, {71, 13511}, {72, 13512}, {73, 16216}, {74, 16217}, {75, 16218}, {81, 18519}, {82, 18520},
    {83, 18521}, {84, 18522}, {85, 18523}, {91, 18525}, {92, 18526}, {93, 18527}, {94, 13511}, {95, 13512},
    {96, 18528}, {97, 18524}, {-1, -1},
};
inline constexpr std::size_t kSignalKindPairs = sizeof(kSignalKinds) / sizeof(kSignalKinds[0]) - 1;

// The string number of the first row with the code (the end row counts:
// -1 gives -1); -1 when none.
constexpr int SignalStringOfCode(int code) {
  for (const SignalKindRow& row : kSignalKinds)
    if (row.code == code) return row.string;
  return -1;
}

// The data code of the first row with the string number; -1 when none.
constexpr int SignalCodeOfString(int string) {
  for (std::size_t i = 0; i < kSignalKindPairs; ++i)
    if (kSignalKinds[i].string == string) return kSignalKinds[i].code;
  return -1;
}

// Signal kinds sampled from a PLC device rather than an axis.
constexpr bool IsPlcSignalString(int string) { return string == 16216 || string == 16217 || string == 16218; }

struct AtsSectionRow {
  int kind;
  const char* draw;   // draw-data section
  const char* check;  // check-data section
};

inline constexpr AtsSectionRow kAtsSections[] = {
    {0, "MEASUREMENT_TIME_DRAW_DATA", "MEASUREMENT_TIME_CHECK_DATA"},
    {1, "MEASUREMENT_CIRCLE_DRAW_DATA", "MEASUREMENT_CIRCLE_CHECK_DATA"},
    {2, "MEASUREMENT_ARBITRARY_PATH_DRAW_DATA", "MEASUREMENT_ARBITRARY_PATH_CHECK_DATA"},
    {3, "MEASUREMENT_ARBITRARY_ERROR_DRAW_DATA", "MEASUREMENT_ARBITRARY_ERROR_CHECK_DATA"},
};

// "GRAPH_CONVERT_n" 0..25 as the string number of the conversion; 0 where
// the conversion has no name.
inline constexpr int kGraphConvertStrings[] = {
    18952, 18953, 18955, 18956, 18958, 18959, 18960, 18961, 18962, 18963, 18964, 18965, 18966,
    18967, 18968, 18969, 18970, 18971, 18972, 18973, 18957, 0,     18996, 0,     18997, 0,
};
inline constexpr int kGraphConvertCount = sizeof(kGraphConvertStrings) / sizeof(kGraphConvertStrings[0]);

// A conversion value outside the table counts as 0.
constexpr int GraphConvertString(int value) {
  return value >= 0 && value < kGraphConvertCount ? kGraphConvertStrings[value] : kGraphConvertStrings[0];
}

struct SimulateFileRow {
  int nodeType;
  const char* file;  // in the program folder
};

// Ended by the row (-1, "").
inline constexpr SimulateFileRow kSimulateDataFiles[] = {
    {104, "VGN.csv"},        {103, "FREQUENCY.csv"}, {113, "CUTTING.csv"},      {106, "BACKFORTH.csv"},
    {114, "HIGHCUTTING.csv"}, {101, "CIRCLE.csv"},   {115, "QUICKCUTTING.csv"}, {117, "TAP.csv"},
    {107, "ALLTRAVEL.csv"},  {109, "SPSPEED.csv"},   {116, "TORQUE.csv"},       {108, "SPPOS.csv"},
    {102, "LMC.csv"},        {110, "SPCAXIS.csv"},   {111, "SPSYN.csv"},        {112, "PLCSPEED.csv"},
    {118, "OPTIONPRG.csv"},  {-1, ""},
};

}  // namespace coreif
