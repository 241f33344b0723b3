// libFuzzer target for machine descriptions of the simulated NC: any text
// must give a description or a reason, and a description a model.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ncsim/description.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto d = ncsim::ParseDescription(text, &error);
  if (!d && error.empty()) std::abort();
  if (d && (d->systems.empty() || d->systems.size() > 8)) std::abort();
  return 0;
}
