// A timed NC sampling measurement through "NCDataSampling": its settings
// with the watched parameters, its test program, start, poll and stop, the
// sampled data into the measurement record, and the NC's high-cycle and
// synchronous-tapping capabilities.
#include <cstring>
#include <map>

#include "CoreText.h"
#include "ResultTextHandOver.h"
#include "SamplingMessages.h"
#include "coreif/EngineCall.h"
#include "coreif/KYR2ViewCoreIF.h"

namespace {

// Carries a sampling measurement through text commands to the engine, on the device handle
// m_hDevice and the function file m_hFile, with 0 as the answer for success. Settings go out
// first, then the test program is written and selected, the sampling is started and polled, and
// the sampled text is moved into the caller's record. Methods that send on m_hFile call
// EnsureFunctionFile beforehand, except FinishMeasure, which does nothing without an open file.
// Watched parameters travel as "number/address" items, with ",value" added when they are written,
// and are matched back to their fields through the number tables.
constexpr const char* kNcsFile = "NCDataSampling";

using Numbers = std::map<int, std::string>;

// The NC parameter numbers of the watched parameters 1-4 (ids
// 0x10000001-0x10000004) of a spindle and of an NC or PLC axis.
const Numbers kSpindleNumbers = {{0x10000001, "13125"}, {0x10000002, "13127"}, {0x10000003, "13126"},
                                 {0x10000004, "13128"}};
const Numbers kServoNumbers = {{0x10000001, "2261"}, {0x10000002, "2263"}, {0x10000003, "2262"},
                               {0x10000004, "2264"}};

// The four watched parameters are always sent in this order of their ids.
constexpr int kWatchOrder[] = {0x10000003, 0x10000002, 0x10000004, 0x10000001};

// The place of a watched parameter's value by its number: 1-4, 0 for
// another number.
int WatchSlot(const std::string& number) {
  // The two tables share no number, so the search order does not matter. "2263" is found under
  // 0x10000002 and gives slot 2.
  for (const Numbers* numbers : {&kSpindleNumbers, &kServoNumbers})
    for (const auto& [id, text] : *numbers)
      if (number == text) return id - 0x10000000;
  return 0;
}

// The four text fields of _stVersionInfo serve here as value slots 1-4. The reference lets the
// same mapping read and write. Any slot outside 1-3 lands on CoreChangeVersion, so a caller must
// sort out slot 0 from WatchSlot first.
QString& WatchValue(_stVersionInfo& values, int slot) {
  switch (slot) {
    case 1: return values.UICreateVersion;
    case 2: return values.UIChangeVersion;
    case 3: return values.CoreCreateVersion;
    default: return values.CoreChangeVersion;
  }
}

// The parameter address of a watched axis by its kind; none for an axis
// whose numbers are not set.
std::string WatchAddress(const _stWatchOutData& watch) {
  switch (watch.WatchAxisMainType) {
    case 12:
      // System 1, axis 2 gives "/S1/A2". Both numbers must be above 0; otherwise the address stays
      // empty and the item is the bare parameter number.
      if (watch.WatchSysNo > 0 && watch.WatchAxisNo > 0)
        return "/S" + std::to_string(watch.WatchSysNo) + "/A" + std::to_string(watch.WatchAxisNo);
      return {};
    // For a spindle just -1 counts as not set, and the address carries no system: axis 1 gives
    // "/A1".
    case 10: return watch.WatchAxisNo != -1 ? "/A" + std::to_string(watch.WatchAxisNo) : std::string();
    case 13: return watch.WatchAxisNo > 0 ? "/P/A" + std::to_string(watch.WatchAxisNo) : std::string();
    default: return {};
  }
}

// The input of one watch record; refused when a value is not a safe text.
coreif::WordInput WatchInput(const _stWatchOutData& watch, int withValues, const Numbers& numbers) {
  coreif::WordInput input;
  const std::string address = WatchAddress(watch);
  // A copy, because WatchValue needs a changeable record and the watch is const. Values to write
  // come from WatchValues2, while values read from the NC go to WatchValues1.
  _stVersionInfo values = watch.WatchValues2;
  for (const int id : kWatchOrder) {
    const auto it = numbers.find(id);
    // A servo axis at "/S1/A2" gives "2262/S1/A2", then 2263, 2264 and 2261 with the same address.
    // An id absent from the caller's table leaves the number part empty instead of dropping the
    // item, so there are four items in any case.
    std::string item = (it != numbers.end() ? it->second : std::string()) + address;
    if (withValues != 0) item += "," + coreif::Narrow(WatchValue(values, id - 0x10000000));
    input.Text(item);
  }
  return input;
}

// Kind 10 takes the spindle numbers; any other kind, even one WatchAddress does not know, falls to
// the servo numbers.
const Numbers& NumbersOf(const _stWatchOutData& watch) {
  return watch.WatchAxisMainType == 10 ? kSpindleNumbers : kServoNumbers;
}

// The checked input of one watch record: 4083 for an unsafe value, 4 for
// one too long for the engine's 256-byte input.
std::uint32_t CheckedWatchInput(const _stWatchOutData& watch, int withValues, coreif::WordInput& input) {
  input = WatchInput(watch, withValues, NumbersOf(watch));
  if (input.refused()) return kCoreBadArgument;
  // A text of exactly kWordTextSize is refused too, since the closing zero needs a byte: 255
  // characters are the longest that fit in 256.
  if (input.text().size() >= coreif::kWordTextSize) return kCoreBadAnswer;
  return 0;
}

// The run state of the plug-in as {percent, stage} of the run dialog.
struct StageRow {
  int percent, stage;
};
// The row index is the state number the plug-in answers, so the order of rows matters: state 2
// shows 80 percent and stage 2.
constexpr StageRow kRunStages[] = {{20, 10}, {30, 1}, {80, 2}, {90, 5}};

}  // namespace

