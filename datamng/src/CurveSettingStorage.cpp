// The stored text form of a node's curve settings: one curve's line, the
// four-part value (one part per curve-setting set), the key lookups and
// fillers of the reader, the "CurveSetting" storage writer and reader, and
// the two scale views built from the stored curves. Numbers are written and
// read in the C locale, whatever the user's locale.

#include "KYR2ViewOneTimeAdjustData.h"

#include "TextValueUtils.h"
#include "ZWDebugger.h"

#include <platform/numbers.h>

#include <limits>

namespace {

const QString kCurveSetting = QStringLiteral("CurveSetting");
// The new settings are written here first and take the name "CurveSetting"
// only once complete, so a failed save leaves the previous ones readable.
const QString kCurveSettingNew = QStringLiteral("CurveSettingNew");
// This prefix plus a one-based number names one curve's value: "AllCurveSettings1" holds the first
// curve of the four sets. GetCurveSettingInfoPValue tests the prefix by its length of 16, so the
// two must change together.
const QString kAllCurveSettings = QStringLiteral("AllCurveSettings");
const QString kSeparator = QStringLiteral("@@");
const QString kComma = QStringLiteral(",");
const QString kColon = QStringLiteral(":");
const QString kTimeTag = QStringLiteral("TIME:");
const QString kTrackTag = QStringLiteral("RANDOMTRACK:");
const QString kErrorTag = QStringLiteral("RANDOMERROR:");
const QString kTorqueTag = QStringLiteral("TORQUE:");
constexpr double kEpsilon = std::numeric_limits<double>::epsilon();
// Colour entries are one per theme; a damaged key such as "clrCurve99999999"
// must not make the reader allocate without bound.
constexpr int kMaxColourEntries = 64;

// Seventeen digits after the point, so 0.1 is stored as "0.10000000000000001" and an ordinary rate
// or coordinate reads back as the same double.
QString F17(double value) { return QString::fromStdString(platform::FormatC("%.17f", value)); }

// The returned text is what GetCurveSettingType looks for at the start of a part. A type without a
// tag gives empty text, so DeleteCurveDataKey then removes nothing and still reports success.
QString TagOf(int curveType) {
  switch (curveType) {
    case CURVE_TIME: return kTimeTag;
    case CURVE_RANDOM_TRACK: return kTrackTag;
    case CURVE_RANDOM_ERROR: return kErrorTag;
    case CURVE_TORQUE: return kTorqueTag;
    default: return {};
  }
}

// The number after a colour key's name: 0 for the bare name, -1 when what
// follows is not a decimal number or addresses too many entries.
int ColourEntryOf(const QString& key, const QString& name) {
  // Callers have already checked that the key contains the name. "GridColor12" leaves "12" and
  // gives 12, "GridColor" gives 0, and "GridColor64" gives -1 because 63 is the highest entry
  // allowed.
  const QString rest = key.mid(key.indexOf(name) + name.size());
  if (rest.isEmpty()) return 0;
  for (QChar c : rest) {
    if (!c.isDigit()) return -1;
  }
  const int number = TextWtoi(rest);
  return number < kMaxColourEntries ? number : -1;
}

// Mode followed by the four values, five fields in all. SetScaleFormData reads them back by
// position, so the order here is part of the stored form.
QString CoordinateText(const _stCurveRandomCoorSetting& s) {
  return QString::number(s.Mode) + u',' + F17(s.Values[0]) + u',' + F17(s.Values[1]) + u',' + F17(s.Values[2]) +
         u',' + F17(s.Values[3]);
}

}  // namespace

// ---- Text form ------------------------------------------------------------

QString CKYR2ViewOneTimeAdjustData::StripStoredSeparators(const QString& text) {
  // ":" stays: the reader splits a pair at its first ":" only, and scales such
  // as "1:1" hold one.
  QString clean = text;
  clean.remove(kSeparator);
  clean.remove(u',');
  return clean;
}

