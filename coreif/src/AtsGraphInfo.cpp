// Legacy ROZ (.ats) files on the virtual NC: the engine converts them, and
// these readers take the graph-information ini file it writes back into
// the records the data model makes nodes of; the lost-motion result text.
#include <QByteArray>

#include <filesystem>

#include "CoreText.h"
#include "ResultTextHandOver.h"
#include "coreif/EngineCall.h"
#include "coreif/KYR2ViewCoreIF.h"
#include "coreif/MeasureTables.h"
#include "platform/numbers.h"
#include "platform/profile.h"

namespace {

// The engine's path buffers hold 250 characters.
constexpr qsizetype kAtsPathLimit = 250;
// Values are read within the 256 bytes the engine's readers give them.
constexpr std::size_t kIniValueBytes = 255;
// A memo longer than this many lines is cut: the count is outside input.
constexpr int kMemoLineLimit = 4096;

// A path the engine may take: absolute, within its buffer, and safe between
// the quotes of an input.
bool IsAtsPath(const QString& path) {
  // An empty path fails here, so a caller with an optional path must test for emptiness first, as
  // GetAtsGraphKind does.
  return !path.isEmpty() && path.size() <= kAtsPathLimit && path.startsWith(u'/') &&
         coreif::WordInput::IsSafeText(coreif::Narrow(path));
}

// The graph-information file, loaded once for all keys of a reader; an
// unreadable file reads as empty, so every key gives its default.
class IniFile {
 public:
  explicit IniFile(const QString& path) {
    // With an empty path no file is loaded and doc_ stays empty, which has the same effect as an
    // unreadable file.
    if (!path.isEmpty()) doc_ = platform::LoadProfile(std::filesystem::path(path.toStdString()));
  }

  QString Text(const char* section, const std::string& key) const {
    std::string value = Raw(section, key);
    // The cut counts bytes of the raw value and so comes before decoding: of 300 bytes the first
    // 255 remain.
    if (value.size() > kIniValueBytes) value.resize(kIniValueBytes);
    return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
  }

  // GetPrivateProfileInt's reading: blanks, a sign, decimal or 0x
  // hexadecimal digits up to the first other character, wrapping at 32 bits.
  int Int(const char* section, const std::string& key, int fallback = 0) const {
    const std::string value = Raw(section, key);
    // The fallback covers a missing key and an empty value alike. A value that starts with some
    // other character is no such case and gives 0.
    if (value.empty()) return fallback;
    std::size_t i = 0;
    while (i < value.size() && (value[i] == ' ' || value[i] == '\t')) ++i;
    bool negative = false;
    // Either sign is stepped over, but only a minus sets the flag.
    if (i < value.size() && (value[i] == '-' || value[i] == '+')) negative = value[i++] == '-';
    std::uint32_t result = 0;
    // The 0x prefix counts only directly after the optional sign. Without it the letters a to f
    // end the number, so "12ab" reads as 12.
    const bool hex = i + 1 < value.size() && value[i] == '0' && (value[i + 1] == 'x' || value[i + 1] == 'X');
    if (hex) i += 2;
    for (; i < value.size(); ++i) {
      const char c = value[i];
      int digit = -1;
      if (c >= '0' && c <= '9') digit = c - '0';
      else if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
      else if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
      if (digit < 0) break;
      // Unsigned arithmetic makes an overflow wrap instead of being undefined. "0x1F" runs 1, then
      // 1 * 16 + 15 = 31.
      result = result * (hex ? 16u : 10u) + static_cast<std::uint32_t>(digit);
    }
    // Negates within unsigned arithmetic, so the smallest int needs no special case: "-5" becomes
    // 4294967291, which is -5 as an int.
    if (negative) result = 0u - result;
    return static_cast<int>(result);
  }

