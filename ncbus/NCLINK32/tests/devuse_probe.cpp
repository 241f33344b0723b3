// A second process for the device-use tests: registers this process for a
// device with kvoIoctl 4095, prints "users N" for the device's entry, and
// ends normally (unloading NCLINK32 removes it from the table again).

#include <cstdio>
#include <cstring>
#include <string>

#include "nclink/device_use_table.h"
#include "nclink/nclink32.h"
#include "platform/shared_memory.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: nclink_devuse_probe MACHINE NAME\n");
    return 2;
  }
  std::uint8_t block[kNcConnectBlockSize] = {4};
  std::strncpy(reinterpret_cast<char*>(block + 4), argv[2], 15);
  const std::uint32_t address = static_cast<std::uint32_t>(std::stoul(argv[1])) << 24;
  const std::int32_t rc = kvoIoctlEx(0, address, 4095, block, sizeof block);
  auto map = platform::OpenSharedMemory(nclink::kDeviceUseMapName);
  if (!map.ok()) {
    std::printf("rc %d no table\n", rc);
    return 1;
  }
  const auto view = map.handle.Map();
  const auto* table = static_cast<const nclink::DeviceUseTable*>(view.data());
  for (const auto& row : nclink::ListDevices(*table))
    if (row.name == argv[2]) std::printf("rc %d users %d\n", rc, row.users);
  return 0;
}
