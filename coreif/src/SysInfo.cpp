// The part systems, axes, spindles and PLC axes of the open NC.
#include <optional>
#include <string>
#include <vector>

#include "CoreText.h"
#include "coreif/EngineCall.h"
#include "coreif/KYR2ViewCoreIF.h"

namespace {

// Counts beyond the engine's own limits are no answer of an NC: they stop
// the reading before it would send that many words.
constexpr int kMaxSystems = 16;
// For NC axes this bounds each system on its own, for spindles and PLC axes the whole list.
constexpr int kMaxItems = 64;

// The answer of one per-item word split into keys and values; empty when
// the word failed (code) or answered nothing usable.
struct ItemAnswer {
  // A non-zero code is either the engine's own or kCoreBadAnswer. The readers below run over keys
  // and index values with the same position, so the two lists must stay parallel.
  std::uint32_t code = 0;
  std::vector<std::string> keys, values;
};

}  // namespace

namespace {

// Sends one word and splits its answer. With code 0 the caller may rely on at least one value
// being there, which is why GetNCAxisInfo reads values[0] unchecked.
ItemAnswer AskItem(ATS_HANDLE device, const char* word, const coreif::WordInput& input,
                   int (*parse)(const char*, std::vector<std::string>&, const std::string&, int,
                                std::vector<std::string>*)) {
  ItemAnswer answer;
  const coreif::WordResult r = coreif::CallDeviceWord(device, word, &input, coreif::LogForm::kDeviceInOut);
  answer.code = r.code;
  if (r.code != 0) return answer;
  parse(r.output.c_str(), answer.values, "&", 1, &answer.keys);
  if (answer.values.empty()) answer.code = kCoreBadAnswer;
  return answer;
}

// The drive, version, motor and detector texts every item answer carries.
bool SetDriveText(_stAxisBasicInfo& axis, const std::string& key, const QString& value) {
  // The result tells whether the key was taken here. On false the axis is unchanged and the caller
  // can match the key against those of its own item kind.
  if (key == "PO1") axis.szAxisName = value;
  else if (key == "PO11") axis.szDriver = value;
  else if (key == "PO12") axis.szDriverSWVer = value;
  else if (key == "PO14") axis.szMotor = value;
  else if (key == "PO15") axis.szCoder = value;
  else return false;
  return true;
}

}  // namespace

// Reads the counts first, because the three list readers take their loop limits from info. They
// append to the lists and add to NcSubSysInfo, so the result is right only for an info that starts
// out empty.
std::uint32_t CKYR2ViewCoreIF::GetSysInfo(_stNcSysInfo* info) {
  if (info == nullptr || m_hDevice == 0) return kCoreNoDevice;
  const coreif::WordResult r = coreif::CallDeviceWord(m_hDevice, "GET_NC_INFO", nullptr, coreif::LogForm::kNcInfo);
  if (r.code != 0) return r.code;
  std::vector<std::string> values;
  ParseVariable(r.output.c_str(), values, "&", 1, nullptr);
  // PO3 to PO6 are read: an answer without the sixth value is short.
  if (values.size() < 6) return kCoreBadAnswer;
  // Values are taken by position, so values[2] is PO3 and values[5] is PO6.
  const int systems = coreif::AnswerNumber(values[2]);
  const int spindles = coreif::AnswerNumber(values[3]);
  const int plcAxes = coreif::AnswerNumber(values[4]);
  // At least one system is required, while an NC without spindles or PLC axes is accepted.
  if (systems < 1 || systems > kMaxSystems || spindles > kMaxItems || plcAxes > kMaxItems) return kCoreBadAnswer;
  info->NCSysNum = systems;
  info->MainAxisNum = spindles;
  info->PLCAxisNum = plcAxes;
  info->NCSysType = coreif::AnswerNumber(values[5]);
  // One empty list per system has to exist before GetNCAxisInfo runs: it appends to SysAxisLists[s
  // - 1] and stops at the size of this list.
  info->SysAxisLists = QList<AxisBasicInfoList>(systems);
  // The first failing reader ends the call with its code; what was read up to then stays in info,
  // and SetNCType is not reached.
  if (const std::uint32_t code = GetNCAxisInfo(info); code != 0) return code;
  if (const std::uint32_t code = GetSPAxisInfo(info); code != 0) return code;
  if (const std::uint32_t code = GetPLCAxisInfo(info); code != 0) return code;
  SetNCType(info->NCType);
  return 0;
}

