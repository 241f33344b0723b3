// The plug-in manager and the file API (atpn*): one file-like interface over
// plug-in sessions, NC files and PC files of an open device.

#include "atpm_pin_mgr.h"

#include <cstdio>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "DevMgr/devhub32.h"
#include "atpm_files.h"
#include "atpm_plugins.h"
#include "atsCommon/ats_codes.h"
#include "atsCommon/atsc_log.h"
#include "atsCommon/atsc_settings.h"
#include "atsMakePrg/atmp.h"
#include "atsif/atsif.h"
#include "ctl_state.h"
#include "tunemm/tunemm32.h"
#include "zovora/atcm.h"

namespace tunectl {

// Each exported call initializes, logs, and goes on only when LoadResult gives ATS_OK. The work
// then depends on the kind that KindOf reads from the file record: a stdio stream, an NC file
// handle, or the entry points of a plug-in. Opening matches the name against this table first and
// tests it as a path only when no row fits. The record made by dvOpenFile carries the stream, NC
// handle and last transfer error between calls until CloseFile releases it. The sampled-data calls
// serve kPluginNcs records only, two of them reading memory blocks directly and one asking the
// plug-in.
const PluginRow kPluginTable[kPluginRowCount] = {
    {"VelocityLoopAdjust", "VLAOPT32", "vla"}, {"InitialFilterSetting", "", ""},
    {"Lostmotion3Adjust", "LM3OPT32", "lm3"},  {"FreqRsps", "FRSOPT32", "frs"},
    {"NCDataSampling", "NCSMPX32", "ncs"},     {"DeviceTest", "DVTOPT32", "dvt"},
    {"CopyDeviceData", "", ""},                {"CopyNCParameter", "", ""},
};

// Compares the first column only, exactly and with case: "FreqRsps" gives 3, while "FRSOPT32"
// gives -1. The result indexes kPluginTable, so the order of the rows matters to whoever uses it.
// Rows with empty later columns are found too.
std::int32_t PluginRowOf(const char* name) {
  if (name == nullptr) return -1;
  for (std::int32_t row = 0; row < kPluginRowCount; ++row)
    if (std::strcmp(kPluginTable[row].name, name) == 0) return row;
  return -1;
}

namespace {

// The output buffers of the command words hold 256 bytes.
constexpr int kCtlOutputSize = 256;

bool IsNcFileKind(std::int32_t kind) {
  return kind == kDvKindNcProgram || kind == kDvKindNcMdi || kind == kDvKindNcParameter;
}

// One number covers both the kDvKind values and the kPlugin values, so callers compare the result
// with either set.
std::int32_t KindOf(ATS_HANDLE file) { return dvGetPluginType(file, nullptr); }

// The plug-in's own word for the sampled-data size, by plug-in type.
const char* SmpSizeWord(std::int32_t kind) {
  switch (kind) {
    case kPluginVla: return "GET_VLA_SMPSIZE";
    case kPluginLm3: return "GET_LM3_SMPSIZE";
    case kPluginFrs: return "GET_FRS_SMPSIZE";
    case kPluginNcs: return "GET_NCS_SMPSIZE";
    default: return nullptr;
  }
}

// Opens in two stages: dvOpenFile makes the record, then the opener for its kind attaches the
// plug-in, stream or NC file. A caller gets a handle only when both stages succeed.
ATS_HANDLE OpenFile(ATS_HANDLE device, const char* name, const char* mode, std::int32_t* code) {
  // The name goes into a path buffer of 260 bytes: a longer one is refused
  // before it is copied anywhere.
  if (name == nullptr || strnlen(name, kAtpnPathSize) >= static_cast<std::size_t>(kAtpnPathSize)) {
    *code = ATS_ERR_FILE_OPEN;
    return 0;
  }
  // A plug-in name is no path, so a match here skips the path and protection tests below.
  const std::int32_t row = PluginRowOf(name);
  if (row < 0) {
    const int path_kind = atscChkPathType(name);
    if (path_kind != kAtscPathNc && path_kind != kAtscPathPc) {
      *code = ATS_ERR_FILE_OPEN;
      return 0;
    }
    // Protection matters only for writing under "NCPRG/". Reading a protected program gets past
    // this point, and so does writing to another NC folder. The query runs before dvOpenFile, so a
    // refusal leaves no record to release.
    if (std::strncmp(name, "NCPRG/", 6) == 0 && mode != nullptr && std::strcmp(mode, "w") == 0) {
      if ((*code = CheckProgramProtection(device)) != ATS_OK) return 0;
    }
  }
  std::int32_t status = kDvOk;
  const ATS_HANDLE file = dvOpenFile(device, name, mode, &status);
  if (file == 0) {
    *code = atscConvertDevErr(status);
    return 0;
  }
  const std::int32_t kind = KindOf(file);
  // The table row decides before the kind does; whatever is neither a plug-in nor a PC file goes
  // to the NC opener, which does its own checks on the kind and part system.
  if (row >= 0)
    *code = OpenPlugin(file, row);
  else if (kind == kDvKindPcFile)
    *code = OpenPcFile(file, name, mode);
  else
    *code = OpenNcFile(device, file, static_cast<std::int16_t>(kind), name, mode);
  // The record alone is released here, not through CloseFile, which would also try to close an NC
  // file or plug-in that did not open. OpenPcFile has already closed its own stream when it fails.
  if (*code != ATS_OK) {
    dvCloseFile(file);
    return 0;
  }
  return file;
}

// Closes what the record holds before the record itself, because the stream, NC handle and program
// path are all read from it.
std::int32_t CloseFile(ATS_HANDLE file) {
  if (file == 0) return ATS_ERR_HANDLE;
  const std::int32_t kind = KindOf(file);
  std::int32_t result = ATS_OK;
  if (kind == kDvKindPcFile) {
    if (std::FILE* stream = dvGetPCFileHandle(file)) std::fclose(stream);
    // Cleared after fclose so that the record does not go into dvCloseFile still pointing at a
    // closed stream.
    dvSetPCFileHandle(file, nullptr);
  } else if (IsNcFileKind(kind)) {
    result = CloseNcFile(file);
    // CloseNcFile gives ATS_ERR_HANDLE when the record has no program path; the second test tells
    // this case from a converted code of the same value. Only this case returns without
    // dvCloseFile, other NC close errors still release the record.
    if (result == ATS_ERR_HANDLE && dvGetPrgFilePath(file) == nullptr) return result;
  } else {
    result = ClosePlugin(file);
    if (atscGetLogBackupFlg() == 0) atscLogOptimization();
  }
  // A failed release replaces the earlier result; a successful one keeps it, so a failed NC or
  // plug-in close still reaches the caller.
  if (const std::int32_t rc = dvCloseFile(file); rc != kDvOk) result = atscConvertDevErr(rc);
  return result;
}

// The program maker lists up to 263 characters; the callers of the file
// commands give 256 bytes, so a longer list ends at its last whole pair
// that fits.
std::int32_t PiList(ATS_HANDLE file, const char* input, char* output, char* error) {
  if (output == nullptr) return atmpGetPiList(file, input, nullptr, error);
  char list[kAtmpPiListSize] = {};
  const std::int32_t result = atmpGetPiList(file, input, list, error);
  // Bounds the strlen below, whatever was written to the list.
  list[kAtmpPiListSize - 1] = '\0';
  std::size_t length = std::strlen(list);
  if (length >= static_cast<std::size_t>(kCtlOutputSize)) {
    // The search sees indexes 0 to 255 only, so the cut leaves at most 255 characters and room for
    // the terminator. With "&" at 240 and 258, a list of 263 characters ends up as its first 240,
    // without the "&". With no "&" in range the output is empty rather than half a pair.
    length = std::string_view(list, kCtlOutputSize).rfind('&');
    if (length == std::string_view::npos) length = 0;
  }
  std::memcpy(output, list, length);
  output[length] = '\0';
  return result;
}

// Answers the program maker's commands here and passes the others to the plug-in's Ioctl entry.
// The error text is collected in a zeroed local buffer, so the caller gets an empty string when
// nothing wrote to it; the two early returns leave the caller's buffer untouched.
std::int32_t IoctlFile(ATS_HANDLE file, const char* command, const char* input, char* output, char* error) {
  char local[kCtlErrorTextSize] = {};
  std::int32_t result = ATS_OK;
  if (file == 0) return ATS_ERR_HANDLE;
  if (command == nullptr) return ATS_ERR_COMMAND;
  const std::int32_t kind = KindOf(file);
  const char* word = command;
  // A null word after this switch means that the plug-in must not be called, either because the
  // command was handled here or because no word exists for this kind.
  switch (LookUpIoctl(command)) {
    case kMakeNcProgram:
      // On a record of any other kind nothing is made and the result stays ATS_OK.
      if (kind == kDvKindNcProgram || kind == kDvKindNcMdi || kind == kDvKindPcFile)
        result = atmpMakeNCPrg(file, input, local);
      word = nullptr;
      break;
    case kGetNcPrgPiList:
      result = PiList(file, input, output, local);
      word = nullptr;
      break;
    case kGetSmpSize:
      // The general size command is replaced by the word of the plug-in type, so callers need not
      // know which plug-in is open.
      word = SmpSizeWord(kind);
      if (word == nullptr) result = ATS_ERR_HANDLE;
      break;
    default: break;
  }
  if (word != nullptr) {
    auto ioctl = PluginEntryOf<PnIoctl>(file, "Ioctl");
    result = ioctl != nullptr ? ioctl(file, word, input, output, local) : ATS_ERR_HANDLE;
  }
  if (error != nullptr) {
    local[kCtlErrorTextSize - 1] = '\0';
    // Copies the text and its terminator only, not the whole buffer; the caller's buffer must
    // still be able to hold kCtlErrorTextSize bytes.
    std::memcpy(error, local, std::strlen(local) + 1);
  }
  return result;
}

// Reading (false) or writing (true) through the file's stream, NC file or
// plug-in entry; 1 done with the count, 0 failed with the code kept in the
// record (4 without a stream or buffer, the converted NC interface code, 50
// or 49 for the plug-in entry).
template <bool kWrite>
std::int32_t Transfer(ATS_HANDLE file, std::conditional_t<kWrite, const void*, void*> data, std::int32_t size,
                      std::int32_t* count) {
  std::int32_t done = 0;
  std::int32_t code = ATS_OK;
  const std::int32_t kind = KindOf(file);
  if (kind == kDvKindPcFile) {
    std::FILE* stream = dvGetPCFileHandle(file);
    // A negative size must stop here, since the cast below would turn it into a huge byte count.
    if (stream == nullptr || data == nullptr || size < 0) {
      code = ATS_ERR_PARAM;
    } else {
      // A short stream transfer is no failure: the result is 1 with the smaller count, so the end
      // of a PC file reads as 1 with 0 bytes.
      const auto bytes = static_cast<std::size_t>(size);
      if constexpr (kWrite)
        done = static_cast<std::int32_t>(std::fwrite(data, 1, bytes, stream));
      else
        done = static_cast<std::int32_t>(std::fread(data, 1, bytes, stream));
    }
  } else if (IsNcFileKind(kind)) {
    const std::int32_t nc = dvGetNCFileHandle(file);
    std::int32_t rc = kAtsifOk;
    if constexpr (kWrite)
      rc = atsifWriteFile(file, nc, data, size, &done);
    else
      rc = atsifReadFile(file, nc, data, size, &done);
    if (rc != kAtsifOk) code = atscConvertAtsifErr(rc);
  } else {
    // A read result of 1 with 0 bytes is the end of the data, not a failure.
    std::int32_t rc = 0;
    // rc stays 0 when the plug-in lacks the entry, which gives the same code as an entry that
    // fails.
    if constexpr (kWrite) {
      if (auto write = PluginEntryOf<PnWrite>(file, "Write")) rc = write(file, data, size, &done);
    } else {
      if (auto read = PluginEntryOf<PnRead>(file, "Read")) rc = read(file, data, size, &done);
    }
    if (rc == 0) code = kWrite ? ATS_ERR_WRITE_ENTRY : ATS_ERR_READ_ENTRY;
  }
  if (code != ATS_OK) {
    // The read and write calls have no error parameter, so the code is left in the record. The
    // count is reset so that a failed transfer never reports a partial one.
    dvSetErrCode(file, static_cast<std::int16_t>(code));
    done = 0;
  }
  *count = done;
  return code == ATS_OK ? 1 : 0;
}

std::int32_t DeleteFile(ATS_HANDLE device, const char* name, std::int32_t* code) {
  *code = ATS_OK;
  if (device == 0) {
    *code = ATS_ERR_HANDLE;
    return 0;
  }
  if (name == nullptr) {
    *code = ATS_ERR_PARAM;
    return 0;
  }
  const int path_kind = atscChkPathType(name);
  if (path_kind != kAtscPathNc && path_kind != kAtscPathPc) {
    *code = kAtpnErrNoPath;
    return 0;
  }
  // Only names under "NCPRG/" need the protection query; for them a failed query also stops the
  // delete.
  if (std::strncmp(name, "NCPRG/", 6) == 0) {
    if ((*code = CheckProgramProtection(device)) != ATS_OK) return 0;
  }
  return DeleteNcOrPcFile(device, name, path_kind, code);
}

std::int32_t SmpDataHeader(ATS_HANDLE file, void* header) {
  if (file == 0 || header == nullptr) return ATS_ERR_PARAM;
  const std::int32_t kind = KindOf(file);
  if (kind == kDvKindNone) return ATS_ERR_PARAM;
  if (kind != kPluginNcs) return ATS_ERR_PLUGIN_TYPE;
  const void* block = tmGetBlock(kCtlSmpHeaderBlock);
  if (block == nullptr) return ATS_ERR_NO_SMPDATA;
  // The header is copied even when its sample count is 0, so the caller's buffer is filled
  // although ATS_ERR_NO_SMPDATA comes back. It must hold kCtlSmpHeaderSize bytes.
  std::memcpy(header, block, kCtlSmpHeaderSize);
  std::int32_t samples = 0;
  std::memcpy(&samples, block, sizeof(samples));
  return samples == 0 ? ATS_ERR_NO_SMPDATA : ATS_OK;
}

// Gives the address of the block itself, not a copy. The header's leading 32-bit count is tested
// first, so a buffer without samples is not handed out.
void* SmpDataBuffAddr(ATS_HANDLE file) {
  if (file == 0 || KindOf(file) != kPluginNcs) return nullptr;
  const void* header = tmGetBlock(kCtlSmpHeaderBlock);
  if (header == nullptr) return nullptr;
  std::int32_t samples = 0;
  std::memcpy(&samples, header, sizeof(samples));
  return samples != 0 ? tmGetBlock(kCtlSmpBufferBlock) : nullptr;
}

std::int32_t SmpDataInfo(ATS_HANDLE file, std::int32_t start_line, std::int32_t end_line, void* info,
                         std::int32_t info_size) {
  if (file == 0 || info == nullptr || info_size < 1 || info_size > 8) return ATS_ERR_PARAM;
  const std::int32_t kind = KindOf(file);
  if (kind == kDvKindNone) return ATS_ERR_PARAM;
  if (kind != kPluginNcs) return ATS_ERR_PLUGIN_TYPE;
  auto entry = PluginEntryOf<PnGetSmpDataInfo>(file, "GetSmpDataInfo");
  // A plug-in without this entry gives ATS_OK and leaves info as it was.
  return entry != nullptr ? entry(file, start_line, end_line, info, info_size) : ATS_OK;
}

}  // namespace
}  // namespace tunectl

