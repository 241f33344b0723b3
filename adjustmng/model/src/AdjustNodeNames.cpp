/*
 * Builds the names of new adjustment nodes from axis names, partner names and measuring values.
 * With one system the name starts with the axis; with several it starts with "$" and the system
 * number, and a system count of 0 or less gives an empty name.
 */
#include "AdjustNodeNames.h"

#include <utility>

namespace adjustmng {

namespace {

QString SubMark(const NodeNameSystem& at) {
  // Systems count from 1 and mask bits from 0: system 3 is marked when subMask has 0x04. The range
  // test keeps the shift within the eight mask bits.
  const int bit = at.system - 1;
  return bit >= 0 && bit <= 7 && (at.subMask & (1 << bit)) ? QStringLiteral("(SUB)") : QString();
}

QString WithPartner(const QString& axis, const QString& partner) {
  return partner.isEmpty() ? axis : QStringLiteral("%1(%2)").arg(axis, partner);
}

}  // namespace

QString MakeVgnNodeName(const NodeNameSystem& at, const QString& axisName, int syncType, const QString& partner,
                        const QString& suffix) {
  if (at.systemCount <= 0) return {};
  const QString axis = syncType == 1 ? QStringLiteral("%1(%2)").arg(axisName, partner) : axisName;
  QString tail = suffix;
  // A merged pair holds both values in one text: "100@@120" gives 100 for type 1 and 120 for type
  // 2. Without the mark type 1 keeps the whole text and type 2 gets none.
  const qsizetype join = suffix.indexOf(QStringLiteral("@@"));
  if (syncType == 1) tail = join < 0 ? suffix : suffix.left(join);
  if (syncType == 2) tail = join < 0 ? QString() : suffix.mid(join + 2);
  if (at.systemCount == 1) return QStringLiteral("%1_VGN%2").arg(axis, tail);
  // The three texts go in with one arg call, so a percent sign inside a name is not taken for a
  // placeholder.
  return QStringLiteral("$%1%2%3_VGN%4").arg(at.system).arg(SubMark(at), axis, tail);
}

QString MakeG01NodeName(const NodeNameSystem& at, const QString& axisName, const QString& feed) {
  if (at.systemCount <= 0) return {};
  if (at.systemCount == 1) return QStringLiteral("%1_F%2").arg(axisName, feed);
  return QStringLiteral("$%1%2_F%3").arg(at.system).arg(axisName, feed);
}

QString MakeTravelNodeName(const NodeNameSystem& at, const QString& axisName) {
  if (at.systemCount <= 0) return {};
  if (at.systemCount == 1) return QStringLiteral("%1_ALL").arg(axisName);
  return QStringLiteral("$%1%2_ALL").arg(at.system).arg(axisName);
}

QString MakeLmcNodeName(const NodeNameSystem& at, QString first, const QString& firstPartner, QString second,
                        const QString& secondPartner, const QString& radius, const QString& firstFeed,
                        const QString& secondFeed) {
  if (at.systemCount <= 0) return {};
  // Partners are attached before the comparison, so the order of the axes rests on the full texts,
  // such as "X(Y)".
  first = WithPartner(first, firstPartner);
  second = WithPartner(second, secondPartner);
  if (QString::compare(first, second) > 0) std::swap(first, second);
  const QString tail = QStringLiteral("_R%1F%2F%3").arg(radius, firstFeed, secondFeed);
  if (at.systemCount == 1) return first + second + tail;
  const QString system = QStringLiteral("$%1%2").arg(at.system).arg(SubMark(at));
  return system + first + QStringLiteral("_") + system + second + tail;
}

}  // namespace adjustmng
