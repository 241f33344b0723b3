#pragma once
// The call convention of the core interface's engine calls: the input text
// of a command word, the call itself with its 256-byte answer and error
// texts, and its one application-log line in the form the operation names.

#include <cstdint>
#include <string>
#include <string_view>

#include "atsCommon/ats_types.h"

namespace coreif {

// Answer and error texts of a command word are read within this size.
inline constexpr std::size_t kWordTextSize = 256;

// The input of a command word: PI1, PI2 ... in the order added, joined by
// "&"; numbers in decimal, texts between double quotes. A text the engine's
// parsers would read as further keys or past its quotes (a double quote,
// "&", a backslash or a control character) marks the input refused: the
// word is then not sent and the call answers 4083.
class WordInput {
 public:
  WordInput& Number(std::int64_t value);
  WordInput& Text(std::string_view text);
  // An axis named "$<system>-<name>", quoted.
  WordInput& Axis(int system, std::string_view name);
  // The next item takes the key PI<key> (later items count on from it), for
  // the words whose keys have gaps or repeat.
  WordInput& At(int key);
  // An input made elsewhere (the program maker's keys), sent as it stands.
  static WordInput Verbatim(std::string_view text);

  bool refused() const { return refused_; }
  const std::string& text() const { return text_; }

  // True when the text may stand between the quotes of an input.
  static bool IsSafeText(std::string_view text);

 private:
  void Key();
  std::string text_;
  int count_ = 0;
  bool refused_ = false;
};

// The application-log forms of the command words.
enum class LogForm {
  kDeviceInOut,         // "atcmIoctlDevice:%s: cInputParam:%s,cOutputParam:%s, Error:%d"
  kDeviceParamRead,     // "atcmIoctlDevice:%s, cInputParam:%s,cOutputParam:%s, Error:%d, subError:%s"
  kDeviceResultRead,    // "atcmIoctlDevice:%s: cInputParam:%s,cOutputParam:%s, Error:%d, subError:%s"
  kDeviceParamWrite,    // "atcmIoctlDevice:%s: cInputParam:%s, Error:%d, SubError:%s"
  kDeviceIn,            // "atcmIoctlDevice:%s: cInputParam:%s, Error:%d"
  kFunctionStatus,      // "atcmIoctlDevice:%s input:%s output:%s Error:%d"
  kNcInfo,              // "atcmIoctlDevice:GET_NC_INFO\n cOutputParam:%s, Error:%d"
  kFileInOut,           // "atpnIoctlFile:%s: cInputParam:%s,cOutputParam:%s, Error:%d"
  kFileInOutSub,        // "atpnIoctlFile:%s: cInputParam:%s,cOutputParam:%s, Error:%d, cSubError:%s"
  kFilePoll,            // "atpnIoctlFile:%s, szOutput:%s, Error:%d"
  kFileBare,            // "atpnIoctlFile:%s, Error:%d" (no input, output or error text)
  kFileStart,           // "atpnIoctlFile:%s:,Error:%d" (no input, output or error text)
  kFileStop,            // "atpnIoctlFile:%s: Error:%d" (no input, output or error text)
  kFileSettingIn,       // "atpnIoctlFile:%s,cInput:%s, Error:%d, subError:%s"
  kFileSettingInOut,    // "atpnIoctlFile:%s,cInput：%s, cOutPut:%s, Error:%d, SubError:%s" (full-width colon)
  kFileStatus,          // "atpnIoctlFile:%s,cOutPut:%s, Error:%d"
  kFileInSub,           // "atpnIoctlFile:%s, cInputParam:%s, Error:%d, subError:%s"
  kFileIn,              // "atpnIoctlFile:%s, cInputParam:%s, Error:%d"
  kFileCommand,         // "atpnIoctlFile, Command:%s, Error:%d" (no input, output or error text)
  kFileUndoLine,        // "atcmIoctlDevice:%s,Error:%d" (a function-file word; no input, output or error)
  kDeviceSelectRead,    // "atcmIoctlDevice:%s: cInputParam:%s, OutputParam:%s, Error:%d"
  // The measurement, sampling and program words.
  kFileInput,           // "atpnIoctlFile:%s, cInput:%s, Error:%d"
  kFileInputSub,        // "atpnIoctlFile:%s, cInput:%s, Error:%d, SubError:%s"
  kFileBuffer,          // "atpnIoctlFile:%s, cBuffer:%s, Error:%d"
  kFileBufferTight,     // "atpnIoctlFile:%s,cBuffer:%s, Error:%d"
  kFileOutputParam,     // "atpnIoctlFile:%s, cOutputParam:%s, Error:%d"
  kFileQuiet,           // no line
  kDeviceWatchWrite,    // "atcmIoctlDevice:%s,cInputParam%s,Error:%d,SubError:%s"
  kDeviceSelect,        // "atcmIoctlDevice:SELECT_EXEC_PRG,cInput:%s Error:%d" (no answer or error text)
};

struct WordResult {
  std::uint32_t code = 0;
  std::string output;  // the answer text, at most kWordTextSize - 1 bytes
  std::string error;   // the sub-error text, as long
};

// Sends a device word (atcmIoctlDevice) or a function-file word
// (atpnIoctlFile) with the input (null: none) and writes its log line. A
// refused input gives 4083 without a call and without a line.
WordResult CallDeviceWord(ATS_HANDLE device, const char* word, const WordInput* input, LogForm form);
WordResult CallFileWord(ATS_HANDLE file, const char* word, const WordInput* input, LogForm form);

// One line of the application log, printf-formatted in UTF-8.
void WriteLogLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace coreif
