// The result text of the velocity loop adjustment and of the frequency
// response: its second line cut into labelled items, their values into
// the adjusted-value block, the whole text into the measurement record.
#include <QString>

#include <cstring>

#include "CoreText.h"
#include "ResultTextHandOver.h"
#include "VgnText.h"
#include "coreif/EngineCall.h"
#include "coreif/KYR2ViewCoreIF.h"
#include "platform/numbers.h"

namespace {

// Returns null for a bit without a label row. Bits 1, 2 and 4 of the parameter table have none, so
// SaveVGNFRSAdjustedParams stores nothing for them.
const coreif::ResultLabel* LabelOfBit(std::uint32_t bit) {
  for (const coreif::ResultLabel& row : coreif::kResultLabels)
    if (row.bit == bit) return &row;
  return nullptr;
}

// Blanks go first and everywhere in the value, not just at its ends, then the unit of the
// treatment is cut out: "6.5 dB" under kNoBlanksDb becomes "6.5". An unchanged value keeps its
// inner blanks.
QString Treated(QString value, coreif::LabelValue treatment) {
  if (treatment == coreif::LabelValue::kUnchanged) return value;
  value.remove(u' ');
  switch (treatment) {
    case coreif::LabelValue::kNoBlanksDb: value.remove(QStringLiteral("dB")); break;
    case coreif::LabelValue::kNoBlanksDeg: value.remove(QStringLiteral("deg")); break;
    case coreif::LabelValue::kNoBlanksHz: value.remove(QStringLiteral("Hz")); break;
    default: break;
  }
  return value;
}

// Once a first non-blank is found, a last one must exist too, so the length cannot underflow. For
// " 6.5 dB " the positions are 1 and 6, which gives 6 characters.
std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

// Returns the text between the first and the second line break, so the first line is skipped
// whatever it holds. Without a second break there is no usable line and the result is empty.
std::string CKYR2ViewCoreIF::GetVGNAdjustedData(const char* text) {
  if (text == nullptr || *text == '\0') return {};
  const std::size_t length = std::strlen(text);
  std::size_t start = std::string::npos, end = std::string::npos;
  // A break at the very end of the text ends the line as well.
  for (std::size_t i = 0; i < length && end == std::string::npos; ++i) {
    std::size_t width = 0;
    // Only CR LF or a single LF is a break; a CR alone stays part of the line.
    if (text[i] == '\r' && i + 1 < length && text[i + 1] == '\n') width = 2;
    else if (text[i] == '\n') width = 1;
    if (width == 0) continue;
    if (start == std::string::npos) start = i + width;
    else end = i;
    // Steps over the LF of a CR LF pair, which would otherwise count as a second break and end the
    // line at once.
    i += width - 1;
  }
  // A line of one character counts as empty.
  if (start == std::string::npos || end == std::string::npos || end <= start + 1) return {};
  std::string line(text + start, end - start);
  // Closes the last item with the separator, so that it is split like the items before it.
  if (line.back() != ';') line += ';';
  return line;
}

// Reads the partner axis's part of the same text, which follows the "@@" mark. A null text returns
// before the list is cleared; after that a result of 0 leaves no usable items.
int CKYR2ViewCoreIF::GetSpeedDrivenParamInfo(std::vector<std::string>& items, const char* resultText) {
  if (resultText == nullptr) return 0;
  items.clear();
  const char* mark = std::strstr(resultText, "@@");
  if (mark == nullptr) return 0;
  const char* part = mark + 2;
  // The break right after the mark must be skipped. GetVGNAdjustedData would otherwise count it as
  // the first break and return the heading line of this part in place of its data line.
  if (std::strncmp(part, "\r\n", 2) == 0) part += 2;
  else if (*part == '\n') part += 1;
  const std::string line = GetVGNAdjustedData(part);
  if (line.empty() || ParseVariable(line.c_str(), items, ";", 0, nullptr) != 1 || items.empty()) return 0;
  return 1;
}

// Turns an item into its bare value in place and returns the bit of its label. The label must
// stand at the very start of the item: "Gain Margin: 6.5 dB" gives bit 1024 and leaves "6.5 dB".
// Without a known label the bit is 0, yet the item is still cut at its colon.
std::uint32_t CKYR2ViewCoreIF::ParseVGNAdjustedInfo(std::string& item) {
  std::uint32_t bit = 0;
  for (const coreif::ResultLabel& row : coreif::kResultLabels) {
    if (item.compare(0, std::strlen(row.label), row.label) == 0) {
      bit = row.bit;
      break;
    }
  }
  const std::size_t colon = item.find(':');
  if (colon != std::string::npos) item = Trimmed(item.substr(colon + 1));
  return bit;
}

// Stores nothing for bit 0 or an empty value, so items without a known label and items without a
// value leave the block as it was. If a label occurs twice, the later value wins.
int CKYR2ViewCoreIF::SaveVGNFRSAdjustedParams(std::uint32_t bit, const std::string& value,
                                              _stVGNFRSCommonParam* params) {
  if (bit == 0 || value.empty() || params == nullptr) return 0;
  const coreif::ResultLabel* row = LabelOfBit(bit);
  if (row == nullptr) return 0;
  params->*(row->field) = Treated(coreif::Wide(value), row->treatment);
  return 1;
}

// Takes the buffer out of the caller's pointer as soon as the arguments pass, so the caller's
// pointer is empty even when an error code comes back. The system and axis numbers are only
// checked here. A partnerFlag other than -1 demands a partner part in the text and merges its
// items in before anything is stored.
std::uint32_t CKYR2ViewCoreIF::SaveVGNFRSAdjustedInfo(int system, int axis, std::unique_ptr<char[]>& text, int length,
                                                      _stVGNFRSCommonParam* params, _stMeasurementCommonData* data,
                                                      int partnerFlag) {
  if (!text || params == nullptr || data == nullptr || system < 1 || axis < 1) return kCoreBadArgument;
  // The record keeps the whole text, also when its line is unusable.
  const char* kept = text.get();
  datamng::HandOverSampledData(*data, text.release(), length);
  const std::string line = GetVGNAdjustedData(kept);
  if (line.empty()) return kCoreNoAdjustedData;
  std::vector<std::string> items;
  if (ParseVariable(line.c_str(), items, ";", 0, nullptr) != 1) return kCoreNoAdjustedData;
  if (partnerFlag != -1) {
    std::vector<std::string> partner;
    if (GetSpeedDrivenParamInfo(partner, kept) == 0) return kCoreNoAdjustedData;
    if (BuildSynAxisInfo(items, partner) != 0) return kCoreBadArgument;
  }
  for (std::string& item : items) {
    // Items that mention an axis anywhere are left out before any label is looked for.
    if (item.find("Axis") != std::string::npos) continue;
    const std::uint32_t bit = ParseVGNAdjustedInfo(item);
    SaveVGNFRSAdjustedParams(bit, item, params);
  }
  return 0;
}

std::uint32_t CKYR2ViewCoreIF::ReadResultText(std::unique_ptr<char[]>& text, int& length) {
  char* read = nullptr;
  length = 0;
  const std::uint32_t code = ReadFile(m_hFile, read, length);
  // The buffer is taken over before the code is looked at, so it is freed even when the read
  // reports an error.
  text.reset(read);
  // An empty result is a missing result text.
  if (code == 0 && !text) return kCoreNoAdjustedData;
  return code;
}

std::uint32_t CKYR2ViewCoreIF::GetVGNFRSAdjustedParams(int system, int axis, _stVGNFRSCommonParam* params) {
  if (params == nullptr || m_hDevice == 0 || system < 1 || axis < 1) return kCoreBadArgument;
  coreif::ParamMap map;
  GetVGNParams(map, 0, 0);  // 2243, 2244, 2237
  const coreif::WordInput request = coreif::AddressedRequest(system, axis, map);
  if (request.refused() || request.text().size() >= coreif::kWordTextSize) return kCoreBadAnswer;
  const coreif::WordResult r =
      coreif::CallDeviceWord(m_hDevice, "GET_NC_PARAMS", &request, coreif::LogForm::kDeviceResultRead);
  if (r.code != 0) return r.code;
  std::vector<std::string> values;
  if (ParseVariable(r.output.c_str(), values, "&", 1, nullptr) != 1 || values.empty()) return kCoreBadAnswer;
  // Answers are matched to the requested parameters by position. A shorter answer leaves the
  // remaining fields as they were, and surplus values are ignored.
  for (std::size_t i = 0; i < map.size() && i < values.size(); ++i) {
    const coreif::VgnParam* row = coreif::VgnParamOfBit(map[i].id);
    params->*(row->adjusted) = coreif::Wide(values[i]);
  }
  return 0;
}

// Writes one bit field of a decimal value as binary text, highest bit first. The mask applies
// before the shift, so it must cover the field at its original place: "80" with shift 4, mask 240
// and 4 digits gives 80 >> 4 = 5, hence "0101".
QString CKYR2ViewCoreIF::ParseVGNAdjustData(const QString& value, int shift, int mask, int digits) {
  if (value.isEmpty() || digits <= 0) return {};
  const std::uint32_t number = static_cast<std::uint32_t>(platform::MsvcAtoi(value.toUtf8().constData()));
  // A shift outside 0 to 31 is undefined in C++, so it yields a field of 0 and a text of zeros.
  const std::uint32_t field = shift >= 0 && shift < 32 ? (number & static_cast<std::uint32_t>(mask)) >> shift : 0;
  QString bits;
  for (int i = digits - 1; i >= 0; --i) bits += i < 32 && ((field >> i) & 1) != 0 ? u'1' : u'0';
  return bits;
}
