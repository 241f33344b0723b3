// libFuzzer target for the ini parser: any input must parse, come back byte
// for byte, and take edits that read back as written.

#include "platform/profile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto doc = platform::ProfileDocument::Parse(text);
  Check(doc.Text() == text);

  // Lookups over whatever names the input holds.
  for (const auto& section : doc.SectionNames()) {
    Check(doc.HasSection(section));
    for (const auto& key : doc.KeyNames(section)) Check(doc.Value(section, key).has_value());
  }

  doc.SetValue("Fuzz", "Key", "value");
  Check(doc.Value("fuzz", "KEY") == "value");
  const auto reparsed = platform::ProfileDocument::Parse(doc.Text());
  Check(reparsed.Value("Fuzz", "Key") == "value");

  doc.EraseKey("Fuzz", "Key");
  Check(!doc.Value("Fuzz", "Key").has_value());
  doc.EraseSection("Fuzz");
  Check(!doc.HasSection("Fuzz"));
  Check(!platform::ProfileDocument::Parse(doc.Text()).HasSection("Fuzz"));
  return 0;
}
