#pragma once
// The conversion of one or two ROZ files for a device: their
// graph-information files "ats_%08x_%d.ini" and their converted data text in
// the private temporary folder, and the device's ROZ entries that remember
// them with their file times.

#include <cstdint>
#include <string>

#include "atsCommon/ats_types.h"

namespace tunectl {

// The file time of a file as two 32-bit keys (100-ns ticks since 1601, low
// and high); false when the file cannot be looked at.
bool RozFileTime(const std::string& path, std::uint32_t* key1, std::uint32_t* key2);

// The full path of a file of the temporary folder; empty when it is refused.
std::string RozTempPath(const std::string& name);
std::string RozGraphInfoPath(ATS_HANDLE device, int wave_type);

// Converts the given files (null for a file not given) for the device and
// registers them. The wave types read are left in types (-1 when unknown),
// also on failure. 0, or the engine result code (65, 66, 1).
std::int32_t ConvertRozFiles(ATS_HANDLE device, const std::string* first, const std::string* second,
                             int types[2]);

// Copies a file over target, replacing it only once the copy is complete.
bool CopyRozFile(const std::string& source, const std::string& target);

}  // namespace tunectl
