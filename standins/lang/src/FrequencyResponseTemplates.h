#pragma once
// Builders of the frequency-response measurement (16466) and shake-level
// (16465) dialog templates.

#include "lang/DialogTemplates.h"

namespace lang {

void BuildFrequencyResponse(QDialog& dialog, DialogItems& items);
void BuildFrequencyResponseShake(QDialog& dialog, DialogItems& items);

}  // namespace lang
