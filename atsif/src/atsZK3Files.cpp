// The ZK3 family's NC files and directories through NCLINK32: the engine's
// names mapped to NC paths, files moved in blocks of 1,250 bytes through
// the block buffer of each open file, creates with the analysis of a
// refusal, copies between the NC and local files, listings, entry status,
// program comments and the free space of the drive. ZK5 and ZK5Y reuse
// them.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "DevMgr/devhub32.h"
#include "atsCommon/atsc_log.h"
#include "atsCommon/atsc_settings.h"
#include "entries.h"
#include "internal.h"
#include "nc_file_blocks.h"
#include "nc_library_entries.h"
#include "nc_names.h"
#include "platform/file_replacement.h"
#include "platform/paths.h"

namespace atsif {
namespace {

// Files and directories are always addressed on machine 1, system 0.
constexpr std::uint32_t kNcDrive = 0x01000000;
// Passed with every kvoFSReadFile call here, for buffered reads, comments and copies alike.
constexpr std::int32_t kBlockType = 259;
// Copies to and from local files use blocks of this size on the stack and leave the block buffers
// of open files alone.
constexpr std::int32_t kCopyBlock = 1000;
constexpr const char* kProgramFolder = "M01:\\PRG\\USER\\";

// The file codes of this family.
constexpr std::int32_t kRefused48 = 30, kRefused92 = 31, kFolderFull = 32, kOpenFailed = 33, kWriteFailed = 34,
                       kReadFailed = 35;

using BlockRecord = nclink::BytesItem;

// The NC's answers are compared by their low byte, so the upper bytes do not affect which refusal
// is recognised.
std::uint32_t Low(std::int32_t rc) { return static_cast<std::uint32_t>(rc) & 0xFF; }

// Takes an answer already known to be a refusal. Zero would also come out as kOpenFailed, which is
// why callers test for success first.
std::int32_t RefusalOfOpen(std::int32_t rc) {
  if (Low(rc) == 0x48) return kRefused48;
  if (Low(rc) == 0x92) return kRefused92;
  return kOpenFailed;
}

// Writes one block; 0, or the code of a failed write (27 when the drive is
// full, else 34).
std::int32_t WriteBlock(ATS_HANDLE h, decltype(&::kvoFSWriteFile) fn, std::int32_t file, const void* data, std::int32_t length,
                        std::uint32_t* written) {
  // The record type has a plain pointer because reads use it too, hence the cast on data that is
  // only to be written.
  BlockRecord record{length, const_cast<void*>(data)};
  *written = 0;
  const std::int32_t rc = fn(0, kNcDrive, static_cast<std::uint32_t>(file), &record, written);
  if (rc == 0) return kAtsifOk;
  ATSIF_CHECK_LOG(rc);
  std::int32_t free = -1;
  // The free space is asked for only after a failure. The drive counts as full only if that query
  // itself worked and gave exactly 0; free starts at -1 so that an unanswered query cannot look
  // like a full drive.
  return atszk3GetDiskFree(h, &free) == 1 && free == 0 ? kAtsifNoSpace : kWriteFailed;
}

}  // namespace

// Answers 1 when programs are kept per system and 0 otherwise. Every failed read also gives 0, so
// atszk3MakeNcPath then refuses names for systems above 1.
std::int32_t atszk3IsSysPrgName(ATS_HANDLE h) {
  std::int32_t type = -1;
  if (GetNcSysVerType(h, &type) != 0) return 0;
  // Version types 15 and 17 answer through the number in item 250, the others through a text flag
  // in item 249.
  if (type != 15 && type != 17) {
    char text[33] = {};
    // The record offers 32 of the 33 bytes, so the last zero survives even a full answer.
    NcTextRecord record{32, text};
    if (atszk3GetData(h, 249, 0, 1, 0, 0, &record) != 0) return 0;
    bool bit0 = false;
    return ParseBinaryFlag(std::string_view(text, strnlen(text, 32)), &bit0) && bit0 ? 1 : 0;
  }
  std::uint8_t value = 0;
  if (atszk3GetData(h, 250, 0, 1, 0, 0, &value) != 0) return 0;
  std::int32_t error = 0;
  // Plugin type 9 means per system whatever the value says, but item 250 must have been read
  // successfully before this point.
  if (dvGetPluginType(h, &error) == 9 && error == 0) return 1;
  // Only these four odd values count; 9 or 11 would give 0 although their lowest bit is set.
  return value == 1 || value == 3 || value == 5 || value == 7 ? 1 : 0;
}

// Turns an engine name into the NC's path. The name is checked against the NC's own system count
// and naming scheme, so one call can cost several item reads. On failure *path is left as it was.
// Opening, creating and deleting pass mode 1, status and comments mode 2.
std::int32_t atszk3MakeNcPath(ATS_HANDLE h, const char* name, std::int32_t mode, std::string* path) {
  NcName parts;
  if (name == nullptr || SplitNcName(name, &parts) != 0) {
    ATSIF_CHECK_LOG(1);
    return kAtsifNull;
  }
  std::int32_t system = 1;
  // A name without a system part means system 1 and skips the range check with its NC read.
  if (parts.has_system) {
    std::int32_t count = 0;
    if (const std::int32_t rc = atszk3GetData(h, 1, 0, 1, 0, 0, &count); rc != 0) return rc;
    if (parts.system < 1 || parts.system > count) {
      ATSIF_CHECK_LOG(parts.system);
      return kAtsifNull;
    }
    system = parts.system;
  }
  const bool per_system = atszk3IsSysPrgName(h) == 1;
  // A system above 1 can only be addressed when programs are kept per system; going on would lead
  // to a path that ignores the system asked for. System 1 is accepted under both schemes and gets
  // the path without a system part.
  if (system > 1 && !per_system) {
    ATSIF_CHECK_LOG(system);
    return kAtsifNull;
  }
  *path = NcPathOf(parts, per_system && system > 1, system, mode);
  return kAtsifOk;
}

namespace {

// Opens (block access, mode 2) or creates the NC file of a name. 0 with the
// NC's answer in *answer, or the code of a failure before the NC was asked.
std::int32_t OpenOnNc(ATS_HANDLE h, const char* name, bool create, std::int32_t* file, std::int32_t* answer) {
  const auto open = ATSIF_NC_ENTRY(kvoFSOpenFile);
  const auto make = ATSIF_NC_ENTRY(kvoFSCreateFile);
  // Only the function that this call will use has to exist, so opening still works with a library
  // that cannot create.
  if ((create ? make == nullptr : open == nullptr) || file == nullptr || DataOf(h) == nullptr) {
    ATSIF_CHECK_LOG(1);
    return kOpenFailed;
  }
  std::string path;
  if (const std::int32_t rc = atszk3MakeNcPath(h, name, 1, &path); rc != 0) return rc;
  std::uint32_t handle = 0;
  *answer = create ? make(0, kNcDrive, path.c_str(), 2, &handle) : open(0, kNcDrive, path.c_str(), 2, 0, &handle);
  if (create)
    atscLog(__FILE__, __LINE__, "0x%08X = kvoFSCreateFile(0, lAddress:%08x szName:%s)\n",
            static_cast<unsigned>(*answer), kNcDrive, path.c_str());
  else
    atscLog(__FILE__, __LINE__, "0x%08X = kvoFSOpenFile(0, lAddress:%08x, szName:%s)\n",
            static_cast<unsigned>(*answer), kNcDrive, path.c_str());
  // A refusal by the NC returns kAtsifOk here, with the reason in *answer and *file not written.
  // The caller must test *answer before it uses the file, and can then analyse the refusal in its
  // own way.
  if (*answer != 0) {
    ATSIF_CHECK_LOG(*answer);
    return kAtsifOk;
  }
  *file = static_cast<std::int32_t>(handle);
  // Reads, writes and the close find this buffer again by engine handle and file number, and reads
  // and writes fail without it.
  OpenFileBlock(h, *file);
  return kAtsifOk;
}

}  // namespace

// The first check passes on failures from before the NC was asked; the second turns the NC's
// refusal into a file code.
std::int32_t atszk3OpenFile(ATS_HANDLE h, const char* name, std::int32_t* file) {
  std::int32_t answer = 0;
  if (const std::int32_t rc = OpenOnNc(h, name, false, file, &answer); rc != 0) return rc;
  return answer == 0 ? kAtsifOk : RefusalOfOpen(answer);
}

// Fills the caller's buffer from bytes kept by an earlier read and then from whole NC blocks. A
// count below length together with kAtsifOk means the end of the file; after a failure the count
// still tells how many bytes were delivered. The file must have been opened through this engine
// handle, so that its block buffer exists.
std::int32_t atszk3ReadFile(ATS_HANDLE h, std::int32_t file, void* buffer, std::int32_t length,
                            std::int32_t* count) {
  if (count != nullptr) *count = 0;
  const auto fn = ATSIF_NC_ENTRY(kvoFSReadFile);
  NcFileBlock* block = FileBlock(h, file);
  if (fn == nullptr || block == nullptr || count == nullptr || (buffer == nullptr && length > 0)) {
    ATSIF_CHECK_LOG(1);
    return kReadFailed;
  }
  auto* out = static_cast<std::uint8_t*>(buffer);
  std::int32_t done = 0;
  while (done < length) {
    // Reads and writes share the one buffer of a file. read_rest tells which of them left the
    // bytes, so bytes waiting to be written are not handed out as file contents.
    if (block->read_rest && block->position < block->fill) {
      const std::int32_t n = std::min(length - done, block->fill - block->position);
      std::memcpy(out + done, block->bytes + block->position, static_cast<std::size_t>(n));
      done += n;
      block->position += n;
      // An emptied rest is cleared at once, so the next turn of the loop asks the NC for a new
      // block.
      if (block->position == block->fill) block->Clear();
      continue;
    }
    std::uint8_t incoming[kNcBlockSize];
    BlockRecord record{kNcBlockSize, incoming};
    std::uint32_t got = 0;
    const std::int32_t rc = fn(0, kNcDrive, static_cast<std::uint32_t>(file), &record, kBlockType, &got);
    if (rc != 0) {
      ATSIF_CHECK_LOG(rc);
      *count = done;
      return kReadFailed;
    }
    if (got == 0) break;
    // The NC's count is capped at the size of the buffer, so the copies below stay inside it.
    const std::int32_t n = static_cast<std::int32_t>(std::min<std::uint32_t>(got, kNcBlockSize));
    const std::int32_t wanted = length - done;
    // With 1,250 bytes received and 1,000 wanted, 1,000 go to the caller and the whole block is
    // kept with position 1,000. The next read takes the remaining 250 before it asks the NC again.
    if (n > wanted) {
      // The rest of the block waits for the next read.
      std::memcpy(out + done, incoming, static_cast<std::size_t>(wanted));
      std::memcpy(block->bytes, incoming, static_cast<std::size_t>(n));
      block->fill = n;
      block->position = wanted;
      block->read_rest = true;
      done += wanted;
    } else {
      std::memcpy(out + done, incoming, static_cast<std::size_t>(n));
      done += n;
    }
  }
  *count = done;
  return kAtsifOk;
}

// Gathers small writes until a whole block can be sent. Writing 1,000 bytes and then 500 sends one
// block of 1,250 during the second call and leaves 250 waiting. Those last bytes reach the NC only
// in atszk3CloseFile, so its result must be checked as well.
std::int32_t atszk3WriteFile(ATS_HANDLE h, std::int32_t file, const void* data, std::int32_t length,
                             std::int32_t* count) {
  if (count != nullptr) *count = 0;
  // An empty write succeeds before the file or the library is looked at, even for a file that is
  // not open.
  if (length <= 0) return kAtsifOk;
  const auto fn = ATSIF_NC_ENTRY(kvoFSWriteFile);
  NcFileBlock* block = FileBlock(h, file);
  if (fn == nullptr || block == nullptr || data == nullptr) {
    ATSIF_CHECK_LOG(1);
    return kWriteFailed;
  }
  // Bytes kept from reading this file are not the file's new contents.
  if (block->read_rest) block->Clear();
  const auto* in = static_cast<const std::uint8_t*>(data);
  std::int32_t taken = 0;
  while (taken < length) {
    const std::int32_t remaining = length - taken;
    if (block->fill > 0) {
      // The comparison is strict, so a buffer that becomes exactly full is sent now and does not
      // wait for the next call.
      if (block->fill + remaining < kNcBlockSize) {
        std::memcpy(block->bytes + block->fill, in + taken, static_cast<std::size_t>(remaining));
        block->fill += remaining;
        taken += remaining;
        break;
      }
      const std::int32_t n = kNcBlockSize - block->fill;
      std::memcpy(block->bytes + block->fill, in + taken, static_cast<std::size_t>(n));
      std::uint32_t written = 0;
      if (const std::int32_t rc = WriteBlock(h, fn, file, block->bytes, kNcBlockSize, &written); rc != 0) {
        // The block did not reach the NC.
        block->Clear();
        // The count leaves out the bytes of this call that were added to the failed block, because
        // taken moves on only after the block was sent.
        if (count != nullptr) *count = taken;
        return rc;
      }
      block->Clear();
      // taken grows by the caller's share of the block only; the bytes in front were counted by
      // the call that brought them.
      taken += n;
    } else if (remaining < kNcBlockSize) {
      std::memcpy(block->bytes, in + taken, static_cast<std::size_t>(remaining));
      block->fill = remaining;
      taken += remaining;
    } else {
      // With nothing waiting, whole blocks go straight from the caller's memory, without a copy
      // through the buffer.
      std::uint32_t written = 0;
      if (const std::int32_t rc = WriteBlock(h, fn, file, in + taken, kNcBlockSize, &written); rc != 0) {
        if (count != nullptr) *count = taken;
        return rc;
      }
      taken += static_cast<std::int32_t>(std::min<std::uint32_t>(written, kNcBlockSize));
      if (written < static_cast<std::uint32_t>(kNcBlockSize)) {
        // The NC took part of the block: the rest is not written.
        ATSIF_CHECK_LOG(written);
        if (count != nullptr) *count = taken;
        return kWriteFailed;
      }
    }
  }
  // The count includes bytes that are only waiting in the buffer, so it says what was accepted and
  // not what the NC has stored.
  if (count != nullptr) *count = taken;
  return kAtsifOk;
}

// Sends what is still waiting, releases the block buffer and then closes the NC file, in that
// order, because the last block needs both the buffer and the open file. The first error is the
// one returned, and later steps still run after it.
std::int32_t atszk3CloseFile(ATS_HANDLE h, std::int32_t file) {
  std::int32_t result = kAtsifOk;
  NcFileBlock* block = FileBlock(h, file);
  // Bytes left over from reading must not be written back, so only a buffer filled by writes is
  // sent. A file without a buffer skips this step and is still closed on the NC.
  if (block != nullptr && !block->read_rest && block->fill > 0) {
    // Bytes that writes left wait here for their last block.
    const auto fn = ATSIF_NC_ENTRY(kvoFSWriteFile);
    if (fn == nullptr) {
      atscLog(__FILE__, __LINE__, "atscWrapGetProcAddress Err(kvoFSWriteFile)\n");
      result = kAtsifFailed;
    } else {
      std::uint32_t written = 0;
      const std::int32_t rc = WriteBlock(h, fn, file, block->bytes, block->fill, &written);
      if (rc == kAtsifNoSpace) {
        result = kAtsifNoSpace;
      } else if (rc != 0) {
        std::int32_t free = -1;
        // WriteBlock has already ruled out a full drive, so the query only picks the code:
        // kAtsifFailed if the drive still answers, kWriteFailed if it does not.
        result = atszk3GetDiskFree(h, &free) == 1 ? kAtsifFailed : kWriteFailed;
        if (result == kAtsifFailed) atscLog(__FILE__, __LINE__, "tWriteFunc Err\n");
      }
    }
  }
  CloseFileBlock(h, file);
  // The NC file is closed also after a failed last block, so that no
  // handle stays open on the NC.
  const auto fn = ATSIF_NC_ENTRY(kvoFSCloseFile);
  if (fn == nullptr) {
    ATSIF_CHECK_LOG(1);
    // An error from the last block is kept in preference to this one, since it tells the caller
    // that data was not stored.
    return result != 0 ? result : kAtsifFailed;
  }
  const std::int32_t rc = fn(0, kNcDrive, static_cast<std::uint32_t>(file));
  atscLog(__FILE__, __LINE__, "0x%08X = kvoFSCloseFile(0, lAddress:%08x)\n", static_cast<unsigned>(rc), kNcDrive);
  if (rc != 0) {
    ATSIF_CHECK_LOG(rc);
    if (result == 0) result = kAtsifFailed;
  }
  return result;
}

// Returns 1 when the query worked and 0 when it did not, the reverse of the status codes used
// elsewhere. *free is written even when the value is one of the error codes below, so callers have
// to test for 1 before they use it.
std::int32_t atszk3GetDiskFree(ATS_HANDLE, std::int32_t* free) {
  const auto fn = ATSIF_NC_ENTRY(kvoGetDiskFree);
  if (fn == nullptr) {
    ATSIF_CHECK_LOG(1);
    return 0;
  }
  const std::int32_t value = fn(0, kProgramFolder);
  if (free != nullptr) *free = value;
  // The error codes have their top bit set, so the signed answer is compared as an unsigned word.
  const auto code = static_cast<std::uint32_t>(value);
  return code == 0x80030643u || code == 0x80030691u || code == 0x800306A2u ? 0 : 1;
}

bool atszk3CheckPrgDirFull(ATS_HANDLE h) {
  std::int32_t dir = 0;
  atszk3OpenDir(h, kProgramFolder, &dir);
  std::int32_t value = 0;
  // Starting at -1 makes a library without this function answer "not full", and atszk3CreateFile
  // then falls back to the NC's own refusal code.
  std::int32_t rc = -1;
  if (const auto fn = ATSIF_NC_ENTRY(kvoFSIoctlFile))
    rc = fn(0, kNcDrive, static_cast<std::uint32_t>(dir), 2, &value, 3);
  atszk3CloseDir(h, dir);
  // Full means that the query worked and reported 0; a failed query does not count as full.
  return rc == 0 && value == 0;
}

// Creates the file and, when the NC refuses, looks for the cause step by step: free space first,
// then the program folder, and last the refusal code itself. The extra queries run only after a
// refusal.
std::int32_t atszk3CreateFile(ATS_HANDLE h, const char* name, std::int32_t* file) {
  std::int32_t answer = 0;
  if (const std::int32_t rc = OpenOnNc(h, name, true, file, &answer); rc != 0) return rc;
  if (answer == 0) return kAtsifOk;
  std::int32_t free = -1;
  // If even the free space cannot be read, the other checks are skipped and the general code is
  // returned.
  if (atszk3GetDiskFree(h, &free) != 1) return kOpenFailed;
  if (free == 0) return kAtsifNoSpace;
  if (atszk3CheckPrgDirFull(h)) return kFolderFull;
  // Reached only when neither the drive nor the folder was found full, so an answer ending in 0x48
  // on a full drive is reported as kAtsifNoSpace and not as kRefused48.
  return RefusalOfOpen(answer);
}

std::int32_t atszk3DeleteFile(ATS_HANDLE h, const char* name) {
  const auto fn = ATSIF_NC_ENTRY(kvoFSRemoveFile);
  if (fn == nullptr) {
    ATSIF_CHECK_LOG(1);
    return kAtsifFailed;
  }
  std::string path;
  // A bad name returns the path builder's own code, while a refusal by the NC further down becomes
  // kAtsifFailed.
  if (const std::int32_t rc = atszk3MakeNcPath(h, name, 1, &path); rc != 0) return rc;
  const std::int32_t rc = fn(0, kNcDrive, path.c_str());
  atscLog(__FILE__, __LINE__, "0x%08X = kvoFSRemoveFile(0, lAddress:%08x szName:%s)\n", static_cast<unsigned>(rc),
          kNcDrive, path.c_str());
  if (rc != 0) {
    ATSIF_CHECK_LOG(rc);
    return kAtsifFailed;
  }
  return kAtsifOk;
}

// Fills *status only after the NC has answered successfully, so on failure the caller's record
// keeps its old contents.
std::int32_t atszk3StatFile(ATS_HANDLE h, const char* name, NcFileStatus* status) {
  const auto fn = ATSIF_NC_ENTRY(kvoFSStatFile);
  if (fn == nullptr || status == nullptr) {
    ATSIF_CHECK_LOG(1);
    return kAtsifFailed;
  }
  std::string path;
  if (const std::int32_t rc = atszk3MakeNcPath(h, name, 2, &path); rc != 0) return rc;
  NcFileStat answer{};
  const std::int32_t rc = fn(0, kNcDrive, path.c_str(), &answer);
  if (rc != 0) {
    ATSIF_CHECK_LOG(rc);
    return kAtsifFailed;
  }
  *status = {answer.size, answer.attributes, answer.year, answer.month, answer.day, answer.hour, answer.minute,
             answer.second};
  return kAtsifOk;
}

// Takes the comment from the first 256 bytes of the program, so one beginning further in is not
// found. It uses its own NC handle and no block buffer, which leaves files the engine has open
// undisturbed.
std::int32_t atszk3GetPrgComment(ATS_HANDLE h, const char* name, char* comment) {
  const auto open = ATSIF_NC_ENTRY(kvoFSOpenFile);
  const auto read = ATSIF_NC_ENTRY(kvoFSReadFile);
  const auto close = ATSIF_NC_ENTRY(kvoFSCloseFile);
  if (open == nullptr || read == nullptr || close == nullptr || comment == nullptr) {
    ATSIF_CHECK_LOG(1);
    return kAtsifFailed;
  }
  std::string path;
  if (const std::int32_t rc = atszk3MakeNcPath(h, name, 2, &path); rc != 0) return rc;
  std::uint32_t handle = 0;
  std::int32_t rc = open(0, kNcDrive, path.c_str(), 2, 0, &handle);
  if (rc != 0) {
    ATSIF_CHECK_LOG(rc);
    return RefusalOfOpen(rc);
  }
  char head[256];
  BlockRecord record{sizeof head, head};
  std::uint32_t got = 0;
  rc = read(0, kNcDrive, handle, &record, kBlockType, &got);
  // An empty program leaves the caller's buffer untouched and still succeeds, so the caller should
  // set it to a known text beforehand.
  if (rc == 0 && got > 0) {
    const std::string text = ProgramComment(std::string_view(head, std::min<std::uint32_t>(got, sizeof head)));
    // No size is passed in, so the caller's buffer must have room for the comment and its closing
    // zero.
    std::memcpy(comment, text.c_str(), text.size() + 1);
  }
  // The close comes before the read result is examined, so that a failed read does not leave the
  // handle open on the NC.
  const std::int32_t closed = close(0, kNcDrive, handle);
  if (rc != 0 || closed != 0) {
    // When both the read and the close failed, the read's code is logged, as it came first.
    ATSIF_CHECK_LOG(rc != 0 ? rc : closed);
    return kAtsifFailed;
  }
  return kAtsifOk;
}

std::int32_t atszk3OpenDir(ATS_HANDLE, const char* name, std::int32_t* dir) {
  const auto fn = ATSIF_NC_ENTRY(kvoFSOpenDirectory);
  if (fn == nullptr || name == nullptr || dir == nullptr) {
    ATSIF_CHECK_LOG(1);
    return kAtsifFailed;
  }
  std::uint32_t handle = 0;
  // The string made by NcDirectoryOf lives until the end of this statement, long enough for the
  // call but not beyond it.
  const std::int32_t rc = fn(0, kNcDrive, NcDirectoryOf(name).c_str(), &handle);
  if (rc != 0) {
    ATSIF_CHECK_LOG(rc);
    return kAtsifFailed;
  }
  *dir = static_cast<std::int32_t>(handle);
  return kAtsifOk;
}

// Delivers one entry per call. An empty entry with kAtsifOk is how callers recognise the end of
// the directory.
std::int32_t atszk3ReadDir(ATS_HANDLE, std::int32_t dir, char* entry, std::int32_t size) {
  const auto fn = ATSIF_NC_ENTRY(kvoFSReadDirectory);
  if (fn == nullptr || entry == nullptr || size <= 0) {
    ATSIF_CHECK_LOG(1);
    return kAtsifFailed;
  }
  // Cleared beforehand, so that an answer which writes nothing reads as the end and not as the
  // previous entry.
  entry[0] = '\0';
  BlockRecord record{size, entry};
  const std::int32_t rc = fn(0, kNcDrive, static_cast<std::uint32_t>(dir), &record);
  if (rc != 0) {
    ATSIF_CHECK_LOG(rc);
    return kAtsifFailed;
  }
  // The last byte is always made zero, so an entry holds at most size - 1 characters.
  entry[size - 1] = '\0';
  return kAtsifOk;
}

// Reports success whatever the NC answers, so cleanup paths can call it without a check.
std::int32_t atszk3CloseDir(ATS_HANDLE, std::int32_t dir) {
  if (const auto fn = ATSIF_NC_ENTRY(kvoFSCloseDirectory)) fn(0, kNcDrive, static_cast<std::uint32_t>(dir));
  return kAtsifOk;
}

// Collects all entry names of the directory first and leaves the choice to FreeProgramNumber. The
// path goes to the NC as given, without the mapping that atszk3OpenDir applies.
std::int32_t atszk3GetFreePrgNo(ATS_HANDLE h, const char* path, std::int32_t* number) {
  const auto open = ATSIF_NC_ENTRY(kvoFSOpenDirectory);
  std::uint32_t handle = 0;
  // The order of the tests matters: the pointers are checked before the open runs, and since the
  // open is the last test, no handle needs closing when this branch is taken.
  if (number == nullptr || open == nullptr || path == nullptr || open(0, kNcDrive, path, &handle) != 0) {
    ATSIF_CHECK_LOG(1);
    return kAtsifFailed;
  }
  const auto dir = static_cast<std::int32_t>(handle);
  std::vector<std::string> entries;
  for (;;) {
    char entry[640] = {};
    if (atszk3ReadDir(h, dir, entry, sizeof entry) != 0) {
      // The directory is closed on this way out too, and *number is left unwritten, since a
      // partial list could offer a number that is already taken.
      atszk3CloseDir(h, dir);
      return kAtsifFailed;
    }
    if (entry[0] == '\0') break;
    entries.emplace_back(entry);
  }
  atszk3CloseDir(h, dir);
  *number = FreeProgramNumber(entries);
  return kAtsifOk;
}

// Copies an NC file, named by its NC path and not by an engine name, to a local file. The local
// side is prepared first, so an unusable target fails before a handle is opened on the NC.
std::int32_t atszk3CopyNcToLocal(ATS_HANDLE, const char* nc_path, const char* local_path) {
  const auto open = ATSIF_NC_ENTRY(kvoFSOpenFile);
  const auto read = ATSIF_NC_ENTRY(kvoFSReadFile);
  const auto close = ATSIF_NC_ENTRY(kvoFSCloseFile);
  const auto target = local_path != nullptr ? platform::ToLocalPath(local_path) : std::nullopt;
  if (open == nullptr || read == nullptr || close == nullptr || nc_path == nullptr || !target) {
    ATSIF_CHECK_LOG(1);
    return kAtsifFailed;
  }
  // The local file is replaced only by a complete copy.
  platform::FileReplacement local(target->string());
  if (local.error() != 0) {
    ATSIF_CHECK_LOG(local.error());
    return kAtsifFailed;
  }
  std::uint32_t handle = 0;
  const std::int32_t rc = open(0, kNcDrive, nc_path, 0, 0, &handle);
  atscLog(__FILE__, __LINE__, "0x%08X = kvoFSOpenFile(0, lAddress:%08x, lpszNcFile:%s)\n",
          static_cast<unsigned>(rc), kNcDrive, nc_path);
  if (rc != 0) {
    ATSIF_CHECK_LOG(rc);
    return kAtsifFailed;
  }
  bool complete = false;
  for (;;) {
    std::uint8_t block[kCopyBlock];
    BlockRecord record{kCopyBlock, block};
    std::uint32_t got = 0;
    if (read(0, kNcDrive, handle, &record, kBlockType, &got) != 0) break;
    // A read of 0 bytes is the only end that counts as complete; a failed read or a failed local
    // write leaves the flag false.
    if (got == 0) {
      complete = true;
      break;
    }
    if (local.Write(block, std::min<std::uint32_t>(got, kCopyBlock)) != 0) break;
  }
  const bool nc_closed = close(0, kNcDrive, handle) == 0;
  // The tests stop at the first failure, so Commit runs only after a complete read and a clean
  // close on the NC.
  if (!complete || !nc_closed || local.Commit() != 0) {
    ATSIF_CHECK_LOG(1);
    return kAtsifFailed;
  }
  return kAtsifOk;
}

// Copies a local file to an NC path, replacing the NC file by removing and creating it. Both paths
// are used directly, without the engine's name mapping.
std::int32_t atszk3CopyLocalToNc(ATS_HANDLE, const char* local_path, const char* nc_path) {
  const auto remove = ATSIF_NC_ENTRY(kvoFSRemoveFile);
  const auto create = ATSIF_NC_ENTRY(kvoFSCreateFile);
  const auto write = ATSIF_NC_ENTRY(kvoFSWriteFile);
  const auto close = ATSIF_NC_ENTRY(kvoFSCloseFile);
  const auto source = local_path != nullptr ? platform::ToLocalPath(local_path) : std::nullopt;
  if (remove == nullptr || create == nullptr || write == nullptr || close == nullptr || nc_path == nullptr ||
      !source) {
    ATSIF_CHECK_LOG(1);
    return kAtsifFailed;
  }
  // The source is opened before anything is removed, so a missing local file leaves the NC file as
  // it was.
  const int fd = ::open(source->c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    ATSIF_CHECK_LOG(errno);
    return kAtsifFailed;
  }
  // The answer is ignored because the file may not exist yet; whether the path can be used shows
  // in the create that follows. From here on the old NC file can be gone even if the copy fails.
  remove(0, kNcDrive, nc_path);
  std::uint32_t handle = 0;
  const std::int32_t rc = create(0, kNcDrive, nc_path, 2, &handle);
  atscLog(__FILE__, __LINE__, "0x%08X = kvoFSCreateFile(0, lAddress:%08x, lpszNcFile:%s)\n",
          static_cast<unsigned>(rc), kNcDrive, nc_path);
  if (rc != 0) {
    ::close(fd);
    ATSIF_CHECK_LOG(rc);
    return kAtsifFailed;
  }
  bool complete = false;
  for (;;) {
    std::uint8_t block[kCopyBlock];
    const ssize_t n = ::read(fd, block, sizeof block);
    // A read interrupted by a signal has delivered nothing and is simply repeated.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    if (n == 0) {
      complete = true;
      break;
    }
    // The record carries the length actually read, so a short last block is sent without stale
    // bytes behind it.
    BlockRecord record{static_cast<std::int32_t>(n), block};
    std::uint32_t written = 0;
    if (write(0, kNcDrive, handle, &record, &written) != 0) break;
  }
  // Both closes run as statements of their own, because inside the condition below the first
  // failure would skip the rest and leave a handle open.
  const bool local_closed = ::close(fd) == 0;
  const bool nc_closed = close(0, kNcDrive, handle) == 0;
  if (!complete || !local_closed || !nc_closed) {
    ATSIF_CHECK_LOG(1);
    return kAtsifFailed;
  }
  return kAtsifOk;
}

}  // namespace atsif
