#pragma once
// Builder of the measurement run dialog's template (16475).

#include "lang/DialogTemplates.h"

namespace lang {

void BuildMeasureSampling(QDialog& dialog, DialogItems& items);

}  // namespace lang
