// The NC sampling settings of a measurement record carried to the NC data
// sampling plug-in ("NCDataSampling") and read back from it, and the
// longest sampling time of a configuration.
#include "CoreText.h"
#include "coreif/EngineCall.h"
#include "coreif/KYR2ViewCoreIF.h"
#include "coreif/MeasureTables.h"
#include "platform/numbers.h"

namespace {

constexpr const char* kNcsFile = "NCDataSampling";
// The plug-in's words number the channels 1 to 8, while NCChannelNo in the record counts from 0.
constexpr int kChannels = 8;

// utf16() gives a zero-terminated text, which wtoi needs because no length is passed.
int TextNumber(const QString& text) { return platform::wtoi(reinterpret_cast<const char16_t*>(text.utf16())); }

// The axis text a channel is sampled with: the display name "$<system>-<axis>"
// of an NC axis; a spindle ("S"), PLC axis or PLC device by its own name.
std::string ChannelText(const _stChannelSetting& channel) {
  // The letter S anywhere in the name counts as a spindle. System 1 with axis "X" therefore
  // becomes "$1-X", while "S1" stays "S1".
  const bool own = coreif::IsPlcSignalString(channel.CuverType) || channel.AxisName.contains(u'S') ||
                   channel.AxisName.contains(QStringLiteral("PLC"));
  if (own) return coreif::Narrow(channel.AxisName);
  return "$" + std::to_string(channel.SysNo) + "-" + coreif::Narrow(channel.AxisName);
}

}  // namespace

// Looks a value up by its key, with an exact comparison and the first match winning. The loop
// stops at the shorter list, and a key that is not found gives an empty string, which the caller
// cannot tell from an empty value.
std::string CKYR2ViewCoreIF::GetValName(const std::vector<std::string>& keys, const std::vector<std::string>& values,
                                        const std::string& key) {
  for (std::size_t i = 0; i < keys.size() && i < values.size(); ++i)
    if (keys[i] == key) return values[i];
  return {};
}

// Sends the trigger condition with the value that belongs to it: Common for condition 2, PLCDevice
// for condition 3, and no value for the others. The condition is written twice, and GetNCTrigger
// reads these two positions back as the start and the end condition.
std::uint32_t CKYR2ViewCoreIF::SetNCSTrigger(_stMeasurementCommonData* data) {
  if (data == nullptr || m_hFile == 0) return kCoreNoDevice;
  // The program's system number is taken over before the word is sent, so it stays changed even if
  // the word fails.
  m_nPrgSysNo = data->AxisSystemNo;
  const QString value = data->SampCond == 2 ? data->Common : data->SampCond == 3 ? data->PLCDevice : QString();
  coreif::WordInput input;
  // Condition 0 has no text, and At(4) skips the third position so that the system number lands in
  // the fourth, where GetNCTrigger also finds it as PO4.
  if (value.isEmpty() && data->SampCond == 0) input.Number(0).Number(0).At(4).Number(data->AxisSystemNo);
  else if (value.isEmpty()) input.Number(data->SampCond).Number(data->SampCond);
  else input.Number(data->SampCond).Number(data->SampCond).Text(coreif::Narrow(value));
  const std::uint32_t code = coreif::CallFileWord(m_hFile, "SET_NCS_TRIGGER", &input, coreif::LogForm::kFileInput).code;
  // A word that fails ends the adjustment here, so the caller need not do it. The return for a
  // missing record or handle above comes without FinishAdjust.
  if (code != 0) FinishAdjust();
  return code;
}

std::uint32_t CKYR2ViewCoreIF::SetNCSSmpBuffer(_stMeasurementCommonData* data) {
  if (data == nullptr || m_hFile == 0) return kCoreNoDevice;
  // The record's own sampling time goes first, and the maximum time stands in when that text is
  // empty.
  const int count = TextNumber(data->InSamplingTime.isEmpty() ? data->MaxSamplingTIme : data->InSamplingTime);
  coreif::WordInput input;
  // The third number is 1 for conditions 2 and 3, the ones for which SetNCSTrigger sends a value.
  // The last number is the interval plus one in mode 0, so an interval of 3 is sent as 4 and
  // GetNCSmpBuffer takes the one off again. Other modes send 1, which reads back as 0 whatever the
  // record held. The cast widens the interval before the addition, so the sum cannot overflow an
  // int.
  input.Number(0)
      .Number(count)
      .Number(data->SampCond == 2 || data->SampCond == 3 ? 1 : 0)
      .Number(data->ModeType)
      .Number(data->ModeType != 0 ? 1 : static_cast<std::int64_t>(data->MCPInterval) + 1);
  const std::uint32_t code = coreif::CallFileWord(m_hFile, "SET_NCS_SMPBUFF", &input, coreif::LogForm::kFileInput).code;
  if (code != 0) FinishAdjust();
  return code;
}

