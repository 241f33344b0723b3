// SET_NC_PARAMS and GET_NC_PARAMS. The items are split into the control
// block (as offsets into the input) and handled from the last to the first,
// so that the last item of a PI number wins and the output, each pair put
// in front, lists the items in input order.

#include "nc_params.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "atsCommon/ats_codes.h"
#include "atsCommon/atsc_param.h"
#include "atsif/atsif.h"
#include "ctl_state.h"
#include "word_inputs.h"

namespace tunectl {
namespace {

static_assert(kCtlItemCount == kAtscParamTableEntries);

constexpr std::int32_t kServoFirst = 2201, kServoLast = 2456, kSpindleFirst = 13001, kSpindleLast = 13256;
constexpr std::int32_t kHexType = 5;  // the parameter's value is written in hexadecimal
constexpr std::size_t kSetInputLongest = 264;
constexpr std::size_t kValueLongest = 31;  // what the NC's item record holds
// Detail codes of an item's sub-error.
constexpr std::int32_t kItemBad = 1, kItemSystem = 5, kItemAxis = 6;
constexpr std::int32_t kWriteFailed = 2, kReadFailed = 3;

bool IsServo(std::int32_t number) { return number >= kServoFirst && number <= kServoLast; }
bool IsSpindle(std::int32_t number) { return number >= kSpindleFirst && number <= kSpindleLast; }

// The detail code of a refused TUNEIF32 call: 1 a missing argument, 15 a
// connection failure, else the word's own code.
std::int32_t CallCode(std::int32_t rc, std::int32_t other) {
  if (rc == 1) return 1;
  if (rc == 8) return 15;
  return other;
}

struct Item {
  std::int32_t key = 0;     // n of PIn
  std::int32_t number = 0;  // the NC parameter number
  std::int32_t system = 0;
  std::int32_t axis = 0;
  std::string value;        // SET: servo and spindle values as decimal text
};

enum class Parsed { kSkip, kFailed, kOk };

// Splits the input into the control block's items; 0, or 4 with the
// sub-error of the refused pair.
std::int32_t SplitItems(CtlSharedState* state, const char* input, char* error) {
  std::memset(state->item_seen, 0, sizeof(state->item_seen));
  std::memset(state->items, 0, sizeof(state->items));
  state->item_count = 0;
  _stAtsInputParam table[kAtscParamTableEntries] = {};
  std::int32_t count = 0, accepted = 0;
  if (atscSetInputParam(input, table, &count, &accepted) == 0) {
    AddSubError(error, accepted + 1, kItemBad);
    return ATS_ERR_PARAM;
  }
  for (std::int32_t i = 0; i < count; ++i)
    state->items[i] = {static_cast<std::int32_t>(table[i].pszStart - input), table[i].nLength};
  state->item_count = count;
  return ATS_OK;
}

// The number of an address segment that starts at `at` of the address: the
// digits up to the next "/" (or the address's end, where a "," follows); a
// segment that runs to the end of the item is read by its leading digits.
// -1 when it is not a number within 1..last.
std::int32_t SegmentNumber(std::string_view address, std::size_t at, bool item_ends, std::int32_t last) {
  std::size_t end = address.find('/', at);
  if (end == std::string_view::npos) end = address.size();
  const std::string_view segment = address.substr(at, end - at);
  std::int64_t v = 0;
  if (end == address.size() && item_ends) {
    v = LeadingDecimal(segment.data(), segment.size());
  } else if (!ParseDecimal(segment.data(), segment.size(), &v)) {
    return -1;
  }
  return v >= 1 && v <= last ? static_cast<std::int32_t>(v) : -1;
}

// The part system of an item, -1 when it has none: "/S" with a part system
// of the NC ("/S" ending the item with 1..16), else that of the PLC axes
// ("/P") or of the spindles. "/S" and "/P" together have none.
std::int32_t PartSystem(ATS_HANDLE device, std::string_view address, bool item_ends) {
  const std::size_t s = address.find("/S");
  const std::size_t p = address.find("/P");
  if (s != std::string_view::npos && p != std::string_view::npos) return -1;
  std::int32_t v = 0;
  if (s != std::string_view::npos) {
    if (item_ends && address.find('/', s + 2) == std::string_view::npos) return SegmentNumber(address, s + 2, true, 16);
    if (atsifGetNcInfo(device, 0, 2, &v, kAtsifOutLong) != 0) return -1;
    return SegmentNumber(address, s + 2, item_ends, v);
  }
  const std::int32_t rc = p != std::string_view::npos ? atsifGetPLCInfo(device, 0, 1, &v, kAtsifOutLong)
                                                      : atsifGetSPInfo(device, 0, 7, &v, kAtsifOutLong);
  return rc == 0 ? v : -1;
}

// The value of a SET item, checked; false when the item fails with 1.
bool ItemValue(ATS_HANDLE device, std::string_view body, Item* item) {
  const std::size_t comma = body.find(',');
  if (comma == std::string_view::npos) return false;
  const std::string_view value = body.substr(comma + 1);
  if (value.empty() || value.size() > kValueLongest) return false;
  if (!IsServo(item->number) && !IsSpindle(item->number)) {
    item->value = std::string(value);
    return true;
  }
  std::int64_t v = 0;
  if (atsifGetDataTypeFromAtsPara(device, item->number) == kHexType) {
    if (!ParseHex(value.data(), value.size(), &v) || v > 0xFFFF) return false;
  } else if (!ParseSignedDecimal(value.data(), value.size(), &v) || v < -32768 || v > 32767) {
    return false;
  }
  item->value = std::to_string(v);
  return true;
}

// One item of the control block: skipped (no text, a PI number handled
// already, parameter 0), failed (with its detail code) or ready.
Parsed ParseItem(ATS_HANDLE device, CtlSharedState* state, const char* input, const CtlParsedItem& at, bool set,
                 Item* item, std::int32_t* code) {
  char pair[kAtscValueSlotSize + 8] = {};
  std::memcpy(pair, input + at.offset, std::min<std::size_t>(at.length, sizeof(pair) - 1));
  char clean[kAtscValueSlotSize] = {};
  atscDeleteSpaceTab(pair, clean);
  if (clean[0] == '\0') return Parsed::kSkip;
  const char* equals = std::strchr(clean, '=');
  std::int64_t key = 0;
  if (equals == nullptr || equals - clean < 3 ||
      !ParseDecimal(clean + 2, static_cast<std::size_t>(equals - clean - 2), &key))
    return Parsed::kSkip;
  item->key = static_cast<std::int32_t>(key);
  *code = kItemBad;
  // Only PI1..PI50 have a place among the handled flags.
  if (key > kCtlItemCount) return Parsed::kFailed;
  if (state->item_seen[key - 1] != 0) return Parsed::kSkip;
  state->item_seen[key - 1] = 1;

  char body_text[kAtscValueSlotSize] = {};
  atscDelDoubleQuotation(equals + 1, body_text);
  const std::string_view body(body_text);
  const std::size_t number_end = std::min(body.find_first_of("/,"), body.size());
  std::int64_t number = 0;
  if (!ParseDecimal(body.data(), number_end, &number)) return Parsed::kFailed;
  if (number == 0) return Parsed::kSkip;
  item->number = static_cast<std::int32_t>(number);

  const std::size_t comma = body.find(',');
  const bool item_ends = comma == std::string_view::npos;
  const std::string_view address = body.substr(number_end, (item_ends ? body.size() : comma) - number_end);
  item->system = PartSystem(device, address, item_ends);
  const std::size_t a = address.find("/A");
  item->axis = a == std::string_view::npos ? 1 : SegmentNumber(address, a + 2, item_ends, 16);
  if (item->system == -1) {
    *code = kItemSystem;
    return Parsed::kFailed;
  }
  if (item->axis == -1) {
    *code = kItemAxis;
    return Parsed::kFailed;
  }
  if (set && !ItemValue(device, body, item)) return Parsed::kFailed;
  return Parsed::kOk;
}

// A spindle whose parameters are left out: it sits in the item's part
// system and its item 9 is 1. A refused read of the spindles' part system
// is a sub-error and the work goes on.
bool SpindleLeftOut(ATS_HANDLE device, const Item& item, std::int32_t failed_code, char* error, bool* failed) {
  std::int32_t system = 0;
  if (const std::int32_t rc = atsifGetSPInfo(device, 0, 7, &system, kAtsifOutLong); rc != 0) {
    AddSubError(error, item.key, CallCode(rc, failed_code));
    *failed = true;
    return false;
  }
  if (system != item.system) return false;
  std::int16_t left_out = 0;
  return atsifGetSPInfo(device, item.axis, 9, &left_out, kAtsifOutShort) == 0 && left_out == 1;
}

std::int32_t WriteItem(ATS_HANDLE device, const Item& item) {
  if (IsServo(item.number)) {
    char name[16] = {};
    if (const std::int32_t rc = atsifGetParamNoToName(device, 0, item.number - 2200, name); rc != 0) return rc;
    return atsifSetSVParam(device, item.system, item.axis, name, std::stoi(item.value));
  }
  if (IsSpindle(item.number)) return atsifSetSPParam(device, item.axis, item.number - 13000, std::stoi(item.value));
  return atsifSetNcParam(device, item.system, item.axis, atsifCnvNcParaToAtsPara(device, item.number),
                         item.value.c_str(), kAtsifOutText);
}

// Reads the item's value text (32 bytes).
std::int32_t ReadItem(ATS_HANDLE device, const Item& item, char* text) {
  std::int32_t value = 0;
  std::int32_t rc = 0;
  if (IsServo(item.number)) {
    char name[16] = {};
    rc = atsifGetParamNoToName(device, 0, item.number - 2200, name);
    if (rc == 0) rc = atsifGetSVParam(device, item.system, item.axis, name, &value);
  } else if (IsSpindle(item.number)) {
    rc = atsifGetSPParam(device, item.axis, item.number - 13000, &value);
  } else {
    return atsifGetNcParam(device, item.system, item.axis, atsifCnvNcParaToAtsPara(device, item.number), text,
                           kAtsifOutText);
  }
  if (rc != 0) return rc;
  if (atsifGetDataTypeFromAtsPara(device, item.number) == kHexType)
    std::snprintf(text, 32, "%04X", static_cast<std::uint32_t>(value));
  else
    std::snprintf(text, 32, "%d", value);
  return 0;
}

// Splits the input and hands each ready item, from the last to the first,
// to `handle` (item, sub-error list, failed flag); a failed item is a
// sub-error. 1 when any item failed, 4 when `handle` ends the word.
template <typename Handle>
std::int32_t ForEachItem(ATS_HANDLE device, const char* input, bool set, char* error, Handle handle) {
  CtlSharedState* state = State();
  if (state == nullptr) return LoadResult();
  if (const std::int32_t rc = SplitItems(state, input, error); rc != ATS_OK) return rc;
  bool failed = false;
  for (std::int32_t i = state->item_count - 1; i >= 0; --i) {
    Item item;
    std::int32_t code = 0;
    const Parsed parsed = ParseItem(device, state, input, state->items[i], set, &item, &code);
    if (parsed == Parsed::kSkip) continue;
    if (parsed == Parsed::kFailed) {
      AddSubError(error, item.key, code);
      failed = true;
    } else if (!handle(item, &failed)) {
      return ATS_ERR_PARAM;
    }
  }
  return failed ? ATS_ERR_FAILED : ATS_OK;
}

}  // namespace

std::int32_t SetNcParams(ATS_HANDLE device, const char* input, char* error) {
  if (device == 0) return ATS_ERR_HANDLE;
  if (input == nullptr || error == nullptr || std::strlen(input) > kSetInputLongest) return ATS_ERR_PARAM;
  return ForEachItem(device, input, true, error, [device, error](const Item& item, bool* failed) {
    if (IsSpindle(item.number) && SpindleLeftOut(device, item, kWriteFailed, error, failed)) return true;
    if (const std::int32_t rc = WriteItem(device, item); rc != 0) {
      AddSubError(error, item.key, CallCode(rc, kWriteFailed));
      *failed = true;
    }
    return true;
  });
}

std::int32_t GetNcParams(ATS_HANDLE device, const char* input, char* output, char* error) {
  if (device == 0) return ATS_ERR_HANDLE;
  if (input == nullptr || output == nullptr || error == nullptr) return ATS_ERR_PARAM;
  WordOutput out(output);
  return ForEachItem(device, input, false, error, [device, error, &out](const Item& item, bool* failed) {
    char value[32] = {};
    if (!(IsSpindle(item.number) && SpindleLeftOut(device, item, kReadFailed, error, failed))) {
      if (const std::int32_t rc = ReadItem(device, item, value); rc != 0) {
        AddSubError(error, item.key, CallCode(rc, kReadFailed));
        *failed = true;
        value[0] = '\0';
      }
    }
    char pair[64];
    std::snprintf(pair, sizeof(pair), out.length() == 0 ? "PO%d=\"%s\"" : "PO%d=\"%s\"&", item.key, value);
    // The output is held below 256 characters like every word's: the pairs
    // written so far stay.
    return out.Prepend(pair);
  });
}

}  // namespace tunectl
