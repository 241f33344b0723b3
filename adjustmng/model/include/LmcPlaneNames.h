#pragma once
// The texts of lost-motion planes: a plane's name from its two axis names,
// axis names without their bracketed parts, and a name taken off a list.

#include <QString>
#include <QStringList>

struct _stCircleFlatInfo;
struct _stCircleAdjustInfo;

namespace adjustmng {

// "A-B" with the name that compares smaller (ordinal) first, so a plane has
// one name whatever order its axes were picked in.
QString MakePlaneName(const QString& first, const QString& second);
// Removes every "(...)" group; a "(" without a later ")" ends the stripping
// and stays with the rest of the text.
QString StripParentheses(const QString& text);
// Removes the first entry equal to `name`: 0 when one was removed, 2 when
// none is equal.
int RemovePlaneName(const QString& name, QStringList& names);
// The plane's axis numbers from the axis list: an axis of the plane's part
// system named like axis 1 (2) gives axis number 1 (2).
void SetPlaneAxisNumbers(_stCircleFlatInfo& plane, const _stCircleAdjustInfo& settings);

}  // namespace adjustmng