// Builds one line of comma-separated "key:value" pairs. The reader finds fields by key, so each
// spelling, "Rcompesation" included, has to match the table in GetCurveSettingInfoPValue. Text
// values are added as they stand, and a comma inside one would end its pair early on reading.
QString CKYR2ViewOneTimeAdjustData::BuildSingleCurvesetting(_stSingleCurveSetting* curve) {
  if (!curve) return {};
  const _stSingleCurveSetting& c = *curve;
  QString line;
  const auto add = [&line](const char* key, const QString& value) {
    if (!line.isEmpty()) line += u',';
    line += QLatin1String(key) + u':' + value;
  };
  const auto num = [](int v) { return QString::number(v); };
  add("No", num(c.No));
  add("ChannelNo1", num(c.ChannelNo1));
  add("ChannelNo2", num(c.ChannelNo2));
  add("ChannelNo3", num(c.ChannelNo3));
  add("DealType", num(c.DealType));
  add("Scale", c.Scale);
  // XRate has to come before the other three rates. The reader fills fields in line order, and for
  // older versions IsValidValue decides on YRate, XOffRate and YOffRate by the XRate already read
  // into the curve.
  add("XRate", F17(c.XRate));
  add("YRate", F17(c.YRate));
  add("XOffRate", F17(c.XOffRate));
  add("YOffRate", F17(c.YOffRate));
  add("CurveIsShow", num(c.CurveIsShow));
  add("PenStyle", num(c.Look.PenStyle));
  add("CurveName", c.CurveName);
  add("Formula", c.Formula);
  add("IsCurveNameEdit", num(c.IsCurveNameEdit));
  add("BasePointY", F17(c.BasePointY));
  add("AutoScaling", num(c.AutoScaling));
  add("SameXYDiv", num(c.SameXYDiv));
  add("Xdiv", F17(c.Xdiv));
  add("Ydiv", F17(c.Ydiv));
  add("Rcompesation", num(c.Rcompesation));
  add("ProtrusionMeasurement", F17(c.ProtrusionMeasurement));
  add("AutoCenterCoordinate", num(c.AutoCenterCoordinate));
  add("XcenterCoordinate", F17(c.XcenterCoordinate));
  add("YcenterCoordinate", F17(c.YcenterCoordinate));
  add("CurveArcRadius", c.CurveArcRadius);
  add("CurveSpeed", c.CurveSpeed);
  // Entry 0 always exists in the stored form: an empty list grows by one.
  const _stCurveColorInfo first = GetCurveColorInfo(curve->Look, 0);
  // Entry 0 goes under the bare names "clrCurve" and "PtColor", which ColourEntryOf reads as
  // number 0.
  add("clrCurve", num(first.CurveColor));
  add("PtStyle", num(c.Look.PtStyle));
  add("PtColor", num(first.PtColor));
  // Starts at 1 because entry 0 is already written. A second entry with colours 255 and 0 adds
  // ",clrCurve1:255,PtColor1:0".
  for (qsizetype i = 1; i < c.Look.ColorList.size(); ++i) {
    const _stCurveColorInfo& entry = c.Look.ColorList[i];
    line += QStringLiteral(",clrCurve%1:%2,PtColor%1:%3").arg(i).arg(entry.CurveColor).arg(entry.PtColor);
  }
  return line;
}

// All four tags are written in a fixed order even when a part is empty: time "a" and torque "b"
// give "TIME:a@@RANDOMTRACK:@@RANDOMERROR:@@TORQUE:b". The separator argument only decides whether
// there is a result at all, as an empty one yields empty text.
QString CKYR2ViewOneTimeAdjustData::BuildCurveSettingData(const QString& time, const QString& track,
                                                         const QString& error, const QString& torque,
                                                         const QString& separator) {
  if (separator.isEmpty()) return {};
  return kTimeTag + time + kSeparator + kTrackTag + track + kSeparator + kErrorTag + error + kSeparator + kTorqueTag +
         torque;
}

// Two results stand for "no set": -1 for an empty part and 255 for text without a known tag.
// Callers need the difference, because a lone 255 part is read as the time set.
int CKYR2ViewOneTimeAdjustData::GetCurveSettingType(const QString& part) {
  if (part.isEmpty()) return -1;
  if (part.startsWith(kTimeTag)) return CURVE_TIME;
  if (part.startsWith(kTrackTag)) return CURVE_RANDOM_TRACK;
  if (part.startsWith(kErrorTag)) return CURVE_RANDOM_ERROR;
  if (part.startsWith(kTorqueTag)) return CURVE_TORQUE;
  return 255;
}

// Cuts as many characters as the tag has without comparing them, so curveType must be what
// GetCurveSettingType returned for this same part. Returns 0 if the part is shorter than the tag.
int CKYR2ViewOneTimeAdjustData::DeleteCurveDataKey(int curveType, QString& part) {
  const QString tag = TagOf(curveType);
  if (part.size() < tag.size()) return 0;
  part.remove(0, tag.size());
  return 1;
}

// The first pass of reading: it only makes room, appending one default curve to a set for each
// numbered value in which that set has text. The lookup of "AllCurveSettings3" returns Curves[2]
// only if that curve exists, so this must run before any value is filled in. Nothing is cleared
// here, so the sets' lists are expected to be empty on entry.
int CKYR2ViewOneTimeAdjustData::AllCurveAddData(const QStringList& names, _Node* storage) {
  if (names.isEmpty() || !storage) return 0;
  for (const QString& name : names) {
    if (!name.startsWith(kAllCurveSettings)) continue;
    QStringList parts;
    if (!ParseValue(GetCurrentNodeData(storage, name), parts, 0, nullptr, QString(), kSeparator)) return 0;
    for (const QString& part : parts) {
      int type = GetCurveSettingType(part);
      // An untagged value with no other parts comes from a project that stored the time set alone.
      if (type == 255 && parts.size() == 1) type = CURVE_TIME;
      _stAllChCurveSettings* set = type == 255 ? nullptr : GetCurveSettings(type);
      // The untagged time part of older files has no tag but the same bound.
      const qsizetype tagLength = type == CURVE_TIME ? kTimeTag.size() : TagOf(type).size();
      // A part holding just its tag means the set has no curve with this number, which is how
      // shorter sets are stored beside longer ones.
      if (set && part.size() > tagLength) set->Curves.append(_stSingleCurveSetting());
    }
  }
  return 1;
}

