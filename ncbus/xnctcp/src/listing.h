#pragma once
// A directory listing: written completely into a temporary file of this
// process when it is opened, then read line by line (name, then a tab and
// each requested column).

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace xnctcp {

struct Listing {
  // The temporary file of machine `machine` listed by this thread.
  explicit Listing(std::uint32_t machine);
  ~Listing();
  Listing(const Listing&) = delete;
  Listing& operator=(const Listing&) = delete;

  // Closes the file and deletes it.
  void Discard();

  std::filesystem::path file;
  std::int32_t flags = 0;
  std::FILE* reading = nullptr;
  std::string rest;       // the part of a line that did not fit the caller's buffer
  bool has_rest = false;
};

}  // namespace xnctcp