// For a kind other than 10, 12 or 13 the caller's map keeps what it held.
void CKYR2ViewCoreIF::GetWatchOutParams(WatchNumbers& numbers, int kind) {
  if (kind == 10) numbers = kSpindleNumbers;
  else if (kind == 12 || kind == 13) numbers = kServoNumbers;
}

// An empty text stands both for a null watch and for a refused value; the caller cannot tell them
// apart.
std::string CKYR2ViewCoreIF::BuildOneAxisWatchParam(const _stWatchOutData* watch, int withValues,
                                                    const WatchNumbers& numbers) {
  if (watch == nullptr) return {};
  const coreif::WordInput input = WatchInput(*watch, withValues, numbers);
  return input.refused() ? std::string() : input.text();
}

// Returns 1 when the text was written to out and 0 otherwise. The number table follows from the
// kind of the watch, so the caller does not pass one.
int CKYR2ViewCoreIF::BuildWatchDataParams(const _stWatchOutData* watch, int withValues, char* out) {
  if (watch == nullptr || out == nullptr) return 0;
  const std::string text = BuildOneAxisWatchParam(watch, withValues, NumbersOf(*watch));
  // A text that does not fit the caller's 256 bytes leaves it untouched.
  if (text.empty() || text.size() >= coreif::kWordTextSize) return 0;
  std::memcpy(out, text.data(), text.size());
  out[text.size()] = '\0';
  return 1;
}

std::uint32_t CKYR2ViewCoreIF::SetWatchOutParams(_stMeasurementCommonData* data) {
  if (data == nullptr || m_hDevice == 0) return kCoreNoDevice;
  // One command per axis, stopping at the first failure. Axes sent before it are not set back, so
  // a failing code can leave the NC with part of the new values.
  for (const _stWatchOutData& watch : data->WatchList) {
    coreif::WordInput input;
    if (const std::uint32_t code = CheckedWatchInput(watch, 1, input); code != 0) return code;
    const std::uint32_t code =
        coreif::CallDeviceWord(m_hDevice, "SET_NC_PARAMS", &input, coreif::LogForm::kDeviceWatchWrite).code;
    if (code != 0) return code;
  }
  return 0;
}