// ---- Key lookups -------------------------------------------------------------

void* CKYR2ViewOneTimeAdjustData::GetCurveSettingPValue(_stAllChCurveSettings* set, const QString& key) {
  // Returns the address of a field inside the set, or null for a key it does not know. The pointer
  // carries no type, so the caller has to pair it with the right kind, and an address inside a
  // list holds only until that list grows.
  if (!set) return nullptr;
  if (key == QLatin1String("CurveTitle")) return &set->CurveTitle;
  if (key == QLatin1String("AreaSelStart")) return &set->AreaSelStart;
  if (key == QLatin1String("AreaSelEnd")) return &set->AreaSelEnd;
  if (key == QLatin1String("SelCurveNo")) return &set->SelCurveNo;
  if (key.contains(QLatin1String("GridColor"))) {
    // The whole number after the name: "GridColor12" is entry 12. A stored
    // entry beyond the list grows it, as the curve colour lists do, so that
    // a longer list reads back whole instead of over entry 0.
    const int entry = ColourEntryOf(key, QStringLiteral("GridColor"));
    // A malformed or too large number gives no field, so the reader skips that value instead of
    // placing it in another entry.
    if (entry < 0) return nullptr;
    while (set->GridColor.size() <= entry) set->GridColor.append(0xC0C0C0);
    return &set->GridColor[entry];
  }
  if (key.startsWith(kAllCurveSettings) && key.size() > kAllCurveSettings.size()) {
    const int n = TextWtoi(key.mid(kAllCurveSettings.size()));
    // Numbers are one-based: "AllCurveSettings3" gives Curves[2]. Unlike the colour lists, the
    // curve list is not grown here, and a number beyond it gives null.
    if (n < 1 || n > set->Curves.size()) return nullptr;
    return &set->Curves[n - 1];
  }
  if (key == QLatin1String("CurveReverseSettings")) return &set->CurveReverseSettings;
  // The torque value spans several fields of the set, so the whole set is handed out rather than
  // one member.
  if (key == QLatin1String("TorqueSetting")) return set;
  return nullptr;
}

void* CKYR2ViewOneTimeAdjustData::GetCurveSettingPValueByType(int curveType, const QString& key) {
  if (curveType == CURVE_CIRCLE) return nullptr;
  return GetCurveSettingPValue(GetCurveSettings(curveType), key);
}

// Only the two random curve types have a coordinate setting. For the others "CurveScale" finds no
// field and is passed over.
void* CKYR2ViewOneTimeAdjustData::GetCurveScalePValueByType(int curveType) {
  if (curveType == CURVE_RANDOM_TRACK) return &m_RandomTrackCoorSetting;
  if (curveType == CURVE_RANDOM_ERROR) return &m_RandomErrorCoorSetting;
  return nullptr;
}

// Dots are dropped and both texts go through the same padding before an ordinal comparison.
// Compared as plain text, "A10" would sort before "A2Y", because '1' comes before '2'.
int CKYR2ViewOneTimeAdjustData::IsVersionBeforeA2Y(const QString& version) {
  QString v = version;
  v.remove(u'.');
  QString bound = QStringLiteral("A2Y");
  PadSingleDigits(v);
  PadSingleDigits(bound);
  return QString::compare(v, bound, Qt::CaseSensitive) < 0 ? 1 : 0;
}

int CKYR2ViewOneTimeAdjustData::IsValidValue(const QString& key, const _stSingleCurveSetting* curve) const {
  static const QStringList kRates = {QStringLiteral("XRate"), QStringLiteral("YRate"), QStringLiteral("XOffRate"),
                                     QStringLiteral("YOffRate")};
  // Without a version record the values are taken (a node read from a file always has one).
  if (!m_pVersionInfo || !curve || !kRates.contains(key)) return 1;
  if (!IsVersionBeforeA2Y(m_pVersionInfo->UIChangeVersion)) return 1;
  // The test looks at the XRate the curve holds now, not at the value about to be read. Once a
  // negative XRate has been read from an older version, the rates after it are refused and keep
  // what the curve had. The epsilon lets a tiny negative rounding error pass as zero.
  return curve->XRate < -kEpsilon ? 0 : 1;
}

