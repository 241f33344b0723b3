// kvosmem_card CHANNEL...: the control card of the KVOSMEM tests. Makes the
// card window of each AT-bus channel, prints "ready", and answers commands
// until it is stopped.

#include <signal.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "kvo/control_card.h"

namespace {
volatile sig_atomic_t g_stop = 0;
void Stop(int) { g_stop = 1; }
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: kvosmem_card CHANNEL...\n");
    return 2;
  }
  signal(SIGTERM, Stop);
  signal(SIGINT, Stop);
  std::vector<std::unique_ptr<kvo::ControlCard>> cards;
  for (int i = 1; i < argc; ++i) {
    auto card = kvo::ControlCard::Create(std::atoi(argv[i]));
    if (!card) {
      std::fprintf(stderr, "kvosmem_card: no window for channel %s\n", argv[i]);
      return 1;
    }
    cards.push_back(std::move(card));
  }
  std::printf("ready\n");
  std::fflush(stdout);
  const timespec pause{0, 20'000};
  while (!g_stop) {
    bool served = false;
    for (auto& card : cards) served |= card->Serve();
    if (!served) nanosleep(&pause, nullptr);
  }
  return 0;
}