// Works in two passes: the list is rebuilt from the axis tables, then each entry is asked from the
// NC. The old list is gone once the first check has passed, and a failure in the second pass
// leaves a full list whose later entries have no values read.
std::uint32_t CKYR2ViewCoreIF::GetWatchOutData(const _stNcSysInfo* sys, _stMeasurementCommonData* data) {
  if (sys == nullptr || data == nullptr || m_hDevice == 0) return kCoreNoDevice;
  data->WatchList.clear();
  auto add = [&](int system, int number, const _stAxisBasicInfo& axis, int type, int kind) {
    _stWatchOutData watch;
    watch.WatchSysNo = system;
    watch.WatchAxisNo = number;
    watch.WatchAxisName = axis.szAxisName;
    watch.WatchAxisType = type;
    watch.WatchAxisMainType = kind;
    data->WatchList.append(watch);
  };
  // Each loop is bounded by the reported count and by the list's real length, so a count of 3 with
  // two lists covers two systems and does not read past the end.
  for (int s = 1; s <= sys->NCSysNum && s <= sys->SysAxisLists.size(); ++s) {
    const AxisBasicInfoList& axes = sys->SysAxisLists[s - 1];
    // A system without an entry in NCAxisNum counts as having no axes.
    const int count = s <= sys->NCAxisNum.size() ? static_cast<int>(sys->NCAxisNum[s - 1]) : 0;
    for (int a = 1; a <= count && a <= axes.size(); ++a)
      add(s, a, axes[a - 1], axes[a - 1].iAxisType, axes[a - 1].iAxisMainType);
  }
  // PLC axes have no part system and get -1. Their "/P/A" address does not use it.
  for (int p = 1; p <= sys->PLCAxisNum && p <= sys->PLCAxisList.size(); ++p)
    add(-1, p, sys->PLCAxisList[p - 1], sys->PLCAxisList[p - 1].iAxisType, sys->PLCAxisList[p - 1].iAxisMainType);
  // Spindles are entered with the fixed kind 10, which selects both the spindle numbers and the
  // "/A" address; -1 fills the system and the type.
  for (int k = 1; k <= sys->MainAxisNum && k <= sys->MainAxisList.size(); ++k)
    add(-1, k, sys->MainAxisList[k - 1], -1, 10);

  for (_stWatchOutData& watch : data->WatchList) {
    coreif::WordInput input;
    // With 0 the items carry no values, as this is a question to the NC.
    if (const std::uint32_t code = CheckedWatchInput(watch, 0, input); code != 0) return code;
    const coreif::WordResult r =
        coreif::CallDeviceWord(m_hDevice, "GET_NC_PARAMS", &input, coreif::LogForm::kDeviceResultRead);
    if (r.code != 0) return r.code;
    std::vector<std::string> items, values;
    // The request is split again so that answer j can be paired with item j; the pairing rests on
    // position alone.
    if (ParseVariable(input.text().c_str(), items, "&", 1, nullptr) != 1 || items.empty()) return kCoreBadAnswer;
    // An answer short of one value per asked parameter is not used.
    if (ParseVariable(r.output.c_str(), values, "&", 1, nullptr) != 1 || values.size() < items.size())
      return kCoreBadAnswer;
    for (std::size_t j = 0; j < items.size(); ++j) {
      // Cuts the address off: "2262/S1/A2" becomes "2262" and gives slot 3. Without a "/" the
      // whole item is taken.
      const int slot = WatchSlot(items[j].substr(0, items[j].find('/')));
      if (slot != 0) WatchValue(watch.WatchValues1, slot) = coreif::Wide(values[j]);
    }
  }
  return 0;
}