// Serves two levels of the stored form. With a null curve, the key is the name of a stored value
// and curveType picks the set; with a curve, the key comes from within that curve's line. The
// result and kind belong together and are meant for SetData.
void* CKYR2ViewOneTimeAdjustData::GetCurveSettingInfoPValue(const QString& key, int& kind, void* curve,
                                                            int curveType) {
  auto* c = static_cast<_stSingleCurveSetting*>(curve);
  if (!IsValidValue(key, c)) return nullptr;
  // The kind is written only when a field was found, so after a null result the caller's own
  // starting value is still there.
  const auto found = [&kind](void* field, int k) {
    if (field) kind = k;
    return field;
  };
  if (key == QLatin1String("CurveTitle")) return found(GetCurveSettingPValueByType(curveType, key), kValueText);
  if (key == QLatin1String("AreaSelStart") || key == QLatin1String("AreaSelEnd")) {
    return found(GetCurveSettingPValueByType(curveType, key), kValueDouble);
  }
  if (key == QLatin1String("SelCurveNo")) return found(GetCurveSettingPValueByType(curveType, key), kValueInt);
  if (key.contains(QLatin1String("GridColor"))) {
    return found(GetCurveSettingPValueByType(curveType, key), kValueColour);
  }
  if (key.left(16) == kAllCurveSettings && key.size() > 16) {
    return found(GetCurveSettingPValueByType(curveType, key), kValueCurveSettingSet);
  }
  if (key == QLatin1String("CurveReverseSettings")) {
    return found(GetCurveSettingPValueByType(curveType, key), kValueFlagArray);
  }
  // The addresses below are taken from the curve, so keys of this group have no match when no
  // curve is given.
  if (c) {
    struct Field {
      const char* key;
      int kind;
      void* field;
    };
    // Each kind must agree with the member's real type, because SetData writes through an untyped
    // pointer. A new field needs an entry here and a matching add() in BuildSingleCurvesetting, or
    // it will not survive a save and reload.
    const Field fields[] = {
        {"No", kValueInt, &c->No},
        {"ChannelNo1", kValueInt, &c->ChannelNo1},
        {"ChannelNo2", kValueInt, &c->ChannelNo2},
        {"ChannelNo3", kValueInt, &c->ChannelNo3},
        {"DealType", kValueInt, &c->DealType},
        {"Scale", kValueText, &c->Scale},
        {"XRate", kValueDouble, &c->XRate},
        {"YRate", kValueDouble, &c->YRate},
        {"XOffRate", kValueDouble, &c->XOffRate},
        {"YOffRate", kValueDouble, &c->YOffRate},
        {"CurveIsShow", kValueFlag, &c->CurveIsShow},
        {"PenStyle", kValueInt, &c->Look.PenStyle},
        {"CurveName", kValueText, &c->CurveName},
        {"Formula", kValueText, &c->Formula},
        {"IsCurveNameEdit", kValueFlag, &c->IsCurveNameEdit},
        {"BasePointY", kValueDouble, &c->BasePointY},
        {"AutoScaling", kValueFlag, &c->AutoScaling},
        {"SameXYDiv", kValueFlag, &c->SameXYDiv},
        {"Xdiv", kValueDouble, &c->Xdiv},
        {"Ydiv", kValueDouble, &c->Ydiv},
        {"Rcompesation", kValueFlag, &c->Rcompesation},
        {"ProtrusionMeasurement", kValueDouble, &c->ProtrusionMeasurement},
        {"AutoCenterCoordinate", kValueFlag, &c->AutoCenterCoordinate},
        {"XcenterCoordinate", kValueDouble, &c->XcenterCoordinate},
        {"YcenterCoordinate", kValueDouble, &c->YcenterCoordinate},
        {"PtStyle", kValueInt, &c->Look.PtStyle},
        {"CurveArcRadius", kValueText, &c->CurveArcRadius},
        {"CurveSpeed", kValueText, &c->CurveSpeed},
    };
    for (const Field& f : fields) {
      // Compared for equality, so the key "No" does not also catch "ChannelNo1".
      if (key == QLatin1String(f.key)) return found(f.field, f.kind);
    }
    for (const char* name : {"clrCurve", "PtColor"}) {
      const QString colourName = QLatin1String(name);
      // Matched by content because the keys may carry an entry number, as in "clrCurve2" or
      // "PtColor2".
      if (!key.contains(colourName)) continue;
      const int entry = ColourEntryOf(key, colourName);
      if (entry < 0) return nullptr;
      int* point = GetCurveColorValuePtr(c->Look, entry);  // grows the list to hold the entry
      // Indexing ColorList is valid only because the call above has already grown the list to hold
      // this entry. Both names reach the same entry: PtColor its point colour, clrCurve its curve
      // colour.
      return found(colourName == QLatin1String("PtColor") ? point : &c->Look.ColorList[entry].CurveColor,
                   kValueColour);
    }
  }
  if (key == QLatin1String("CurveScale")) return found(GetCurveScalePValueByType(curveType), kValueCurveScale);
  if (key == QLatin1String("TorqueSetting")) {
    return found(GetCurveSettingPValueByType(curveType, key), kValueTorqueSetting);
  }
  return nullptr;
}

