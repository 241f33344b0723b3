#pragma once
// Records of what a measurement samples and how its curves are shown.

#include <QString>

// One parameter row between the data node and the core interface: the value
// read from the NC and how the parameter is addressed and cut.
struct _stParamEvaluationInfo {
  QString ParamValue;  // for a synchronised pair "value@@partner value"
  QString ParamName;   // key of the parameter key table
  int ParamNo = -1;
  int AddrType = -1;
  int BitMask = -1;
  int BitShift = -1;
  int Radix = -1;
  int BitCount = -1;
  int Select = 0;
};
