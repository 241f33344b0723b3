#pragma once
// The session's core interface with the result-row operations that the
// rows and lm3 commands drive as the wizards do: the rows of a parameter
// kind from the key table, read by the reader of the kind's node type.

#include <QList>
#include <QString>

#include <cstdint>

#include "coreif/KYR2ViewCoreIF.h"

namespace coreifctl {

// What a kind's reader reads: part system, NC (or PLC) axes, spindle, and
// the test names the row filter is asked with ("$S-NAME" or "Sn").
struct RowTarget {
  int system = -1;
  int axis = -1;
  int axis2 = -1;
  int spindle = -1;
  QString testName1, testName2;
};

class SessionCore : public CKYR2ViewCoreIF {
 public:
  // The rows of `kind` read for the target by the reader of the kind's node
  // type (4083 for a kind without node type).
  std::uint32_t ReadKindRows(int kind, const RowTarget& target, QList<_stParamEvaluationInfo>& rows);
  // The 50 result rows of a lost-motion plane, with its synchronised axes
  // (-1 for none).
  std::uint32_t ReadPlaneRows(_stCircleFlatInfo& plane, int sync1, int sync2, QList<_stParamEvaluationInfo>& rows);
};

}  // namespace coreifctl
