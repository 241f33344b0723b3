// kvosmem_peer: the second process of the KVOSMEM tests.
//   kvosmem_peer open CHANNEL SIDE    prints the result of kvoSmemOpen
//   kvosmem_peer echo CHANNEL SIDE N  opens the side, prints "open", and
//                                     sends back each of N messages it reads

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kvosmem/kvosmem.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: kvosmem_peer open|echo CHANNEL SIDE [N]\n");
    return 2;
  }
  const std::string mode = argv[1];
  const auto channel = static_cast<std::int16_t>(std::atoi(argv[2]));
  const auto side = static_cast<std::int16_t>(std::atoi(argv[3]));
  const std::int16_t handle = kvoSmemOpen(channel, side);
  if (mode == "open") {
    std::printf("%d\n", handle);
    if (handle >= 0) kvoSmemClose(handle);
    return 0;
  }
  if (mode != "echo" || argc < 5 || handle < 0) return 1;
  std::printf("open\n");
  std::fflush(stdout);
  const long n = std::atol(argv[4]);
  unsigned char message[kSmemMaxMessage];
  for (long i = 0; i < n; ++i) {
    std::int16_t length;
    do length = kvoSmemRead(handle, message, sizeof message);
    while (length == KV_SMEM_TIMEOUT);
    if (length < 0) return 1;
    std::int16_t sent;
    do sent = kvoSmemWrite(handle, message, length);
    while (sent == KV_SMEM_TIMEOUT);
    if (sent != length) return 1;
  }
  kvoSmemClose(handle);
  return 0;
}
