// Small NC parameter reads: several or one parameter of an axis, one
// parameter of every spindle or PLC axis, the common parameters of a
// node's axes, the spindle selection method, the NC's whole parameter
// file, and the path of a node type's simulation curve file.
#include <QString>

#include <algorithm>

#include "CoreText.h"
#include "VgnText.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "coreif/CoreEngine.h"
#include "coreif/EngineCall.h"
#include "coreif/KYR2ViewCoreIF.h"
#include "coreif/MeasureTables.h"
#include "platform/folders.h"

namespace {

// Returned by the parameter reads below both when no device is open and when the request itself is
// empty or its number is below 1. GetSPSelectMethod and ReadAllPrm use the kCore codes for those
// cases instead.
constexpr std::uint32_t kNoReadDevice = 255;
constexpr int kNumbersPerCall = 12;
// The order is fixed: GetCommonParams puts the value of 2201 in the first text, 2202 in the second
// and 2218 in the third.
constexpr std::uint32_t kCommonNumbers[] = {2201, 2202, 2218};

// The comparison is strict so that a text filling all kWordTextSize bytes counts as too long.
bool Fits(const coreif::WordInput& input) { return !input.refused() && input.text().size() < coreif::kWordTextSize; }

}  // namespace

// Appends to the parameter number the address that the kind calls for. Number 2201 with kind 0, a
// = 1 and b = 2 becomes "2201/S1/A2"; with kind 2 and b = 3 it becomes "2201/P/A3". Only kind 0
// uses a, the other addresses are made from b alone.
QString CKYR2ViewCoreIF::BuildParams(int number, int kind, int a, int b) {
  QString address;
  switch (kind) {
    case 0:
      if (a > 0 || b > 0) address = QStringLiteral("/S%1/A%2").arg(a).arg(b);
      break;
    case 1:
      if (b > 0) address = QStringLiteral("/A%1").arg(b);
      break;
    case 2:
      if (b > 0) address = QStringLiteral("/P/A%1").arg(b);
      break;
    case 3:
      if (b > 0) address = QStringLiteral("/S%1").arg(b);
      break;
    // An unknown kind, like a number that is not positive in kinds 1 to 3, leaves the bare
    // parameter number without an address.
    default: break;
  }
  return QString::number(number) + address;
}

// Reads the numbers in batches and joins the answers in request order, so 30 numbers go out as 12,
// 12 and 6. A batch whose answer does not split adds nothing and is no error, so a caller that
// matches values to numbers by position must compare the counts, as GetCommonParams does.
std::uint32_t CKYR2ViewCoreIF::GetAxisParams(const std::vector<std::uint32_t>& numbers, int kind,
                                             std::vector<std::string>& values, int a, int b) {
  // This return comes before the clear, so a refused request leaves the caller's old values in
  // place. A later failure leaves the values of the batches already read.
  if (numbers.empty() || m_hDevice == 0) return kNoReadDevice;
  values.clear();
  for (std::size_t pos = 0; pos < numbers.size(); pos += kNumbersPerCall) {
    const std::size_t end = std::min(numbers.size(), pos + kNumbersPerCall);
    coreif::WordInput input;
    for (std::size_t i = pos; i < end; ++i)
      input.Text(coreif::Narrow(BuildParams(static_cast<int>(numbers[i]), kind, a, b)));
    if (!Fits(input)) return kCoreBadAnswer;
    const coreif::WordResult r =
        coreif::CallDeviceWord(m_hDevice, "GET_NC_PARAMS", &input, coreif::LogForm::kDeviceResultRead);
    if (r.code != 0) return r.code;
    std::vector<std::string> batch;
    if (ParseVariable(r.output.c_str(), batch, "&", 1, nullptr) == 1)
      values.insert(values.end(), batch.begin(), batch.end());
  }
  return 0;
}

