// NC and PC files of the file API.

#include "atpm_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "DevMgr/devhub32.h"
#include "atpm_pin_mgr.h"
#include "atsCommon/ats_codes.h"
#include "atsCommon/atsc_run_journal.h"
#include "atsCommon/atsc_settings.h"
#include "atsif/atsif.h"
#include "platform/paths.h"

namespace tunectl {
namespace {

constexpr std::int32_t kSupportMultiSystem = 5;
constexpr std::int32_t kNcInfoSystemCount = 2;
constexpr std::int32_t kNcInfoNoOwnProgram = 12;
constexpr std::int32_t kMaxPartSystems = 8;

bool IsMode(const char* mode, const char* wanted) { return mode != nullptr && std::strcmp(mode, wanted) == 0; }

bool SupportsMultiSystem(ATS_HANDLE handle) {
  std::int16_t answer = 0;
  return atsifGetSupportStatus(handle, kSupportMultiSystem, &answer) == kAtsifOk && answer == 1;
}

// The name without its last segment ("NCPRG/O100/ALL" -> "NCPRG/O100").
std::string BaseOf(std::string_view name) { return std::string(name.substr(0, name.rfind('/'))); }

std::string SystemPath(const std::string& base, std::int32_t system) {
  return base + "/S" + std::to_string(system);
}

// The first part system of 1..count that takes programs of its own; 0 none.
std::int32_t FirstOwnSystem(ATS_HANDLE handle, std::int32_t count) {
  for (std::int32_t s = 1; s <= count; ++s)
    if (!IsExcludedSystem(handle, s)) return s;
  return 0;
}

std::optional<std::int32_t> SystemCount(ATS_HANDLE handle) {
  std::int32_t count = 0;
  if (atsifGetNcInfo(handle, 0, kNcInfoSystemCount, &count, kAtsifOutLong) != kAtsifOk) return std::nullopt;
  return count;
}

// A program is written only while every part system is ready.
std::int32_t CheckReadyToWrite(ATS_HANDLE handle, std::int32_t* count) {
  const std::optional<std::int32_t> systems = SystemCount(handle);
  if (!systems) return kAtpnErrNcState;
  for (std::int32_t s = 1; s <= *systems; ++s) {
    char condition[4] = {};
    if (atsifGetNcOpCondition(handle, s, condition) != kAtsifOk) return kAtpnErrNcState;
    if (std::strncmp(condition, "RDY", 3) != 0) return kAtpnErrNotReady;
  }
  *count = *systems;
  return ATS_OK;
}

// A PC path of this machine: an absolute POSIX path as it stands, or an old
// drive path below "\KVOCNC\" at its place under the fixed root.
std::optional<std::string> LocalPcPath(const char* name) {
  const std::string text(name);
  switch (platform::ClassifyPath(text)) {
    case platform::PathKind::kPosix: return text;
    case platform::PathKind::kWindows:
      if (auto local = platform::ToLocalPath(text)) return local->string();
      return std::nullopt;
    default: return std::nullopt;
  }
}

// The program of all part systems, written under the first that takes
// programs of its own, copied to every other such system.
void CopyToOtherSystems(ATS_HANDLE file, const std::string& written) {
  const std::string base = BaseOf(written);
  if (base.starts_with("NCPRG/") && CheckProgramProtection(file) != ATS_OK) return;
  const std::optional<std::int32_t> count = SystemCount(file);
  if (!count) return;
  const std::int32_t first = FirstOwnSystem(file, *count);
  if (first == 0) return;
  const std::string source = SystemPath(base, first);
  for (std::int32_t s = first + 1; s <= *count; ++s) {
    if (IsExcludedSystem(file, s)) continue;
    const std::string copy = SystemPath(base, s);
    // A copy is a program of the run too, named before it is made.
    if (!tunecmn::JournalTestProgram(file, copy.c_str())) return;
    if (atsifCopyFile(file, source.c_str(), copy.c_str()) != kAtsifOk) return;
  }
}

}  // namespace

bool IsMultiSystemName(std::string_view name) {
  const std::size_t slash = name.rfind('/');
  return slash != std::string_view::npos && slash != 0 && name.substr(slash + 1) == "ALL";
}

std::int32_t PartSystemOf(std::string_view name) {
  // Searched behind the folder ("NCPRG/S100" is the program S100).
  const std::size_t folder = name.find('/');
  const std::size_t at = folder == std::string_view::npos ? std::string_view::npos : name.find("/S", folder + 1);
  if (at == std::string_view::npos) return 1;
  std::string_view digits = name.substr(at + 2);
  digits = digits.substr(0, digits.find('/'));
  if (digits.size() != 1) return 0;
  const char c = digits[0];
  if (c < '1' || c > '0' + kMaxPartSystems) return 0;
  return c - '0';
}

bool IsExcludedSystem(ATS_HANDLE handle, std::int32_t system) {
  if (!SupportsMultiSystem(handle)) return false;
  std::int32_t no_own_program = 0;
  return atsifGetNcInfo(handle, system, kNcInfoNoOwnProgram, &no_own_program, kAtsifOutLong) == kAtsifOk &&
         no_own_program == 1;
}

std::int32_t CheckProgramProtection(ATS_HANDLE handle) {
  std::int16_t status = 0;
  if (const std::int32_t rc = atsifGetProtectStatusOfPrgFile(handle, &status); rc != kAtsifOk)
    return atscConvertAtsifErr(rc);
  return status == 1 ? kAtpnErrProtected : ATS_OK;
}

std::int32_t OpenPcFile(ATS_HANDLE file, const char* name, const char* mode) {
  const std::optional<std::string> path = LocalPcPath(name);
  if (!path) return ATS_ERR_FILE_OPEN;
  // O_NOFOLLOW: a symbolic link planted at the path is never opened, so a
  // write cannot land in the file it points at; a replaced file is created
  // exclusively after the old one is removed.
  int fd = -1;
  const bool write = IsMode(mode, "w");
  if (write) {
    atscRemoveFile(name);
    fd = ::open(path->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  } else {
    fd = ::open(path->c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  }
  if (fd < 0) return ATS_ERR_FILE_OPEN;
  std::FILE* stream = ::fdopen(fd, write ? "wb" : "rb");
  if (stream == nullptr) {
    ::close(fd);
    return ATS_ERR_FILE_OPEN;
  }
  if (dvSetPCFileHandle(file, stream) != kDvOk) {
    std::fclose(stream);
    return ATS_ERR_FILE_OPEN;
  }
  return ATS_OK;
}

std::int32_t OpenNcFile(ATS_HANDLE device, ATS_HANDLE file, std::int16_t kind, const char* name,
                        const char* mode) {
  const std::string_view text(name);
  const bool multi_name = IsMultiSystemName(text);
  if ((kind == kDvKindNcProgram || kind == kDvKindNcMdi) && !multi_name) {
    if (device == 0) return ATS_ERR_HANDLE;
    const std::int32_t system = PartSystemOf(text);
    if (system == 0) return ATS_ERR_PARAM;
    if (IsExcludedSystem(device, system)) return kAtpnErrExcludedOpen;
  }
  std::int32_t nc = 0;
  std::int32_t rc = kAtsifOk;
  if (IsMode(mode, "w")) {
    std::int32_t count = 0;
    if (const std::int32_t ready = CheckReadyToWrite(file, &count); ready != ATS_OK) return ready;
    std::string path(text);
    if (multi_name && SupportsMultiSystem(file)) {
      dvSetPrgFilePath(file, name);
      const std::int32_t first = FirstOwnSystem(file, count);
      if (first == 0) return kAtpnErrExcludedOpen;
      path = SystemPath(BaseOf(text), first);
    } else if (multi_name) {
      path = BaseOf(text);
    }
    // A test program of a run is named in its journal before it is written.
    if (kind == kDvKindNcProgram && !tunecmn::JournalTestProgram(file, path.c_str())) return ATS_ERR_FAILED;
    atsifDeleteFile(file, path.c_str());  // an old program goes; there may be none
    rc = atsifCreateFile(file, path.c_str(), &nc);
  } else {
    if (multi_name) return ATS_ERR_PARAM;
    rc = atsifOpenFile(file, name, &nc);
  }
  if (rc != kAtsifOk) return atscConvertAtsifErr(rc);
  dvSetNCFileHandle(file, nc);
  return ATS_OK;
}

std::int32_t CloseNcFile(ATS_HANDLE file) {
  const std::int32_t rc = atsifCloseFile(file, dvGetNCFileHandle(file));
  if (rc != kAtsifOk) return atscConvertAtsifErr(rc);
  const char* written = dvGetPrgFilePath(file);
  if (written == nullptr) return ATS_ERR_HANDLE;
  if (written[0] != '\0' && IsMultiSystemName(written) && SupportsMultiSystem(file))
    CopyToOtherSystems(file, written);
  return ATS_OK;
}

std::int32_t DeleteNcOrPcFile(ATS_HANDLE device, const char* name, std::int32_t path_kind, std::int32_t* code) {
  *code = ATS_OK;
  if (path_kind == kAtscPathNc) {
    const std::int32_t system = PartSystemOf(name);
    if (system == 0) {
      *code = ATS_ERR_PARAM;
      return 0;
    }
    if (IsExcludedSystem(device, system)) {
      *code = kAtpnErrExcludedDelete;
      return 0;
    }
    if (const std::int32_t rc = atsifDeleteFile(device, name); rc != kAtsifOk) {
      *code = atscConvertAtsifErr(rc);
      return 0;
    }
    tunecmn::ForgetTestProgram(device, name);
    return 1;
  }
  if (atscRemoveFile(name) != 0) {
    *code = kAtpnErrNoPath;
    return 0;
  }
  return 1;
}

}  // namespace tunectl