using namespace tunectl;

extern "C" ATS_HANDLE atpnOpenFile(ATS_HANDLE device, const char* name, const char* mode, std::int32_t* error) {
  atscInitialize();
  LogCall("atpnOpenFile HANDLE:(%08x) lpcszFileName:(%s) lpcszMode:(%s)\n", device, Shown(name), Shown(mode));
  // The load result doubles as the error code: when it is not ATS_OK, nothing is opened and the
  // caller receives that code with handle 0.
  std::int32_t code = LoadResult();
  const ATS_HANDLE file = code == ATS_OK ? OpenFile(device, name, mode, &code) : 0;
  if (error != nullptr) *error = code;
  LogReturn("%08x) lpdwError:(%d)\n", file, code);
  return file;
}

extern "C" std::int32_t atpnCloseFile(ATS_HANDLE file) {
  atscInitialize();
  LogCall("atpnCloseFile HANDLE:(%08x)\n", file);
  std::int32_t result = LoadResult();
  if (result == ATS_OK) result = CloseFile(file);
  LogReturn("%d)\n", result);
  return result;
}

extern "C" std::int32_t atpnIoctlFile(ATS_HANDLE file, const char* command, const char* input, char* output,
                                      char* error) {
  atscInitialize();
  LogCall("atpnIoctlFile HANDLE:(%08x) lpcszCommand:(%s) lpcszInput:(%s)\n", file, Shown(command), Shown(input));
  std::int32_t result = LoadResult();
  if (result == ATS_OK) result = IoctlFile(file, command, input, output, error);
  // The buffers are the caller's 256 bytes, not written on every way out.
  LogReturn("%d) lpszOutput:(%.255s) lpszError:(%.255s)\n", result, Shown(output), Shown(error));
  return result;
}