// ---- Fillers ----------------------------------------------------------------

void CKYR2ViewOneTimeAdjustData::SetStSingleCurveSettingData(void* curve, const QString& line) {
  // Splits the line at commas into pairs and each pair into name and value, then sets the fields
  // in line order. A name without a field is passed over, so one unknown or refused key does not
  // stop the rest.
  if (!curve) return;
  QStringList names;
  QStringList values;
  if (!ParseValue(line, values, 1, &names, kColon, kComma)) return;
  for (qsizetype i = 0; i < names.size(); ++i) {
    int kind = -1;
    if (void* field = GetCurveSettingInfoPValue(names[i], kind, curve, -1)) SetData(field, kind, values[i]);
  }
}

void CKYR2ViewOneTimeAdjustData::SetCArrayData(void* list, const QString& text, int elementKind) {
  if (!list) return;
  // Nothing checks this cast: the caller must pass a QList<int>.
  auto* items = static_cast<QList<int>*>(list);
  // The old items go before parsing, so text that cannot be parsed leaves an empty list, not the
  // previous one.
  items->clear();
  items->squeeze();
  QStringList values;
  if (!ParseValue(text, values, 0, nullptr, QString(), kComma)) return;
  for (const QString& value : values) {
    // A fresh zero for each item, so no value carries over from the one before.
    int element = 0;
    SetData(&element, elementKind, value);
    items->append(element);
  }
}

void CKYR2ViewOneTimeAdjustData::SetScaleFormData(void* setting, const QString& text) {
  if (!setting) return;
  QStringList values;
  // Fewer than five fields leave the setting untouched, and fields after the fifth are ignored.
  // "1,0,10,0,5" gives Mode 1 and the values 0, 10, 0 and 5.
  if (!ParseValue(text, values, 0, nullptr, QString(), kComma) || values.size() < 5) return;
  auto* s = static_cast<_stCurveRandomCoorSetting*>(setting);
  s->Mode = TextWtoi(values[0]);
  for (int i = 0; i < 4; ++i) s->Values[i] = TextWtof(values[i + 1]);
}

// ---- Writing ------------------------------------------------------------------

int CKYR2ViewOneTimeAdjustData::SaveCurveSettingAllCurveData(QStringList& items) {
  _stAllChCurveSettings* sets[] = {&m_TimeCurveSettings, &m_RandomTrackCurveSettings, &m_RandomErrorCurveSettings,
                                   &m_TorqueCurveSettings};
  qsizetype count = 0;
  // The longest set decides how many values are written. With three time curves and one torque
  // curve there are three, and the torque parts of the second and third hold only their tag.
  for (const _stAllChCurveSettings* set : sets) count = std::max(count, set->Curves.size());
  for (qsizetype n = 0; n < count; ++n) {
    QString parts[4];
    for (int s = 0; s < 4; ++s) {
      if (n < sets[s]->Curves.size()) parts[s] = BuildSingleCurvesetting(&sets[s]->Curves[n]);
    }
    // The stored number is one-based, which GetCurveSettingPValue undoes when it looks the curve
    // up.
    AddDataToArray(kAllCurveSettings + QString::number(n + 1),
                   BuildCurveSettingData(parts[0], parts[1], parts[2], parts[3], kSeparator), items);
  }
  return 1;
}

void CKYR2ViewOneTimeAdjustData::SaveCurveSettingCurveReserveData(QStringList& items) {
  const auto flags = [](const _stAllChCurveSettings& set) {
    QString text;
    // Each flag is followed by a comma, the last one too: flags 1 and 0 give "1,0,".
    for (int flag : set.CurveReverseSettings) text += QString::number(flag) + u',';
    return text;
  };
  AddDataToArray(QStringLiteral("CurveReverseSettings"),
                 BuildCurveSettingData(flags(m_TimeCurveSettings), flags(m_RandomTrackCurveSettings),
                                       flags(m_RandomErrorCurveSettings), flags(m_TorqueCurveSettings), kSeparator),
                 items);
}

void CKYR2ViewOneTimeAdjustData::SaveCurveScaleData(QStringList& items) {
  // The time and torque sets have no coordinate setting, so their parts stay empty and the reader
  // skips them.
  AddDataToArray(QStringLiteral("CurveScale"),
                 BuildCurveSettingData(QString(), CoordinateText(m_RandomTrackCoorSetting),
                                       CoordinateText(m_RandomErrorCoorSetting), QString(), kSeparator),
                 items);
}

