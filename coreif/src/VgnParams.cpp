// The velocity loop gain adjustment's parameters and settings: the NC
// values of the ten velocity-loop parameters of every axis, the gain's
// upper limit, and what the plug-in needs before the run of one axis.
#include <cstring>

#include "CoreText.h"
#include "VgnText.h"
#include "coreif/EngineCall.h"
#include "coreif/KYR2ViewCoreIF.h"
#include "platform/numbers.h"

using coreif::ParamMap;
using coreif::WordInput;

namespace {

// Passed to EnsureFunctionFile before each file word, so any of these methods can be the first to
// open it.
constexpr const char* kVgnFile = "VelocityLoopAdjust";
constexpr int kGainMarginReference = 8;
// SetVlaParams picks this one when PreciousDegree is not 0.
constexpr int kPairGainMarginReference = 10;  // a synchronised pair asks for the larger margin
constexpr int kPhaseMarginReference = 30;

// The NC value (current) or the adjusted value of the bit's parameter,
// the first axis's part of a pair's value.
std::string ValueOf(int bit, const _stVGNAxisInfo* axis, bool current) {
  // A null axis or an unknown bit gives an empty text. IsDecimalValue refuses that, so
  // MakeVgnInput ends with kBadValue instead of sending a parameter without a value.
  const coreif::VgnParam* row = coreif::VgnParamOfBit(bit);
  if (axis == nullptr || row == nullptr) return {};
  // The table row leads to both places: current is an index into NCCurrentValues, adjusted a
  // pointer to a member of CommonParam.
  const QString& value = current ? axis->NCCurrentValues[row->current] : axis->CommonParam.*(row->adjusted);
  return coreif::FirstOfPair(coreif::Narrow(value));
}

// The outcome of building a parameter request.
enum class Build { kOk, kBadValue, kTooLong };

// The request of the map's parameters of the axis: each the number, the
// address when the axis has one, and with valueMode 1 (NC values) or 2
// (adjusted values) the value after a comma.
Build MakeVgnInput(const _stVGNAxisInfo& axis, const ParamMap& map, int valueMode, WordInput& input) {
  // Parameter 2243 of system 1, axis 2 with the value 100 becomes "2243/S1/A2,100"; with valueMode
  // 0 it ends after "A2". The order of the map is the order of the request.
  for (const coreif::ParamEntry& entry : map) {
    std::string item = entry.number;
    // A -1 in either number leaves out the whole address, not just its half.
    if (axis.SystemNo1 != -1 && axis.AxisNo1 != -1)
      item += "/S" + std::to_string(axis.SystemNo1) + "/A" + std::to_string(axis.AxisNo1);
    if (valueMode != 0) {
      const std::string value = ValueOf(entry.id, &axis, valueMode == 1);
      // One bad value gives up the whole request, so a caller never sends part of a parameter set.
      if (!coreif::IsDecimalValue(value)) return Build::kBadValue;
      item += "," + value;
    }
    input.Text(item);
  }
  if (input.refused()) return Build::kBadValue;
  // The text must stay below kWordTextSize, which leaves room for a terminating zero in a buffer
  // of that size.
  return input.text().size() < coreif::kWordTextSize ? Build::kOk : Build::kTooLong;
}

// Copies the characters without a terminating zero. The buffer must come in zeroed and hold
// kWordTextSize bytes, as limit does in GetVGNAdjustInfo; callers check the length first.
void CopyOut(const std::string& text, char* out) { std::memcpy(out, text.data(), text.size()); }

// Appends the rows of the given numbers in that order.
template <std::size_t N>
void FillMap(ParamMap& map, const int (&numbers)[N]) {
  // Every number in an order list must have a row in kVgnParams, because the row is used without a
  // check. The entry keeps the bit as its id, by which ValueOf and ReadVGNParams find the row
  // again.
  for (const int number : numbers) {
    const coreif::VgnParam* row = coreif::VgnParamOfNumber(number);
    map.push_back({row->bit, std::to_string(row->number)});
  }
}

}  // namespace