// Reads a single parameter. The value is written only on success, so on any error code the
// caller's text is unchanged.
std::uint32_t CKYR2ViewCoreIF::GetAxisParam(int number, int kind, QString& value, int a, int b) {
  if (number < 1 || m_hDevice == 0) return kNoReadDevice;
  coreif::WordInput input;
  input.Text(coreif::Narrow(BuildParams(number, kind, a, b)));
  if (!Fits(input)) return kCoreBadAnswer;
  const coreif::WordResult r =
      coreif::CallDeviceWord(m_hDevice, "GET_NC_PARAMS", &input, coreif::LogForm::kDeviceResultRead);
  if (r.code != 0) return r.code;
  std::vector<std::string> values;
  // Here, unlike in GetAxisParams, an answer that does not split or holds no value is an error,
  // because there would be nothing to hand back.
  if (ParseVariable(r.output.c_str(), values, "&", 1, nullptr) != 1 || values.empty()) return kCoreBadAnswer;
  value = coreif::Wide(values[0]);
  return 0;
}

// Asks for the same parameter on axes 1 to count. As long as each batch answers in full, values[0]
// belongs to axis 1 and values[i] to axis i + 1. With count 20 the calls cover axes 1 to 12 and 13
// to 20.
std::uint32_t CKYR2ViewCoreIF::GetSPPLCAxisParams(int number, int count, int kind, std::vector<std::string>& values) {
  if (number < 1 || count < 1 || m_hDevice == 0) return kNoReadDevice;
  // Twelve axes a call, as the row reads do: all of them would not fit one
  // input beyond about fifteen.
  values.clear();
  for (int first = 1; first <= count; first += kNumbersPerCall) {
    coreif::WordInput input;
    // The second condition ends the last batch at count. The -1 passed for a has no effect on
    // kinds 1 to 3.
    for (int i = first; i < first + kNumbersPerCall && i <= count; ++i)
      input.Text(coreif::Narrow(BuildParams(number, kind, -1, i)));
    if (!Fits(input)) return kCoreBadAnswer;
    const coreif::WordResult r =
        coreif::CallDeviceWord(m_hDevice, "GET_NC_PARAMS", &input, coreif::LogForm::kDeviceResultRead);
    if (r.code != 0) return r.code;
    std::vector<std::string> batch;
    if (ParseVariable(r.output.c_str(), batch, "&", 1, nullptr) == 1)
      values.insert(values.end(), batch.begin(), batch.end());
  }
  return 0;
}

std::uint32_t CKYR2ViewCoreIF::GetSPSelectMethod(const char* input, int& method) {
  if (m_hDevice == 0) return kCoreNoDevice;
  if (input == nullptr) return kCoreBadArgument;
  // The caller's text goes as it stands only when it is a plain read input
  // (PI1="number", PI2=...): it is rebuilt item by item, so that no text
  // can add keys or leave its quotes.
  std::vector<std::string> items, keys;
  if (ParseVariable(input, items, "&", 1, &keys) != 1) return kCoreBadArgument;
  coreif::WordInput request;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::string& item = items[i];
    // The keys must run PI1, PI2 and so on without a gap or a change of order, and an item without
    // a key is refused.
    if (i >= keys.size() || keys[i] != "PI" + std::to_string(i + 1)) return kCoreBadArgument;
    const std::string quoted = keys[i] + "=\"";
    // The split items no longer show whether they were quoted, so the original text is searched
    // for the key followed by a quote. An unquoted item has to be a decimal number.
    if (std::string_view(input).find(quoted) != std::string_view::npos) request.Text(item);
    else if (coreif::IsDecimalValue(item)) request.Number(coreif::AnswerNumber(item));
    else return kCoreBadArgument;
  }
  // The rebuilt text must equal the input byte for byte, so anything the rebuild would write
  // differently is refused before the NC is asked.
  if (request.refused() || request.text() != input) return kCoreBadArgument;
  if (!Fits(request)) return kCoreBadAnswer;
  const coreif::WordResult r =
      coreif::CallDeviceWord(m_hDevice, "GET_NC_PARAMS", &request, coreif::LogForm::kDeviceSelectRead);
  if (r.code != 0) return r.code;
  std::vector<std::string> values;
  if (ParseVariable(r.output.c_str(), values, "&", 1, nullptr) != 1 || values.empty()) return kCoreBadAnswer;
  method = coreif::AnswerNumber(values[0]);
  return 0;
}

