#pragma once
// The logic of the two circle scale dialogs, one circle (17104) and two
// circles (17109): their fields as read from the node's circle scale
// setting (element k of a "@@" text for circle k), which controls the
// checks disable (and what those then show), the checks of the entries in
// their order with their messages, and the setting written back.

#include "MeasureRecords.h"

#include <QMap>
#include <QSet>
#include <QString>

#include <optional>

namespace circlescale {

// One circle.
inline constexpr unsigned int kAutoCenterId = 17039;
inline constexpr unsigned int kAutoScaleId = 17040;
inline constexpr unsigned int kRadiusCompId = 17095;
inline constexpr unsigned int kProtrusionId = 17037;
inline constexpr unsigned int kScaleId = 17043;
inline constexpr unsigned int kCentreXId = 17044;
inline constexpr unsigned int kCentreYId = 17045;
// Two circles (the radius compensation check is the same control).
inline constexpr unsigned int kTwoAutoScaleId = 17084;
inline constexpr unsigned int kTwoScaleId = 17096;
inline constexpr unsigned int kAutoCenter1Id = 17091;
inline constexpr unsigned int kAutoCenter2Id = 17087;
inline constexpr unsigned int kProtrusion1Id = 17090;
inline constexpr unsigned int kProtrusion2Id = 17086;
inline constexpr unsigned int kCentreX1Id = 17092;
inline constexpr unsigned int kCentreY1Id = 17093;
inline constexpr unsigned int kCentreX2Id = 17088;
inline constexpr unsigned int kCentreY2Id = 17089;

enum class Kind { kOneCircle, kTwoCircles };

struct Fields {
  QMap<unsigned int, int> checks;
  QMap<unsigned int, QString> texts;
  QString* Text(unsigned int control) { return texts.contains(control) ? &texts[control] : nullptr; }
};

// Element k of a "@@" text; empty when it has fewer.
QString Element(const QString& text, int k);
// The check boxes and the edits of a dialog, in the order it shows them.
QList<unsigned int> CheckControls(Kind kind);
QList<unsigned int> EditControls(Kind kind);
// The node's setting as the dialog shows it (texts without trailing zeros).
Fields FromSetting(Kind kind, const _stCurveScaleSetting& setting);
// The controls the checks disable: the automatic scale disables the scale,
// the automatic-centre checks and every centre; an automatic centre its own
// centre. A disabled centre shows "0", a disabled scale the initial scale
// ("%.3f", trailing zeros removed).
QSet<unsigned int> DisabledControls(Kind kind, const Fields& fields);
void ApplyDisabled(Kind kind, Fields& fields, const QSet<unsigned int>& disabled, double initScale);

// The first enabled entry that fails its check, with its message; accepted
// texts are cut in place.
struct Refusal {
  unsigned int control;
  unsigned int message;
};
std::optional<Refusal> CheckEntries(Kind kind, Fields& fields, const QSet<unsigned int>& disabled);
// The stored value of an edit as the dialog shows it.
QString StoredText(Kind kind, const _stCurveScaleSetting& stored, unsigned int control);

// The setting the dialog writes (one circle: single texts without "@@";
// two circles: the texts of both circles joined by "@@").
_stCurveScaleSetting ToSetting(Kind kind, const Fields& fields);
// One circle compares as shown (trailing zeros removed); two circles
// compare the texts they would write with the node's texts as they are.
bool IsChanged(Kind kind, const Fields& fields, const _stCurveScaleSetting& stored);

}  // namespace circlescale
