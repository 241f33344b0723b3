#pragma once
// LM3OPT32's settings words and the words around a run: the two axes and
// the switches, the four test programs, the parameter descriptors, the
// undo of an adjustment and the size of the measurement text.

#include <cstdint>

#include "atsCommon/ats_types.h"

namespace lm3opt {

std::int32_t SetLm3Setting(ATS_HANDLE file, const char* input, char* output, char* error);
std::int32_t SetLm3Prg(ATS_HANDLE file, const char* input, char* output, char* error);
std::int32_t GetLm3ParamList(ATS_HANDLE file, const char* input, char* output, char* error);
std::int32_t UndoLm3Params(ATS_HANDLE file, const char* input, char* output, char* error);
std::int32_t GetLm3SmpSize(ATS_HANDLE file, const char* input, char* output, char* error);

}  // namespace lm3opt
