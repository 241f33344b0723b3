// libFuzzer target for the simulated NC's request frames: any frame must be
// refused or answered with a well-formed answer, never followed outside its
// bounds, and the NC file system must stay inside its folder.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "kvo/ncwire_frame.h"
#include "ncsim/model.h"

namespace {

ncsim::Model& TheModel() {
  static std::unique_ptr<ncsim::Model> model = [] {
    auto d = ncsim::ParseDescription(
        "[Machine]\nFamily=ZK5\nSoftwareVersion=C1ZK5-0150K000-D0\nDiskSize=1048576\n[System1]\nAxes=X,Y\n"
        "[Axis X]\nSV005=150\n[Axis Y]\n[Items]\n5.1@1.1=double:2.5\n",
        nullptr);
    char folder[] = "/tmp/ncwire-fuzz-XXXXXX";
    if (!d || !mkdtemp(folder)) std::abort();
    return std::make_unique<ncsim::Model>(std::move(*d), std::filesystem::path(folder) / "fs");
  }();
  return *model;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> frame(data, size);
  if (auto request = ncwire::DecodeRequest(frame)) {
    // What decodes encodes back to the same frame.
    if (ncwire::EncodeRequest(*request) != std::vector<std::uint8_t>(data, data + size)) std::abort();
  }
  const auto answer = TheModel().HandleFrame(frame);
  if (!answer.empty() && !ncwire::DecodeAnswer(answer)) std::abort();
  ncwire::DecodeAnswer(frame);
  return 0;
}