void CKYR2ViewOneTimeAdjustData::SaveCurveSettingTorqueSettingData(QStringList& items) {
  const _stAllChCurveSettings& t = m_TorqueCurveSettings;
  // These names belong to the stored form, "TorqueDirverName" with its spelling included, so
  // changing one here changes the format of the files.
  const QString pairs = QStringLiteral("TorqueAxisName:%1,TorqueDirverName:%2,TorqueMotorName:%3,TorqueVerDataType:%4")
                            .arg(t.TorqueAxisName, t.TorqueDirverName, t.TorqueMotorName)
                            .arg(t.TorqueVerDataType);
  AddDataToArray(QStringLiteral("TorqueSetting"), BuildCurveSettingData({}, {}, {}, pairs, kSeparator), items);
}

// All values are collected in items before the storage is touched. The file object's calls report
// success as 0, while this class's own methods return 1 for success and 0 for failure, so the
// tests below run in opposite senses. A curveFlag of 1 adds the coordinate settings.
int CKYR2ViewOneTimeAdjustData::SaveCurveSettingInfo(_Node* nodeStorage, int curveFlag) {
  if (!m_pProjectFileOperateObject || !nodeStorage) return 0;
  CKYR2VIEWStgDataFile& file = *m_pProjectFileOperateObject;
  _stAllChCurveSettings* sets[] = {&m_TimeCurveSettings, &m_RandomTrackCurveSettings, &m_RandomErrorCurveSettings,
                                   &m_TorqueCurveSettings};
  QStringList items;
  AddDataToArray(QStringLiteral("CurveTitle"),
                 BuildCurveSettingData(sets[0]->CurveTitle, sets[1]->CurveTitle, sets[2]->CurveTitle,
                                       sets[3]->CurveTitle, kSeparator),
                 items);
  // The width of 6 has no effect on these values, since six decimals already make the text longer:
  // 1.5 becomes "1.500000".
  const auto f6 = [](double v) { return QString::fromStdString(platform::FormatC("%6f", v)); };
  AddDataToArray(QStringLiteral("AreaSelStart"),
                 BuildCurveSettingData(f6(sets[0]->AreaSelStart), f6(sets[1]->AreaSelStart),
                                       f6(sets[2]->AreaSelStart), f6(sets[3]->AreaSelStart), kSeparator),
                 items);
  AddDataToArray(QStringLiteral("AreaSelEnd"),
                 BuildCurveSettingData(f6(sets[0]->AreaSelEnd), f6(sets[1]->AreaSelEnd), f6(sets[2]->AreaSelEnd),
                                       f6(sets[3]->AreaSelEnd), kSeparator),
                 items);
  AddDataToArray(QStringLiteral("SelCurveNo"),
                 BuildCurveSettingData(QString::number(sets[0]->SelCurveNo), QString::number(sets[1]->SelCurveNo),
                                       QString::number(sets[2]->SelCurveNo), QString::number(sets[3]->SelCurveNo),
                                       kSeparator),
                 items);
  // The time set's list decides how many grid colours are written. A set with fewer entries
  // repeats its own first colour, or the default grey if it has none: with three time entries and
  // one track entry, the track part holds that one colour three times.
  for (qsizetype i = 0; i < m_TimeCurveSettings.GridColor.size(); ++i) {
    QString parts[4];
    for (int s = 0; s < 4; ++s) {
      const QList<std::uint32_t>& grid = sets[s]->GridColor;
      const std::uint32_t colour = i < grid.size() ? grid[i] : (grid.isEmpty() ? 0xC0C0C0 : grid[0]);
      // Written as a signed number: the default 0xC0C0C0 becomes 12632256, and a value with its
      // top bit set comes out negative.
      parts[s] = QString::number(static_cast<int>(colour));
    }
    const QString key = i == 0 ? QStringLiteral("GridColor") : QStringLiteral("GridColor%1").arg(i);
    AddDataToArray(key, BuildCurveSettingData(parts[0], parts[1], parts[2], parts[3], kSeparator), items);
  }
  SaveCurveSettingAllCurveData(items);
  SaveCurveSettingCurveReserveData(items);
  if (curveFlag == 1) SaveCurveScaleData(items);
  SaveCurveSettingTorqueSettingData(items);

  // Written completely under a new name first; the old settings go only
  // after that, so a failed save leaves them in place.
  if (file.GetChild(kCurveSettingNew, nodeStorage) && file.Delete(kCurveSettingNew, nodeStorage) != 0) return 0;
  _Node* fresh = nullptr;
  if (file.CreateChild(kCurveSettingNew, 1, nodeStorage, &fresh) != 0 || !fresh) return 0;
  if (!SaveAdjustedInfo(items, fresh)) {
    // A partly written storage must not stay behind, because OpenCurveSettingData falls back to
    // this name when "CurveSetting" is absent.
    file.Delete(kCurveSettingNew, nodeStorage);
    return 0;
  }
  if (file.GetChild(kCurveSetting, nodeStorage) && file.Delete(kCurveSetting, nodeStorage) != 0) {
    // The previous settings could not be removed and remain the valid ones, so the new copy is
    // dropped.
    file.Delete(kCurveSettingNew, nodeStorage);
    return 0;
  }
  // Should the rename fail, the reader takes the new settings by their
  // first name.
  if (file.Rename(kCurveSettingNew, kCurveSetting, nodeStorage) != 0) return 0;
  // By now the curve settings are in place under their final name. A failure here returns 0
  // without undoing them and leaves the data status as it was.
  if (!SaveUnitInfo(nodeStorage)) return 0;
  SetDataStatus(kStatusCurveSettings, 0, 1);
  return 1;
}

