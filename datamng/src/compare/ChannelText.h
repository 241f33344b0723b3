#pragma once
// The display text of a sampling channel as compare names and sampling
// summaries show it: "$<system>-<axis>" for an NC axis (the axis name for a
// spindle or PLC axis), a blank and the name of its curve type.

#include "MeasureRecords.h"

#include <lang/language_resource.h>

#include <QString>

namespace datamng {

inline QString ChannelDisplayText(const _stChannelSetting& channel) {
  QString text = channel.SysNo >= 1 ? QStringLiteral("$%1-%2").arg(channel.SysNo).arg(channel.AxisName) : channel.AxisName;
  if (channel.CuverType > 0) {
    const QString type = QString::fromStdString(lang::LoadString(static_cast<std::uint32_t>(channel.CuverType)));
    if (!type.isEmpty()) text += u' ' + type;
  }
  return text;
}

}  // namespace datamng