// Resets the eight channels by sending each one signal code 0 and no axis text. It stops at the
// first failing word, leaving the later channels as they were, and leaves FinishAdjust to its
// caller.
std::uint32_t CKYR2ViewCoreIF::InitChannelSetting() {
  if (m_hFile == 0) return kCoreNoDevice;
  for (int channel = 1; channel <= kChannels; ++channel) {
    coreif::WordInput input;
    input.Number(channel).Number(0).Text("");
    const std::uint32_t code =
        coreif::CallFileWord(m_hFile, "SET_NCS_SMPDATA", &input, coreif::LogForm::kFileInput).code;
    if (code != 0) return code;
  }
  return 0;
}

// Works in three steps: build and check the inputs, reset the channels, then send the inputs. A
// record refused in the first step returns without a word sent and without FinishAdjust.
std::uint32_t CKYR2ViewCoreIF::SetNCSSmpData(_stMeasurementCommonData* data) {
  if (data == nullptr || m_hFile == 0) return kCoreNoDevice;
  // Every channel in use is checked before the first word, so a channel
  // without a text, a signal kind or a safe name leaves the plug-in as it was.
  std::vector<coreif::WordInput> inputs;
  for (const _stChannelSetting& channel : data->ChannelSettings) {
    // An unchecked channel needs no word of its own, because the reset below already marks it
    // unused.
    if (channel.Check == 0) continue;
    const std::string text = ChannelText(channel);
    const int code = coreif::SignalCodeOfString(channel.CuverType);
    if (text.empty() || code < 0 || !coreif::WordInput::IsSafeText(text)) return kCoreBadArgument;
    coreif::WordInput input;
    // NCChannelNo counts from 0 and the word from 1, so channel 0 goes out as 1. GetNCSmpData
    // makes the opposite step.
    input.Number(static_cast<std::int64_t>(channel.NCChannelNo) + 1).Number(code).Text(text);
    inputs.push_back(std::move(input));
  }
  // The reset has to come before the settings, since afterwards it would wipe them. Without it,
  // channels set earlier and missing from this record would go on being sampled.
  if (const std::uint32_t code = InitChannelSetting(); code != 0) {
    FinishAdjust();
    return code;
  }
  for (const coreif::WordInput& input : inputs) {
    const std::uint32_t code =
        coreif::CallFileWord(m_hFile, "SET_NCS_SMPDATA", &input, coreif::LogForm::kFileInput).code;
    if (code != 0) {
      FinishAdjust();
      return code;
    }
  }
  return 0;
}

// Reads the trigger back by key, so the order of the answer does not matter. A failing word
// returns its code without FinishAdjust, which is left to ReadNCSamplingSettingInfo.
std::uint32_t CKYR2ViewCoreIF::GetNCTrigger(_stMeasurementCommonData* data) {
  if (data == nullptr || m_hFile == 0) return kCoreNoDevice;
  const coreif::WordResult r = coreif::CallFileWord(m_hFile, "GET_NCS_TRIGGER", nullptr, coreif::LogForm::kFileInOut);
  if (r.code != 0) return r.code;
  std::vector<std::string> keys, values;
  ParseVariable(r.output.c_str(), values, "&", 1, &keys);
  // Both helpers go through GetValName, so a key missing from the answer is treated like an empty
  // value.
  auto text = [&](const char* key) { return coreif::Wide(GetValName(keys, values, key)); };
  auto number = [&](const char* key) { return coreif::AnswerNumber(GetValName(keys, values, key)); };
  data->SampCond = number("PO1");
  data->EndSampCond = number("PO2");
  // The position in these arrays is the condition minus 2, so their order is part of the meaning.
  // Condition 4 selects index 2, which is NCAlarm here and EndNCAlarm in the second array.
  QString* const start[] = {&data->Common,     &data->PLCDevice,   &data->NCAlarm,     &data->ONBNo,
                            &data->SkipSignal, &data->AddressTrue, &data->AddressFalse};
  QString* const end[] = {&data->EndCommon,     &data->EndPLCDevice,   &data->EndNCAlarm,     &data->EndONBNo,
                          &data->EndSkipSignal, &data->EndAddressTrue, &data->EndAddressFalse};
  // The range test keeps the index within the seven entries. With a condition outside 2 to 8 no
  // text is stored, and the fields keep what they held.
  if (data->SampCond >= 2 && data->SampCond <= 8) *start[data->SampCond - 2] = text("PO3");
  data->AxisSystemNo = number("PO4");
  // The end condition is tested on its own, as it may differ from the start. An end condition of 3
  // puts PO5 in EndPLCDevice.
  if (data->EndSampCond >= 2 && data->EndSampCond <= 8) *end[data->EndSampCond - 2] = text("PO5");
  coreif::TriggerValue6(*data) = number("PO6");
  coreif::TriggerValue7(*data) = number("PO7");
  return 0;
}