// Builds one text per common parameter with the axes in the node's order. Two axes whose 2201
// values are 10 and 20 give the first text "10&20".
std::uint32_t CKYR2ViewCoreIF::GetCommonParams(CKYR2ViewOneTimeAdjustData* node) {
  if (node == nullptr || node->GetAdjMeasureCommonInfoPtr() == nullptr) return kCoreBadArgument;
  StringTriple& texts = node->GetAdjMeasureCommonInfoPtr()->ExtraTexts;
  QString* const fields[] = {&texts.First, &texts.Second, &texts.Third};
  // Clearing comes before the axes are fetched, so a failure leaves no text of an earlier read. It
  // can leave the values of the axes read before the failing one.
  for (QString* field : fields) field->clear();
  QList<_stNCAxisInfo> axes;
  if (node->GetNCAxisInfo(axes) == 0) return kCoreBadArgument;
  const std::vector<std::uint32_t> numbers(std::begin(kCommonNumbers), std::end(kCommonNumbers));
  for (qsizetype i = 0; i < axes.size(); ++i) {
    std::vector<std::string> values;
    const std::uint32_t code = GetAxisParams(numbers, axes[i].Kind, values, axes[i].SystemNo, axes[i].AxisNo);
    if (code != 0) return code;
    // The three texts hold one value per axis by position: a short answer
    // would shift every later axis.
    if (values.size() < numbers.size()) return kCoreBadAnswer;
    for (std::size_t k = 0; k < numbers.size(); ++k) {
      *fields[k] += coreif::Wide(values[k]);
      // The separator goes between axes and not after the last, so the number of parts equals the
      // number of axes.
      if (i + 1 < axes.size()) *fields[k] += u'&';
    }
  }
  return 0;
}

// Opens the parameter file on the NC, lets ReadFile collect its whole content and closes it again.
std::uint32_t CKYR2ViewCoreIF::ReadAllPrm(char** text, int& length) {
  if (m_hDevice == 0) return kCoreNoDevice;
  if (text == nullptr) return kCoreBadArgument;
  *text = nullptr;
  length = 0;
  std::int32_t error = 0;
  const ATS_HANDLE file = coreif::Engine().atpnOpenFile(m_hDevice, "NCPRM/ALL.PRM", "r", &error);
  coreif::WriteLogLine("atpnOpenFile:%s Error:%d", "NCPRM/ALL.PRM", error);
  // A handle that comes back together with an error is still closed. A zero handle without an
  // error code is reported as kCoreReadFailed, so that the caller does not take it for success.
  if (error != 0 || file == 0) {
    if (file != 0) coreif::Engine().atpnCloseFile(file);
    return error != 0 ? static_cast<std::uint32_t>(error) : kCoreReadFailed;
  }
  // ReadFile allocates the text with new[], and the caller becomes its owner and must release it
  // with delete[]. An empty file gives code 0 with a null text and length 0.
  char* read = nullptr;
  const std::uint32_t code = ReadFile(file, read, length);
  // The file is closed before the code is looked at, so a failed read does not leave it open.
  coreif::Engine().atpnCloseFile(file);
  *text = read;
  return code;
}

// A node type without a row yields the program folder followed by a slash and no file name, so the
// result is not empty even then.
QString CKYR2ViewCoreIF::GetSimulateCurveDataFilePath(int nodeType) {
  QString name;
  for (const coreif::SimulateFileRow& row : coreif::kSimulateDataFiles) {
    // The row with type -1 ends the table. Testing it first also keeps a nodeType of -1 from
    // matching that row.
    if (row.nodeType == -1) break;
    if (row.nodeType == nodeType) {
      name = QString::fromUtf8(row.file);
      break;
    }
  }
  return QString::fromStdString(platform::ProgramFolder().string()) + u'/' + name;
}