// The first failing step ends the sequence, and steps already sent stay in force. The watched
// parameters go out before trigger, buffer and sample data, and just when withWatch is not 0.
std::uint32_t CKYR2ViewCoreIF::WriteMeasureSettingInfo(_stMeasurementCommonData* data, int withWatch) {
  if (data == nullptr) return kCoreBadArgument;
  if (const std::uint32_t code = EnsureFunctionFile(kNcsFile); code != 0) return code;
  if (withWatch != 0)
    if (const std::uint32_t code = SetWatchOutParams(data); code != 0) return code;
  if (const std::uint32_t code = SetNCSTrigger(data); code != 0) return code;
  if (const std::uint32_t code = SetNCSSmpBuffer(data); code != 0) return code;
  if (const std::uint32_t code = SetNCSSmpData(data); code != 0) return code;
  // The plug-in's buffer answer is asked once more and not used.
  coreif::CallFileWord(m_hFile, "GET_NCS_SMPBUFF", nullptr, coreif::LogForm::kFileQuiet);
  return 0;
}

std::uint32_t CKYR2ViewCoreIF::WriteProgram(_stMeasurementCommonData* data) {
  if (data == nullptr || m_hDevice == 0) return kCoreNoDevice;
  // Must be set before the inner WriteProgram, which builds its path from m_nPrgSysNo.
  m_nPrgSysNo = data->AxisSystemNo;
  // Takes out each capital O, not just a leading one: "O1234" becomes "1234".
  const QString name = QString(data->TestPrgName).remove(u'O');
  if (const std::uint32_t code = WriteProgram(name, data->TestProgramData); code != 0) return code;
  coreif::WordInput input;
  // The selection names the part system in any case, as "NCPRG/1234/S1", whereas the written path
  // has it only when IsMulSys() is not 0.
  input.Text("NCPRG/" + coreif::Narrow(name) + "/S" + std::to_string(m_nPrgSysNo));
  return coreif::CallDeviceWord(m_hDevice, "SELECT_EXEC_PRG", &input, coreif::LogForm::kDeviceSelect).code;
}

std::uint32_t CKYR2ViewCoreIF::StartTimeAdjust() {
  if (const std::uint32_t code = EnsureFunctionFile(kNcsFile); code != 0) return code;
  const std::uint32_t code = coreif::CallFileWord(m_hFile, "START_NCS", nullptr, coreif::LogForm::kFileBare).code;
  // A failed start is wound up at once. The caller gets the code of the start, not those of the
  // two clean-up calls.
  if (code != 0) {
    FinishMeasure();
    FinishAdjust();
  }
  return code;
}

std::uint32_t CKYR2ViewCoreIF::GetTimeAdjustProgress(_stVGNAdjustProgress* progress, int init) {
  if (progress == nullptr) return kCoreBadArgument;
  // The first call of a dialog can set the bar to 15 percent without asking the plug-in, so it
  // works before the device check.
  if (init == 1) {
    progress->iPercent = 15;
    progress->iStage = 0;
    return 0;
  }
  if (m_hDevice == 0) return kCoreNoDevice;
  if (const std::uint32_t code = EnsureFunctionFile(kNcsFile); code != 0) return code;
  const coreif::WordResult r = coreif::CallFileWord(m_hFile, "GET_NCS_STATUS", nullptr, coreif::LogForm::kFileBuffer);
  // A failing status call ends the run: sampling is stopped and the adjustment finished before the
  // code is returned.
  if (r.code != 0) {
    FinishMeasure();
    FinishAdjust();
    return r.code;
  }
  std::vector<std::string> values;
  if (ParseVariable(r.output.c_str(), values, "&", 1, nullptr) != 1 || values.empty()) return kCoreBadAnswer;
  const int state = coreif::AnswerNumber(values[0]);
  // Guards the index into kRunStages, which has rows for the states 0-3.
  if (state < 0 || state > 3) return kCoreBadStage;
  progress->iPercent = kRunStages[state].percent;
  progress->iStage = kRunStages[state].stage;
  return 0;
}

