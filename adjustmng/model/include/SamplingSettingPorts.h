#pragma once
// What the sampling setting and watched-parameter dialogs ask of the world:
// the core interface's sampling members, the measurement's data node and
// the window that opened the dialog. Tests give fakes; SamplingBindings.h
// binds the real parts.

#include <QString>

#include <cstdint>

#include "coreif/MeasureTypes.h"

// The core-interface members of the sampling setting. 0 is success for the
// write; the longest-time query gives 1 when `max` was set.
class ISamplingCore {
 public:
  virtual ~ISamplingCore() = default;
  virtual int GetMeasureMaxSmpTime(const stSampConfigInfo& config, std::uint32_t& max) = 0;
  virtual std::uint32_t WriteMeasureSettingInfo(_stMeasurementCommonData* record, int withWatch) = 0;
  // The text of a code and its message-box style; `style` comes in as
  // information.
  virtual QString GetErrorMessage(std::uint32_t code, std::uint32_t* style) = 0;
};

// The data node's members the channel rows use.
class ISamplingNode {
 public:
  virtual ~ISamplingNode() = default;
  // The text of a signal (curve type) for an axis kind.
  virtual QString CurveTypeText(int curveType, int axisKind) = 0;
  // The axis kind of a channel (0 for a device or an empty axis).
  virtual int AxisKind(const _stChannelSetting& channel) = 0;
  // The node type's default channels into a block of eight.
  virtual void DefaultChannels(_stChannelSetting* block) = 0;
};

// The window that opened the dialogs and the main window's answers.
class ISamplingHost {
 public:
  virtual ~ISamplingHost() = default;
  // WM_SETTING_PARAM to the opener with the watched-parameter flag.
  virtual void SettingParam(int watchParams) = 0;
  // WM_UPDATE_MONITOR_TEXT to the opener with the change flag (lParam 0).
  virtual void UpdateMonitorText(int changed) = 0;
  // The sub-system mask (WM_GET_SYSTEM_MASK); 0 without an answer.
  virtual int SystemMask() = 0;
  // The first value of WM_GET_UNIT_INFO; -1 without an answer.
  virtual int UnitInfo() = 0;
  // The configured language identifier.
  virtual int LanguageId() = 0;
};
