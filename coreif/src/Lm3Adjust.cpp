// The lost-motion type 3 adjustment through the plug-in's function file
// "Lostmotion3Adjust": the lost-motion parameters of every NC axis, the
// settings and the four circle test programs of one plane, the run and its
// progress, the result text, the undo and the removal of the programs.
#include <QString>

#include <cmath>
#include <limits>
#include <optional>

#include "CoreText.h"
#include "KindParamBlocks.h"
#include "ResultTextHandOver.h"
#include "VgnText.h"
#include "coreif/EngineCall.h"
#include "coreif/KYR2ViewCoreIF.h"
#include "platform/numbers.h"

using Rows = QList<_stParamEvaluationInfo>;

namespace {

constexpr const char* kLm3File = "Lostmotion3Adjust";
constexpr int kSSF5Slot = 7;  // parameter 2282
constexpr double kTwoPi = 6.283185307179586;

// The seconds of two laps of the circle at a feed (length per minute),
// plus one; none unless radius and feed are positive numbers and the time
// is a whole number the plug-in can take.
std::optional<int> TwoLapSeconds(const QString& radiusText, const QString& feedText) {
  const std::optional<double> radius = platform::ParseDouble(coreif::Narrow(radiusText));
  const std::optional<double> feed = platform::ParseDouble(coreif::Narrow(feedText));
  if (!radius || !feed || !std::isfinite(*radius) || !std::isfinite(*feed) || *radius <= 0 || *feed <= 0)
    return std::nullopt;
  const double seconds = std::trunc(2 * kTwoPi * *radius / (*feed / 60));
  if (!std::isfinite(seconds) || seconds >= std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(seconds) + 1;
}

// An O number as it goes into an NC path: every capital O removed; none
// unless what is left is letters, digits and "-".
std::optional<std::string> ProgramPathName(const QString& number) {
  QString name = number;
  name.remove(u'O');
  if (!CKYR2ViewCoreIF::IsProgramName(name)) return std::nullopt;
  return coreif::Narrow(name);
}

const QString* ProgramNumbers(const _stLMCProgram& p, int i) {
  const QString* numbers[] = {&p.LowPrgNo1, &p.LowPrgNo2, &p.HighPrgNo1, &p.HighPrgNo2};
  return numbers[i];
}

const QString* ProgramTexts(const _stLMCProgram& p, int i) {
  const QString* texts[] = {&p.LowPrgText1, &p.LowPrgText2, &p.HighPrgText1, &p.HighPrgText2};
  return texts[i];
}

}  // namespace

std::uint32_t CKYR2ViewCoreIF::GetLM3Params(coreif::ParamMap& map, int withoutFirst) {
  map.clear();
  for (const coreif::Lm3Param& p : coreif::kLm3ParamOrder) {
    if (p.number == 2202 && withoutFirst != 0) continue;
    map.push_back({p.id, std::to_string(p.number)});
  }
  return 0;
}

std::uint32_t CKYR2ViewCoreIF::ReadLM3Params(_stCircleAxisInfo* axis) {
  if (axis == nullptr || m_hDevice == 0) return kCoreNoDevice;
  coreif::ParamMap map;
  GetLM3Params(map, 0);
  char checked[coreif::kWordTextSize] = {};
  if (BuildAdjustParams(axis->SystemNo, axis->AxisNo, &map, 0, checked) == 0) return kCoreBadAnswer;
  const coreif::WordInput input = coreif::AddressedRequest(axis->SystemNo, axis->AxisNo, map);
  coreif::WriteLogLine(
      "%s", "\n\n<----------------Lostmotion3Adjust---------LM3------------------start-------->\n\n");
  const coreif::WordResult r =
      coreif::CallDeviceWord(m_hDevice, "GET_NC_PARAMS", &input, coreif::LogForm::kDeviceResultRead);
  if (r.code != 0) return r.code;
  std::vector<std::string> values;
  // The values answer the input's items by position: all of them or none.
  if (ParseVariable(r.output.c_str(), values, "&", 1, nullptr) != 1 || values.size() < map.size())
    return kCoreBadAnswer;
  for (std::size_t j = 0; j < map.size(); ++j) {
    const int slot = CircleAxisParamSlot(platform::MsvcAtoi(map[j].number.c_str()));
    if (slot >= 0) axis->Params[slot] = coreif::Wide(values[j]);
  }
  return 0;
}

std::uint32_t CKYR2ViewCoreIF::GetLM3AdjustInfo(const _stNcSysInfo* sys, _stCircleAdjustInfo* info) {
  if (sys == nullptr || info == nullptr) return kCoreBadArgument;
  // A record whose axis lists are shorter than its counts would be read past.
  const int systems = sys->NCSysNum;
  if (systems < 0 || sys->NCAxisNum.size() < systems || sys->SysAxisLists.size() < systems) return kCoreBadArgument;
  for (int s = 0; s < systems; ++s)
    if (sys->SysAxisLists[s].size() < static_cast<qsizetype>(sys->NCAxisNum[s])) return kCoreBadArgument;
  for (int s = 1; s <= systems; ++s) {
    for (int a = 1; a <= static_cast<int>(sys->NCAxisNum[s - 1]); ++a) {
      auto axis = std::make_unique<_stCircleAxisInfo>();
      axis->SystemNo = s;
      axis->AxisNo = a;
      axis->AxisName = sys->SysAxisLists[s - 1][a - 1].szAxisName;
      if (const std::uint32_t code = ReadLM3Params(axis.get()); code != 0) return code;
      // The plug-in takes SSF5 halved; an arithmetic shift, as the NC does.
      QString& ssf5 = axis->Params[kSSF5Slot];
      ssf5 = QString::number(platform::MsvcAtoi(coreif::Narrow(ssf5).c_str()) >> 1);
      info->AxisList.push_back(std::move(axis));
    }
  }
  return 0;
}

std::uint32_t CKYR2ViewCoreIF::WriteLM3Setting(_stCircleAdjustInfo* info, int plane) {
  if (m_hDevice == 0 || info == nullptr || m_pTempBuffer == nullptr || plane < 0 || plane >= info->FlatList.size() ||
      info->FlatList[plane] == nullptr)
    return kCoreBadArgument;
  if (const std::uint32_t code = EnsureFunctionFile(kLm3File); code != 0) return code;
  const _stCircleFlatInfo& flat = *info->FlatList[plane];
  coreif::WordInput input;
  input.Axis(flat.SystemNo, coreif::Narrow(flat.HorizonAxisName))
      .Axis(flat.SystemNo, coreif::Narrow(flat.VerticalAxisName))
      .Number(flat.PreciousLevel)
      .Number(0);
  return coreif::CallFileWord(m_hFile, "SET_LM3_SETTING", &input, coreif::LogForm::kFileInSub).code;
}

std::uint32_t CKYR2ViewCoreIF::WriteLM3TestProgram(_stLMCProgram* programs, _stCircleAdjustInfo* info, int plane) {
  if (programs == nullptr || m_hDevice == 0 || info == nullptr || m_pTempBuffer == nullptr || plane < 0 ||
      plane >= info->FlatList.size())
    return kCoreBadArgument;
  m_nCurAxis = plane;
  const _stCircleFlatInfo* flat = info->FlatList[plane];
  if (flat == nullptr || flat->LowerSpeed.isEmpty() || flat->UpperSpeed.isEmpty()) return kCoreBadArgument;
  m_nPrgSysNo = flat->CircleSystemNo;
  m_nSelectSysNo = flat->CircleSystemNo;
  // A feed of 0 or a text that is no number would divide by zero or give
  // no time at all: refused before anything is sent.
  const std::optional<int> low = TwoLapSeconds(flat->ArcRadius, flat->LowerSpeed);
  const std::optional<int> high = TwoLapSeconds(flat->ArcRadius, flat->UpperSpeed);
  if (!low || !high) return kCoreBadArgument;
  coreif::WordInput input;
  for (int i = 0; i < 4; ++i) {
    const std::optional<std::string> name = ProgramPathName(*ProgramNumbers(*programs, i));
    if (!name) return kCoreBadArgument;
    input.Text("NCPRG/" + *name + "/S" + std::to_string(m_nPrgSysNo));
  }
  input.Number(*low).Number(*high);
  if (input.refused()) return kCoreBadArgument;
  if (input.text().size() >= coreif::kWordTextSize) return kCoreBadAnswer;
  if (const std::uint32_t code = EnsureFunctionFile(kLm3File); code != 0) return code;
  if (const std::uint32_t code = coreif::CallFileWord(m_hFile, "SET_LM3_PRG", &input, coreif::LogForm::kFileIn).code;
      code != 0)
    return code;
  for (int i = 0; i < 4; ++i) {
    if (const std::uint32_t code = WriteProgram(*ProgramNumbers(*programs, i), *ProgramTexts(*programs, i));
        code != 0)
      return code;
  }
  return 0;
}

std::uint32_t CKYR2ViewCoreIF::StartLM3Asjust() {
  if (m_hDevice == 0) return kCoreNoDevice;
  if (const std::uint32_t code = EnsureFunctionFile(kLm3File); code != 0) return code;
  return coreif::CallFileWord(m_hFile, "START_LM3", nullptr, coreif::LogForm::kFileCommand).code;
}

std::uint32_t CKYR2ViewCoreIF::GetLM3AdjustProgress(_stVGNAdjustProgress* progress) {
  if (progress == nullptr) return kCoreBadArgument;
  if (progress->iPercent == -1 && progress->iStage == -1) {
    progress->iPercent = 15;
    progress->iStage = 1;
    return 0;
  }
  if (m_hDevice == 0) return kCoreNoDevice;
  if (const std::uint32_t code = EnsureFunctionFile(kLm3File); code != 0) return code;
  const coreif::WordResult r = coreif::CallFileWord(m_hFile, "GET_LM3_STATUS", nullptr, coreif::LogForm::kFilePoll);
  if (r.code != 0) return r.code;
  std::vector<std::string> values;
  if (ParseVariable(r.output.c_str(), values, "&", 1, nullptr) != 1 || values.size() != 2) return kCoreBadAnswer;
  const int percent = coreif::AnswerNumber(values[0]);
  const int stage = coreif::AnswerNumber(values[1]);
  // The plug-in's percent can reach 100 on the last check step, one poll
  // before it reports the run finished (status 5) and has its text ready;
  // 100 stands for a finished run only.
  const int shown = percent >= 100 && stage != 5 ? 99 : percent;
  progress->iPercent = shown <= 15 ? 20 : shown;
  static constexpr int kStages[] = {10, 2, 3, 4, 5, 6};
  if (stage < 0 || stage > 5) {
    progress->iStage = stage;
    return kCoreBadStage;
  }
  progress->iStage = kStages[stage];
  return 0;
}

std::uint32_t CKYR2ViewCoreIF::ReadLM3AdjustedData(_stCircleAdjustInfo* info) {
  if (info == nullptr || m_nCurAxis < 0 || m_nCurAxis >= info->FlatList.size()) return kCoreBadArgument;
  _stCircleFlatInfo* flat = info->FlatList[m_nCurAxis];
  // Without a record to take it the text would be read only to be lost.
  if (flat == nullptr || flat->MeasureData == nullptr) return kCoreBadArgument;
  char* text = nullptr;
  int length = 0;
  if (const std::uint32_t code = ReadFile(m_hFile, text, length); code != 0) return code;
  datamng::HandOverSampledData(*flat->MeasureData, text, length);
  return 0;
}

std::uint32_t CKYR2ViewCoreIF::RecoverLM3AdjustedParams() {
  if (m_hDevice == 0) return kCoreBadArgument;
  if (const std::uint32_t code = EnsureFunctionFile(kLm3File); code != 0) return code;
  const std::uint32_t code =
      coreif::CallFileWord(m_hFile, "UNDO_LM3_PARAMS", nullptr, coreif::LogForm::kFileUndoLine).code;
  FinishAdjust();
  return code;
}

std::uint32_t CKYR2ViewCoreIF::DeleteLM3Program(_stLMCProgram* programs, int sys, int systemCount, int perSystem) {
  if (programs == nullptr) return kCoreBadArgument;
  m_nPrgSysNo = sys;
  for (int i = 0; i < 4; ++i)
    if (const std::uint32_t code = DeleteNCProgram(*ProgramNumbers(*programs, i), perSystem); code != 0) return code;
  if (systemCount > 1 && perSystem == 0) {
    QString end;
    SetPrgEndName(end);
    if (const std::uint32_t code = DeleteNCProgram(end, 0); code != 0) return code;
  }
  return 0;
}

std::uint32_t CKYR2ViewCoreIF::GetLM3AdjustedParams(void* object, Rows& rows, int syncAxis1, int syncAxis2) {
  if (object == nullptr || rows.isEmpty()) return kCoreBadArgument;
  const auto* flat = static_cast<const _stCircleFlatInfo*>(object);
  Rows copy = rows;
  const int count = static_cast<int>(rows.size());
  const int half = count / 2;
  if (const std::uint32_t code = GetNCParams(flat->SystemNo, flat->AxisNo1, flat->AxisNo1, rows, 0, half); code != 0)
    return code;
  if (syncAxis1 > 0) {
    if (const std::uint32_t code = GetNCParams(flat->SystemNo, syncAxis1, flat->AxisNo1, copy, 0, half); code != 0)
      return code;
  }
  if (const std::uint32_t code = GetNCParams(flat->SystemNo, flat->AxisNo2, -1, rows, half, count); code != 0)
    return code;
  if (syncAxis2 > 0) {
    if (const std::uint32_t code = GetNCParams(flat->SystemNo, syncAxis2, -1, copy, half, count); code != 0)
      return code;
  }
  if (syncAxis1 > 0 || syncAxis2 > 0) return static_cast<std::uint32_t>(BuildSynAxisInfo(rows, copy));
  return 0;
}
