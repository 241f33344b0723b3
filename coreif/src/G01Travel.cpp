// The cutting (G01) and travel-all adjustments: their entry points check
// their arguments only (the G01 information also names the entries), so the wizard's sequence stays that of the other
// adjustments; their runs are NC samplings polled by GetAdjustProgress.
#include "CoreText.h"
#include "coreif/EngineCall.h"
#include "coreif/KYR2ViewCoreIF.h"

namespace {

constexpr const char* kNcsFile = "NCDataSampling";

// The index of the first entry of kind 2 (the program to make), -1 when none.
template <typename Entry>
int FirstProgramToMake(const QList<Entry*>& entries, int Entry::*kind) {
  for (qsizetype i = 0; i < entries.size(); ++i)
    if (entries[i] != nullptr && entries[i]->*kind == 2) return static_cast<int>(i);
  return -1;
}

}  // namespace

// The entries line up with the NC's axes, system after system: each gets
// its system, 1-based axis number and name. The wizard sets the flags.
std::uint32_t CKYR2ViewCoreIF::GetG01AdjustInfo(const _stNcSysInfo* sys, _stG01Setting* settings) {
  if (sys == nullptr || settings == nullptr) return kCoreBadArgument;
  qsizetype running = 0;
  for (qsizetype s = 0; s < sys->SysAxisLists.size(); ++s) {
    const auto& axes = sys->SysAxisLists[s];
    for (qsizetype k = 0; k < axes.size(); ++k, ++running) {
      if (running >= settings->AxisList.size()) return 0;
      _stCuttingG01Info* entry = settings->AxisList[running];
      if (entry == nullptr) continue;
      entry->SystemNo1 = static_cast<int>(s + 1);
      entry->AxisNo1 = static_cast<int>(k + 1);
      entry->AxisName1 = axes[k].szAxisName;
    }
  }
  return 0;
}

std::uint32_t CKYR2ViewCoreIF::GetG01CreatPrg(_stG01Setting* settings) {
  if (settings == nullptr) return kCoreBadArgument;
  if (const int index = FirstProgramToMake(settings->AxisList, &_stCuttingG01Info::G01AxisKind); index >= 0)
    m_nCurAxis = index;
  return 0;
}

std::uint32_t CKYR2ViewCoreIF::GetTravelAllPrg(_stALLTData* settings) {
  if (settings == nullptr) return kCoreBadArgument;
  if (const int index = FirstProgramToMake(settings->AxisList, &_stALLTAxisInfo::ALLTAxisKind); index >= 0)
    m_nCurAxis = index;
  return 0;
}

std::uint32_t CKYR2ViewCoreIF::ReadG01AdjustedData(_stG01Setting* s) { return s == nullptr ? kCoreBadArgument : 0; }
std::uint32_t CKYR2ViewCoreIF::StartG01Adjust(_stG01Setting* s) { return s == nullptr ? kCoreBadArgument : 0; }
std::uint32_t CKYR2ViewCoreIF::WriteG01Prg(_stG01Setting* s) { return s == nullptr ? kCoreBadArgument : 0; }
std::uint32_t CKYR2ViewCoreIF::WriteG01AxisSynParam(const _stG01Setting* s) {
  return s == nullptr ? kCoreBadArgument : 0;
}
std::uint32_t CKYR2ViewCoreIF::ReadTravelAllAdjustedData(_stALLTData* s) { return s == nullptr ? kCoreBadArgument : 0; }
std::uint32_t CKYR2ViewCoreIF::StartTravelAllAdjust(_stALLTData* s) { return s == nullptr ? kCoreBadArgument : 0; }
std::uint32_t CKYR2ViewCoreIF::WriteTravelAllSettings(_stALLTData* s) { return s == nullptr ? kCoreBadArgument : 0; }

std::uint32_t CKYR2ViewCoreIF::GetAdjustProgress(_stVGNAdjustProgress* progress) {
  if (progress == nullptr) return kCoreBadArgument;
  if (progress->iPercent == -1 && progress->iStage == -1) {
    progress->iPercent = 25;
    progress->iStage = 1;
    return 0;
  }
  if (m_hDevice == 0) return kCoreNoDevice;
  if (const std::uint32_t code = EnsureFunctionFile(kNcsFile); code != 0) return code;
  const coreif::WordResult r =
      coreif::CallFileWord(m_hFile, "GET_NCS_STATUS", nullptr, coreif::LogForm::kFileBufferTight);
  if (r.code != 0) {
    FinishMeasure();
    FinishAdjust();
    return r.code;
  }
  std::vector<std::string> values;
  if (ParseVariable(r.output.c_str(), values, "&", 1, nullptr) != 1 || values.empty()) return kCoreBadAnswer;
  struct Row {
    int percent, stage;
  };
  static constexpr Row kStages[] = {{20, 2}, {45, 2}, {70, 3}, {100, 5}};
  const int state = coreif::AnswerNumber(values[0]);
  if (state == 65535) return kCoreBadStage;
  // Another state is no error here: the record stays as it was.
  if (state < 0 || state > 3) return 0;
  progress->iPercent = kStages[state].percent;
  progress->iStage = kStages[state].stage;
  return 0;
}