 private:
  // A missing file, section or key ends as an empty string here, so Text and Int need no checks of
  // their own.
  std::string Raw(const char* section, const std::string& key) const {
    if (!doc_) return {};
    return doc_->Value(section, key).value_or(std::string());
  }
  std::optional<platform::ProfileDocument> doc_;
};

// Numbered keys count from 1 while the record arrays count from 0, hence the i - 1 in the readers
// below.
std::string Key(const char* name, int n) { return name + std::to_string(n); }

// Any character but an ASCII digit counts as 0, so a malformed system number does not stop the
// reading.
int Digit(QChar c) { return c >= u'0' && c <= u'9' ? c.unicode() - u'0' : 0; }

void ReadMemo(const IniFile& ini, _stAtsIniInfo& info) {
  // A missing or negative count gives no lines, and the memo becomes empty.
  const int lines = std::min(ini.Int("MEMO", "LINE"), kMemoLineLimit);
  QString memo;
  for (int i = 1; i <= lines; ++i) {
    // The break goes before every line but the first, so the memo has no trailing break. A missing
    // VALUE_ key still holds its place: with 3 lines and no VALUE_2 the memo has an empty second
    // line.
    if (i > 1) memo += QStringLiteral("\r\n");
    memo += ini.Text("MEMO", Key("VALUE_", i));
  }
  info.Memo = memo;
}

// Fills all slots, also those without keys: these become 0 or empty, so nothing from an earlier
// file stays in the arrays.
void ReadTimeAxis(const IniFile& ini, _stAtsIniInfo& info) {
  const char* section = "MEASUREMENT_TIME_AXIS_DATA";
  for (int i = 1; i <= kAtsCurveSlots; ++i) {
    info.LoopBack[i - 1] = ini.Int(section, Key("LOOP_BACK_", i));
    info.LoopBackValue[i - 1] = ini.Text(section, Key("LOOP_BACK_VALUE_", i));
    info.VDivValue[i - 1] = ini.Text(section, Key("V_DIV_VALUE_", i));
  }
}

void ReadDraw(const IniFile& ini, _stDrawDataInfo& draw, const char* section) {
  draw.Title = ini.Text(section, "TITLE_NAME");
  for (int i = 1; i <= kAtsCurveSlots; ++i) {
    draw.Show[i - 1] = ini.Int(section, Key("GRAPH_SHOW_", i));
    draw.Data1[i - 1] = ini.Int(section, Key("GRAPH_DATA1_", i));
    // The file holds a conversion number; the record gets what GraphConvertString makes of it.
    draw.DealType[i - 1] = coreif::GraphConvertString(ini.Int(section, Key("GRAPH_CONVERT_", i)));
    draw.Data2[i - 1] = ini.Int(section, Key("GRAPH_DATA2_", i));
  }
}

// CH_NUM is only recorded. The loop runs over all channel slots regardless of it, so unused
// channels are written with the defaults.
void ReadCheck(const IniFile& ini, _stCheckDataInfo& check, const char* section) {
  check.ChannelNum = ini.Int(section, "CH_NUM");
  check.ThreadPitch = ini.Text(section, "THREAD_PITCH");
  for (int i = 1; i <= kAtsChannelSlots; ++i) {
    const QString type = ini.Text(section, Key("SAMPLING_TYPE_", i));
    CKYR2ViewCoreIF::GetIniSmpData(check, type, i - 1);
    const QString axis = ini.Text(section, Key("AXIS_NAME_", i));
    // Works on the whole sampling type text and relies on the number at its start, before any
    // monitor part that GetIniSmpData splits off.
    const int code = platform::wtoi(reinterpret_cast<const char16_t*>(type.utf16()));
    // PLC signals name a device, not an axis.
    if (code >= 73 && code <= 75) {
      check.AxisName[i - 1] = axis;
      // -1 marks a channel that belongs to no system; DivideAxisName uses the same value for its S
      // form.
      check.SystemNo[i - 1] = -1;
    } else {
      CKYR2ViewCoreIF::DivideAxisName(axis, &check.SystemNo[i - 1], &check.AxisName[i - 1]);
    }
    check.PolarityConversion[i - 1] = ini.Int(section, Key("POLARITY_CONVERSION_", i));
    check.GearValue[i - 1] = ini.Text(section, Key("GEAR_VALUE_", i));
  }
}

}  // namespace

