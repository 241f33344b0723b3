// The ZK5 and ZK5Y families' own NC state access where it differs from the
// ZK3 family's: the adjustment G-code, door and alarm signals of eight part
// systems, the one-axis tandem test of ZK5Y, the system groups, the spindle
// flag, the axis names with their suffix letter and the unit text of a
// sampling channel.

#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "atsCommon/atsc_log.h"
#include "entries.h"
#include "internal.h"
#include "nc_names.h"

namespace atsif {
namespace {

constexpr std::int32_t kNoGcodeRule = 52;       // a command type the G-code rules do not know
constexpr std::int32_t kGroupsDisagree = 45;    // part systems name different system groups
constexpr std::int32_t kGroupByCount = 16;      // the type whose first group is its last systems
constexpr std::int32_t kZk5yTandemWord = 110301;

// What decides the system groups: the first group by a count of last part
// systems (type 16) or by each system's own byte, the second group by a
// count of last part systems.
struct GroupRule {
  bool first_by_count = false;
  std::uint8_t first_count = 0, second_count = 0;
};

std::int32_t ReadGroupRule(ATS_HANDLE h, GroupRule* rule) {
  std::int32_t type = -1;
  if (const std::int32_t rc = GetNcSysVerType(h, &type); rc != 0) return rc;
  rule->first_by_count = type == kGroupByCount;
  if (rule->first_by_count) {
    if (const std::int32_t rc = CallNcOpGetData(h, 273, 0, 1, 0, 0, &rule->first_count); rc != 0) return rc;
  }
  return CallNcOpGetData(h, 274, 0, 1, 0, 0, &rule->second_count);
}

// The group of part system s of `parts`: 0 none, 1 the first, 2 the second.
// A system in both groups answers 45, as two systems that disagree.
std::int32_t GroupOf(ATS_HANDLE h, const GroupRule& rule, std::int32_t parts, std::int32_t s,
                     std::int32_t* group) {
  bool first = false;
  if (rule.first_by_count) {
    first = parts - rule.first_count < s;
  } else {
    std::uint8_t own = 0;
    if (const std::int32_t rc = CallNcOpGetData(h, 272, 0, 1, s, 0, &own); rc != 0) return rc;
    first = own != 0;
  }
  const bool second = parts - rule.second_count < s;
  if (first && second) return kGroupsDisagree;
  *group = first ? 1 : second ? 2 : 0;
  return kAtsifOk;
}

// The groups of all part systems (groups[s - 1]); 45 when two systems name
// different groups.
std::int32_t ReadGroups(ATS_HANDLE h, std::vector<std::int32_t>* groups) {
  GroupRule rule;
  if (const std::int32_t rc = ReadGroupRule(h, &rule); rc != 0) return rc;
  const std::int32_t parts = Head().nSystemCount - 2;
  std::int32_t named = 0;
  for (std::int32_t s = 1; s <= parts; ++s) {
    std::int32_t group = 0;
    if (const std::int32_t rc = GroupOf(h, rule, parts, s, &group); rc != 0) return rc;
    if (group != 0 && named != 0 && group != named) return kGroupsDisagree;
    if (group != 0) named = group;
    groups->push_back(group);
  }
  return kAtsifOk;
}

}  // namespace

std::int32_t atszk5GetAdjustGCode(ATS_HANDLE h, std::int32_t flag, char* code) {
  if (code == nullptr) return kAtsifNull;
  std::int32_t extended = 0;
  if (const std::int32_t rc = CallNcOpGetData(h, 137, 2, 1, 0, 0, &extended); rc != 0) return rc;
  if ((extended & 1) == 0) {
    PutGcode(code, flag == 0 ? "G61.1" : "G64");
    return kAtsifOk;
  }
  std::int8_t type = 0;
  if (const std::int32_t rc = CallNcOpGetData(h, 87, 0, 1, 0, 0, &type); rc != 0) return rc;
  atscLog(__FILE__, __LINE__, "atszk5GetAdjustGCode CMDTYPE:%d\n", type);
  if (type < 3) {
    PutGcode(code, flag == 0 ? "G08P1" : "G08P0");
    return kAtsifOk;
  }
  if (type <= 8 || type == 11) {
    PutGcode(code, "");
    return kAtsifOk;
  }
  return kNoGcodeRule;
}

std::int32_t atszk5GetDoorOpenState(ATS_HANDLE h, std::int32_t* open) {
  return ReadDoorSignals(h, Zk5SignalOffset, 8, open);
}

std::int32_t atszk5GetNcAlarmState(ATS_HANDLE h, std::int32_t index, std::int16_t* state) {
  return ReadAlarmSignals(h, Zk5SignalOffset, index, state);
}

std::int32_t atszk5yGetTandemInfo(ATS_HANDLE h, std::int32_t system, std::int32_t first, std::int32_t* tandem) {
  if (tandem == nullptr) return kAtsifNull;
  *tandem = 0;
  std::int32_t bits = 0;
  if (const std::int32_t rc = CallNcOpGetData(h, 100, kZk5yTandemWord, 1, 0, 0, &bits); rc != 0) return rc;
  // One word for the whole NC, a bit per serial axis.
  *tandem = AxisBit(bits, SerialAxis(system, first)) ? 1 : 0;
  return kAtsifOk;
}

std::int32_t atszk5IsSystemInGroup(ATS_HANDLE h, std::int32_t system, std::int32_t* flag) {
  if (h == 0 || flag == nullptr) return kAtsifNull;
  std::vector<std::int32_t> groups;
  if (const std::int32_t rc = ReadGroups(h, &groups); rc != 0) return rc;
  const bool part = system >= 1 && system <= static_cast<std::int32_t>(groups.size());
  *flag = part && groups[static_cast<std::size_t>(system - 1)] != 0 ? 1 : 0;
  return kAtsifOk;
}

std::int32_t atszk5CountSystemsInGroup(ATS_HANDLE h, std::int32_t* count) {
  if (h == 0 || count == nullptr) return kAtsifNull;
  std::vector<std::int32_t> groups;
  if (const std::int32_t rc = ReadGroups(h, &groups); rc != 0) return rc;
  *count = 0;
  for (std::int32_t group : groups) *count += group != 0 ? 1 : 0;
  return kAtsifOk;
}

std::int32_t atszk5GetSpFlag(ATS_HANDLE h, std::int32_t spindle) {
  if (h == 0) return 0;
  std::uint8_t value = 0;
  if (CallNcOpGetData(h, 275, 0, 1, 0, spindle, &value) != 0) return 0;
  return value == 1 ? 1 : 0;
}

std::int32_t atszk5GetSvInfoItem(ATS_HANDLE h, std::int32_t kind, std::int32_t system, std::int32_t axis,
                                 char* out) {
  if (h == 0 || out == nullptr) return 0;
  const std::int32_t item = kind == 107 ? 51 : kind == 108 ? 52 : -1;
  if (item < 0) return 0;
  char text[33];
  if (ReadItemText32(h, item, 0, system, axis, text) != 0) return 0;
  CopyText32(out, text);
  if (text[0] == '\0') return 1;
  // With bit 0 of the suffix switch the name carries the axis's suffix
  // letter; a failed read leaves the name as it is.
  char flags[33];
  bool suffix_on = false;
  if (ReadItemText32(h, 281, 0, 0, 0, flags) != 0 ||
      !ParseBinaryFlag(std::string_view(flags, std::strlen(flags)), &suffix_on) || !suffix_on)
    return 1;
  char suffix[33];
  if (ReadItemText32(h, 280, 0, system, axis, suffix) != 0) return 1;
  // The name and its letter stay within the caller's 32 bytes.
  const std::size_t length = std::strlen(out);
  if (suffix[0] != '\0' && length < 31) {
    out[length] = suffix[0];
    out[length + 1] = '\0';
  }
  return 1;
}

std::int32_t atszk5GetAxisText(ATS_HANDLE h, std::int32_t index, char* text) {
  return ReadAxisTextItem(h, 149, index, text);
}

namespace {

std::int32_t TextItem(ATS_HANDLE h, bool write, std::int32_t item, std::int32_t offset, char (&text)[33]) {
  NcTextRecord record{32, text};
  return write ? CallNcOpSetData(h, item, offset, 0, 0, &record) : CallNcOpGetData(h, item, offset, 1, 0, 0, &record);
}

}  // namespace

std::int32_t atszk5OpenSmpFile(ATS_HANDLE h) {
  HandleData* data = DataOf(h);
  if (h == 0 || data == nullptr) return kAtsifNull;
  data->bSavedSmpRequest = 0;
  data->bSavedChannelSwitch = 1;
  for (char& letter : data->acSavedLetter) letter = 'S';
  // No run starts, and no channel triggers, while the file is read.
  std::int32_t request = 0;
  if (const std::int32_t rc = CallNcOpGetData(h, 23, 0, 1, 0, 0, &request); rc != 0) return rc;
  if (request != 0) {
    data->bSavedSmpRequest = static_cast<std::uint8_t>(request & 0xFF);
    std::int32_t zero = 0;
    if (const std::int32_t rc = CallNcOpSetData(h, 23, 0, 0, 0, &zero); rc != 0) return rc;
  }
  std::int16_t channel_switch = 0;
  if (const std::int32_t rc = CallNcOpGetData(h, 139, 0, 1, 0, 0, &channel_switch); rc != 0) return rc;
  if (channel_switch != 1) {
    data->bSavedChannelSwitch = static_cast<std::uint8_t>(channel_switch);
    std::int16_t one = 1;
    if (const std::int32_t rc = CallNcOpSetData(h, 139, 0, 0, 0, &one); rc != 0) return rc;
  }
  for (std::int32_t c = 0; c < kSmpChannels; ++c) {
    char text[33] = {};
    if (const std::int32_t rc = TextItem(h, false, 148, c, text); rc != 0) return rc;
    if (text[0] != 'S' && text[0] != '\0') {
      data->acSavedLetter[c] = text[0];
      text[0] = 'S';
      if (const std::int32_t rc = TextItem(h, true, 148, c, text); rc != 0) return rc;
    }
  }
  return kAtsifOk;
}

std::int32_t atszk5CloseSmpFile(ATS_HANDLE h) {
  HandleData* data = DataOf(h);
  if (h == 0 || data == nullptr) return kAtsifNull;
  if (data->bSavedSmpRequest != 0) {
    std::int32_t request = data->bSavedSmpRequest;
    if (const std::int32_t rc = CallNcOpSetData(h, 23, 0, 0, 0, &request); rc != 0) return rc;
  }
  if (data->bSavedChannelSwitch != 1) {
    std::int16_t value = data->bSavedChannelSwitch;
    if (const std::int32_t rc = CallNcOpSetData(h, 139, 0, 0, 0, &value); rc != 0) return rc;
  }
  for (std::int32_t c = 0; c < kSmpChannels; ++c) {
    if (data->acSavedLetter[c] == 'S') continue;
    char text[33] = {data->acSavedLetter[c]};
    if (const std::int32_t rc = TextItem(h, true, 148, c, text); rc != 0) return rc;
  }
  return kAtsifOk;
}

std::int32_t atszk5SmpSetupStart(ATS_HANDLE h) {
  std::int16_t on = 1;
  std::int32_t zero = 0;
  if (CallNcOpSetData(h, 139, 0, 0, 0, &on) != 0) return kAtsifFailed;
  return CallNcOpSetData(h, 140, 0, 0, 0, &zero) == 0 ? kAtsifOk : kAtsifFailed;
}

}  // namespace atsif