// Turns the file object's 0 for success into this class's 1. Without a project file it returns 0
// and writes nothing.
int CKYR2ViewOneTimeAdjustData::WriteNodeStream(_Node* stream, const QByteArray& bytes) {
  return m_pProjectFileOperateObject &&
                 m_pProjectFileOperateObject->Write(stream, reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                                    static_cast<std::uint32_t>(bytes.size())) == 0
             ? 1
             : 0;
}

// ---- Reading ------------------------------------------------------------------

int CKYR2ViewOneTimeAdjustData::ComPatiOpenPreRandomCurveSetting() {
  // A result of 1 means that a missing "CurveSetting" storage is acceptable for this node, not
  // that defaults were set: a version outside the pattern also returns 1 and leaves the settings
  // as they are.
  if (m_nNodeType != kNodeOptionOrg || !m_pVersionInfo) return 0;
  const QString version =
      m_pVersionInfo->UIChangeVersion.isEmpty() ? m_pVersionInfo->UICreateVersion : m_pVersionInfo->UIChangeVersion;
  // The change version is preferred, with the create version standing in when it is empty. If both
  // are empty, the node is treated like the early versions and gets default settings.
  if (version.isEmpty() || CompareCStringsAsUTF8(QStringLiteral("A*[A-V]\\d*"), version)) SetDefaultCurveSettings(0);
  return 1;
}

int CKYR2ViewOneTimeAdjustData::OpenCurveSettingData(_Node* nodeStorage) {
  if (!m_pProjectFileOperateObject || !nodeStorage) return 0;
  CKYR2VIEWStgDataFile& file = *m_pProjectFileOperateObject;
  _Node* storage = file.GetChild(kCurveSetting, nodeStorage);
  // Covers a save that removed the old settings but could not rename the new ones. The order
  // matters: while "CurveSetting" exists, it wins.
  if (!storage) storage = file.GetChild(kCurveSettingNew, nodeStorage);
  if (!storage) {
    if (ComPatiOpenPreRandomCurveSetting()) return 1;
    // For these two node types a missing storage is no error, and they start from defaults. Other
    // nodes report failure here.
    if (m_nNodeType == kNodeMeasureCircle || m_nNodeType == kNodeLMC) {
      SetDefaultCurveSettings(0);
      return 1;
    }
    return 0;
  }
  if (!ReadCurveSettingStorage(storage)) return 0;
  // Both adjustments come after a complete read, since the values have to be in place first. The
  // paths above that only set defaults do not run them.
  ComPatiPreCurveSetting();
  ComPatiThemeColor();
  return 1;
}

int CKYR2ViewOneTimeAdjustData::ReadCurveSettingStorage(_Node* storage) {
  QStringList names;
  if (m_pProjectFileOperateObject->GetChildList(storage, names) != 0 || names.isEmpty()) return 0;
  // Has to come before the loop, which can fill only curves that already exist.
  if (!AllCurveAddData(names, storage)) return 0;
  for (const QString& name : names) {
    if (name == QLatin1String("Remark")) continue;
    QStringList parts;
    // One value that cannot be parsed fails the whole read, and fields set before it keep their
    // new values.
    if (!ParseValue(GetCurrentNodeData(storage, name), parts, 0, nullptr, QString(), kSeparator)) return 0;
    // Taken by copy because DeleteCurveDataKey cuts the tag off the part.
    for (QString part : parts) {
      int type = GetCurveSettingType(part);
      if (type == 255 && parts.size() == 1) {
        type = CURVE_TIME;  // a project that stored the time set alone
      } else if (type == 255 || type == -1) {
        // An untagged part among several cannot be assigned to a set, so it keeps its text and is
        // looked up without a type.
        type = -1;
      } else if (!DeleteCurveDataKey(type, part)) {
        return 0;
      }
      // A part that held only its tag leaves the field at its present value instead of overwriting
      // it with empty text.
      if (part.isEmpty()) continue;
      int kind = -1;
      // The curve is null because these names belong to the set level; for a numbered curve the
      // field found is the whole curve.
      if (void* field = GetCurveSettingInfoPValue(name, kind, nullptr, type)) SetData(field, kind, part);
    }
  }
  return 1;
}

// ---- Scale views ----------------------------------------------------------------

