// GET_ATS_GRAPH_INFO and LOAD_ATS_FILE.

#include "roz_words.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "DevMgr/devhub32.h"
#include "atsCommon/ats_codes.h"
#include "atsCommon/atsc_param.h"
#include "ctl_state.h"
#include "roz_convert.h"
#include "roz_import.h"
#include "word_inputs.h"

namespace tunectl {
namespace {

// Both words split and unquote two paths, ask the device whether it holds each file unchanged, and
// convert only when what is held does not answer the call. A wave type of 0 or more ties the steps
// together: it selects the graph-information file, the load flag and the data to delete. After a
// failed conversion the wave types it reported are deleted before the error is returned.
constexpr std::int32_t kCodeRozInput = 65;

// PI1 and PI2 of the input, without their quotes. 0; 4 when the input does
// not split or a path is longer than the words take (then *too_long says
// which key), 65 for no input.
std::int32_t RozInputs(const char* input, std::string* first, std::string* second, int* too_long) {
  *too_long = 1;
  if (input == nullptr) return kCodeRozInput;
  InputSlots<2> in;
  if (SplitInput(input, &in) != ATS_OK) return ATS_ERR_PARAM;
  char value[kAtscValueSlotSize] = {};
  atscDelDoubleQuotation(in[1], value);
  *first = value;
  // The buffer is shared by both keys, so the first path is cleared before the second is read.
  value[0] = '\0';
  atscDelDoubleQuotation(in[2], value);
  *second = value;
  // A path of 250 characters passes and one of 251 is refused. The key goes back to 1 afterwards,
  // so a caller that then finds the path empty reports key 1.
  if (first->size() > kRozPathLongest) return ATS_ERR_PARAM;
  *too_long = 2;
  if (second->size() > kRozPathLongest) return ATS_ERR_PARAM;
  *too_long = 1;
  return ATS_OK;
}

// The wave type under which the device holds this file unchanged, or -1.
int HeldWaveType(ATS_HANDLE device, const std::string& path) {
  std::uint32_t key1 = 0, key2 = 0;
  if (!RozFileTime(path, &key1, &key2)) return -1;
  return dvGetAtsFileWaveType(device, path.c_str(), key1, key2);
}

bool PartnerEmpty(ATS_HANDLE device, int wave_type) {
  return dvGetAtsSmpFileFlgfromWaveType(device, RozPartner(wave_type)) == 0;
}

// Whether LOAD_ATS_FILE finds everything it was given converted already.
bool AlreadyLoaded(ATS_HANDLE device, bool has_first, int held_first, bool has_second, int held_second) {
  if (has_first) {
    if (held_first == 0) return !has_second;
    if (held_first < 1) return false;
    // A pair counts as loaded only when the second file is held under the partner type of the
    // first; any other combination is converted again.
    if (has_second) return held_second == RozPartner(held_first);
    return PartnerEmpty(device, held_first);
  }
  if (held_second == 0) return true;
  return held_second >= 1 && PartnerEmpty(device, held_second);
}

}  // namespace

std::int32_t GetAtsGraphInfo(ATS_HANDLE device, const char* input, char* output, char* error) {
  std::string path, copy;
  int key = 1;
  const std::int32_t in = output == nullptr ? kCodeRozInput : RozInputs(input, &path, &copy, &key);
  if (in != ATS_OK || path.empty()) {
    AddSubError(error, key, 1);
    return in != ATS_OK ? in : kCodeRozInput;
  }
  int wave_type = HeldWaveType(device, path);
  if (wave_type < 0) {
    int types[2];
    if (const std::int32_t rc = ConvertRozFiles(device, &path, nullptr, types); rc != 0) {
      if (types[0] >= 0) dvDeleteAtsWaveIniFile(device, types[0]);
      AddSubError(error, 1, 1);
      return rc;
    }
    wave_type = types[0];
  }
  // A failed copy is reported against key 2, and the wave type stays in the device because the
  // conversion itself succeeded.
  if (!copy.empty() && !CopyRozFile(RozGraphInfoPath(device, wave_type), copy)) {
    AddSubError(error, 2, 1);
    return kCodeRozInput;
  }
  std::snprintf(output, kWordOutputSize, "PO1=%d", wave_type);
  return ATS_OK;
}

std::int32_t LoadAtsFile(ATS_HANDLE device, const char* input, char* error) {
  std::string first, second;
  int key = 1;
  const std::int32_t in = RozInputs(input, &first, &second, &key);
  if (in != ATS_OK || (first.empty() && second.empty())) {
    AddSubError(error, key, 1);
    return in != ATS_OK ? in : kCodeRozInput;
  }
  const bool has_first = !first.empty(), has_second = !second.empty();
  const int held_first = has_first ? HeldWaveType(device, first) : -1;
  const int held_second = has_second ? HeldWaveType(device, second) : -1;
  // Held files are flagged before the check below, so a flag is set even when a conversion still
  // follows.
  if (held_first >= 0) dvSetAtsLoadFlg(device, held_first, 1);
  if (held_second >= 0) dvSetAtsLoadFlg(device, held_second, 1);
  if (AlreadyLoaded(device, has_first, held_first, has_second, held_second)) return ATS_OK;

  // The array starts without values, so the clean-up relies on ConvertRozFiles filling both
  // entries on failure too, with a negative number for no wave type.
  int types[2];
  const std::int32_t rc =
      ConvertRozFiles(device, has_first ? &first : nullptr, has_second ? &second : nullptr, types);
  if (rc != 0) {
    for (const int type : types)
      if (type >= 0) dvDeleteAtsWaveIniFile(device, type);
    if (has_first) AddSubError(error, 1, 1);
    // Later entries go in front, so a failed pair adds ER2=1&ER1=1 to an empty error text.
    if (has_second) AddSubError(error, 2, 1);
    return rc;
  }
  for (const int type : types)
    if (type >= 0) dvSetAtsLoadFlg(device, type, 1);
  return ATS_OK;
}

}  // namespace tunectl
