#pragma once
// The velocity-loop parameters of the gain adjustment and the labels of
// its result text, as constant tables.

#include <cstdint>
#include <string>
#include <vector>

#include "AdjustRecords.h"

namespace coreif {

// A parameter map: the parameters of one request, each with its id (a bit
// of the table below, or an id of the lost-motion map) and its number
// text, in the order the request lists them (PI1, PI2 ...). The engine
// matches answer values to request keys by position.
struct ParamEntry {
  int id;
  std::string number;
};
using ParamMap = std::vector<ParamEntry>;

// One velocity-loop parameter: its bit in parameter maps, its number, the
// place of its NC value text in the axis record's NCCurrentValues (and of
// its second value text, -1 for none) and its adjusted-value field.
struct VgnParam {
  int bit;
  int number;
  int current;
  int second;
  QString _stVGNFRSCommonParam::*adjusted;
};

inline constexpr VgnParam kVgnParams[] = {
    {1, 2237, 0, -1, &_stVGNFRSCommonParam::SV037Adjusted},
    {2, 2243, 1, -1, &_stVGNFRSCommonParam::SV043Adjusted},
    {4, 2244, 2, -1, &_stVGNFRSCommonParam::SV044Adjusted},
    {8, 2205, 3, 20, &_stVGNFRSCommonParam::SV005Adjusted},
    {16, 2233, 5, 21, &_stVGNFRSCommonParam::SV033Adjusted},
    {32, 2238, 6, 22, &_stVGNFRSCommonParam::SV038Adjusted},
    {64, 2246, 7, 23, &_stVGNFRSCommonParam::SV046Adjusted},
    {128, 2283, 8, 24, &_stVGNFRSCommonParam::SV083Adjusted},
    {256, 2287, 9, 25, &_stVGNFRSCommonParam::SV087Adjusted},
    {512, 2288, 10, 26, &_stVGNFRSCommonParam::SV088Adjusted},
};

// The request orders of the parameter kinds, by parameter number.
inline constexpr int kVgnOrderAll[] = {2205, 2288, 2243, 2233, 2246, 2244, 2287, 2237, 2238, 2283};
inline constexpr int kVgnOrderBase[] = {2205, 2243, 2244, 2237};
inline constexpr int kVgnOrderGain[] = {2205};
inline constexpr int kVgnOrderAdjusted[] = {2205, 2288, 2233, 2246, 2287, 2238, 2283};
inline constexpr int kVgnOrderOther[] = {2243, 2244, 2237};

// How a result value is cleaned before it is stored.
enum class LabelValue { kUnchanged, kNoBlanks, kNoBlanksDb, kNoBlanksDeg, kNoBlanksHz };

// One label of the result text's adjusted-data line: an item that begins
// with the label carries the value of the field.
struct ResultLabel {
  const char* label;
  std::uint32_t bit;
  QString _stVGNFRSCommonParam::*field;
  LabelValue treatment;
};

// Tested in this order.
inline constexpr ResultLabel kResultLabels[] = {
    {"VGN1", 8, &_stVGNFRSCommonParam::SV005Adjusted, LabelValue::kNoBlanks},
    {"SSF2", 16, &_stVGNFRSCommonParam::SV033Adjusted, LabelValue::kUnchanged},
    {"FHz1", 32, &_stVGNFRSCommonParam::SV038Adjusted, LabelValue::kUnchanged},
    {"FHz2", 64, &_stVGNFRSCommonParam::SV046Adjusted, LabelValue::kUnchanged},
    {"SSF6", 128, &_stVGNFRSCommonParam::SV083Adjusted, LabelValue::kUnchanged},
    {"FHz4", 256, &_stVGNFRSCommonParam::SV087Adjusted, LabelValue::kUnchanged},
    {"FHz5", 512, &_stVGNFRSCommonParam::SV088Adjusted, LabelValue::kUnchanged},
    {"VIA", 0x100000, &_stVGNFRSCommonParam::SV008Adjusted, LabelValue::kUnchanged},
    {"Gain Margin", 1024, &_stVGNFRSCommonParam::GainMargin, LabelValue::kNoBlanksDb},
    {"Phase Margin", 2048, &_stVGNFRSCommonParam::PhaseMargin, LabelValue::kNoBlanksDeg},
    {"Cross Freq.", 4096, &_stVGNFRSCommonParam::CrossFreq, LabelValue::kNoBlanksHz},
    {"Vib. Peaks", 8192, &_stVGNFRSCommonParam::ResponsePoint, LabelValue::kUnchanged},
};

// The 26 adjusted-value fields in record order, with their names.
struct AdjustedField {
  const char* name;
  QString _stVGNFRSCommonParam::*field;
};
inline constexpr AdjustedField kAdjustedFields[] = {
    {"SV037Adjusted", &_stVGNFRSCommonParam::SV037Adjusted},
    {"SV043Adjusted", &_stVGNFRSCommonParam::SV043Adjusted},
    {"SV044Adjusted", &_stVGNFRSCommonParam::SV044Adjusted},
    {"SV005Adjusted", &_stVGNFRSCommonParam::SV005Adjusted},
    {"SV017Adjusted", &_stVGNFRSCommonParam::SV017Adjusted},
    {"SV007Adjusted", &_stVGNFRSCommonParam::SV007Adjusted},
    {"SV008Adjusted", &_stVGNFRSCommonParam::SV008Adjusted},
    {"SV033Adjusted", &_stVGNFRSCommonParam::SV033Adjusted},
    {"SV017Adjbit3", &_stVGNFRSCommonParam::SV017Adjbit3},
    {"SV033Adjbit13", &_stVGNFRSCommonParam::SV033Adjbit13},
    {"SV033Adjbit4", &_stVGNFRSCommonParam::SV033Adjbit4},
    {"SV033Adjbit57", &_stVGNFRSCommonParam::SV033Adjbit57},
    {"SV038Adjusted", &_stVGNFRSCommonParam::SV038Adjusted},
    {"SV046Adjusted", &_stVGNFRSCommonParam::SV046Adjusted},
    {"SV083Adjusted", &_stVGNFRSCommonParam::SV083Adjusted},
    {"SV115Adjusted", &_stVGNFRSCommonParam::SV115Adjusted},
    {"SV119Adjusted", &_stVGNFRSCommonParam::SV119Adjusted},
    {"SV120Adjusted", &_stVGNFRSCommonParam::SV120Adjusted},
    {"SV083Adjbit13", &_stVGNFRSCommonParam::SV083Adjbit13},
    {"SV083Adjbit57", &_stVGNFRSCommonParam::SV083Adjbit57},
    {"SV087Adjusted", &_stVGNFRSCommonParam::SV087Adjusted},
    {"SV088Adjusted", &_stVGNFRSCommonParam::SV088Adjusted},
    {"GainMargin", &_stVGNFRSCommonParam::GainMargin},
    {"PhaseMargin", &_stVGNFRSCommonParam::PhaseMargin},
    {"CrossFreq", &_stVGNFRSCommonParam::CrossFreq},
    {"ResponsePoint", &_stVGNFRSCommonParam::ResponsePoint},
};

}  // namespace coreif