namespace coreif {

// Returns null for a bit without a row; the pointer otherwise refers into the table itself and is
// not to be freed.
const VgnParam* VgnParamOfBit(int bit) {
  for (const VgnParam& row : kVgnParams)
    if (row.bit == bit) return &row;
  return nullptr;
}

const VgnParam* VgnParamOfNumber(int number) {
  for (const VgnParam& row : kVgnParams)
    if (row.number == number) return &row;
  return nullptr;
}

// "200@@180" gives "200"; a value without the mark comes back whole.
std::string FirstOfPair(const std::string& value) {
  const std::size_t mark = value.find("@@");
  return mark == std::string::npos ? value : value.substr(0, mark);
}

// Accepts an optional minus and one to nine digits. Nine digits keep the number within a 32-bit
// int, the largest being 999999999, so the later conversion cannot overflow. An empty text, "-",
// "+5" and "1.5" are refused.
bool IsDecimalValue(const std::string& value) {
  const std::size_t first = !value.empty() && value[0] == '-' ? 1 : 0;
  const std::size_t digits = value.size() - first;
  if (digits < 1 || digits > 9) return false;
  for (std::size_t i = first; i < value.size(); ++i)
    if (value[i] < '0' || value[i] > '9') return false;
  return true;
}

// Always writes the address and never a value, unlike MakeVgnInput. Refusal and length are left
// for the caller to check, as BuildAdjustParams does.
WordInput AddressedRequest(int sys, int axis, const ParamMap& map) {
  WordInput input;
  for (const ParamEntry& entry : map) input.Text(entry.number + "/S" + std::to_string(sys) + "/A" + std::to_string(axis));
  return input;
}

}  // namespace coreif

// Opens the file only while no handle is held. With a handle in m_hFile the name is not looked at
// and the call succeeds at once.
std::uint32_t CKYR2ViewCoreIF::EnsureFunctionFile(const char* name) {
  return m_hFile == 0 ? OpenFileHandle(name) : 0;
}

// An unknown number gives 0 rather than an error.
int CKYR2ViewCoreIF::GetParamMapID(int number) {
  const coreif::VgnParam* row = coreif::VgnParamOfNumber(number);
  return row != nullptr ? row->bit : 0;
}

int CKYR2ViewCoreIF::GetParamMapID(const std::string& number) { return GetParamMapID(platform::MsvcAtoi(number.c_str())); }

std::string CKYR2ViewCoreIF::GetParamValue(int bit, const _stVGNAxisInfo* axis, int current) {
  return ValueOf(bit, axis, current != 0);
}

// Fills the map from one of the fixed order lists and always returns 0. withBase matters only for
// kind 2, and there only the exact value 1 selects the base list; an unlisted kind gets
// kVgnOrderOther.
std::uint32_t CKYR2ViewCoreIF::GetVGNParams(ParamMap& map, int kind, int withBase) {
  map.clear();
  switch (kind) {
    case 1: FillMap(map, coreif::kVgnOrderAll); break;
    case 2:
      if (withBase == 1) FillMap(map, coreif::kVgnOrderBase);
      else FillMap(map, coreif::kVgnOrderGain);
      break;
    case 3: FillMap(map, coreif::kVgnOrderAdjusted); break;
    default: FillMap(map, coreif::kVgnOrderOther); break;
  }
  return 0;
}

// Returns 1 for success and 0 for failure, the reverse of the error codes used elsewhere. On
// failure out is left untouched.
int CKYR2ViewCoreIF::BuildVGNParams(const _stVGNAxisInfo* axis, const ParamMap* map, int valueMode, char* out) {
  if (axis == nullptr || map == nullptr || out == nullptr) return 0;
  WordInput input;
  if (MakeVgnInput(*axis, *map, valueMode, input) != Build::kOk) return 0;
  CopyOut(input.text(), out);
  return 1;
}

// The system number must be at least 1, while axis 0 is let through. The unnamed argument has no
// effect.
int CKYR2ViewCoreIF::BuildAdjustParams(int sys, int axis, const ParamMap* map, int, char* out) {
  if (sys <= 0 || axis < 0 || map == nullptr || out == nullptr) return 0;
  const WordInput input = coreif::AddressedRequest(sys, axis, *map);
  if (input.refused() || input.text().size() >= coreif::kWordTextSize) return 0;
  CopyOut(input.text(), out);
  return 1;
}

