#pragma once
// The main-window messages a data node sends about configuration and the
// sampling of the current NC, and the main window's side of each. They go
// through the window-message router to the one process-wide main window;
// without one the node does without the answer.

#include "MainFrameMessages.h"
#include "MeasureRecords.h"

#include <platform/message_router.h>

#include <QString>

#include <cstdint>

// WM_MODIFY_TIME_CURVE_SETTING (wParam the node), WM_READ_CONFIG (wParam
// a QStringList {section, key}, lParam a reply buffer of kConfigValueChars
// UTF-16 units) and WM_GET_ADJUST_SAMPLING_INFO (wParam a fresh
// _stMeasurementCommonData) are numbers of the frame's protocol,
// MainFrameMessages.h.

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