extern "C" std::int32_t atpnReadFile(ATS_HANDLE file, void* buffer, std::int32_t size, std::int32_t* count) {
  atscInitialize();
  LogCall("atpnReadFile HANDLE:(%08x) dwSize:(%d)\n", file, size);
  std::int32_t result = 0;
  std::int32_t done = 0;
  // When the load result is bad the caller sees 0 with a count of 0, and no code is stored in the
  // record.
  if (LoadResult() == ATS_OK) result = Transfer<false>(file, buffer, size, &done);
  if (count != nullptr) *count = done;
  LogReturn("%d) lpdwCount:(%d)\n", result, done);
  return result;
}

extern "C" std::int32_t atpnWriteFile(ATS_HANDLE file, const void* data, std::int32_t size, std::int32_t* count) {
  atscInitialize();
  LogCall("atpnWriteFile HANDLE:(%08x) dwSize:(%d)\n", file, size);
  std::int32_t result = 0;
  std::int32_t done = 0;
  if (LoadResult() == ATS_OK) result = Transfer<true>(file, data, size, &done);
  if (count != nullptr) *count = done;
  LogReturn("%d) lpdwCount:(%d)\n", result, done);
  return result;
}

extern "C" std::int32_t atpnSeekFile(ATS_HANDLE file, std::int32_t line_offset, std::int32_t origin) {
  atscInitialize();
  LogCall("atpnSeekFile HANDLE:(%08x) lOffset:(%d) nOrigin:(%d)\n", file, line_offset, origin);
  std::int32_t result = 0;
  // The handle is tested before KindOf uses it. Any other kind, or a plug-in without a Seek entry,
  // gives 0.
  if (LoadResult() == ATS_OK && file != 0 && KindOf(file) == kPluginNcs) {
    if (auto seek = PluginEntryOf<PnSeek>(file, "Seek")) result = seek(file, line_offset, origin);
  }
  LogReturn("%d)\n", result);
  return result;
}

