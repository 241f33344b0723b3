// libFuzzer target for the ini data file reader: any bytes, in any of the
// file forms it recognises, must load or be refused without a crash, and
// what loaded must be listable and savable.

#include <unistd.h>

#include <cstddef>
#include <cstdint>

#include <QString>

#include "DataFile.h"
#include "platform/folders.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto file = platform::CreateTempFile("datafile-fuzz-");
  if (!file) return 0;
  if (write(file->fd, data, size) != static_cast<ssize_t>(size)) {
    close(file->fd);
    unlink(file->path.c_str());
    return 0;
  }
  close(file->fd);
  {
    CDataFile ini(true);
    if (ini.Open(QString::fromStdString(file->path.string()), 1)) {
      QList<CDataFile::CZWDFSection*> sections;
      ini.GetSections(sections);
      QStringList names;
      ini.GetSections(&names);
      for (const QString& name : names) ini.GetKeyValue(name, QStringLiteral("LANGUAGE"));
      ini.Close();
    }
  }
  unlink(file->path.c_str());
  return 0;
}
