#pragma once
// The names the wizard gives the data nodes of finished runs before the
// project pane makes them final. A single-system NC's names carry no "$n";
// a sub system's VGN and LMC names carry "(SUB)" after the system number.
// No part system: no name (empty).

#include <QString>

namespace adjustmng {

struct NodeNameSystem {
  int systemCount = 0;  // part systems of the NC
  int subMask = 0;      // bit n: system n+1 is a sub system
  int system = 0;       // 1-based system of the axis
};

// `syncType` 1 (driven axis): the axis text becomes "axis(partner)" and the
// suffix is its part before "@@"; type 2 the part after "@@" (empty without
// one); other types the whole suffix.
QString MakeVgnNodeName(const NodeNameSystem& at, const QString& axisName, int syncType, const QString& partner,
                        const QString& suffix);
QString MakeG01NodeName(const NodeNameSystem& at, const QString& axisName, const QString& feed);
QString MakeTravelNodeName(const NodeNameSystem& at, const QString& axisName);
// The two axis texts (each "axis(partner)" when the partner is named) sort
// in text order.
QString MakeLmcNodeName(const NodeNameSystem& at, QString first, const QString& firstPartner, QString second,
                        const QString& secondPartner, const QString& radius, const QString& firstFeed,
                        const QString& secondFeed);

}  // namespace adjustmng