// Asks each system for its axis count, then each axis for its record. NCAxisNum and SysAxisLists
// are filled side by side, both indexed by system number minus one.
std::uint32_t CKYR2ViewCoreIF::GetNCAxisInfo(_stNcSysInfo* info) {
  if (info == nullptr || m_hDevice == 0) return kCoreNoDevice;
  for (int s = 1; s <= info->NCSysNum && s <= info->SysAxisLists.size(); ++s) {
    coreif::WordInput system;
    system.Number(s);
    const ItemAnswer layout = AskItem(m_hDevice, "GET_SYSTEM_INFO", system, ParseVariable);
    if (layout.code != 0) return layout.code;
    const int axes = coreif::AnswerNumber(layout.values[0]);
    if (axes < 0 || axes > kMaxItems) return kCoreBadAnswer;
    // System s is marked by bit s - 1: if systems 1 and 3 report a value of 1 or more here, the
    // sum is 1 + 4 = 5.
    if (layout.values.size() > 1 && coreif::AnswerNumber(layout.values[1]) >= 1) info->NcSubSysInfo += 1 << (s - 1);
    // A system without axes still needs its entry, or the counts of the later systems would move
    // one place forward.
    if (axes == 0) info->NCAxisNum.append(0);
    for (int a = 1; a <= axes; ++a) {
      coreif::WordInput item;
      item.Number(s).Number(a);
      const ItemAnswer answer = AskItem(m_hDevice, "GET_AXIS_INFO", item, ParseVariable);
      if (answer.code != 0) return answer.code;
      // The first axis of a system appends a 1 and the following ones raise it. For system 2 with
      // three axes the list grows from one entry to two, and the new entry goes 1, 2, 3.
      if (info->NCAxisNum.size() >= s) ++info->NCAxisNum[s - 1];
      else info->NCAxisNum.append(1);
      _stAxisBasicInfo axis;
      // PO10 is held back until all keys are read, since whether it is wanted depends on the final
      // SyncType.
      std::optional<QString> partner;
      for (std::size_t i = 0; i < answer.keys.size(); ++i) {
        const std::string& key = answer.keys[i];
        const QString value = coreif::Wide(answer.values[i]);
        if (SetDriveText(axis, key, value)) continue;
        if (key == "PO2") axis.ExpressAxis = value;
        else if (key == "PO3") axis.IncreaseAxis = value;
        else if (key == "PO4") axis.iAxisType = coreif::AnswerNumber(answer.values[i]);
        else if (key == "PO5") axis.SyncType = coreif::AnswerNumber(answer.values[i]);
        else if (key == "PO6") axis.SyncName = value;
        else if (key == "PO8") axis.iAxisExtInfo = coreif::AnswerNumber(answer.values[i]);
        else if (key == "PO9" && coreif::AnswerNumber(answer.values[i]) == 1) axis.SyncType = 3;
        else if (key == "PO10") partner = value;
      }
      // With SyncType 3 the name from PO10 replaces the one from PO6; if PO10 did not come, the
      // PO6 name stays.
      if (axis.SyncType == 3 && partner) axis.SyncName = *partner;
      // The main type tells the record kinds apart: 12 here, 10 for spindles and 13 for PLC axes.
      axis.iAxisMainType = 12;
      info->SysAxisLists[s - 1].append(axis);
    }
  }
  return 0;
}

std::uint32_t CKYR2ViewCoreIF::GetSPAxisInfo(_stNcSysInfo* info) {
  if (info == nullptr || m_hDevice == 0) return kCoreNoDevice;
  for (int k = 1; k <= info->MainAxisNum; ++k) {
    coreif::WordInput item;
    item.Number(k);
    const ItemAnswer answer = AskItem(m_hDevice, "GET_SP_INFO", item, ParseVariable);
    if (answer.code != 0) return answer.code;
    _stAxisBasicInfo spindle;
    // Only the drive texts are used for a spindle, so the result is ignored and other keys are
    // passed over.
    for (std::size_t i = 0; i < answer.keys.size(); ++i)
      SetDriveText(spindle, answer.keys[i], coreif::Wide(answer.values[i]));
    spindle.iAxisType = -1;
    spindle.iAxisMainType = 10;
    info->MainAxisList.append(spindle);
  }
  return 0;
}

// Key numbers depend on the word asked: here PO2 is the axis type, while in a GET_AXIS_INFO answer
// PO2 is ExpressAxis and the type is PO4.
std::uint32_t CKYR2ViewCoreIF::GetPLCAxisInfo(_stNcSysInfo* info) {
  if (info == nullptr || m_hDevice == 0) return kCoreNoDevice;
  for (int k = 1; k <= info->PLCAxisNum; ++k) {
    coreif::WordInput item;
    item.Number(k);
    const ItemAnswer answer = AskItem(m_hDevice, "GET_PLCAX_INFO", item, ParseVariable);
    if (answer.code != 0) return answer.code;
    _stAxisBasicInfo axis;
    for (std::size_t i = 0; i < answer.keys.size(); ++i) {
      if (SetDriveText(axis, answer.keys[i], coreif::Wide(answer.values[i]))) continue;
      if (answer.keys[i] == "PO2") axis.iAxisType = coreif::AnswerNumber(answer.values[i]);
    }
    axis.iAxisMainType = 13;
    info->PLCAxisList.append(axis);
  }
  return 0;
}
