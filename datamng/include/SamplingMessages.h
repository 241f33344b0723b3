#pragma once
// The main-window messages a data node sends about configuration and the
// sampling of the current NC, and the main window's side of each. They go
// through the window-message router to the one process-wide main window;
// without one the node does without the answer.

#include "MeasureRecords.h"

#include <platform/message_router.h>

#include <QString>

#include <cstdint>

// Sent: wParam is the data node whose time curve settings were rebuilt from
// engine information; the main window updates what it shows of them.
inline constexpr std::uint32_t WM_MODIFY_TIME_CURVE_SETTING = 0x439;
// Sent: wParam points to a list of two texts {section, key} (QStringList),
// lParam to a buffer of kConfigValueChars UTF-16 units. The main window
// copies the key's value (at most kConfigValueChars - 1 units, then a zero)
// and returns 1; 0 for a null pointer or a list of fewer than two texts.
inline constexpr std::uint32_t WM_READ_CONFIG = 0x522;
inline constexpr int kConfigValueChars = 260;
// Sent: wParam is a freshly constructed _stMeasurementCommonData; the main
// window fills it for the NC of the current project ("InSamplingCycle" and
// the high-cycle sampling flag) and returns 1.
inline constexpr std::uint32_t WM_GET_ADJUST_SAMPLING_INFO = 0x540;

class CKYR2ViewOneTimeAdjustData;

namespace datamng {

// The high-cycle sampling flag of a sampling-information answer: 1 when
// the current NC offers high-cycle sampling (a field that is not stored).
inline int& HighCycleSamplingFlag(_stMeasurementCommonData& data) { return data.SamplingOption6; }

// Asks the main window for a configuration value; empty without a main
// window, without an answer or without the key.
QString RequestConfigValue(const QString& section, const QString& key);
// Asks for the sampling information of the current NC into `out`; false
// when no main window answered (out is then as it was).
bool RequestAdjustSamplingInfo(_stMeasurementCommonData& out);
// Tells the main window that a node's time curve settings were rebuilt.
bool NotifyTimeCurveSettingModified(CKYR2ViewOneTimeAdjustData* node);

// The main window's side of WM_READ_CONFIG, with the value its
// configuration holds (nothing when `value` is null: no file loaded).
std::intptr_t AnswerConfigValue(const platform::Message& message, const QString* value);
// The main window's side of WM_GET_ADJUST_SAMPLING_INFO.
std::intptr_t AnswerAdjustSamplingInfo(const platform::Message& message, int cycleCode, int highCycle);

}  // namespace datamng
