#pragma once
// Colours of the curve control are Windows colour values, 0x00BBGGRR:
// 0xFF0000 is blue. The conversion lives with the data model's colours.

#include "CurveColors.h"
