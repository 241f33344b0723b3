// The frequency response measurement of one servo axis through the
// function file "FreqRsps": the shake setting, start, progress poll and
// the result read into the measurement's record; the generic stop word.
#include "CoreText.h"
#include "coreif/EngineCall.h"
#include "coreif/KYR2ViewCoreIF.h"

namespace {

constexpr const char* kFrsFile = "FreqRsps";

// Codes with which the measurement ended with a condition the dialog
// reports; the run counts as finished.
bool IsEndCondition(std::uint32_t code) { return code == 27 || (code >= 79 && code <= 82); }

}  // namespace

// Reads level and amplitude of the axis named in pond. Both get their defaults, 1 and 0, before
// anything is sent, so a failed read leaves usable values and not those of an earlier axis.
std::uint32_t CKYR2ViewCoreIF::GetFRSSetting(_stFreRespondData* pond) {
  if (pond == nullptr || m_hDevice == 0) return kCoreNoDevice;
  coreif::WriteLogLine("%s", "---------------------------------- FRS ----------------------------------");
  pond->ShakeLevel = 1;
  pond->ShakeIntensive = 0;
  if (const std::uint32_t code = EnsureFunctionFile(kFrsFile); code != 0) return code;
  coreif::WordInput input;
  input.Axis(pond->SystemNo1, coreif::Narrow(pond->AxisName1));
  const coreif::WordResult r =
      coreif::CallFileWord(m_hFile, "GET_FRS_SETTING", &input, coreif::LogForm::kFileSettingInOut);
  if (r.code != 0) return r.code;
  std::vector<std::string> values;
  // The answer must have exactly three items; level and amplitude are the second and third, the
  // places they also have in SET_FRS_SETTING.
  if (ParseVariable(r.output.c_str(), values, "&", 1, nullptr) != 1 || values.size() != 3) return kCoreBadAnswer;
  const int level = coreif::AnswerNumber(values[1]);
  const int amplitude = coreif::AnswerNumber(values[2]);
  // A value out of range falls back to its default and is not moved to the nearest limit: level 5
  // becomes 1, not 3, and amplitude 200 becomes 0, not 150.
  pond->ShakeLevel = level >= 0 && level <= 3 ? level : 1;
  pond->ShakeIntensive = amplitude >= 0 && amplitude <= 150 ? amplitude : 0;
  coreif::WriteLogLine("FRS Final ShakeLevel:%d, ShakeValue:%d", pond->ShakeLevel, pond->ShakeIntensive);
  return 0;
}

// Sends axis, level and amplitude. For axis X of system 1 with level 2 and amplitude 40, the
// two-step form sends PI1="$1-X"&PI2=2&PI3=-1 and then the same with PI3=40; otherwise only the
// second goes out.
std::uint32_t CKYR2ViewCoreIF::WriteFRSSetting(const _stFreRespondData* pond, int twoStep) {
  if (pond == nullptr || m_hDevice == 0) return kCoreNoDevice;
  if (const std::uint32_t code = EnsureFunctionFile(kFrsFile); code != 0) return code;
  auto send = [&](int amplitude) {
    coreif::WordInput input;
    input.Axis(pond->SystemNo1, coreif::Narrow(pond->AxisName1)).Number(pond->ShakeLevel).Number(amplitude);
    return coreif::CallFileWord(m_hFile, "SET_FRS_SETTING", &input, coreif::LogForm::kFileSettingIn).code;
  };
  // The two-step form sets the level first, without an amplitude.
  for (const int amplitude : {-1, pond->ShakeIntensive}) {
    if (amplitude == -1 && twoStep != 1) continue;
    // A failure in the first step ends the adjustment, and the second is not sent.
    if (const std::uint32_t code = send(amplitude); code != 0) {
      FinishAdjust();
      return code;
    }
  }
  return 0;
}

std::uint32_t CKYR2ViewCoreIF::StartFRSCommand() {
  if (m_hDevice == 0) return kCoreNoDevice;
  if (const std::uint32_t code = EnsureFunctionFile(kFrsFile); code != 0) return code;
  // kFileBare passes no answer buffers, so the code is all there is to judge the start by.
  const std::uint32_t code = coreif::CallFileWord(m_hFile, "START_FRS", nullptr, coreif::LogForm::kFileBare).code;
  if (code != 0) FinishAdjust();
  return code;
}

// Polls the run once and translates the answer for the dialog: PI1=60&PI2=2 gives 60 percent at
// stage 2.
std::uint32_t CKYR2ViewCoreIF::GetFRSAdjustProgress(_stVGNAdjustProgress* progress) {
  if (progress == nullptr || m_hDevice == 0) return kCoreNoDevice;
  if (const std::uint32_t code = EnsureFunctionFile(kFrsFile); code != 0) return code;
  const coreif::WordResult r = coreif::CallFileWord(m_hFile, "GET_FRS_STATUS", nullptr, coreif::LogForm::kFileStatus);
  // Tested before the general error branch, which would call FinishAdjust. Here the stage becomes
  // 5, finished, the percent stays as it was, and the code still goes back to the caller.
  if (IsEndCondition(r.code)) {
    progress->iStage = 5;
    return r.code;
  }
  if (r.code != 0) {
    FinishAdjust();
    return r.code;
  }
  std::vector<std::string> values;
  if (ParseVariable(r.output.c_str(), values, "&", 1, nullptr) != 1 || values.size() != 2) return kCoreBadAnswer;
  progress->iPercent = coreif::AnswerNumber(values[0]);
  const int stage = coreif::AnswerNumber(values[1]);
  switch (stage) {
    // Status 0 is shown as stage 11; 1, 2, 3 and 5 pass unchanged. Any other, such as 4, is stored
    // too but returned with kCoreBadStage.
    case 0: progress->iStage = 11; return 0;
    case 1:
    case 2:
    case 3:
    case 5: progress->iStage = stage; return 0;
    default: progress->iStage = stage; return kCoreBadStage;
  }
}

// Reads the result text and lets SaveVGNFRSAdjustedInfo fill the record. FinishAdjust follows both
// a stored result and a failed read, so the code of the read is what is returned at the end.
std::uint32_t CKYR2ViewCoreIF::GetFRSAdjustedInfo(_stFreRespondData* pond, int partnerFlag) {
  if (pond == nullptr || m_hDevice == 0) return kCoreNoDevice;
  if (const std::uint32_t code = EnsureFunctionFile(kFrsFile); code != 0) return code;
  std::unique_ptr<char[]> text;
  int length = 0;
  const std::uint32_t read = ReadResultText(text, length);
  if (read == 0) {
    // A text the record refuses is dropped here; the function file stays
    // open for another read.
    const std::uint32_t code = SaveVGNFRSAdjustedInfo(pond->SystemNo1, pond->AxisNo1, text, length,
                                                      &pond->CommonParam, pond->MeasureData, partnerFlag);
    if (code != 0) return code;
  }
  FinishAdjust();
  return read;
}

std::uint32_t CKYR2ViewCoreIF::StopAdjustOrMeasure(const char* word) {
  // With no function file open there is nothing to stop, and that counts as success, even when
  // word is null.
  if (m_hFile == 0) return 0;
  if (word == nullptr) return kCoreBadArgument;
  return coreif::CallFileWord(m_hFile, word, nullptr, coreif::LogForm::kFileStop).code;
}
