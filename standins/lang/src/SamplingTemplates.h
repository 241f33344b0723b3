#pragma once
// Builders of the sampling setting (16476) and watched-parameter (16477)
// dialog templates.

#include "lang/DialogTemplates.h"

namespace lang {

void BuildSamplingSettings(QDialog& dialog, DialogItems& items);
void BuildWatchData(QDialog& dialog, DialogItems& items);

}  // namespace lang