// Checks all lists first, then fills the axis objects one by one. The first failing question ends
// the call, and the axes already done keep their new values.
std::uint32_t CKYR2ViewCoreIF::GetVGNAdjustInfo(const _stNcSysInfo* info, _stVGNSettings* settings) {
  if (info == nullptr || settings == nullptr || info->NCAxisNum.isEmpty() || info->SysAxisLists.isEmpty())
    return kCoreBadArgument;
  // Every NC axis needs its record and its object before anything is asked.
  const int systems = info->NCSysNum;
  if (systems < 0 || info->NCAxisNum.size() < systems || info->SysAxisLists.size() < systems) return kCoreBadArgument;
  // AxisList is one flat list over all systems: with 3 axes in system 1 and 2 in system 2 it needs
  // at least 5 objects.
  qsizetype total = 0;
  for (int s = 0; s < systems; ++s) {
    if (info->SysAxisLists[s].size() < static_cast<qsizetype>(info->NCAxisNum[s])) return kCoreBadArgument;
    total += static_cast<qsizetype>(info->NCAxisNum[s]);
  }
  if (settings->AxisList.size() < total) return kCoreBadArgument;
  for (qsizetype n = 0; n < total; ++n)
    if (settings->AxisList[n] == nullptr) return kCoreBadArgument;

  coreif::WriteLogLine("%s", "---------------------------------- VGN ----------------------------------");
  // Runs on across the systems and does not restart: after 3 axes in system 1, the first axis of
  // system 2 is object 3.
  qsizetype n = 0;
  for (int s = 1; s <= systems; ++s) {
    for (int a = 1; a <= static_cast<int>(info->NCAxisNum[s - 1]); ++a) {
      const _stAxisBasicInfo& record = info->SysAxisLists[s - 1][a - 1];
      _stVGNAxisInfo* axis = settings->AxisList[n++];
      // The numbers must be set before ReadVGNParams, which builds the addresses of its request
      // from them.
      axis->SystemNo1 = s;
      axis->AxisNo1 = a;
      axis->AxisName1 = record.szAxisName;
      // The flag is only ever set here, not cleared. SetVlaParams later uses it to choose the gain
      // margin.
      if (record.SyncType == 1 || record.SyncType == 2 || record.iAxisExtInfo == 1) axis->PreciousDegree = 1;
      // Axis X of system 1 is asked for as "$1-X".
      const std::string text = "$" + std::to_string(s) + "-" + coreif::Narrow(record.szAxisName);
      // Zeroed because GetVGNUpLimit copies no terminating zero; the length is then found with
      // strnlen.
      char limit[coreif::kWordTextSize] = {};
      if (const std::uint32_t code = GetVGNUpLimit(text.c_str(), limit); code != 0) return code;
      axis->UpLimitOrg = QString::fromUtf8(limit, static_cast<qsizetype>(strnlen(limit, sizeof limit)));
      if (const std::uint32_t code = ReadVGNParams(axis); code != 0) return code;
    }
  }
  return 0;
}

// Asks the function file, not the NC. If the word fails, FinishAdjust is called before the code is
// returned; an answer that cannot be used returns without it.
std::uint32_t CKYR2ViewCoreIF::GetVGNUpLimit(const char* axisText, char* out) {
  if (axisText == nullptr || out == nullptr || m_hDevice == 0) return kCoreNoDevice;
  if (const std::uint32_t code = EnsureFunctionFile(kVgnFile); code != 0) return code;
  WordInput input;
  input.Text(axisText);
  const coreif::WordResult r =
      coreif::CallFileWord(m_hFile, "GET_VLA_VGN_UPLIMIT", &input, coreif::LogForm::kFileInOut);
  if (r.code != 0) {
    FinishAdjust();
    return r.code;
  }
  std::vector<std::string> values;
  if (ParseVariable(r.output.c_str(), values, "&", 1, nullptr) != 1 || values.empty()) return kCoreBadAnswer;
  if (values[0].size() >= coreif::kWordTextSize) return kCoreBadAnswer;
  CopyOut(values[0], out);
  return 0;
}

// Sends the limit held in UpLimitOrg, for a pair only the first axis's part. The check comes
// before the conversion, so a text that is no number is refused instead of being sent as some
// other value.
std::uint32_t CKYR2ViewCoreIF::SetVGNUpLimit(const _stVGNAxisInfo* axis) {
  if (m_hDevice == 0 || axis == nullptr) return kCoreNoDevice;
  if (const std::uint32_t code = EnsureFunctionFile(kVgnFile); code != 0) return code;
  // The limit may come from a project file: a decimal number or nothing.
  const std::string limit = coreif::FirstOfPair(coreif::Narrow(axis->UpLimitOrg));
  if (!coreif::IsDecimalValue(limit)) return kCoreBadArgument;
  WordInput input;
  input.Axis(axis->SystemNo1, coreif::Narrow(axis->AxisName1)).Number(platform::MsvcAtoi(limit.c_str()));
  return coreif::CallFileWord(m_hFile, "SET_VLA_VGN_UPLIMIT", &input, coreif::LogForm::kFileInOutSub).code;
}

