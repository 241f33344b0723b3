#include "platform/codepage.h"

#include "platform/text.h"

#include <array>
#include <bit>
#include <cerrno>
#include <cstring>

#include <iconv.h>

namespace platform {
namespace {

// The one place where code pages meet iconv names: candidates in order of
// preference; the first one the installed iconv opens is used.
struct CodePageNames {
  CodePage codepage;
  std::array<const char*, 3> candidates;
};

constexpr std::array<CodePageNames, 6> kCodePageNames = {{
    {437, {"CP437", "IBM437", nullptr}},
    {932, {"CP932", "WINDOWS-31J", "MS932"}},
    {936, {"CP936", "GBK", nullptr}},
    {949, {"CP949", "UHC", nullptr}},
    {950, {"CP950", "BIG5", nullptr}},
    {1252, {"CP1252", "WINDOWS-1252", "MS-ANSI"}},
}};

constexpr const char* kUtf16Name = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";
constexpr char16_t kReplacement = 0xFFFD;
constexpr char kDefaultChar = '?';

// An open iconv descriptor, closed when the object dies.
class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Iconv() {
    if (ok()) iconv_close(cd_);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;

  bool ok() const { return cd_ != kInvalid; }
  iconv_t get() const { return cd_; }

 private:
  static inline const iconv_t kInvalid = reinterpret_cast<iconv_t>(-1);
  iconv_t cd_;
};

const char* ResolveName(const CodePageNames& entry) {
  for (const char* name : entry.candidates) {
    if (name != nullptr && Iconv(name, kUtf16Name).ok()) return name;
  }
  return nullptr;
}

// Names resolved once per process; the table is small and fixed.
const std::array<const char*, kCodePageNames.size()>& ResolvedNames() {
  static const auto names = [] {
    std::array<const char*, kCodePageNames.size()> resolved{};
    for (std::size_t i = 0; i < kCodePageNames.size(); ++i) resolved[i] = ResolveName(kCodePageNames[i]);
    return resolved;
  }();
  return names;
}

// How many UTF-16 units iconv refused at `pos`: a whole pair, or one unit.
std::size_t RefusedUnits(std::u16string_view text, std::size_t pos) {
  const bool pair = pos + 1 < text.size() && text[pos] >= 0xD800 && text[pos] <= 0xDBFF &&
                    text[pos + 1] >= 0xDC00 && text[pos + 1] <= 0xDFFF;
  return pair ? 2 : 1;
}

// Runs one iconv step from `in` into a local chunk and appends what was
// produced to `out`. Returns the errno of the step, 0 when all was consumed.
template <typename Out>
int ConvertStep(iconv_t cd, char*& in, std::size_t& in_left, Out& out) {
  std::array<typename Out::value_type, 1024> chunk;
  char* chunk_out = reinterpret_cast<char*>(chunk.data());
  std::size_t chunk_left = sizeof(chunk);
  const std::size_t result = iconv(cd, &in, &in_left, &chunk_out, &chunk_left);
  const int error = result == static_cast<std::size_t>(-1) ? errno : 0;
  out.append(chunk.data(), (sizeof(chunk) - chunk_left) / sizeof(typename Out::value_type));
  return error;
}

std::optional<std::u16string> Decode(iconv_t cd, std::string_view bytes) {
  std::u16string out;
  char* in = const_cast<char*>(bytes.data());
  std::size_t in_left = bytes.size();
  while (in_left > 0) {
    const int error = ConvertStep(cd, in, in_left, out);
    if (error == 0 || error == E2BIG) continue;
    if (error == EINVAL) {
      out.push_back(kReplacement);
      break;
    }
    if (error != EILSEQ) return std::nullopt;
    out.push_back(kReplacement);
    ++in;
    --in_left;
  }
  return out;
}

// The code pages of the table have no shift states, so nothing is left to
// flush once the input is consumed.
std::optional<std::string> Encode(iconv_t cd, std::u16string_view text) {
  std::string out;
  char* in = const_cast<char*>(reinterpret_cast<const char*>(text.data()));
  std::size_t in_left = text.size() * sizeof(char16_t);
  while (in_left > 0) {
    const int error = ConvertStep(cd, in, in_left, out);
    if (error == 0 || error == E2BIG) continue;
    if (error == EINVAL) {
      out.push_back(kDefaultChar);
      break;
    }
    if (error != EILSEQ) return std::nullopt;
    out.push_back(kDefaultChar);
    const std::size_t pos = text.size() - in_left / sizeof(char16_t);
    const std::size_t skipped = RefusedUnits(text, pos) * sizeof(char16_t);
    in += skipped;
    in_left -= skipped;
  }
  return out;
}

}  // namespace

const char* CodePageIconvName(CodePage codepage) {
  for (std::size_t i = 0; i < kCodePageNames.size(); ++i) {
    if (kCodePageNames[i].codepage == codepage) return ResolvedNames()[i];
  }
  return nullptr;
}

std::optional<std::u16string> CodePageToUtf16(CodePage codepage, std::string_view bytes) {
  const char* name = CodePageIconvName(codepage);
  if (name == nullptr) return std::nullopt;
  const Iconv cd(kUtf16Name, name);
  if (!cd.ok()) return std::nullopt;
  return Decode(cd.get(), bytes);
}

std::optional<std::string> Utf16ToCodePage(CodePage codepage, std::u16string_view text) {
  const char* name = CodePageIconvName(codepage);
  if (name == nullptr) return std::nullopt;
  const Iconv cd(name, kUtf16Name);
  if (!cd.ok()) return std::nullopt;
  return Encode(cd.get(), text);
}

std::optional<std::string> CodePageToUtf8(CodePage codepage, std::string_view bytes) {
  auto wide = CodePageToUtf16(codepage, bytes);
  if (!wide) return std::nullopt;
  return Utf16ToUtf8(*wide);
}

std::optional<std::string> Utf8ToCodePage(CodePage codepage, std::string_view text) {
  return Utf16ToCodePage(codepage, Utf8ToUtf16(text));
}

}  // namespace platform
