// The flat exports of the engine log.
#include <cstdarg>
#include <cstring>
#include <string>
#include <string_view>

#include "atsCommon/atsc_log.h"
#include "engine_log.h"
#include "platform/numbers.h"
#include "platform/paths.h"
#include "roz_ini.h"

using tunecmn::TheEngineLog;

namespace {

// Texts longer than this are cut: one entry never grows the log without bound.
constexpr std::size_t kMaxEntryText = 64 * 1024;

}  // namespace

extern "C" int atscInitialize() { return TheEngineLog().Initialize(tunecmn::EngineRozReader()); }

// Returns 4 for a null format. A SkipResult of 0 or more is handed back before the arguments are
// formatted, so a skipped entry costs little; a negative one means the entry is to be written.
extern "C" int atscLog(const char* /*file*/, std::int32_t /*line*/, const char* format, ...) {
  if (format == nullptr) return 4;
  if (const int skip = TheEngineLog().SkipResult(); skip >= 0) return skip;
  va_list args;
  va_start(args, format);
  std::string text = platform::VFormatC(format, args);
  va_end(args);
  // One entry never grows the log without bound.
  if (text.size() > kMaxEntryText) text.resize(kMaxEntryText);
  return TheEngineLog().Write(text);
}

extern "C" int atscErrorCheckLog(const char* file, std::int32_t line, std::uint32_t value) {
  std::string_view name = platform::FileNamePart(file != nullptr ? std::string_view(file, strnlen(file, 260)) : "");
  std::size_t dot = name.rfind('.');
  std::string stem(name.substr(0, dot));
  // Without a dot the stem already holds the whole name, as substr takes npos for the rest, and
  // the extension stays empty.
  std::string extension(dot == std::string_view::npos ? std::string_view() : name.substr(dot));
  return atscLog(file, line, "%s%s(%ld): ERROR_CHECK( 0x%08X )\n", stem.c_str(), extension.c_str(),
                 static_cast<long>(line), static_cast<unsigned>(value));
}

extern "C" int atscLogOptimization() { return TheEngineLog().Trim(); }

// Turns the flag into exactly 1 or 0 for C callers.
extern "C" int atscGetLogBackupFlg() { return TheEngineLog().backup() ? 1 : 0; }

extern "C" int atscSetLogInfo(int on, const char* path) { return TheEngineLog().SetInfo(on, path); }

extern "C" int atscGetLogInfo(char* buffer, std::int32_t size, std::int32_t* error) {
  return TheEngineLog().GetInfo(buffer, size, error);
}