_stCurveScaleSetting CKYR2ViewOneTimeAdjustData::GetCurveRoundCoordinateSetting() {
  QList<_stSingleCurveSetting>& curves = m_RandomTrackCurveSettings.Curves;
  // Without curves the view last stored is returned unchanged.
  if (curves.isEmpty()) return m_CurveScaleSetting;
  _stCurveScaleSetting& s = m_CurveScaleSetting;
  // Scaling, division and compensation are shared by all curves of the view and come from the
  // first one. Protrusion and centre are kept per curve in the joined texts below.
  const _stSingleCurveSetting& first = curves.first();
  s.RoundAutoScaling = first.AutoScaling;
  // A zero division is not taken over, so the view keeps its earlier text.
  if (first.Xdiv != 0.0) s.RoundDiv = QString::fromStdString(platform::FormatC("%f", first.Xdiv));
  s.RoundRcompesation = QString::number(first.Rcompesation);
  // The loop appends to these members, so without clearing them a second call would add every
  // curve again.
  s.RoundProtrusion.clear();
  s.RoundAutoCenter.clear();
  s.RoundXCenter.clear();
  s.RoundYCenter.clear();
  for (qsizetype i = 0; i < curves.size(); ++i) {
    const QString lead = i == 0 ? QString() : kSeparator;
    const _stSingleCurveSetting& c = curves[i];
    s.RoundProtrusion += lead + QString::fromStdString(platform::FormatC("%f", c.ProtrusionMeasurement));
    s.RoundAutoCenter += lead + QString::number(c.AutoCenterCoordinate);
    // Centres are rounded to three decimals: two curves at 1 and 2.5 give "1.000@@2.500". Handing
    // the view back to SetCurveRoundCoordinateSetting stores the rounded numbers.
    s.RoundXCenter += lead + QString::fromStdString(platform::FormatC("%.3f", c.XcenterCoordinate));
    s.RoundYCenter += lead + QString::fromStdString(platform::FormatC("%.3f", c.YcenterCoordinate));
  }
  return s;
}

int CKYR2ViewOneTimeAdjustData::SetCurveRoundCoordinateSetting(_stCurveScaleSetting& setting) {
  // Kept even when there are no curves and the call returns 0, so the getter can still return it.
  m_CurveScaleSetting = setting;
  QList<_stSingleCurveSetting>& curves = m_RandomTrackCurveSettings.Curves;
  if (curves.isEmpty()) return 0;
  _stSingleCurveSetting& first = curves.first();
  first.AutoScaling = setting.RoundAutoScaling;
  // The view has a single division, which sets both axes.
  first.Xdiv = first.Ydiv = TextWtof(setting.RoundDiv);
  first.Rcompesation = TextWtoi(setting.RoundRcompesation);
  for (qsizetype i = 0; i < curves.size(); ++i) {
    const int at = static_cast<int>(i);
    // Item i belongs to curve i, the same order in which GetCurveRoundCoordinateSetting joins
    // them.
    curves[i].ProtrusionMeasurement = TextWtof(GetSplitItem(setting.RoundProtrusion, kSeparator, at));
    curves[i].AutoCenterCoordinate = TextWtoi(GetSplitItem(setting.RoundAutoCenter, kSeparator, at));
    curves[i].XcenterCoordinate = TextWtof(GetSplitItem(setting.RoundXCenter, kSeparator, at));
    curves[i].YcenterCoordinate = TextWtof(GetSplitItem(setting.RoundYCenter, kSeparator, at));
  }
  // A circle compare node passes the scale on to its compared nodes.
  UpdateRoundScaleToCompareMap();
  return 1;
}

_stCurveRandomCoorSetting CKYR2ViewOneTimeAdjustData::GetCurveRandomCoordinateSetting(int curveType) {
  if (m_nNodeType == kNodeOptionOrg || m_nNodeType == kNodeCompareRandomPath) {
    _stAllChCurveSettings* set = GetCurveSettings(curveType);
    if (set && !set->Curves.isEmpty()) {
      _stCurveRandomCoorSetting& coordinate = GetRandomCoorSetting(curveType);
      // The first curve's SameXYDiv is the source for Mode, and the member is updated along with
      // the returned copy.
      coordinate.Mode = set->Curves.first().SameXYDiv;
      return coordinate;
    }
  }
  // Other node types, and sets without curves, get the track setting whatever curveType was asked
  // for.
  return m_RandomTrackCoorSetting;
}

int CKYR2ViewOneTimeAdjustData::SetCurveRandomCoordinateSetting(_stCurveRandomCoorSetting setting, int curveType) {
  if (m_nNodeType != kNodeOptionOrg && m_nNodeType != kNodeCompareRandomPath) return 0;
  // Stored before the curves are checked, so a result of 0 for an empty set still leaves the new
  // setting in place.
  GetRandomCoorSetting(curveType) = setting;
  _stAllChCurveSettings* set = GetCurveSettings(curveType);
  if (!set || set->Curves.isEmpty()) return 0;
  // GetCurveRandomCoordinateSetting takes Mode from this flag, so without this line the next read
  // would bring back the old mode.
  set->Curves.first().SameXYDiv = setting.Mode;
  return 1;
}
