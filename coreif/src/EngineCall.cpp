/*
 * Builds the text inputs for the engine's word commands, sends them and logs the exchange. A
 * WordInput collects numbered items such as PI1="$1-X"&PI2=3 and remembers whether a text was
 * unfit for that form. CallDeviceWord and CallFileWord differ in the engine function they pick and
 * share one path, which turns away a refused input, lends the engine zeroed buffers, copies the
 * answers into a WordResult and writes the log line. The LogForm chosen by the caller sets the
 * wording of that line and also decides whether the engine gets answer buffers at all.
 */
#include "coreif/EngineCall.h"

#include <QString>

#include <cstdarg>
#include <cstring>

#include "ZWDebugger.h"
#include "coreif/CoreEngine.h"
#include "platform/numbers.h"

namespace coreif {
namespace {

// A zeroed 256-byte answer or error buffer; one byte more stays 0 so that
// an answer the engine did not end is still read within the size.
struct WordBuffer {
  char bytes[kWordTextSize + 1] = {};
  // Reads at most kWordTextSize - 1 characters, so an answer that fills the buffer without an end
  // is cut by one.
  std::string Text() const { return std::string(bytes, strnlen(bytes, kWordTextSize - 1)); }
};

// The wording differs from form to form, down to commas and spaces. kNcInfo and kDeviceSelect have
// their word fixed in the format and ignore the one passed in.
void LogWord(LogForm form, const char* word, const std::string& input, const WordResult& r) {
  const char* in = input.c_str();
  const char* out = r.output.c_str();
  const char* err = r.error.c_str();
  const int code = static_cast<int>(r.code);
  switch (form) {
    case LogForm::kDeviceInOut:
      return WriteLogLine("atcmIoctlDevice:%s: cInputParam:%s,cOutputParam:%s, Error:%d", word, in, out, code);
    case LogForm::kDeviceParamRead:
      return WriteLogLine("atcmIoctlDevice:%s, cInputParam:%s,cOutputParam:%s, Error:%d, subError:%s", word, in, out,
                          code, err);
    case LogForm::kDeviceResultRead:
      return WriteLogLine("atcmIoctlDevice:%s: cInputParam:%s,cOutputParam:%s, Error:%d, subError:%s", word, in, out,
                          code, err);
    case LogForm::kDeviceParamWrite:
      return WriteLogLine("atcmIoctlDevice:%s: cInputParam:%s, Error:%d, SubError:%s", word, in, code, err);
    case LogForm::kDeviceIn:
      return WriteLogLine("atcmIoctlDevice:%s: cInputParam:%s, Error:%d", word, in, code);
    case LogForm::kFunctionStatus:
      return WriteLogLine("atcmIoctlDevice:%s input:%s output:%s Error:%d", word, in, out, code);
    case LogForm::kNcInfo:
      return WriteLogLine("atcmIoctlDevice:GET_NC_INFO\n cOutputParam:%s, Error:%d", out, code);
    case LogForm::kFileInOut:
      return WriteLogLine("atpnIoctlFile:%s: cInputParam:%s,cOutputParam:%s, Error:%d", word, in, out, code);
    case LogForm::kFileInOutSub:
      return WriteLogLine("atpnIoctlFile:%s: cInputParam:%s,cOutputParam:%s, Error:%d, cSubError:%s", word, in, out,
                          code, err);
    case LogForm::kFilePoll:
      return WriteLogLine("atpnIoctlFile:%s, szOutput:%s, Error:%d", word, out, code);
    case LogForm::kFileBare:
      return WriteLogLine("atpnIoctlFile:%s, Error:%d", word, code);
    case LogForm::kFileStart:
      return WriteLogLine("atpnIoctlFile:%s:,Error:%d", word, code);
    case LogForm::kFileStop:
      return WriteLogLine("atpnIoctlFile:%s: Error:%d", word, code);
    case LogForm::kFileSettingIn:
      return WriteLogLine("atpnIoctlFile:%s,cInput:%s, Error:%d, subError:%s", word, in, code, err);
    case LogForm::kFileSettingInOut:
      return WriteLogLine("atpnIoctlFile:%s,cInput：%s, cOutPut:%s, Error:%d, SubError:%s", word, in, out,
                          code, err);
    case LogForm::kFileStatus:
      return WriteLogLine("atpnIoctlFile:%s,cOutPut:%s, Error:%d", word, out, code);
    case LogForm::kFileInSub:
      return WriteLogLine("atpnIoctlFile:%s, cInputParam:%s, Error:%d, subError:%s", word, in, code, err);
    case LogForm::kFileIn:
      return WriteLogLine("atpnIoctlFile:%s, cInputParam:%s, Error:%d", word, in, code);
    case LogForm::kFileCommand:
      return WriteLogLine("atpnIoctlFile, Command:%s, Error:%d", word, code);
    case LogForm::kFileUndoLine:
      return WriteLogLine("atcmIoctlDevice:%s,Error:%d", word, code);
    case LogForm::kDeviceSelectRead:
      return WriteLogLine("atcmIoctlDevice:%s: cInputParam:%s, OutputParam:%s, Error:%d", word, in, out, code);
    case LogForm::kFileInput:
      return WriteLogLine("atpnIoctlFile:%s, cInput:%s, Error:%d", word, in, code);
    case LogForm::kFileInputSub:
      return WriteLogLine("atpnIoctlFile:%s, cInput:%s, Error:%d, SubError:%s", word, in, code, err);
    case LogForm::kFileBuffer:
      return WriteLogLine("atpnIoctlFile:%s, cBuffer:%s, Error:%d", word, out, code);
    case LogForm::kFileBufferTight:
      return WriteLogLine("atpnIoctlFile:%s,cBuffer:%s, Error:%d", word, out, code);
    case LogForm::kFileOutputParam:
      return WriteLogLine("atpnIoctlFile:%s, cOutputParam:%s, Error:%d", word, out, code);
    case LogForm::kFileQuiet:
      return;
    case LogForm::kDeviceWatchWrite:
      return WriteLogLine("atcmIoctlDevice:%s,cInputParam%s,Error:%d,SubError:%s", word, in, code, err);
    case LogForm::kDeviceSelect:
      return WriteLogLine("atcmIoctlDevice:SELECT_EXEC_PRG,cInput:%s Error:%d", in, code);
  }
}

using IoctlEntry = std::int32_t (*)(ATS_HANDLE, const char*, const char*, char*, char*);

// Returns the engine's code with both texts. A null input reaches the engine as a null pointer,
// not as an empty text, though the log shows it as empty.
WordResult Call(IoctlEntry entry, ATS_HANDLE handle, const char* word, const WordInput* input, LogForm form) {
  WordResult result;
  // A refused input ends here with 4083: the engine is not called and no log line is written.
  if (input != nullptr && input->refused()) {
    result.code = 4083;
    return result;
  }
  const std::string in = input != nullptr ? input->text() : std::string();
  WordBuffer output, error;
  // These forms are for words called without answer buffers: the engine gets null for both, and
  // output and error in the result stay empty. A caller that needs the answer must choose another
  // form. kFileQuiet is not among them: it gets its buffers and only skips the log.
  const bool bare = form == LogForm::kFileBare || form == LogForm::kFileStart || form == LogForm::kFileStop ||
                    form == LogForm::kDeviceSelect || form == LogForm::kFileCommand ||
                    form == LogForm::kFileUndoLine;
  result.code = static_cast<std::uint32_t>(entry(handle, word, input != nullptr ? in.c_str() : nullptr,
                                                 bare ? nullptr : output.bytes, bare ? nullptr : error.bytes));
  result.output = output.Text();
  result.error = error.Text();
  LogWord(form, word, in, result);
  return result;
}

}  // namespace

// Quote and "&" would end a value or an item early and shift the ones after it; backslash and
// control characters are refused too. The cast to unsigned matters: with a signed char the bytes
// of a UTF-8 name above 0x7F would be negative and count as control characters.
bool WordInput::IsSafeText(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '&' || c == '\\' || byte < 0x20 || byte == 0x7F) return false;
  }
  return true;
}

