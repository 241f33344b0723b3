// The run of the velocity loop gain adjustment of one axis: start, the
// progress poll, the undo and the result read into the axis object.
#include "CoreText.h"
#include "coreif/EngineCall.h"
#include "coreif/KYR2ViewCoreIF.h"

namespace {

constexpr const char* kVgnFile = "VelocityLoopAdjust";

// Engine codes with which the plug-in ends a run with a notice.
bool IsNoticeCode(std::uint32_t code) {
  // GetVGNAdjustProgress treats these as the end of the run, and any other non-zero code as a
  // failed poll.
  return code == 27 || code == 60 || (code >= 78 && code <= 82);
}

}  // namespace

// Sends no input: the axis and its settings went ahead through SetVlaParams and SetVGNUpLimit on
// the same m_hFile.
std::uint32_t CKYR2ViewCoreIF::StartVGNAdjust() {
  if (m_hDevice == 0) return kCoreNoDevice;
  if (const std::uint32_t code = EnsureFunctionFile(kVgnFile); code != 0) return code;
  return coreif::CallFileWord(m_hFile, "START_VLA", nullptr, coreif::LogForm::kFileStart).code;
}

std::uint32_t CKYR2ViewCoreIF::GetVGNAdjustProgress(_stVGNAdjustProgress* progress) {
  if (progress == nullptr) return kCoreBadArgument;
  // Both fields at -1 mark the first poll, which is answered with 15 percent and stage 0 without
  // asking the engine.
  if (progress->iPercent == -1 && progress->iStage == -1) {
    progress->iPercent = 15;
    progress->iStage = 0;
    return 0;
  }
  if (m_hDevice == 0) return kCoreNoDevice;
  if (const std::uint32_t code = EnsureFunctionFile(kVgnFile); code != 0) return code;
  coreif::WordResult r = coreif::CallFileWord(m_hFile, "GET_VLA_STATUS", nullptr, coreif::LogForm::kFilePoll);
  // A notice is turned into a finished answer, 100 percent and stage 6, but its code is still
  // returned at the end, so a non-zero result can come with valid progress.
  if (IsNoticeCode(r.code)) r.output = "PO1=100&PO2=5";
  else if (r.code != 0) return r.code;
  std::vector<std::string> values;
  if (ParseVariable(r.output.c_str(), values, "&", 1, nullptr) != 1 || values.size() != 2) return kCoreBadAnswer;
  const int percent = coreif::AnswerNumber(values[0]);
  // Keeps the display above the 15 percent of the first poll: 3 is shown as 20, while 16 stays 16.
  progress->iPercent = percent <= 15 ? 20 : percent;
  const int status = coreif::AnswerNumber(values[1]);
  // Indexed by status: 0 gives stage 10, 1 to 5 give stages 2 to 6.
  static constexpr int kStages[] = {10, 2, 3, 4, 5, 6};
  if (status < 0 || status > 5) {
    // The raw status is left in iStage for the caller to see beside the error.
    progress->iStage = status;
    return kCoreBadStage;
  }
  progress->iStage = kStages[status];
  return r.code;
}

std::uint32_t CKYR2ViewCoreIF::RecoverAdjustedParams() {
  if (m_hDevice == 0) return kCoreNoDevice;
  if (const std::uint32_t code = EnsureFunctionFile(kVgnFile); code != 0) return code;
  const std::uint32_t code =
      coreif::CallFileWord(m_hFile, "UNDO_VLA_PARAMS", nullptr, coreif::LogForm::kFileBare).code;
  // Called whether or not the undo worked; the undo's own code is what the caller gets.
  FinishAdjust();
  return code;
}

// Relies on the index set by WriteVGNSettings and fills CommonParam and MeasureData of that axis.
std::uint32_t CKYR2ViewCoreIF::ReadVGNAdjustedData(_stVGNSettings* settings, int partnerFlag) {
  if (settings == nullptr || settings->AxisList.isEmpty() || m_nCurAxis < 0 || m_nCurAxis >= settings->AxisList.size())
    return kCoreBadArgument;
  std::unique_ptr<char[]> text;
  int length = 0;
  if (const std::uint32_t code = ReadResultText(text, length); code != 0) return code;
  _stVGNAxisInfo* axis = settings->AxisList[m_nCurAxis];
  if (axis == nullptr) return kCoreBadArgument;
  // A text the record refuses is dropped here.
  return SaveVGNFRSAdjustedInfo(axis->SystemNo1, axis->AxisNo1, text, length, &axis->CommonParam, axis->MeasureData,
                                partnerFlag);
}