// The copy path may be empty but is still sent, so the engine gets two inputs in either case. An
// unusable path is refused before the engine is called.
std::uint32_t CKYR2ViewCoreIF::GetAtsGraphKind(const QString& rozPath, const QString& copyPath, int* kind) {
  if (!IsAtsPath(rozPath) || (!copyPath.isEmpty() && !IsAtsPath(copyPath))) return kCoreBadAnswer;
  coreif::WordInput input;
  input.Text(coreif::Narrow(rozPath)).Text(coreif::Narrow(copyPath));
  const coreif::WordResult r =
      coreif::CallDeviceWord(m_hDevice, "GET_ATS_GRAPH_INFO", &input, coreif::LogForm::kDeviceResultRead);
  // The kind is taken from the answer text independently of the return code and stays untouched
  // when "PO1=" is absent. The 4 skips that mark, so "PO1=3" leaves "3" to convert.
  if (const std::size_t at = r.output.find("PO1="); at != std::string::npos && kind != nullptr)
    *kind = coreif::AnswerNumber(r.output.substr(at + 4));
  return r.code;
}

// Both paths are checked before the one engine call. The decoded texts serve only for the check;
// the engine receives the caller's bytes. Unlike in GetAtsGraphKind, a null second path is not
// sent at all.
std::uint32_t CKYR2ViewCoreIF::LoadAtsFile(const char* first, const char* second) {
  // The engine takes the ROZ file as PI1: a second path alone is refused.
  if (first == nullptr) return kCoreBadAnswer;
  const QString one = QString::fromUtf8(first);
  if (!IsAtsPath(one)) return kCoreBadAnswer;
  coreif::WordInput input;
  input.Text(first);
  if (second != nullptr) {
    if (!IsAtsPath(QString::fromUtf8(second))) return kCoreBadAnswer;
    input.Text(second);
  }
  return coreif::CallDeviceWord(m_hDevice, "LOAD_ATS_FILE", &input, coreif::LogForm::kDeviceParamWrite).code;
}

int CKYR2ViewCoreIF::GetSmpType(int code) { return coreif::SignalStringOfCode(code); }

// Splits three forms of axis text: "$2:X" gives system 2 and axis "X", "S001" gives system -1 and
// axis "S1", and "X2" gives system 2 and axis "X". Everything else gives system 1 and "NON".
// Either output pointer may be null.
void CKYR2ViewCoreIF::DivideAxisName(const QString& text, int* sys, QString* axis) {
  int system = 1;
  QString name = QStringLiteral("NON");
  // A text too short for its form reads as an empty one.
  if (text.startsWith(u'$')) {
    if (text.size() >= 4) {
      system = Digit(text[1]);
      name = text[3];
    }
  } else if (text.startsWith(u'S')) {
    // A leading S is settled here before the general form, so the short text "S1" yields the
    // defaults and is not read as axis S of system 1.
    if (text.size() >= 4) {
      system = -1;
      name = QStringLiteral("S") + text[3];
    }
  } else if (text.size() >= 2) {
    system = Digit(text[1]);
    name = text[0];
  }
  if (sys != nullptr) *sys = system;
  if (axis != nullptr) *axis = name;
}

// Splits a sampling type into a code and an optional monitor part. "1012:5,200" has 4 digits, so
// the monitor type is "5", the rate is "200", HighCode is 1 and the signal is looked up with 1012
// - 1000 = 12.
void CKYR2ViewCoreIF::GetIniSmpData(_stCheckDataInfo& check, const QString& text, int index) {
  if (index < 0 || index >= kAtsChannelSlots) return;
  qsizetype cut = 0;
  while (cut < text.size() && text[cut] >= u'0' && text[cut] <= u'9') ++cut;
  int code = platform::wtoi(reinterpret_cast<const char16_t*>(text.left(cut).utf16()));
  if (cut < text.size()) {
    // The + 1 drops the one character that separates the code from the monitor part, whichever it
    // is.
    const QString rest = text.mid(cut + 1);
    const qsizetype comma = rest.indexOf(u',');
    check.MonitorType[index] = comma < 0 ? rest : rest.left(comma);
    check.MonitorRate[index] = comma < 0 ? QString() : rest.mid(comma + 1);
  }
  // Must come before the subtraction below, which removes the very thousand it tests for.
  check.HighCode[index] = code >= 1000 ? 1 : 0;
  if (code >= 1000) code -= 1000;
  check.CurveType[index] = coreif::SignalStringOfCode(code);
}

