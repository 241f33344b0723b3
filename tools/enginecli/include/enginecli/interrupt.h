#pragma once
// SIGINT and SIGTERM for the engine tools' long commands: while an
// InterruptWatch lives, either signal only marks the command interrupted,
// so that its waits end and it stops what it started on the NC, writes back
// what it changed and gives the NC back before it exits.

#include <csignal>
#include <cstdint>

namespace enginecli {

class InterruptWatch {
 public:
  InterruptWatch();
  ~InterruptWatch();
  InterruptWatch(const InterruptWatch&) = delete;
  InterruptWatch& operator=(const InterruptWatch&) = delete;

 private:
  struct sigaction old_int_ = {}, old_term_ = {};
};

bool Interrupted();
// Sleeps `ms` on the engine's clock; false once interrupted.
bool Poll(std::uint32_t ms);

}  // namespace enginecli
