#pragma once
// The conversion of a sampled raw value into its unit by the conversion
// type of its channel (pure: the per-axis parameters come in), and the
// engine's cache of those parameters per all-serial axis
// (atsUnitCnvParam.cpp).

#include <cstdint>
#include <span>

#include "atsCommon/ats_types.h"

namespace atsif {

// The parameter kinds of the cache (0-17) by value.
struct ConversionParams {
  double value[18] = {};
};

// The factor of a unit letter: "A" 2e5 up to "H" 2e12, any other 2e6.
double UnitLetterFactor(char letter);
// A detector resolution in pulses from "RNGn" and its extension "RNGnex":
// the extension 0 counts "RNGn" in thousands, -1 in pulses, any other the
// extension's 65536s beside it.
double ResolutionInPulses(std::int32_t r, std::int32_t extension);
// The parameter kinds a conversion type reads.
std::span<const std::int32_t> ParamsOfType(std::int32_t type);
// The value of raw x in the unit of the type; a divisor of 0 leaves x as
// the type says (or gives 0 where it says so).
double Convert(std::int32_t type, double x, const ConversionParams& p);

struct ConvertedValue {
  double value;
  std::int32_t failure;  // 0, 1 an axis without an entry, 46 a parameter that failed, or the NC's code
};

struct ConvEntry;
struct SpindleConvEntry;

// A channel row's conversion with its cache entry found: what a sampling
// file's reader looks up once and uses for every value of the row. It
// holds while the row's axis and type and the system layout in the header
// are those it was made for.
struct RowConversion {
  std::int32_t serial = 0;
  std::int32_t type = 0;
  ConvEntry* axis = nullptr;           // the entry of an all-serial axis,
  SpindleConvEntry* spindle = nullptr; // or of a spindle; neither: failure 1
  bool in_nc_unit = false;             // passed on as the NC gives it
  std::span<const std::int32_t> kinds; // the parameter kinds the type reads
};

// The cache holds the all-serial axes 1-32 and the spindles of the spindle
// system, by a channel row's axis number (internal.h, ChannelRowAxis).
// Reads one parameter kind of a row's axis into the cache; a kind a
// spindle has nothing for is left unread (0).
std::int32_t SmpConvertReadPara(ATS_HANDLE h, std::int32_t serial, std::int32_t kind);
// A parameter as a 32-bit integer (output kind 2; kinds 4-17) or a double
// (3); read first when it was not; 46 when its read failed.
std::int32_t GetUnitCnvParam(ATS_HANDLE h, std::int32_t serial, std::int32_t kind, void* out, std::int32_t out_kind);
// Failed parameters are read again at their next use.
void RetryFailedConversions();
ConvertedValue ConvertValue(ATS_HANDLE h, std::int32_t serial, std::int32_t type, double x);
RowConversion PrepareConversion(std::int32_t serial, std::int32_t type);

// The parameters a prepared row's conversion takes, from its cache entry
// (a kind not read yet is read into the cache first): 0, or the failure
// every value of the row then has.
std::int32_t GatherParams(ATS_HANDLE h, const RowConversion& row, ConversionParams* p);
// A value of the row by the parameters gathered for it.
double ConvertGathered(const RowConversion& row, const ConversionParams& p, double x);
// The values of `count` raw values x of the row, each times `factor`, into
// out: ConvertGathered's value times the factor, one type's loop for all.
void ConvertColumn(const RowConversion& row, const ConversionParams& p, const double* x, std::int32_t count,
                   double factor, double* out);
// Whether ConvertValue hands the row's value on in the NC's own unit: a
// spindle's row whose conversion needs a parameter a spindle does not have.
bool ConvertsInNcUnit(std::int32_t serial, std::int32_t type);

}  // namespace atsif