// Asks for all parameters of kind 1 in one request without values and stores the answers as texts.
// Nothing is stored unless there is a value for every key.
std::uint32_t CKYR2ViewCoreIF::ReadVGNParams(_stVGNAxisInfo* axis) {
  if (axis == nullptr || m_hDevice == 0) return kCoreNoDevice;
  ParamMap map;
  GetVGNParams(map, 1, 1);
  WordInput input;
  if (MakeVgnInput(*axis, map, 0, input) != Build::kOk) return kCoreBadAnswer;
  const coreif::WordResult r =
      coreif::CallDeviceWord(m_hDevice, "GET_NC_PARAMS", &input, coreif::LogForm::kDeviceParamRead);
  if (r.code != 0) return r.code;
  // The values answer the request's keys by position: all are needed.
  std::vector<std::string> values;
  if (ParseVariable(r.output.c_str(), values, "&", 1, nullptr) != 1 || values.size() < map.size())
    return kCoreBadAnswer;
  for (std::size_t i = 0; i < map.size(); ++i) {
    const coreif::VgnParam* row = coreif::VgnParamOfBit(map[i].id);
    const QString value = coreif::Wide(values[i]);
    axis->NCCurrentValues[row->current] = value;
    // Some parameters have a second slot in NCCurrentValues, which gets the same value; a negative
    // index means there is none.
    if (row->second >= 0) axis->NCCurrentValues[row->second] = value;
  }
  return 0;
}

// Writes the values held in NCCurrentValues (valueMode 1), not the adjusted ones. A value that is
// no decimal number is the caller's bad argument and stops the write before the NC is asked.
std::uint32_t CKYR2ViewCoreIF::WriteVGNParams(const _stVGNAxisInfo* axis, int withBase) {
  if (m_hDevice == 0 || axis == nullptr) return kCoreNoDevice;
  ParamMap map;
  GetVGNParams(map, 2, withBase);
  WordInput input;
  switch (MakeVgnInput(*axis, map, 1, input)) {
    case Build::kBadValue: return kCoreBadArgument;
    case Build::kTooLong: return kCoreBadAnswer;
    case Build::kOk: break;
  }
  return coreif::CallDeviceWord(m_hDevice, "SET_NC_PARAMS", &input, coreif::LogForm::kDeviceParamWrite).code;
}

std::uint32_t CKYR2ViewCoreIF::SetVlaParams(const _stVGNAxisInfo* axis, int level) {
  if (m_hDevice == 0 || axis == nullptr) return kCoreNoDevice;
  if (const std::uint32_t code = EnsureFunctionFile(kVgnFile); code != 0) return code;
  WordInput setting;
  // The level is sent one higher, so 0 goes out as 1. Widening it before the addition keeps the
  // largest int from overflowing.
  setting.Axis(axis->SystemNo1, coreif::Narrow(axis->AxisName1)).Number(static_cast<std::int64_t>(level) + 1);
  setting.Number(axis->ShakeDegree).Number(0);
  const coreif::WordResult r =
      coreif::CallFileWord(m_hFile, "SET_VLA_SETTING", &setting, coreif::LogForm::kDeviceInOut);
  if (r.code != 0) return r.code;
  WordInput margins;
  // The margins go out only after the setting was accepted: gain 8 or 10 first, then phase 30.
  margins.Number(axis->PreciousDegree == 0 ? kGainMarginReference : kPairGainMarginReference)
      .Number(kPhaseMarginReference);
  return coreif::CallFileWord(m_hFile, "SET_VLA_ADJUST_PARAM", &margins, coreif::LogForm::kDeviceIn).code;
}

// Prepares one axis in three steps: setting and margins, upper limit, NC parameters. A failing
// step stops the later ones, but those already sent are not taken back here.
std::uint32_t CKYR2ViewCoreIF::WriteVGNSettings(_stVGNSettings* settings, int index) {
  if (m_hDevice == 0 || settings == nullptr || index < 0 || index >= settings->AxisList.size() ||
      settings->AxisList[index] == nullptr)
    return kCoreNoDevice;
  // Remembered for ReadVGNAdjustedData, which stores the result in the axis of this index.
  m_nCurAxis = index;
  _stVGNAxisInfo* axis = settings->AxisList[index];
  if (const std::uint32_t code = SetVlaParams(axis, settings->ShakeLevel); code != 0) return code;
  if (const std::uint32_t code = SetVGNUpLimit(axis); code != 0) return code;
  int withBase = 0;
  QString* values = axis->NCCurrentValues;
  // The table gives the slot of each parameter, as NCCurrentValues is not indexed by parameter
  // number.
  const int v2237 = coreif::VgnParamOfNumber(2237)->current;
  const int v2243 = coreif::VgnParamOfNumber(2243)->current;
  const int v2244 = coreif::VgnParamOfNumber(2244)->current;
  // The base values are put in only if the observer is wanted and both 2243 and 2244 read exactly
  // "0"; if either has another value, the NC's own values stay. The change is made in the axis
  // object, because WriteVGNParams takes its values from there.
  if (settings->ObserverChoice == 1 && values[v2243] == QStringLiteral("0") && values[v2244] == QStringLiteral("0")) {
    values[v2243] = QStringLiteral("100");
    values[v2237] = QStringLiteral("101");
    values[v2244] = QStringLiteral("100");
    withBase = 1;
  }
  return WriteVGNParams(axis, withBase);
}
