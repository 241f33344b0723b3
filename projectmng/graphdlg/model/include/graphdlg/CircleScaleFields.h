#pragma once
// The circle scale dialog's logic for one circle: the fields read from the
// node's circle scale setting (element 0 of its "@@" texts), which fields
// the checks disable (and what they then show), the checks of the entries
// in their order with their messages, and the setting written back.

#include "MeasureRecords.h"

#include <QSet>
#include <QString>

#include <cstdint>
#include <optional>

namespace circlescale {

inline constexpr unsigned int kAutoCenterId = 17039;
inline constexpr unsigned int kAutoScaleId = 17040;
inline constexpr unsigned int kRadiusCompId = 17095;
inline constexpr unsigned int kProtrusionId = 17037;
inline constexpr unsigned int kScaleId = 17043;
inline constexpr unsigned int kCentreXId = 17044;
inline constexpr unsigned int kCentreYId = 17045;

struct Fields {
  int autoScale = 1, radiusComp = 1, autoCenter = 1;
  QString protrusion, scale, centreX, centreY;
  QString* Text(unsigned int control);
};

// Element k of a "@@" text; empty when it has fewer.
QString Element(const QString& text, int k);
Fields FromSetting(const _stCurveScaleSetting& setting);
// The controls the checks disable (automatic scale: the scale, the automatic
// centre and both centres; automatic centre: both centres). A disabled
// centre shows "0", a disabled scale the initial scale ("%.3f", trailing
// zeros removed).
QSet<unsigned int> DisabledControls(const Fields& fields);
void ApplyDisabled(Fields& fields, const QSet<unsigned int>& disabled, double initScale);

// The first enabled entry that fails its check (scale 17185, protrusion
// 20603, centre X 20606, centre Y 20609); accepted texts are cut in place.
struct Refusal {
  unsigned int control;
  unsigned int message;
};
std::optional<Refusal> CheckEntries(Fields& fields, const QSet<unsigned int>& disabled);
// The stored value of a control as the dialog shows it.
QString StoredText(const _stCurveScaleSetting& stored, unsigned int control);

bool IsChanged(const Fields& fields, const _stCurveScaleSetting& stored);
_stCurveScaleSetting ToSetting(const Fields& fields);

}  // namespace circlescale
