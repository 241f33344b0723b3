// The core interface's graph-information readers on arbitrary bytes: the
// input is the ini file the engine would have written for a legacy ROZ
// file; its first line is also read as an axis and a sampling-type text.
#include <unistd.h>

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "coreif/KYR2ViewCoreIF.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = [] {
    char name[] = "/tmp/kyr-graph-info-fuzz-XXXXXX";
    const int fd = ::mkstemp(name);
    if (fd >= 0) ::close(fd);
    static const std::string kept(name);
    std::atexit([] { ::unlink(kept.c_str()); });
    return kept;
  }();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  _stAtsIniInfo info;
  CKYR2ViewCoreIF::GetAtsIniFileInfo(QString::fromStdString(path), &info);
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const QString line = QString::fromUtf8(bytes.substr(0, bytes.find('\n')));
  int sys = 0;
  QString axis;
  CKYR2ViewCoreIF::DivideAxisName(line, &sys, &axis);
  _stCheckDataInfo check;
  CKYR2ViewCoreIF::GetIniSmpData(check, line, static_cast<int>(size % 8));
  return 0;
}