std::uint32_t CKYR2ViewCoreIF::GetNCSmpBuffer(_stMeasurementCommonData* data) {
  if (data == nullptr || m_hFile == 0) return kCoreNoDevice;
  const coreif::WordResult r = coreif::CallFileWord(m_hFile, "GET_NCS_SMPBUFF", nullptr, coreif::LogForm::kFileInOut);
  if (r.code != 0) return r.code;
  std::vector<std::string> keys, values;
  ParseVariable(r.output.c_str(), values, "&", 1, &keys);
  data->InSamplingCycle = coreif::AnswerNumber(GetValName(keys, values, "PO1"));
  data->InSamplingTime = coreif::Wide(GetValName(keys, values, "PO2"));
  data->ModeType = coreif::AnswerNumber(GetValName(keys, values, "PO4"));
  // Takes off the one that SetNCSSmpBuffer adds. A value of 0 becomes -1, which GetSamplingInfo
  // treats as having no interval.
  data->MCPInterval = coreif::AnswerNumber(GetValName(keys, values, "PO5")) - 1;
  return 0;
}

// Appends one row per channel, unused ones included, so that the position in the list stands for
// the channel. This holds only if the list is empty at the start, because it is not cleared here.
// A failing word leaves the rows already appended.
std::uint32_t CKYR2ViewCoreIF::GetNCSmpData(_stMeasurementCommonData* data) {
  if (data == nullptr || m_hFile == 0) return kCoreNoDevice;
  for (int channel = 1; channel <= kChannels; ++channel) {
    coreif::WordInput input;
    input.Number(channel);
    const coreif::WordResult r =
        coreif::CallFileWord(m_hFile, "GET_NCS_SMPDATA", &input, coreif::LogForm::kFileInOut);
    if (r.code != 0) return r.code;
    std::vector<std::string> keys, values;
    ParseVariable(r.output.c_str(), values, "&", 1, &keys);
    _stChannelSetting setting;
    setting.NCChannelNo = channel - 1;
    // A channel the plug-in does not use (code 0) has no signal kind.
    setting.CuverType = coreif::SignalStringOfCode(coreif::AnswerNumber(GetValName(keys, values, "PO1")));
    setting.AxisName = coreif::Wide(GetValName(keys, values, "PO2"));
    setting.SampleDetail2 = coreif::Wide(GetValName(keys, values, "PO3"));
    // The record's check mark is not part of the answer, so it is derived from the signal kind.
    setting.Check = setting.CuverType != -1 ? 1 : 0;
    data->ChannelSettings.append(setting);
  }
  return 0;
}

// Opens the plug-in, has it load its sampling file, and then reads trigger, buffer, channels and
// sampling data into the record. The load has to come first, because the readers ask the plug-in
// for its current settings.
std::uint32_t CKYR2ViewCoreIF::ReadNCSamplingSettingInfo(_stMeasurementCommonData* data) {
  if (const std::uint32_t code = OpenFileHandle(kNcsFile); code != 0) return code;
  coreif::WordInput all;
  all.Text("");
  std::uint32_t code = coreif::CallFileWord(m_hFile, "LOAD_NCS_SMPFILE", &all, coreif::LogForm::kFileInput).code;
  // Each step runs only while the code is still 0, so the first failure is the one returned. A
  // null record already stops here with kCoreNoDevice.
  if (code == 0) code = GetNCTrigger(data);
  if (code == 0) code = GetNCSmpBuffer(data);
  if (code == 0) code = GetNCSmpData(data);
  if (code == 0) code = data == nullptr ? kCoreBadArgument : GetMeasureSamplingData(data);
  // Runs after success and failure alike. Only a failed open returns earlier, without it.
  FinishAdjust();
  return code;
}

