/*
 * Sorts path texts into NC paths, which name a machine, and local ones, which are turned into a
 * path of this system. ParseFilePath does the strict check and conversion; the other two helpers
 * only look at the text.
 */
#include "nc_paths.h"

#include <cctype>
#include <cstring>

#include "platform/paths.h"
#include "xnctcp/file_frames.h"

namespace xnctcp {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<FilePath> ParseFilePath(const char* text) {
  if (!text) return std::nullopt;
  const std::size_t n = strnlen(text, 4096);
  if (n >= 4096) return std::nullopt;
  FilePath p;
  p.text.assign(text, n);
  if (n >= 5 && text[0] == 'M' && HexDigit(text[1]) >= 0 && HexDigit(text[2]) >= 0 && text[3] == ':' &&
      text[4] == '\\') {
    if (n >= kPathBytes) return std::nullopt;
    p.nc = true;
    // Two hex digits in either case, so "M1f:\" is machine 31; the M must be a capital.
    p.machine = static_cast<std::uint32_t>(HexDigit(text[1]) * 16 + HexDigit(text[2]));
    return p;
  }
  if (text[0] == '/') {
    p.local = platform::NormalizePath(p.text);
    return p;
  }
  if (n >= 3 && std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':' && text[2] == '\\') {
    // Without a local equivalent the path is still returned, with local left empty.
    if (const auto local = platform::ToLocalPath(p.text)) p.local = *local;
    return p;
  }
  return std::nullopt;
}

bool LooksLikeDrivePath(const char* text) {
  return text && (text[0] == '\\' || (text[0] != '\0' && text[1] == ':'));
}

std::string LastComponent(const std::string& text) {
  const auto cut = text.find_last_of("\\/");
  // A text that ends in a separator gives an empty name.
  return cut == std::string::npos ? text : text.substr(cut + 1);
}

}  // namespace xnctcp