// This reader and the three after it load the file anew for each call. GetAtsIniFileInfo loads it
// once and shares it among all parts.
void CKYR2ViewCoreIF::GetAtsIniFileMemoInfo(const QString& path, _stAtsIniInfo* info) {
  if (info != nullptr) ReadMemo(IniFile(path), *info);
}

void CKYR2ViewCoreIF::GetMeasureTimeAxisData(const QString& path, _stAtsIniInfo* info) {
  if (info != nullptr) ReadTimeAxis(IniFile(path), *info);
}

void CKYR2ViewCoreIF::GetMeasureDrawData(const QString& path, _stDrawDataInfo& draw, const char* section) {
  if (section != nullptr) ReadDraw(IniFile(path), draw, section);
}

void CKYR2ViewCoreIF::GetMeasureChechData(const QString& path, _stCheckDataInfo& check, const char* section) {
  if (section != nullptr) ReadCheck(IniFile(path), check, section);
}

void CKYR2ViewCoreIF::GetAtsIniFileInfo(const QString& path, _stAtsIniInfo* info) {
  if (info == nullptr) return;
  const IniFile ini(path);
  ReadMemo(ini, *info);
  info->TitleName = ini.Text("GRAPH_DATA", "TITLE_NAME");
  info->HLabel = ini.Text("GRAPH_DATA", "H_LABEL");
  info->VLabel = ini.Text("GRAPH_DATA", "V_LABEL");
  info->FeedSpeed = ini.Text("CIRCLE_DATA", "FEED_SPEED");
  info->CircleRadius = ini.Text("CIRCLE_DATA", "CIRCLE_RADIUS");
  info->CircleAngle = ini.Text("CIRCLE_DATA", "CIRCLE_ANGLE");
  // An angle that is missing or numerically zero is replaced by 30. The test is on the number, so
  // "0" and "0.0" are treated alike.
  if (platform::AtofC(info->CircleAngle.toUtf8().constData()) == 0.0) info->CircleAngle = QStringLiteral("30");
  ReadTimeAxis(ini, *info);
  // Both arrays are indexed by the kind of a kAtsSections row: 0 time, 1 circle, 2 random path, 3
  // random error. Their order must match each other and that table, or sections land in the wrong
  // record.
  _stDrawDataInfo* const draws[] = {&info->TimeDraw, &info->CircleDraw, &info->RandomPathDraw, &info->RandomErrorDraw};
  _stCheckDataInfo* const checks[] = {&info->TimeCheck, &info->CircleCheck, &info->RandomPathCheck,
                                      &info->RandomErrorCheck};
  for (const coreif::AtsSectionRow& row : coreif::kAtsSections) {
    ReadDraw(ini, *draws[row.kind], row.draw);
    ReadCheck(ini, *checks[row.kind], row.check);
  }
}

// Opens the function file if needed, reads its result text and gives the buffer to the record, so
// the buffer must not be freed here afterwards.
std::uint32_t CKYR2ViewCoreIF::ReadAtsLM3AdjustedData(_stMeasurementCommonData* data) {
  if (data == nullptr || m_hDevice == 0) return kCoreNoDevice;
  if (const std::uint32_t code = EnsureFunctionFile("Lostmotion3Adjust"); code != 0) return code;
  char* text = nullptr;
  int length = 0;
  if (const std::uint32_t code = ReadFile(m_hFile, text, length); code != 0) {
    // The file is closed, but the code of the failed read is what the caller gets; the result of
    // closing is dropped.
    FinishAdjust();
    return code;
  }
  if (text == nullptr) return 0;
  datamng::HandOverSampledData(*data, text, length);
  FinishAdjust();
  return 0;
}
