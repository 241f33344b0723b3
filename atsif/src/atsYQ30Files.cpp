// The YQ30 family's NC files through xnctcp. The NC has no file system to
// open for block access, so an NC file opened or created here is a local
// copy in the process's private temporary folder: fetched whole at the
// open, read and written locally, and sent back whole at the close once it
// has been written to. Each open has its own copy; the engine's file handle
// is a token of the table of open copies, and a side file named after the
// token records whether the copy was written and which NC file it is.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <map>
#include <optional>
#include <string>

#include "atsCommon/atsc_log.h"
#include "atsif_data.h"
#include "entries.h"
#include "internal.h"
#include "nc_library_entries.h"
#include "nc_names.h"
#include "platform/folders.h"

namespace atsif {
namespace {

namespace fs = std::filesystem;


constexpr const char* kSamplingText = "M01:\\LOG\\NCSAMP.CSV";
constexpr const char* kSamplingCopy = "atsif_smp_tmp.tmp";

struct LocalCopy {
  std::FILE* stream = nullptr;
  fs::path local;
  fs::path side;
  std::string name;      // the caller's name without its system suffix
  bool keep = false;     // the sampling copy: stays after the close
};

std::map<std::int32_t, LocalCopy>& Copies() {
  static std::map<std::int32_t, LocalCopy> copies;
  return copies;
}

std::int32_t NextToken() {
  static std::int32_t next = 0;
  for (;;) {
    next = next >= 0x7FFFFFFF ? 1 : next + 1;
    if (!Copies().count(next)) return next;
  }
}

// The NC path of a caller's name (without its system suffix): programs and
// MDI programs with ".PRG", parameter files as named, the NC's sampling
// text file itself. Empty for a name the family does not take.
std::string NcPathOf(const std::string& name) {
  if (name == kSamplingText) return name;
  NcName parts;
  if (SplitNcName(name, &parts) != 0 || parts.has_system) return {};
  if (parts.prefix == "NCPRG/") return "M01:\\PRG\\USER\\" + parts.rest + ".PRG";
  if (parts.prefix == "NCMDI/") return "M01:\\PRG\\MDI\\" + parts.rest + ".PRG";
  if (parts.prefix == "NCPRM/") return "M01:\\PRM\\" + parts.rest;
  return {};
}

// The NC folder whose free space tells why a copy to the NC failed.
const char* FolderOf(const std::string& name) {
  if (name.rfind("NCPRG/", 0) == 0) return "M01:\\PRG\\USER\\";
  if (name.rfind("NCMDI/", 0) == 0) return "M01:\\PRG\\MDI\\";
  if (name.rfind("NCPRM/", 0) == 0) return "M01:\\PRM\\";
  return "";
}

bool SamplingCopyKept(ATS_HANDLE h) { return GetYqFileMode(h, nullptr) == 1; }

// A local file of the private folder, new and empty, for one open.
std::optional<fs::path> NewLocalFile() {
  auto file = platform::CreateTempFile("atsif-nc-");
  if (!file) return std::nullopt;
  close(file->fd);
  return file->path;
}

bool WriteSide(const fs::path& side, bool written, const std::string& name) {
  std::FILE* f = std::fopen(side.c_str(), "w");
  if (f == nullptr) return false;
  const bool ok = std::fprintf(f, "%s,%s", written ? "W" : "R", name.c_str()) > 0;
  return std::fclose(f) == 0 && ok;
}

// The side file: whether the copy was written; false when it cannot be read.
bool ReadSide(const fs::path& side, bool* written, std::string* name) {
  std::FILE* f = std::fopen(side.c_str(), "r");
  if (f == nullptr) return false;
  char text[641] = {};
  const std::size_t n = std::fread(text, 1, 640, f);
  std::fclose(f);
  if (n < 2 || text[1] != ',' || (text[0] != 'R' && text[0] != 'W')) return false;
  *written = text[0] == 'W';
  *name = std::string(text + 2, n - 2);
  return true;
}

// A name with a system suffix names the NC's file of that part system; the
// suffix is checked and cut. 0, or 1 for a system the NC does not have.
std::int32_t CutSystem(ATS_HANDLE h, const char* name, std::string* rest) {
  NcName parts;
  if (name == nullptr) return kAtsifNull;
  if (std::strcmp(name, kSamplingText) == 0) {
    *rest = name;
    return kAtsifOk;
  }
  if (SplitNcName(name, &parts) != 0) return kAtsifFailed;
  if (const std::int32_t rc = CheckSystemSuffix(h, parts); rc != 0) return rc;
  *rest = WithoutSystem(parts);
  return kAtsifOk;
}

// Copies a whole file between the NC and a local path; the NC's answer.
std::int32_t XncCopy(const char* from, const char* to, bool to_nc) {
  const auto fn = ATSIF_NC_ENTRY(xncCopyFile);
  if (fn == nullptr) return -1;
  const std::int32_t rc = fn(nullptr, from, to);
  if (to_nc)
    atscLog(__FILE__, __LINE__, "0x%08X = xncCopyFile(0, lpszLocalFile:%s, lpszNcFile:%s)\n",
            static_cast<unsigned>(rc), from, to);
  else
    atscLog(__FILE__, __LINE__, "0x%08X = xncCopyFile(0, lpszNcFile:%s, lpszLocalFile:%s)\n",
            static_cast<unsigned>(rc), from, to);
  return rc;
}

// The NC's answer for a file it does not have (a file code of cause 01).
bool IsNotFound(std::int32_t rc) {
  const auto code = static_cast<std::uint32_t>(rc);
  return (code & 0xFFFF0000u) == 0x80030000u && (code & 0xFF) == 0x01;
}

// Registers an open copy; 0 with the token, or 2 when its side file cannot
// be written.
std::int32_t Register(LocalCopy copy, std::int32_t* file) {
  const std::int32_t token = NextToken();
  char side[16];
  std::snprintf(side, sizeof side, "%08x", static_cast<unsigned>(token));
  copy.side = platform::PrivateTempFolder() / side;
  if (!WriteSide(copy.side, false, copy.name)) {
    std::fclose(copy.stream);
    if (!copy.keep) unlink(copy.local.c_str());
    unlink(copy.side.c_str());
    ATSIF_CHECK_LOG(token);
    return kAtsifFailed;
  }
  Copies()[token] = std::move(copy);
  *file = token;
  return kAtsifOk;
}

}  // namespace

std::int32_t atsyq30CopyNcToLocal(ATS_HANDLE, const char* nc_path, const char* local_path) {
  if (nc_path == nullptr || local_path == nullptr) return kAtsifFailed;
  unlink(local_path);
  return XncCopy(nc_path, local_path, false) == 0 ? kAtsifOk : kAtsifFailed;
}

std::int32_t atsyq30CopyLocalToNc(ATS_HANDLE, const char* local_path, const char* nc_path) {
  if (nc_path == nullptr || local_path == nullptr) return kAtsifFailed;
  return XncCopy(local_path, nc_path, true) == 0 ? kAtsifOk : kAtsifFailed;
}

std::int32_t atsyq30OpenFile(ATS_HANDLE h, const char* name, std::int32_t* file) {
  if (file == nullptr) return kAtsifNull;
  std::string rest;
  if (const std::int32_t rc = CutSystem(h, name, &rest); rc != 0) return rc;
  const std::string nc_path = NcPathOf(rest);
  if (nc_path.empty()) {
    ATSIF_CHECK_LOG(1);
    return kAtsifFailed;
  }
  LocalCopy copy;
  copy.name = rest;
  if (rest == kSamplingText && SamplingCopyKept(h)) {
    // The sampling file fetched before is read where it lies.
    copy.local = platform::PrivateTempFolder() / kSamplingCopy;
    copy.keep = true;
    copy.stream = std::fopen(copy.local.c_str(), "rb+");
  } else {
    const auto local = NewLocalFile();
    if (!local) {
      ATSIF_CHECK_LOG(errno);
      return kAtsifFailed;
    }
    copy.local = *local;
    unlink(copy.local.c_str());
    const std::int32_t rc = XncCopy(nc_path.c_str(), copy.local.c_str(), false);
    if (rc == 0) {
      copy.stream = std::fopen(copy.local.c_str(), "rb+");
    } else if (IsNotFound(rc)) {
      // A file the NC does not have yet starts empty.
      const int fd = open(copy.local.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
      copy.stream = fd >= 0 ? fdopen(fd, "wb+") : nullptr;
      if (copy.stream == nullptr && fd >= 0) close(fd);
    } else {
      ATSIF_CHECK_LOG(rc);
      unlink(copy.local.c_str());
      return kAtsifFailed;
    }
  }
  if (copy.stream == nullptr) {
    ATSIF_CHECK_LOG(errno);
    if (!copy.keep) unlink(copy.local.c_str());
    return kAtsifFailed;
  }
  return Register(std::move(copy), file);
}

std::int32_t atsyq30CreateFile(ATS_HANDLE h, const char* name, std::int32_t* file) {
  if (file == nullptr) return kAtsifNull;
  std::string rest;
  if (const std::int32_t rc = CutSystem(h, name, &rest); rc != 0) return rc;
  if (NcPathOf(rest).empty() || rest == kSamplingText) {
    ATSIF_CHECK_LOG(1);
    return kAtsifFailed;
  }
  const auto local = NewLocalFile();
  if (!local) {
    ATSIF_CHECK_LOG(errno);
    return kAtsifFailed;
  }
  LocalCopy copy;
  copy.name = rest;
  copy.local = *local;
  copy.stream = std::fopen(copy.local.c_str(), "wb+");
  if (copy.stream == nullptr) {
    unlink(copy.local.c_str());
    return kAtsifFailed;
  }
  return Register(std::move(copy), file);
}

std::int32_t atsyq30ReadFile(std::int32_t file, void* buffer, std::int32_t length, std::int32_t* count) {
  if (count != nullptr) *count = 0;
  const auto it = Copies().find(file);
  if (it == Copies().end() || buffer == nullptr || count == nullptr) return kAtsifNull;
  if (length <= 0) return kAtsifOk;
  *count = static_cast<std::int32_t>(std::fread(buffer, 1, static_cast<std::size_t>(length), it->second.stream));
  return kAtsifOk;
}

std::int32_t atsyq30WriteFile(std::int32_t file, const void* data, std::int32_t length, std::int32_t* count) {
  if (count != nullptr) *count = 0;
  const auto it = Copies().find(file);
  if (it == Copies().end() || data == nullptr || count == nullptr) return kAtsifNull;
  if (length <= 0) return kAtsifOk;
  LocalCopy& copy = it->second;
  *count = static_cast<std::int32_t>(std::fwrite(data, 1, static_cast<std::size_t>(length), copy.stream));
  // From its first write the copy goes back to the NC at its close.
  if (*count > 0 && !WriteSide(copy.side, true, copy.name)) return kAtsifFailed;
  return kAtsifOk;
}

std::int32_t atsyq30CloseFile(ATS_HANDLE, std::int32_t file) {
  const auto it = Copies().find(file);
  if (it == Copies().end()) return kAtsifFailed;
  LocalCopy copy = std::move(it->second);
  Copies().erase(it);
  bool written = false;
  std::string name;
  const bool side_read = ReadSide(copy.side, &written, &name);
  unlink(copy.side.c_str());
  const bool flushed = std::fclose(copy.stream) == 0;
  std::int32_t result = side_read && flushed ? kAtsifOk : kAtsifFailed;
  if (result == kAtsifOk && written) {
    const std::string nc_path = NcPathOf(name);
    if (nc_path.empty() || XncCopy(copy.local.c_str(), nc_path.c_str(), true) != 0) {
      const auto free = ATSIF_NC_ENTRY(xncGetDiskFree);
      result = free != nullptr && free(nullptr, FolderOf(name)) == 0 ? kAtsifNoSpace : kAtsifFailed;
    }
  }
  if (!copy.keep) unlink(copy.local.c_str());
  if (result != 0) ATSIF_CHECK_LOG(result);
  return result;
}

std::int32_t atsyq30DeleteFile(ATS_HANDLE h, const char* name) {
  const auto fn = ATSIF_NC_ENTRY(xncDeleteFile);
  if (fn == nullptr) return kAtsifNoTarget;
  std::string rest;
  if (const std::int32_t rc = CutSystem(h, name, &rest); rc != 0) return rc;
  const std::string path = NcPathOf(rest);
  if (path.empty() || rest == kSamplingText) return kAtsifFailed;
  const std::int32_t rc = fn(nullptr, path.c_str());
  atscLog(__FILE__, __LINE__, "0x%08X = xncDeleteFile(0, szName:%s)\n", static_cast<unsigned>(rc), path.c_str());
  return rc == 0 ? kAtsifOk : kAtsifFailed;
}

std::int32_t atsyq30GetSmpFile(ATS_HANDLE h) {
  HandleData* data = DataOf(h);
  if (data == nullptr) return kAtsifNull;
  data->bYqFileMode = 0;
  const fs::path local = platform::PrivateTempFolder() / kSamplingCopy;
  if (CallNcOpCopyNcToLocal(h, local.c_str()) != 0) return kAtsifFailed;
  data->bYqFileMode = 1;
  return kAtsifOk;
}

std::int32_t atsyq30OpenDir(ATS_HANDLE, const char* name, std::int32_t* dir) {
  const auto fn = ATSIF_NC_ENTRY(xncOpenDirectory);
  if (fn == nullptr || name == nullptr || dir == nullptr) return kAtsifFailed;
  const std::string folder = NcDirectoryOf(name);
  if (folder == name) return kAtsifFailed;
  *dir = fn(nullptr, folder.c_str(), 0);
  return kAtsifOk;
}

std::int32_t atsyq30ReadDir(ATS_HANDLE, std::int32_t dir, char* entry, std::int32_t size) {
  const auto fn = ATSIF_NC_ENTRY(xncReadDirectory);
  if (fn == nullptr || entry == nullptr || size <= 0) return kAtsifFailed;
  entry[0] = '\0';
  if (fn(0, dir, entry, size) == 0) return kAtsifFailed;
  entry[size - 1] = '\0';
  // The NC names its programs with ".PRG"; the engine's names go without it
  // (an open adds it), so that a listed name opens again.
  const std::size_t n = std::strlen(entry);
  if (n > 4 && strcasecmp(entry + n - 4, ".PRG") == 0) entry[n - 4] = '\0';
  return kAtsifOk;
}

std::int32_t atsyq30CloseDir(ATS_HANDLE, std::int32_t dir) {
  if (const auto fn = ATSIF_NC_ENTRY(xncCloseDirectory)) fn(0, dir);
  return kAtsifOk;
}

std::int32_t atsyq30GetFreePrgNo(ATS_HANDLE, const char* path, std::int32_t* number) {
  const auto open = ATSIF_NC_ENTRY(xncOpenDirectory);
  const auto read = ATSIF_NC_ENTRY(xncReadDirectory);
  const auto close = ATSIF_NC_ENTRY(xncCloseDirectory);
  if (number == nullptr || path == nullptr || open == nullptr || read == nullptr || close == nullptr)
    return kAtsifFailed;
  // The NC's answers to the open and the reads are not failures here: a
  // folder that cannot be listed has no program that holds a number.
  const std::int32_t dir = open(nullptr, path, 0);
  std::vector<std::string> entries;
  char entry[640] = {};
  while (read(0, dir, entry, sizeof entry) != 0) {
    entry[sizeof entry - 1] = '\0';
    entries.emplace_back(entry);
    entry[0] = '\0';
  }
  close(0, dir);
  *number = FreeProgramNumber(entries);
  return kAtsifOk;
}

std::int32_t atsyq30GetDiskFree(ATS_HANDLE, std::int32_t* free) {
  const auto fn = ATSIF_NC_ENTRY(xncGetDiskFree);
  if (fn == nullptr) return 0;
  const std::int32_t value = fn(nullptr, "M01:\\PRG\\USER\\");
  if (free != nullptr) *free = value;
  return 1;
}

}  // namespace atsif