// Reads the sampling cycle by position, not by key. FinishAdjust is called only when the word
// itself fails, so after a successful read the plug-in stays open for the next call.
std::uint32_t CKYR2ViewCoreIF::ReadSamplingCycle(_stMeasurementCommonData* data, bool exactlySix) {
  if (data == nullptr) return kCoreBadArgument;
  if (const std::uint32_t code = EnsureFunctionFile(kNcsFile); code != 0) return code;
  const coreif::WordResult r =
      coreif::CallFileWord(m_hFile, "GET_NCS_SMPBUFF", nullptr, coreif::LogForm::kFileOutputParam);
  if (r.code != 0) {
    FinishAdjust();
    return r.code;
  }
  std::vector<std::string> values;
  const bool split = ParseVariable(r.output.c_str(), values, "&", 1, nullptr) == 1;
  // At least six values are required even though only the first is used. An answer of seven passes
  // unless exactlySix is set, as ReadMCPPeriod does.
  if (!split || values.size() < 6 || (exactlySix && values.size() != 6)) return kCoreBadAnswer;
  data->InSamplingCycle = coreif::AnswerNumber(values[0]);
  return 0;
}

std::uint32_t CKYR2ViewCoreIF::ReadMCPPeriod(_stMeasurementCommonData* data) { return ReadSamplingCycle(data, true); }

// Copies what the sampling time question needs. It returns 0 and leaves config untouched for a
// null record or an interval of -1. The channel list is filled up to eight rows, but a longer one
// is not cut.
int CKYR2ViewCoreIF::GetSamplingInfo(const _stMeasurementCommonData* data, stSampConfigInfo& config) {
  if (data == nullptr || data->MCPInterval == -1) return 0;
  config.MCPInterval = data->MCPInterval;
  config.ModeType = data->ModeType;
  config.ChannelSettings = data->ChannelSettings;
  while (config.ChannelSettings.size() < kChannels) config.ChannelSettings.append(_stChannelSetting());
  return 1;
}

// Asks the plug-in for the longest time the checked channels and the mode allow. It returns 1 on
// success, and only then is *out written.
int CKYR2ViewCoreIF::GetMeasureMaxSmpTime(const stSampConfigInfo* config, std::uint32_t* out) {
  if (config == nullptr || out == nullptr) return 0;
  if (EnsureFunctionFile(kNcsFile) != 0) return 0;
  coreif::WordInput input;
  // The input position comes from the row's place in the list and not from NCChannelNo, so the
  // rows must stand in channel order.
  for (qsizetype p = 0; p < config->ChannelSettings.size(); ++p) {
    const _stChannelSetting& channel = config->ChannelSettings[p];
    if (channel.Check == 0) continue;
    const std::string text = ChannelText(channel);
    // A name shared by two signal kinds asks for both under one key.
    for (std::size_t i = 0; i < coreif::kSignalKindPairs; ++i) {
      if (coreif::kSignalKinds[i].string != channel.CuverType) continue;
      // Code and axis text are joined by a slash. A kind with code 5 on "$1-X" in the third row
      // puts "5/$1-X" at position 3.
      input.At(static_cast<int>(p) + 1).Text(std::to_string(coreif::kSignalKinds[i].code) + "/" + text);
    }
  }
  // The mode starts at position 17 whatever number of channels was written before it. The interval
  // follows the same rule as in SetNCSSmpBuffer: plus one in mode 0, otherwise 1.
  if (config->ModeType == 0) input.At(17).Number(0).Number(0).Number(static_cast<std::int64_t>(config->MCPInterval) + 1);
  else input.At(17).Number(config->ModeType).Number(0).Number(1);
  const coreif::WordResult r =
      coreif::CallFileWord(m_hFile, "GET_NCS_MAXSMPTIME", &input, coreif::LogForm::kFileInOut);
  if (r.code != 0) {
    FinishAdjust();
    return 0;
  }
  std::vector<std::string> values;
  if (ParseVariable(r.output.c_str(), values, "&", 1, nullptr) != 1 || values.empty()) return 0;
  *out = static_cast<std::uint32_t>(std::strtoul(values[0].c_str(), nullptr, 10));
  return 1;
}

// Gives the time as text with its unit. A numeric InSamplingTime wins over the plug-in's answer,
// and 100 stands in when the question fails: "30" gives "30s", an answer of 120 gives "120s", and
// a failure gives "100s". The plug-in is asked even when the record's own time is used in the end.
QString CKYR2ViewCoreIF::GetMeasureMaxSmpTime(const _stMeasurementCommonData* data) {
  stSampConfigInfo config;
  GetSamplingInfo(data, config);
  std::uint32_t time = 0;
  QString text = GetMeasureMaxSmpTime(&config, &time) == 1 ? QString::number(time) : QStringLiteral("100");
  if (data != nullptr && IsNumberTextW(reinterpret_cast<const char16_t*>(data->InSamplingTime.utf16())))
    text = data->InSamplingTime;
  return text + u's';
}
