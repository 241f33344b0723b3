#include "graphdlg/CircleScaleFields.h"

#include "ValueTypes.h"
#include "platform/numbers.h"

#include <QStringList>

namespace circlescale {
namespace {

struct EntryRow {
  unsigned int control;
  int places;
  std::uint32_t type;
  unsigned int message;
};

// The checks in the order the dialog runs them.
constexpr EntryRow kEntries[] = {
    {kScaleId, 3, VALUE_TYPE_POS_DEC6_3, 17185},
    {kProtrusionId, 1, VALUE_TYPE_DEC6_1, 20603},
    {kCentreXId, 3, VALUE_TYPE_SDEC6_3, 20606},
    {kCentreYId, 3, VALUE_TYPE_SDEC6_3, 20609},
};

struct MaskRow {
  int mask;
  unsigned int control;
};
constexpr MaskRow kMasks[] = {{1, kAutoCenterId}, {1, kScaleId}, {3, kCentreXId}, {3, kCentreYId}};

QString Trimmed(QString text) {
  TrimTrailingZeros(text);
  return text;
}

int ValueOf(const QString& text) { return static_cast<int>(platform::AtofC(text.toLatin1().constData())); }

}  // namespace

QString* Fields::Text(unsigned int control) {
  switch (control) {
    case kProtrusionId: return &protrusion;
    case kScaleId: return &scale;
    case kCentreXId: return &centreX;
    case kCentreYId: return &centreY;
    default: return nullptr;
  }
}

QString Element(const QString& text, int k) {
  const QStringList parts = text.split(QStringLiteral("@@"));
  return k < parts.size() ? parts[k] : QString();
}

Fields FromSetting(const _stCurveScaleSetting& s) {
  Fields f;
  f.autoScale = s.RoundAutoScaling;
  f.radiusComp = ValueOf(s.RoundRcompesation);
  f.autoCenter = ValueOf(Element(s.RoundAutoCenter, 0));
  f.protrusion = Trimmed(Element(s.RoundProtrusion, 0));
  f.scale = Trimmed(s.RoundDiv);
  f.centreX = Trimmed(Element(s.RoundXCenter, 0));
  f.centreY = Trimmed(Element(s.RoundYCenter, 0));
  return f;
}

QSet<unsigned int> DisabledControls(const Fields& f) {
  const int bits = (f.autoScale ? 1 : 0) | (f.autoCenter ? 2 : 0);
  QSet<unsigned int> disabled;
  for (const MaskRow& row : kMasks)
    if (row.mask & bits) disabled.insert(row.control);
  return disabled;
}

void ApplyDisabled(Fields& f, const QSet<unsigned int>& disabled, double initScale) {
  if (disabled.contains(kCentreXId)) f.centreX = QStringLiteral("0");
  if (disabled.contains(kCentreYId)) f.centreY = QStringLiteral("0");
  if (disabled.contains(kScaleId)) f.scale = Trimmed(QString::fromStdString(platform::FormatC("%.3f", initScale)));
}

std::optional<Refusal> CheckEntries(Fields& f, const QSet<unsigned int>& disabled) {
  for (const EntryRow& row : kEntries) {
    if (disabled.contains(row.control)) continue;
    QString* text = f.Text(row.control);
    QString cut = *text;
    if (!IsDecimalTextValid(row.places, cut, row.type)) return Refusal{row.control, row.message};
    *text = cut;
  }
  return std::nullopt;
}

QString StoredText(const _stCurveScaleSetting& stored, unsigned int control) {
  Fields f = FromSetting(stored);
  const QString* text = f.Text(control);
  return text ? *text : QString();
}

bool IsChanged(const Fields& f, const _stCurveScaleSetting& stored) {
  const Fields s = FromSetting(stored);
  return f.autoScale != s.autoScale || f.radiusComp != s.radiusComp || f.autoCenter != s.autoCenter ||
         Trimmed(f.protrusion) != s.protrusion || Trimmed(f.scale) != s.scale || Trimmed(f.centreX) != s.centreX ||
         Trimmed(f.centreY) != s.centreY;
}

_stCurveScaleSetting ToSetting(const Fields& f) {
  _stCurveScaleSetting s;
  s.RoundAutoScaling = f.autoScale;
  s.RoundRcompesation = QString::number(f.radiusComp);
  s.RoundAutoCenter = QString::number(f.autoCenter);
  s.RoundProtrusion = f.protrusion;
  s.RoundDiv = f.scale;
  s.RoundXCenter = f.centreX;
  s.RoundYCenter = f.centreY;
  return s;
}

}  // namespace circlescale
