#pragma once
// Small text rules of the velocity-loop adjustment operations.

#include <string>

#include "coreif/EngineCall.h"
#include "coreif/VgnTables.h"

namespace coreif {

// The row of a parameter by its bit or by its number; null for none.
const VgnParam* VgnParamOfBit(int bit);
const VgnParam* VgnParamOfNumber(int number);

// The part of a synchronised pair's value that belongs to the first axis:
// the text before the first "@@".
std::string FirstOfPair(const std::string& value);

// A decimal integer as values written to the NC must be: an optional minus
// and one to nine digits, nothing else.
bool IsDecimalValue(const std::string& value);

// The read request of the map's parameters of one axis: PI1, PI2 ... each
// the number and the address "/S<sys>/A<axis>" in double quotes.
WordInput AddressedRequest(int sys, int axis, const ParamMap& map);

}  // namespace coreif
