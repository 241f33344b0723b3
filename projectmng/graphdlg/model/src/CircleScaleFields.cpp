/*
 * Converts a node's circle scale setting to dialog fields and back, for one or two circles.
 * FromSetting fills the fields, DisabledControls derives the disabled controls from the checks,
 * and ApplyDisabled puts the substitute texts into them. CheckEntries then tidies the enabled
 * entries before ToSetting builds the setting to store. Static tables per kind hold the check
 * order and the disabling rules, so a new control needs its row there as well as in the field
 * lists.
 */
#include "graphdlg/CircleScaleFields.h"

#include "ValueTypes.h"
#include "graphdlg/DialogText.h"
#include "platform/numbers.h"

#include <QStringList>

namespace circlescale {
namespace {

constexpr unsigned int kStringAutoCenters = 17205;

// One edit's check: places and type go to IsDecimalTextValid, message is reported when it refuses
// the text.
struct EntryRow {
  unsigned int control;
  int places;
  std::uint32_t type;
  unsigned int message;
};

// The checks in the order each dialog runs them.
const QList<EntryRow>& Entries(Kind kind) {
  static const QList<EntryRow> one = {
      {kScaleId, 3, VALUE_TYPE_POS_DEC6_3, 17185},
      {kProtrusionId, 1, VALUE_TYPE_DEC6_1, 20603},
      {kCentreXId, 3, VALUE_TYPE_SDEC6_3, 20606},
      {kCentreYId, 3, VALUE_TYPE_SDEC6_3, 20609},
  };
  // Both protrusions come before the centres here, while EditControls goes circle by circle. The
  // order decides which of several bad entries is reported.
  static const QList<EntryRow> two = {
      {kTwoScaleId, 3, VALUE_TYPE_POS_DEC6_3, 17185},   {kProtrusion1Id, 1, VALUE_TYPE_DEC6_1, 20605},
      {kProtrusion2Id, 1, VALUE_TYPE_DEC6_1, 20604},    {kCentreX1Id, 3, VALUE_TYPE_SDEC6_3, 20608},
      {kCentreY1Id, 3, VALUE_TYPE_SDEC6_3, 20611},      {kCentreX2Id, 3, VALUE_TYPE_SDEC6_3, 20607},
      {kCentreY2Id, 3, VALUE_TYPE_SDEC6_3, 20610},
  };
  return kind == Kind::kOneCircle ? one : two;
}

// The control is disabled as soon as one bit of its mask is set in the value from Bits.
struct MaskRow {
  int mask;
  unsigned int control;
};

const QList<MaskRow>& Masks(Kind kind) {
  static const QList<MaskRow> one = {{1, kAutoCenterId}, {1, kScaleId}, {3, kCentreXId}, {3, kCentreYId}};
  // Mask 3 joins the automatic scale (1) with circle 1's automatic centre (2), mask 5 joins it
  // with circle 2's (4). With only circle 2's centre automatic the bits are 4, which meets mask 5
  // but not 3, so just its X and Y are disabled.
  static const QList<MaskRow> two = {{1, kTwoScaleId}, {1, kAutoCenter1Id}, {1, kAutoCenter2Id}, {3, kCentreX1Id},
                                     {3, kCentreY1Id}, {5, kCentreX2Id},     {5, kCentreY2Id}};
  return kind == Kind::kOneCircle ? one : two;
}

// The bits of the mask table: 1 automatic scale, then one per automatic centre.
int Bits(Kind kind, const Fields& f) {
  // FromSetting gives one circle no second centre check, so value() yields 0 there and bit 4 stays
  // clear.
  const unsigned int checks[] = {kind == Kind::kOneCircle ? kAutoScaleId : kTwoAutoScaleId,
                                 kind == Kind::kOneCircle ? kAutoCenterId : kAutoCenter1Id, kAutoCenter2Id};
  int bits = 0;
  for (int i = 0; i < 3; ++i)
    if (f.checks.value(checks[i])) bits |= 1 << i;
  return bits;
}

QString Trimmed(QString text) {
  TrimTrailingZeros(text);
  return text;
}

// The number is cut to an integer but not reduced to 0 or 1; Bits takes any non-zero value as
// checked.
int ValueOf(const QString& text) { return static_cast<int>(platform::AtofC(text.toLatin1().constData())); }

bool IsCentre(unsigned int control) {
  switch (control) {
    case kCentreXId:
    case kCentreYId:
    case kCentreX1Id:
    case kCentreY1Id:
    case kCentreX2Id:
    case kCentreY2Id: return true;
    default: return false;
  }
}

}  // namespace

// For "a@@b", k = 1 gives "b". A text without "@@" is element 0 as a whole, which is how
// single-circle texts are read. k must not be negative.
QString Element(const QString& text, int k) {
  const QStringList parts = text.split(QStringLiteral("@@"));
  return k < parts.size() ? parts[k] : QString();
}

QList<unsigned int> CheckControls(Kind kind) {
  if (kind == Kind::kOneCircle) return {kAutoScaleId, kRadiusCompId, kAutoCenterId};
  return {kTwoAutoScaleId, kRadiusCompId, kAutoCenter1Id, kAutoCenter2Id};
}

QList<unsigned int> EditControls(Kind kind) {
  if (kind == Kind::kOneCircle) return {kScaleId, kProtrusionId, kCentreXId, kCentreYId};
  return {kTwoScaleId, kProtrusion1Id, kCentreX1Id, kCentreY1Id, kProtrusion2Id, kCentreX2Id, kCentreY2Id};
}

// One circle reads element 0 of each list, so a setting written for two circles shows its first
// circle. RoundDiv is taken whole because both circles share one scale.
Fields FromSetting(Kind kind, const _stCurveScaleSetting& s) {
  Fields f;
  if (kind == Kind::kOneCircle) {
    f.checks = {{kAutoScaleId, s.RoundAutoScaling},
                {kRadiusCompId, ValueOf(s.RoundRcompesation)},
                {kAutoCenterId, ValueOf(Element(s.RoundAutoCenter, 0))}};
    f.texts = {{kScaleId, Trimmed(s.RoundDiv)},
               {kProtrusionId, Trimmed(Element(s.RoundProtrusion, 0))},
               {kCentreXId, Trimmed(Element(s.RoundXCenter, 0))},
               {kCentreYId, Trimmed(Element(s.RoundYCenter, 0))}};
    return f;
  }
  f.checks = {{kTwoAutoScaleId, s.RoundAutoScaling},
              {kRadiusCompId, ValueOf(s.RoundRcompesation)},
              {kAutoCenter1Id, ValueOf(Element(s.RoundAutoCenter, 0))},
              {kAutoCenter2Id, ValueOf(Element(s.RoundAutoCenter, 1))}};
  f.texts = {{kTwoScaleId, Trimmed(s.RoundDiv)},
             {kProtrusion1Id, Trimmed(Element(s.RoundProtrusion, 0))},
             {kProtrusion2Id, Trimmed(Element(s.RoundProtrusion, 1))},
             {kCentreX1Id, Trimmed(Element(s.RoundXCenter, 0))},
             {kCentreY1Id, Trimmed(Element(s.RoundYCenter, 0))},
             {kCentreX2Id, Trimmed(Element(s.RoundXCenter, 1))},
             {kCentreY2Id, Trimmed(Element(s.RoundYCenter, 1))}};
  return f;
}

// The protrusions and the radius compensation stand in no mask and so stay enabled whatever the
// checks say.
QSet<unsigned int> DisabledControls(Kind kind, const Fields& f) {
  const int bits = Bits(kind, f);
  QSet<unsigned int> disabled;
  for (const MaskRow& row : Masks(kind))
    if (row.mask & bits) disabled.insert(row.control);
  return disabled;
}

void ApplyDisabled(Kind kind, Fields& f, const QSet<unsigned int>& disabled, double initScale) {
  const unsigned int scale = kind == Kind::kOneCircle ? kScaleId : kTwoScaleId;
  for (unsigned int control : disabled) {
    QString* text = f.Text(control);
    if (!text) continue;
    if (IsCentre(control)) *text = QStringLiteral("0");
    else if (control == scale) *text = Trimmed(QString::fromStdString(platform::FormatC("%.3f", initScale)));
  }
}

std::optional<Refusal> CheckEntries(Kind kind, Fields& f, const QSet<unsigned int>& disabled) {
  for (const EntryRow& row : Entries(kind)) {
    QString* text = f.Text(row.control);
    if (!text || disabled.contains(row.control)) continue;
    // The check works on a copy, so a refused entry stays as typed. Entries accepted before it
    // have already been cut.
    QString cut = *text;
    if (!IsDecimalTextValid(row.places, cut, row.type)) return Refusal{row.control, row.message};
    *text = cut;
  }
  return std::nullopt;
}

// Going through FromSetting gives the same trimming as the first display. A control without a
// text, such as a check box, gives an empty text.
QString StoredText(Kind kind, const _stCurveScaleSetting& stored, unsigned int control) {
  Fields f = FromSetting(kind, stored);
  const QString* text = f.Text(control);
  return text ? *text : QString();
}

// Texts are written as they stand in the fields, without trimming or checking, so CheckEntries has
// to run first for its cuts to be stored.
_stCurveScaleSetting ToSetting(Kind kind, const Fields& f) {
  _stCurveScaleSetting s;
  const QString at = QStringLiteral("@@");
  s.RoundRcompesation = QString::number(f.checks.value(kRadiusCompId));
  if (kind == Kind::kOneCircle) {
    s.RoundAutoScaling = f.checks.value(kAutoScaleId);
    s.RoundAutoCenter = QString::number(f.checks.value(kAutoCenterId));
    s.RoundProtrusion = f.texts.value(kProtrusionId);
    s.RoundDiv = f.texts.value(kScaleId);
    s.RoundXCenter = f.texts.value(kCentreXId);
    s.RoundYCenter = f.texts.value(kCentreYId);
    return s;
  }
  s.RoundAutoScaling = f.checks.value(kTwoAutoScaleId);
  s.RoundDiv = f.texts.value(kTwoScaleId);
  s.RoundProtrusion = f.texts.value(kProtrusion1Id) + at + f.texts.value(kProtrusion2Id);
  // The language table's format of the two flags, filled as a text (never
  // handed to printf); the node reads its elements 0 and 1, so a format
  // that does not give them falls back to "%d@@%d".
  const QStringList flags = {QString::number(f.checks.value(kAutoCenter1Id)),
                             QString::number(f.checks.value(kAutoCenter2Id))};
  QString centres = graphdlg::FillText(graphdlg::Text(kStringAutoCenters), flags);
  // Flags 1 and 0 must read back as "1" and "0". A filled text such as "1 0" has no "@@", so its
  // element 0 is "1 0" and the joined "1@@0" is used instead.
  if (Element(centres, 0) != flags[0] || Element(centres, 1) != flags[1]) centres = flags.join(at);
  s.RoundAutoCenter = centres;
  s.RoundXCenter = f.texts.value(kCentreX1Id) + at + f.texts.value(kCentreX2Id);
  s.RoundYCenter = f.texts.value(kCentreY1Id) + at + f.texts.value(kCentreY2Id);
  return s;
}

// With a stored scale of "1.500" and "1.5" in the field, one circle counts as unchanged, because
// both sides are trimmed, and two circles as changed.
bool IsChanged(Kind kind, const Fields& f, const _stCurveScaleSetting& stored) {
  if (kind == Kind::kTwoCircles) {
    const _stCurveScaleSetting s = ToSetting(kind, f);
    return s.RoundAutoScaling != stored.RoundAutoScaling || s.RoundRcompesation != stored.RoundRcompesation ||
           s.RoundAutoCenter != stored.RoundAutoCenter || s.RoundProtrusion != stored.RoundProtrusion ||
           s.RoundDiv != stored.RoundDiv || s.RoundXCenter != stored.RoundXCenter ||
           s.RoundYCenter != stored.RoundYCenter;
  }
  const Fields s = FromSetting(kind, stored);
  // The maps are compared with their keys, so the fields must hold exactly the checks FromSetting
  // fills for one circle. A missing text, by contrast, is compared as empty.
  if (f.checks != s.checks) return true;
  for (auto it = s.texts.cbegin(); it != s.texts.cend(); ++it)
    if (Trimmed(f.texts.value(it.key())) != it.value()) return true;
  return false;
}

}  // namespace circlescale
