#pragma once
// The input's values checked before the template is read: none may hold a
// control character, and PI1-PI21 must have their type and range.

#include "params.h"
#include "sub_errors.h"

namespace tunemp {

// false with an ER n item for each refused value: "1" for a control
// character, "13" for PI1-PI21 out of range or of the wrong form.
bool CheckValues(const Params& params, SubErrors& errors);

}  // namespace tunemp
