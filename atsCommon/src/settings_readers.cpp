// The ROZ.ini number readers and the current-directory setting.
#include <cstring>
#include <string>

#include "atsCommon/atsc_settings.h"
#include "platform/numbers.h"
#include "roz_ini.h"
#include "text_rules.h"

namespace {

constexpr std::size_t kValueBuffer = 264;

// The value when it is a number of digits and dots, else nothing.
std::optional<std::string> RozNumber(const char* section, const char* key) {
  std::string value = tunecmn::ReadRozSetting(section, key, kValueBuffer);
  if (!tunecmn::IsNumber(value, true)) return std::nullopt;
  return value;
}

}  // namespace

extern "C" int atscGetInitLongValue(const char* section, const char* key, std::int32_t* out,
                                    std::int32_t defaultValue) {
  if (out == nullptr) return 0;
  *out = 0;
  if (section == nullptr || key == nullptr) return 0;
  std::optional<std::string> value = RozNumber(section, key);
  // atoi reads the digits before the first dot: "2.9" gives 2.
  *out = value ? platform::MsvcAtoi(value->c_str()) : defaultValue;
  return 1;
}

extern "C" int atscGetInitDoubleValue(const char* section, const char* key, double* out, double defaultValue) {
  if (section == nullptr || key == nullptr || out == nullptr) return 0;
  std::optional<std::string> value = RozNumber(section, key);
  *out = value ? platform::AtofC(value->c_str()) : defaultValue;
  return 1;
}

extern "C" int atscGetCurrentDir(char* buffer) {
  if (buffer == nullptr) return 0;
  std::memset(buffer, 0, kAtscCurrentDirSize);
  std::string value = tunecmn::ReadRozSetting("DirPath", "CurrentDirectory", kAtscCurrentDirSize);
  if (value.empty()) return 0;
  tunecmn::CopyBounded(value, buffer, kAtscCurrentDirSize);
  return 1;
}