std::uint32_t CKYR2ViewCoreIF::FinishMeasure() {
  // Nothing to stop without a file, so the error paths above can call this whatever state they are
  // in.
  if (m_hFile == 0) return 0;
  return coreif::CallFileWord(m_hFile, "STOP_NCS", nullptr, coreif::LogForm::kFileStop).code;
}

std::uint32_t CKYR2ViewCoreIF::GetMeasureSamplingData(_stMeasurementCommonData* data) {
  if (data == nullptr || m_hDevice == 0) return kCoreNoDevice;
  if (const std::uint32_t code = EnsureFunctionFile(kNcsFile); code != 0) return code;
  char* text = nullptr;
  int length = 0;
  if (const std::uint32_t code = ReadFile(m_hFile, text, length); code != 0) {
    FinishAdjust();
    return code;
  }
  // No text is not an error: the record keeps the data it had and the answer is 0.
  if (text == nullptr) return 0;
  // The record owns the text; one it held before is released.
  datamng::HandOverSampledData(*data, text, static_cast<int>(std::strlen(text)));
  FinishAdjust();
  return 0;
}

// The second parameter is not used. The null check here makes a missing record kCoreBadArgument,
// where GetMeasureSamplingData would answer kCoreNoDevice.
std::uint32_t CKYR2ViewCoreIF::ReadMeasureAdjustedData(_stMeasurementCommonData* data, int) {
  return data == nullptr ? kCoreBadArgument : GetMeasureSamplingData(data);
}

std::uint32_t CKYR2ViewCoreIF::ReadMeasureCircleAdjustedData(_stMeasurementCommonData* data) {
  return data == nullptr ? kCoreBadArgument : GetMeasureSamplingData(data);
}

std::uint32_t CKYR2ViewCoreIF::ReadRandomAdjustedData(_stMeasurementCommonData* data) {
  return ReadMeasureCircleAdjustedData(data);
}

// The high-cycle capability is asked after the sampling cycle was read; a failure there leaves the
// flag as it was.
std::uint32_t CKYR2ViewCoreIF::GetAdjustSamplingInfo(_stMeasurementCommonData* data) {
  if (const std::uint32_t code = ReadSamplingCycle(data, false); code != 0) return code;
  return GetMeasureHighSamplingStatus(data);
}

// Leaves value untouched when the call fails or the answer is empty. It does not check m_hDevice
// itself; both callers here do.
std::uint32_t CKYR2ViewCoreIF::GetFunctionStatusValue(const char* function, int& value) {
  coreif::WordInput input;
  input.Text(function);
  const coreif::WordResult r =
      coreif::CallDeviceWord(m_hDevice, "GET_FUNCTION_STATUS", &input, coreif::LogForm::kFunctionStatus);
  if (r.code != 0) return r.code;
  std::vector<std::string> values;
  if (ParseVariable(r.output.c_str(), values, "&", 1, nullptr) != 1 || values.empty()) return kCoreBadAnswer;
  value = coreif::AnswerNumber(values[0]);
  return 0;
}

std::uint32_t CKYR2ViewCoreIF::GetMeasureHighSamplingStatus(_stMeasurementCommonData* data) {
  if (data == nullptr || m_hDevice == 0) return kCoreBadArgument;
  // The flag is passed by reference, so the number answered goes straight into the record.
  return GetFunctionStatusValue("HCYCSMP", datamng::HighCycleSamplingFlag(*data));
}

std::uint32_t CKYR2ViewCoreIF::GetNCTabType(_stMeasureTapData* tab) {
  if (tab == nullptr || m_hDevice == 0) return kCoreBadArgument;
  return GetFunctionStatusValue("HSYCTAP", tab->TapType);
}
