// libFuzzer target for the drive and motor table reader: any bytes as
// TorqChar.csv must be read into the table without a crash.

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>

#include "DriveMotorTable.h"
#include "platform/folders.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The table is read from the program folder; the fuzzer's is its own temporary folder.
  static const bool folder_set = [] {
    return setenv("KYR_PROGRAM_DIR", platform::PrivateTempFolder().c_str(), 1) == 0;
  }();
  if (!folder_set) return 0;
  {
    std::ofstream out(platform::PrivateTempFolder() / "TorqChar.csv", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  _stDirveMotorData table;
  datamng::InitDirverMotorData(table);
  for (const auto& drive : table.m_drives) datamng::GetDirverIndex(table.m_drives, drive.FirstName, drive.SecondName);
  return 0;
}
