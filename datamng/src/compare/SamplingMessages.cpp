/*
 * Exchanges settings with the main window through window messages whose parameters carry pointers.
 * The Request functions pass the addresses of their own locals, and the Answer functions write
 * through those same pointers, so the answer has to be written before the send returns. A zero
 * result means nobody answered, and the requester then reports an empty value or false.
 */
#include "SamplingMessages.h"

#include <QStringList>

#include <algorithm>

namespace datamng {

QString RequestConfigValue(const QString& section, const QString& key) {
  const QStringList request{section, key};
  char16_t buffer[kConfigValueChars] = {};
  if (platform::SendToMainWindow(WM_READ_CONFIG, reinterpret_cast<std::uintptr_t>(&request),
                                 reinterpret_cast<std::intptr_t>(buffer)) == 0) {
    return {};
  }
  buffer[kConfigValueChars - 1] = 0;  // whatever the answer wrote
  return QString::fromUtf16(buffer);
}

bool RequestAdjustSamplingInfo(_stMeasurementCommonData& out) {
  _stMeasurementCommonData answer;
  if (platform::SendToMainWindow(WM_GET_ADJUST_SAMPLING_INFO, reinterpret_cast<std::uintptr_t>(&answer), 0) == 0) {
    return false;
  }
  // Two values are taken over; the other fields of out keep what they held, and a failed request
  // leaves out untouched.
  out.InSamplingCycle = answer.InSamplingCycle;
  HighCycleSamplingFlag(out) = HighCycleSamplingFlag(answer);
  return true;
}

bool NotifyTimeCurveSettingModified(CKYR2ViewOneTimeAdjustData* node) {
  return platform::SendToMainWindow(WM_MODIFY_TIME_CURVE_SETTING, reinterpret_cast<std::uintptr_t>(node), 0) != 0;
}

std::intptr_t AnswerConfigValue(const platform::Message& message, const QString* value) {
  if (message.wParam == 0 || message.lParam == 0) return 0;
  const auto& request = *reinterpret_cast<const QStringList*>(message.wParam);
  if (request.size() < 2) return 0;
  // Still counts as answered; RequestConfigValue zeroes its buffer beforehand, so an absent value
  // reads as an empty string.
  if (!value) return 1;
  auto* buffer = reinterpret_cast<char16_t*>(message.lParam);
  // Longer values are cut, leaving room for the terminator.
  const qsizetype count = std::min<qsizetype>(value->size(), kConfigValueChars - 1);
  std::copy_n(reinterpret_cast<const char16_t*>(value->utf16()), count, buffer);
  buffer[count] = 0;
  return 1;
}

std::intptr_t AnswerAdjustSamplingInfo(const platform::Message& message, int cycleCode, int highCycle) {
  if (message.wParam == 0) return 0;
  auto& out = *reinterpret_cast<_stMeasurementCommonData*>(message.wParam);
  out.InSamplingCycle = cycleCode;
  HighCycleSamplingFlag(out) = highCycle;
  return 1;
}

}  // namespace datamng
