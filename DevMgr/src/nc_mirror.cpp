// The NC-file mirror: an online device records what it writes to an NC file
// into its device folder, and an offline device reads it back from there.
#include <algorithm>
#include <cstring>
#include <ctime>
#include <vector>

#include "device_folder.h"

namespace fs = std::filesystem;
using namespace devhub;

namespace devhub {
// Gives the number dvOpenNCFile puts into each new mirror token.
std::uint32_t NextUse();
}

namespace {

void SetError(std::int32_t* error, std::int32_t code) {
  if (error != nullptr) *error = code;
}

void SetCount(std::int32_t* count, std::int32_t value) {
  if (count != nullptr) *count = value;
}

// The program path keeps the NC file name with at most 127 characters.
constexpr std::size_t kNcNameLimit = 127;

bool IsNcFileKind(std::int16_t kind) { return kind >= kDvKindNcProgram && kind <= kDvKindNcFile; }

// "FOLDER/NAME[/TOKEN]" as "DirData/FOLDER/NAME[_TOKEN].PRG" (no token for
// "S1"). Only these two or three parts are taken, each non-empty and without
// ".." or "\", so that the mirror lies in its folder of the device folder.
std::optional<std::string> MirrorName(std::string_view nc_name) {
  // Empty parts are kept so that the test below can refuse them: "NCPRG/1000/S2" gives three parts
  // and ends as "DirData/NCPRG/1000_S2.PRG", while "NCPRG/" gives "NCPRG" and an empty part and is
  // refused.
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const std::size_t end = nc_name.find('/', start);
    parts.push_back(nc_name.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  if (parts.size() < 2 || parts.size() > 3) return std::nullopt;
  for (std::string_view part : parts)
    if (part.empty() || part.find("..") != std::string_view::npos || part.find('\\') != std::string_view::npos)
      return std::nullopt;
  std::string name = "DirData/" + std::string(parts[0]) + "/" + std::string(parts[1]);
  if (parts.size() == 3 && parts[2] != "S1") name += "_" + std::string(parts[2]);
  return name + ".PRG";
}

// The mirror file of a file record, opened on the first read or write.
bool OpenMirrorFile(_stDvMirror* mirror, _stDvFile* file, bool writing) {
  // An NC kind takes its name from the file record as it stands at this first access. Kinds 0 to 4
  // build it from the kind and a time: writing stamps the current time, reading must first get the
  // recorded one back through RestoreFromHeader. For other kinds the path stays empty and the call
  // fails.
  const int slot = TokenSlot(file->dwDevice);
  std::optional<fs::path> path;
  if (IsNcFileKind(file->nKind)) {
    const std::optional<std::string> name = MirrorName(FieldText(file->szPrgPath, kNcNameLimit));
    if (name) path = InDeviceFolder(slot, *name);
  } else if (file->nKind >= 0 && file->nKind <= 4) {
    if (writing)
      file->qwMirrorTime = static_cast<std::uint64_t>(std::time(nullptr));
    else if (!RestoreFromHeader(slot, file))
      return false;
    path = InDeviceFolder(slot, "DirData/" + FunctionFileName(file->nKind, file->qwMirrorTime));
  }
  if (!path) return false;
  return writing ? OpenForAppending(*path, true, &mirror->stMap) : OpenForReading(*path, &mirror->stMap);
}

// The caller's text must end within its length; it is never read beyond.
bool TextShorterThan(const char* text, std::int32_t length) {
  // The length has to cover the terminator: "G01" passes with 4 but fails with 3, where strnlen
  // returns the length itself.
  return text != nullptr && length > 0 && strnlen(text, static_cast<std::size_t>(length)) < static_cast<std::size_t>(length);
}

}  // namespace

// Claims a mirror record and returns its token, or 0 with the code in error. No file is touched
// yet, so a mirror file that is absent or cannot be made shows up at the first read or write.
extern "C" ATS_HANDLE dvOpenNCFile(ATS_HANDLE handle, const char* name, const char* mode, std::int32_t* error) {
  SetError(error, kDvOk);
  if (name == nullptr) {
    SetError(error, kDvErrName);
    return 0;
  }
  if (mode == nullptr) mode = "r";
  const bool writing = std::strcmp(mode, "w") == 0;
  if (!writing && std::strcmp(mode, "r") != 0) {
    SetError(error, kDvErrMode);
    return 0;
  }
  const _stDvDevice* device = ResolveDevice(handle);
  if (device == nullptr) {
    SetError(error, kDvErrHandle);
    return 0;
  }
  // An online device only records, an offline device only replays.
  if (TokenOnline(device->dwTag) != writing) {
    SetError(error, kDvErrMode);
    return 0;
  }
  _stDvFile* file = FileOf(handle);
  if (file == nullptr) {
    SetError(error, kDvErrHandle);
    return 0;
  }
  _stDvTable* table = Table();
  _stDvMirror* free_mirror = nullptr;
  // The loop cannot stop at the first free record: a later one may already belong to this file,
  // and a file has one mirror at most.
  for (_stDvMirror& mirror : table->astMirror) {
    if (mirror.dwTag != 0 && mirror.dwFile == handle) {
      SetError(error, kDvErrNoFileSlot);
      return 0;
    }
    if (mirror.dwTag == 0 && free_mirror == nullptr) free_mirror = &mirror;
  }
  if (free_mirror == nullptr) {
    SetError(error, kDvErrNoFileSlot);
    return 0;
  }
  if (IsNcFileKind(file->nKind)) {
    // The name is cut before it is checked, so the check covers exactly the text that is stored.
    const std::string_view kept(name, strnlen(name, kNcNameLimit));
    if (!MirrorName(kept)) {
      SetError(error, kDvErrName);
      return 0;
    }
    std::memset(file->szPrgPath, 0, sizeof(file->szPrgPath));
    std::memcpy(file->szPrgPath, kept.data(), kept.size());
  }
  const int slot = static_cast<int>(free_mirror - table->astMirror);
  std::memset(free_mirror, 0, sizeof(*free_mirror));
  free_mirror->dwTag = MakeToken(kDvKindMirror, slot, NextUse(), false);
  free_mirror->dwFile = handle;
  // Zero would pass for a held slot, since dvWriteNCFile refuses a state whose nSlot is 0 or more;
  // clearing the record is therefore not enough.
  free_mirror->stMap.nSlot = -1;
  AdvanceGeneration();
  return free_mirror->dwTag;
}

extern "C" std::int32_t dvCloseNCFile(ATS_HANDLE handle) {
  _stDvMirror* mirror = MirrorOf(handle);
  if (mirror == nullptr) return kDvErrHandle;
  // The state must be closed before the record is cleared, as clearing wipes what the close works
  // on. A zero tag then frees the record.
  CloseDeviceFile(&mirror->stMap);
  std::memset(mirror, 0, sizeof(*mirror));
  AdvanceGeneration();
  return kDvOk;
}

extern "C" std::int32_t dvWriteNCFile(ATS_HANDLE handle, const char* data, std::int32_t length, std::int32_t* count) {
  SetCount(count, 0);
  _stDvMirror* mirror = MirrorOf(handle);
  const _stDvDevice* device = ResolveDevice(handle);
  if (mirror == nullptr || device == nullptr) return kDvErrHandle;
  if (!TokenOnline(device->dwTag) || !TextShorterThan(data, length)) return kDvErrArgument;
  if (FilesSuppressed()) return kDvOk;
  // Not null here: ResolveDevice has just reached the device through this same file record.
  _stDvFile* file = FileOf(mirror->dwFile);
  if (!IsOpen(mirror->stMap) && !OpenMirrorFile(mirror, file, true)) return kDvErrMirrorWrite;
  // All length bytes are appended, the terminator included: "G01" with length 4 adds four bytes.
  if (mirror->stMap.nSlot >= 0 || !AppendBytes(mirror->stMap, data, static_cast<std::size_t>(length)))
    return kDvErrMirrorWrite;
  mirror->stMap.dwPosition += static_cast<std::uint32_t>(length);
  file->dwLastWrite = static_cast<std::uint32_t>(length);
  SetCount(count, length);
  return kDvOk;
}

extern "C" std::int32_t dvReadNCFile(ATS_HANDLE handle, char* buffer, std::int32_t length, std::int32_t* count) {
  SetCount(count, 0);
  _stDvMirror* mirror = MirrorOf(handle);
  const _stDvDevice* device = ResolveDevice(handle);
  if (mirror == nullptr || device == nullptr) return kDvErrHandle;
  // The buffer needs a NUL within its length even though it is about to be overwritten, so a
  // caller reading in pieces clears it each time. No terminator is added to what is read; count
  // tells its size.
  if (TokenOnline(device->dwTag) || !TextShorterThan(buffer, length)) return kDvErrArgument;
  if (FilesSuppressed()) return kDvOk;
  if (!IsOpen(mirror->stMap) && !OpenMirrorFile(mirror, FileOf(mirror->dwFile), false)) return kDvErrMirrorRead;
  const std::span<const std::uint8_t> bytes = MappedBytes(mirror->stMap);
  const std::size_t position = mirror->stMap.dwPosition;
  // The end of the data is this error, not a count of 0: 20 bytes read through an 8-byte buffer
  // arrive as 8, 8 and 4, and the fourth call fails.
  if (position >= bytes.size()) return kDvErrMirrorRead;
  const std::size_t n = std::min(bytes.size() - position, static_cast<std::size_t>(length));
  std::memcpy(buffer, bytes.data() + position, n);
  mirror->stMap.dwPosition += static_cast<std::uint32_t>(n);
  SetCount(count, static_cast<std::int32_t>(n));
  return kDvOk;
}