extern "C" std::int32_t atpnDeleteFile(ATS_HANDLE device, const char* name, std::int32_t* error) {
  atscInitialize();
  LogCall("atpnDeleteFile HANDLE:(%08x) lpcszFileName:(%s)\n", device, Shown(name));
  std::int32_t code = LoadResult();
  const std::int32_t result = code == ATS_OK ? DeleteFile(device, name, &code) : 0;
  if (error != nullptr) *error = code;
  LogReturn("%d) lpdwError:(%d)\n", result, code);
  return result;
}

extern "C" std::int32_t atpnGetSmpDataInfo(ATS_HANDLE file, std::int32_t start_line, std::int32_t end_line,
                                           void* info, std::int32_t info_size) {
  atscInitialize();
  LogCall("atpnGetSmpDataInfo HANDLE:(%08x) lStart:(%d) lEnd:(%d) nSize:(%d)\n", file, start_line, end_line,
          info_size);
  std::int32_t result = LoadResult();
  if (result == ATS_OK) result = SmpDataInfo(file, start_line, end_line, info, info_size);
  LogReturn("%d)\n", result);
  return result;
}

extern "C" std::int32_t atpnGetSmpDataHeader(ATS_HANDLE file, void* header) {
  atscInitialize();
  LogCall("atpnGetSmpDataHeader HANDLE:(%08x)\n", file);
  std::int32_t result = LoadResult();
  if (result == ATS_OK) result = SmpDataHeader(file, header);
  LogReturn("%d)\n", result);
  return result;
}

extern "C" void* atpnGetSmpDataBuffAddr(ATS_HANDLE file) {
  atscInitialize();
  LogCall("atpnGetSmpDataBuffAddr HANDLE:(%08x)\n", file);
  // Null stands for a bad load result, a wrong handle or kind, and missing samples alike;
  // atpnGetSmpDataHeader returns a code that tells them apart.
  void* address = LoadResult() == ATS_OK ? SmpDataBuffAddr(file) : nullptr;
  LogReturn("%p)\n", address);
  return address;
}