// Starts the next item, with "&" before it unless the text is still empty. Two numbers 4 and 9 on
// a fresh input give PI1=4&PI2=9.
void WordInput::Key() {
  if (!text_.empty()) text_ += '&';
  ++count_;
  text_ += "PI" + std::to_string(count_) + "=";
}

WordInput& WordInput::Number(std::int64_t value) {
  Key();
  text_ += std::to_string(value);
  return *this;
}

WordInput& WordInput::Text(std::string_view text) {
  // The text is added even when it is unfit; the refusal is only remembered, and nothing in the
  // builder clears it. This lets calls be chained, with one check of refused() at the end.
  if (!IsSafeText(text)) refused_ = true;
  Key();
  text_ += '"';
  text_ += text;
  text_ += '"';
  return *this;
}

// Takes the text as it stands, without key, quotes or the check of IsSafeText, so the caller must
// bring it in the form the engine expects.
WordInput WordInput::Verbatim(std::string_view text) {
  WordInput input;
  input.text_ = std::string(text);
  return input;
}

// Sets the number of the next item, for inputs that skip some: At(3).Number(7) on an empty input
// gives PI3=7, and the item after it is PI4.
WordInput& WordInput::At(int key) {
  count_ = key - 1;
  return *this;
}

// Writes the axis as "$system-name": Axis(1, "X") as first item gives PI1="$1-X".
WordInput& WordInput::Axis(int system, std::string_view name) {
  return Text("$" + std::to_string(system) + "-" + std::string(name));
}

// The table is fetched anew for each call, so one set with SetCoreEngine takes effect from the
// next word on.
WordResult CallDeviceWord(ATS_HANDLE device, const char* word, const WordInput* input, LogForm form) {
  return Call(Engine().atcmIoctlDevice, device, word, input, form);
}

WordResult CallFileWord(ATS_HANDLE file, const char* word, const WordInput* input, LogForm form) {
  return Call(Engine().atpnIoctlFile, file, word, input, form);
}

// Takes a printf-style format. A text that is not itself a format belongs behind "%s", or a
// percent sign in it would be read as a conversion.
void WriteLogLine(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string line = platform::VFormatC(format, args);
  va_end(args);
  CZWDebugger::InitInstance(0, QString())->Write(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
}

}  // namespace coreif
