/*
 * Runs the control commands: controller discovery, or a list of steps against devices and files.
 * RunControlCommand sets the sampling buffer's size, parses the whole text and hands the steps to
 * a ScriptRunner, which prints a result line for each step it runs and stops at a failure the step
 * does not allow. The steps share a current device and a stack of open files; file steps act on
 * the file opened last, and a step that needs a device opens the one from the options when none is
 * current. The ioctl command takes the same path as a script of one line.
 */
#include "control_run.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "DevMgr/devhub32.h"
#include "atsCommon/ats_codes.h"
#include "atsif/atsif.h"
#include "atsif/atsif_adjust.h"
#include "control_script.h"
#include "enginecli/interrupt.h"
#include "engine_codes.h"
#include "platform/file_replacement.h"
#include "tunemm/tunemm32.h"
#include "zovora/atcm.h"

namespace enginetool {
namespace {

// Outputs of the command words are bounded by the engine to 255 characters;
// the plug-ins' own words may say more.
constexpr std::size_t kOutputSize = 64 * 1024;
constexpr std::size_t kErrorSize = 256;
constexpr std::size_t kRecordSize = 256;
constexpr std::uint32_t kPollPeriodMs = 500;
// A long wait is cut into slices of this length, so the interrupt flag is looked at between them.
constexpr std::uint32_t kSleepSliceMs = 100;
constexpr std::size_t kWriteChunk = 4096;
// The sizes atcmSetSmpDataBuffSize takes for the sampling buffer.
constexpr long long kSmpBufferMinKib = 1024;
constexpr long long kSmpBufferMaxKib = 20480;

using SmpDataHeader = std::array<unsigned char, kAtcmSmpDataHeaderSize>;

// The little-endian uint32 at byte at of the sampling-data header: 0 holds
// the sample count, 4 the channel count.
std::uint32_t HeaderWord(const SmpDataHeader& header, std::size_t at) {
  // Putting the bytes together by shifts makes the result independent of the host's byte order and
  // of alignment: 02 01 00 00 gives 258. The casts come first so that the top byte is not shifted
  // into the sign of an int. The caller must keep at + 3 inside the header.
  return static_cast<std::uint32_t>(header[at]) | static_cast<std::uint32_t>(header[at + 1]) << 8 |
         static_cast<std::uint32_t>(header[at + 2]) << 16 | static_cast<std::uint32_t>(header[at + 3]) << 24;
}

// Sleeps ms in slices so that SIGINT and SIGTERM end the wait soon; false
// once interrupted.
bool Wait(std::int64_t ms) {
  // Wait(250) sleeps 100, 100 and 50 ms. With 0 the loop is skipped and only the interrupt flag
  // decides.
  while (ms > 0) {
    const auto slice = static_cast<std::uint32_t>(std::min<std::int64_t>(ms, kSleepSliceMs));
    if (!enginecli::Poll(slice)) return false;
    ms -= slice;
  }
  return !enginecli::Interrupted();
}

// An rc of 0 is success. Empty out and err are left off the printed line, while bytes is optional
// so that a count of 0 can still be shown.
struct StepResult {
  std::int32_t rc = 0;
  std::string out;
  std::string err;
  std::optional<std::int64_t> bytes;
};

// Owns the handles it opens, so it cannot be copied: a copy would close them a second time. It
// keeps references to the command line and the applied options, and both must outlive it.
class ScriptRunner {
 public:
  ScriptRunner(const cli::CommandLine& line, const enginecli::AppliedOptions& applied)
      : line_(line), applied_(applied) {}
  // Run has already closed everything on its normal way out; this covers an exception that leaves
  // a step. A second CloseAll finds empty lists and does nothing.
  ~ScriptRunner() { CloseAll(); }
  ScriptRunner(const ScriptRunner&) = delete;
  ScriptRunner& operator=(const ScriptRunner&) = delete;

  // 0 when every step that must succeed did, 1 when one failed or a signal
  // came.
  int Run(const std::vector<ScriptStep>& steps) {
    // The watch must outlive CloseAll: a signal during the closing then only sets the flag instead
    // of ending the process with handles still open.
    enginecli::InterruptWatch watch;
    const int rc = RunSteps(steps);
    CloseAll();
    return rc;
  }

 private:
  int RunSteps(const std::vector<ScriptStep>& steps) {
    for (const ScriptStep& step : steps) {
      const StepResult result = RunStep(step);
      Print(step, result);
      // Tested before the step's own result, so an interrupt ends the run even when the step
      // succeeded or was allowed to fail.
      if (enginecli::Interrupted()) {
        std::fprintf(stderr, "enginetool: interrupted; the open files and devices are closed\n");
        return cli::kExitFailure;
      }
      if (result.rc != 0 && !step.may_fail) return cli::kExitFailure;
    }
    return cli::kExitOk;
  }

  struct OpenFile {
    ATS_HANDLE handle;
    std::string name;
  };

  static void Print(const ScriptStep& step, const StepResult& result) {
    // A read of 10 bytes into a.bin prints "read a.bin: rc=0 bytes=10".
    std::string line = step.text + ": rc=" + std::to_string(result.rc);
    if (result.bytes) line += " bytes=" + std::to_string(*result.bytes);
    if (!result.out.empty()) line += " out=" + result.out;
    if (!result.err.empty()) line += " err=" + result.err;
    std::printf("%s\n", line.c_str());
    // Flushed at once so that a program reading a pipe sees the line when the step ends, not when
    // the buffer fills.
    std::fflush(stdout);
  }

  // Opens a device and makes it current; its type from the discovery
  // answer, else from --type (or its default).
  StepResult OpenDevice(const std::string& name) {
    std::int32_t error = 0;
    const ATS_HANDLE device = atcmOpenDevice(name.c_str(), &error);
    // A zero handle must count as a failure even when the engine left no code, so ATS_ERR_HANDLE
    // takes the place of a 0 that would read as success.
    if (device == 0) return {error != 0 ? error : ATS_ERR_HANDLE, {}, "cannot open the device " + name, {}};
    // Listed as soon as it is open, so that CloseAll reaches it whatever follows. Devices opened
    // earlier stay open behind it.
    devices_.push_back(device);
    device_ = device;
    char type_name[64] = {};
    dvGetTypeName(device, type_name, sizeof(type_name));
    // A --type on the command line wins over the name the engine reports; the default type is used
    // only when that name is empty.
    if (line_.Has("type") || type_name[0] == '\0') dvSetTypeName(device, applied_.type_name.c_str());
    return {error, {}, {}, {}};
  }

  // Creates an offline device and makes it current.
  StepResult CreateVirtual(const ScriptStep& step) {
    std::int32_t error = 0;
    const ATS_HANDLE device = atcmCreateVirtualDevice(step.word.c_str(), step.input.c_str(), &error);
    if (device == 0) return {error != 0 ? error : ATS_ERR_HANDLE, {}, "cannot create the device " + step.word, {}};
    devices_.push_back(device);
    device_ = device;
    // Unlike an opened device, an offline one gets the applied type without being asked for a name
    // of its own.
    dvSetTypeName(device, applied_.type_name.c_str());
    return {error, {}, {}, {}};
  }

  // The current device, opening --device first when there is none.
  std::optional<StepResult> NeedDevice() {
    // Nothing returned means the step may go on; a result is the failure to report. A device
    // opened here without error prints no line of its own.
    if (device_ != 0) return std::nullopt;
    StepResult opened = OpenDevice(applied_.name);
    if (opened.rc != 0) return opened;
    return std::nullopt;
  }

  std::optional<StepResult> NeedFile() {
    if (files_.empty()) return StepResult{ATS_ERR_HANDLE, {}, "no file is open", {}};
    return std::nullopt;
  }

  StepResult Ioctl(const std::string& word, const std::string& input, bool on_file) {
    // Neither buffer's length is passed to the engine, so both sizes must cover the longest text
    // it or a plug-in writes.
    std::string output(kOutputSize, '\0');
    char error[kErrorSize] = {};
    const std::int32_t rc = on_file ? atpnIoctlFile(files_.back().handle, word.c_str(), input.c_str(), output.data(), error)
                                    : atcmIoctlDevice(device_, word.c_str(), input.c_str(), output.data(), error);
    // Cuts the text at its terminator. Without this the string would keep all 65536 characters,
    // and the padding would reach the printed line and the search for a poll's key.
    output.resize(std::strlen(output.c_str()));
    return {rc, output, error, {}};
  }

  StepResult Poll(const ScriptStep& step) {
    const bool on_file = !files_.empty();
    // A limit of 10 s gives 20 periods and so up to 21 requests: one at once and one after each
    // wait. The time the requests take is not counted.
    const std::int64_t periods = step.number * 1000 / kPollPeriodMs;
    // The adjustments' status 1: the run waits for the operator's cycle
    // start, said once as it begins.
    const bool adjustment = step.word == "GET_VLA_STATUS" || step.word == "GET_LM3_STATUS";
    bool waiting = false;
    StepResult result;
    for (std::int64_t i = 0;; ++i) {
      result = Ioctl(step.word, "", on_file);
      // Comparing with the previous round prints the message only on entering the state; it comes
      // again if the state is left and entered once more.
      const bool now = adjustment && result.rc == 0 && PollSatisfied(PollCondition{"PO2", "1", false}, result.out);
      if (now && !waiting) {
        std::printf("waiting for the cycle start\n");
        std::fflush(stdout);
      }
      waiting = now;
      // An engine error ends the poll at once, whatever the condition. Only an answer with rc 0
      // that does not match leads to another wait.
      if (result.rc != 0 || PollSatisfied(step.until, result.out)) return result;
      if (i >= periods || !Wait(kPollPeriodMs)) break;
    }
    // The loop breaks both on the limit and on a signal, and the flag tells them apart. Either way
    // the last answer is kept for the printed line.
    if (enginecli::Interrupted()) return {ATS_ERR_FAILED, result.out, "interrupted", {}};
    return {ATS_ERR_FAILED, result.out, "timed out after " + std::to_string(step.number) + " s", {}};
  }

  StepResult Read(const ScriptStep& step) {
    const ATS_HANDLE file = files_.back().handle;
    const bool to_stdout = step.input == "-";
    // Stays empty for standard output. For a file, Commit comes only after the loop, so a failed
    // read or write returns without it.
    std::optional<platform::FileReplacement> out;
    if (!to_stdout) {
      out.emplace(step.input);
      if (out->error() != 0) return {ATS_ERR_FILE_OPEN, {}, "cannot write " + step.input + ": " + std::strerror(out->error()), {}};
    }
    // The parser holds the chunk size to 1 to 1048576, so the buffer is never empty and its size
    // fits the int32 casts below.
    std::vector<char> buffer(static_cast<std::size_t>(step.number));
    std::int64_t total = 0;
    while (!enginecli::Interrupted()) {
      std::int32_t count = 0;
      // Here 0 is the failure, and the reason has to be fetched from the file handle. The bytes
      // delivered up to then are still reported.
      if (atpnReadFile(file, buffer.data(), static_cast<std::int32_t>(buffer.size()), &count) == 0) {
        std::int16_t code = 0;
        dvGetErrCode(file, &code);
        return {code != 0 ? code : ATS_ERR_READ_ENTRY, {}, {}, total};
      }
      if (count <= 0) break;  // the end of the data
      // The reported count is capped at the buffer's size, so that the writes below cannot run
      // past its end.
      const auto n = static_cast<std::size_t>(std::min<std::int32_t>(count, static_cast<std::int32_t>(buffer.size())));
      if (to_stdout) {
        std::fwrite(buffer.data(), 1, n, stdout);
      } else if (const int e = out->Write(buffer.data(), n); e != 0) {
        return {ATS_ERR_FILE_OPEN, {}, "cannot write " + step.input + ": " + std::strerror(e), total};
      }
      total += static_cast<std::int64_t>(n);
    }
    if (to_stdout) std::fflush(stdout);
    if (out) {
      if (const int e = out->Commit(); e != 0)
        return {ATS_ERR_FILE_OPEN, {}, "cannot write " + step.input + ": " + std::strerror(e), total};
    }
    return {ATS_OK, {}, {}, total};
  }

  // size bytes into the local FILE, or standard output for "-"; nothing once
  // written.
  static std::optional<StepResult> Save(const std::string& target, const void* data, std::size_t size) {
    if (target == "-") {
      // data may be null when size is 0, as Buffer passes it for a header that counts no samples,
      // so it is not touched then.
      if (size != 0) std::fwrite(data, 1, size, stdout);
      std::fflush(stdout);
      return std::nullopt;
    }
    platform::FileReplacement out(target);
    int e = out.error();
    // Each stage runs only when the one before gave 0, so e keeps the first error. An empty result
    // skips the write but is still committed.
    if (e == 0 && size != 0) e = out.Write(data, size);
    if (e == 0) e = out.Commit();
    if (e != 0) return StepResult{ATS_ERR_FILE_OPEN, {}, "cannot write " + target + ": " + std::strerror(e), {}};
    return std::nullopt;
  }

  StepResult Header(const ScriptStep& step) {
    SmpDataHeader header{};
    const std::int32_t rc = atpnGetSmpDataHeader(files_.back().handle, header.data());
    // The engine copies the header out also when it counts no samples.
    if (rc != ATS_OK && rc != ATS_ERR_NO_SMPDATA) return {rc, {}, {}, {}};
    if (auto failed = Save(step.input, header.data(), header.size())) return *failed;
    // rc is passed on, so a header without samples is saved and still reported with
    // ATS_ERR_NO_SMPDATA.
    return {rc, {}, {}, static_cast<std::int64_t>(header.size())};
  }

  // The header's samples times channels doubles of the sampling buffer.
  StepResult Buffer(const ScriptStep& step) {
    const ATS_HANDLE file = files_.back().handle;
    SmpDataHeader header{};
    if (const std::int32_t rc = atpnGetSmpDataHeader(file, header.data()); rc != ATS_OK && rc != ATS_ERR_NO_SMPDATA)
      return {rc, {}, "cannot read the sampling-data header", {}};
    // Multiplied in 64 bits, where two uint32 values cannot overflow: 70000 samples of 70000
    // channels make 4900000000, which is more than 32 bits hold.
    const std::uint64_t count = std::uint64_t{HeaderWord(header, 0)} * HeaderWord(header, 4);
    // The engine gives no address while the header counts no samples, nor
    // without block 0, which only a size set before the device opens makes.
    const void* address = atpnGetSmpDataBuffAddr(file);
    if (count != 0 && address == nullptr)
      return {ATS_ERR_NO_SMPDATA, {}, "no sampling buffer (it needs --smp-buffer)", {}};
    // The counts come from a loaded file: never read past the buffer.
    if (count > tmGetSmpBuffSize() / sizeof(double))
      return {ATS_ERR_BUFFER, {}, "the header counts " + std::to_string(count) + " values, the sampling buffer holds " +
                                      std::to_string(tmGetSmpBuffSize() / sizeof(double)), {}};
    // The check above compares numbers of doubles, not bytes, so that a huge count cannot wrap
    // before it is refused. Past it the product is no larger than the buffer: 1048576 bytes hold
    // 131072 values.
    const auto size = static_cast<std::size_t>(count * sizeof(double));
    if (auto failed = Save(step.input, address, size)) return *failed;
    return {ATS_OK, {}, {}, static_cast<std::int64_t>(size)};
  }

  StepResult Write(const ScriptStep& step) {
    std::ifstream in(step.input, std::ios::binary);
    if (!in) return {ATS_ERR_FILE_OPEN, {}, "cannot read " + step.input, {}};
    // The local file is read before the NC file is opened for writing, so a wrong path leaves the
    // NC file alone.
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::int32_t error = 0;
    // This handle is not put on files_: later file steps do not see it and CloseAll does not know
    // it, so it has to be closed here after a failed write too.
    const ATS_HANDLE file = atpnOpenFile(device_, step.word.c_str(), "w", &error);
    if (file == 0) return {error != 0 ? error : ATS_ERR_HANDLE, {}, {}, {}};
    StepResult result{ATS_OK, {}, {}, 0};
    // 10000 bytes are passed as 4096, 4096 and 1808. An empty file makes no write, but the NC file
    // is still opened and closed.
    for (std::size_t at = 0; at < data.size(); at += kWriteChunk) {
      const auto n = static_cast<std::int32_t>(std::min(kWriteChunk, data.size() - at));
      std::int32_t count = 0;
      if (atpnWriteFile(file, data.data() + at, n, &count) == 0) {
        std::int16_t code = 0;
        dvGetErrCode(file, &code);
        result.rc = code != 0 ? code : ATS_ERR_WRITE_ENTRY;
        break;
      }
      *result.bytes += count;
    }
    const std::int32_t closed = atpnCloseFile(file);
    // The code of the close counts only when the writes went well, so the first failure is the one
    // reported.
    if (result.rc == 0) result.rc = closed;
    return result;
  }

  // The records of a directory, one line each, before the step's own line.
  StepResult Dir(const ScriptStep& step) {
    char record[kRecordSize] = {};
    std::int32_t error = 0;
    void* list = atcmGetDirectoryList(device_, step.word.c_str(), record, sizeof(record), &error);
    if (list == nullptr) return {error != 0 ? error : ATS_ERR_FAILED, {}, {}, {}};
    // The call that makes the list has already filled the first record, so it is printed before
    // the next one is asked for.
    do {
      std::printf("%s\n", record);
    } while (atcmGetNextDirectoryList(list, record, sizeof(record), &error) == 1);
    return {error, {}, {}, {}};
  }

  // The local FILE recorded as the device's mirrored NC program NCNAME, as
  // the engine records a program it writes to an online NC.
  StepResult Mirror(const ScriptStep& step) {
    std::ifstream in(step.input, std::ios::binary);
    if (!in) return {ATS_ERR_FILE_OPEN, {}, "cannot read " + step.input, {}};
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::int32_t error = 0;
    const ATS_HANDLE file = dvOpenFile(device_, step.word.c_str(), nullptr, &error);
    if (file == 0) return {atscConvertDevErr(error), {}, "cannot open the file record " + step.word, {}};
    StepResult result;
    // The mirror is opened on the file record, so it is closed first and the record after it; the
    // record is closed also when the mirror did not open.
    const ATS_HANDLE mirror = dvOpenNCFile(file, step.word.c_str(), "w", &error);
    if (mirror == 0) {
      result = {atscConvertDevErr(error), {}, "cannot open the mirror of " + step.word, {}};
    } else {
      // The mirror takes a text and its terminator.
      std::int32_t count = 0;
      // c_str() has a terminator after the last byte, so size() + 1 bytes can be read: a file of
      // 10 bytes is passed as 11.
      const std::int32_t rc = dvWriteNCFile(mirror, data.c_str(), static_cast<std::int32_t>(data.size() + 1), &count);
      result = {rc == 0 ? ATS_OK : atscConvertDevErr(rc), {},
                rc == 0 ? std::string() : "the device manager's code " + std::to_string(rc), count};
      dvCloseNCFile(mirror);
    }
    dvCloseFile(file);
    return result;
  }

  StepResult Start(const ScriptStep& step) {
    std::int32_t system = static_cast<std::int32_t>(step.number);
    // The program start goes to the target part system (its first axis).
    std::int32_t axis = 1;
    // The order is target, selection, start. Each failure returns at once, so a program that was
    // not selected is not started.
    if (const std::int32_t code = atsifSetTargetSysAx(device_, &system, &axis); code != 0)
      return {atscConvertAtsifErr(code), {}, "the NC has no part system " + std::to_string(system), {}};
    if (const std::int32_t code = atsifSelectExecPrg(device_, system, step.word.c_str()); code != 0)
      return {atscConvertAtsifErr(code), {}, "the NC did not select " + step.word, {}};
    std::int32_t started = 0;
    if (const std::int32_t code = atsifNcProgramStart(device_, &started); code != 0)
      return {atscConvertAtsifErr(code), {}, "the NC did not start " + step.word, {}};
    // The first start leaves the cycle start to the operator: the step is it.
    if (started == 1) {
      if (const std::int32_t code = atsifCycleStart(device_); code != 0)
        return {atscConvertAtsifErr(code), {}, "the NC did not take the cycle start of " + step.word, {}};
    }
    return {};
  }

  StepResult RunStep(const ScriptStep& step) {
    // These four kinds come before NeedDevice: a sleep needs no device, device and virtual make
    // their own, and a close must not open a device only to close it.
    if (step.kind == StepKind::kSleep) return Wait(step.number) ? StepResult{} : StepResult{ATS_ERR_FAILED, {}, "interrupted", {}};
    if (step.kind == StepKind::kDevice) return OpenDevice(step.word);
    if (step.kind == StepKind::kVirtual) return CreateVirtual(step);
    if (step.kind == StepKind::kClose) return Close();
    // Below this line device_ is set. File steps pass here too, so one without an open file may
    // open the device before NeedFile refuses it.
    if (auto failed = NeedDevice()) return *failed;
    switch (step.kind) {
      case StepKind::kIoctl:
        return Ioctl(step.word, step.input, false);
      case StepKind::kOpen: {
        std::int32_t error = 0;
        const ATS_HANDLE file =
            atpnOpenFile(device_, step.word.c_str(), step.mode.empty() ? nullptr : step.mode.c_str(), &error);
        if (file == 0) return {error != 0 ? error : ATS_ERR_HANDLE, {}, {}, {}};
        // The new file becomes the target of the file steps until it is closed or another one is
        // opened.
        files_.push_back({file, step.word});
        return {};
      }
      case StepKind::kDelete: {
        std::int32_t error = 0;
        // Nonzero means deleted, the reverse of the rc convention, so it is turned into a result
        // with rc 0.
        if (atpnDeleteFile(device_, step.word.c_str(), &error) != 0) return {};
        return {error != 0 ? error : ATS_ERR_FAILED, {}, {}, {}};
      }
      case StepKind::kWrite:
        return Write(step);
      case StepKind::kStart:
        return Start(step);
      case StepKind::kDir:
        return Dir(step);
      case StepKind::kMirror:
        return Mirror(step);
      case StepKind::kBackup:
        return {atcmBackupDevice(device_, step.word.c_str(), nullptr, 0, nullptr), {}, {}, {}};
      case StepKind::kRestore:
        return {atcmRestoreDevice(device_, step.word.c_str(), nullptr, 0, nullptr), {}, {}, {}};
      case StepKind::kPoll:
        return Poll(step);  // on the current file, or with none on the device
      default:
        break;
    }
    // The kinds left over work on the last open file, so files_.back() in the cases below and in
    // their methods relies on this check.
    if (auto failed = NeedFile()) return *failed;
    switch (step.kind) {
      case StepKind::kFioctl:
        return Ioctl(step.word, step.input, true);
      case StepKind::kRead:
        return Read(step);
      case StepKind::kHeader:
        return Header(step);
      case StepKind::kBuffer:
        return Buffer(step);
      case StepKind::kNcData: {
        // The result is a device manager code and has to be converted before it can stand as the
        // step's rc.
        const std::int32_t rc = dvSetNCData(files_.back().handle, step.keys[0], step.keys[1], step.keys[2],
                                            step.keys[3], step.input.c_str());
        return {rc == 0 ? ATS_OK : atscConvertDevErr(rc), {}, {}, {}};
      }
      case StepKind::kSeek:
        return {atpnSeekFile(files_.back().handle, static_cast<std::int32_t>(step.number),
                             static_cast<std::int32_t>(step.number2)),
                {}, {}, {}};
      default:
        return {};
    }
  }

  // The last open file; with none, the current device.
  StepResult Close() {
    if (!files_.empty()) {
      const std::int32_t rc = atpnCloseFile(files_.back().handle);
      // Removed whatever the close returned, so that CloseAll does not close the same handle
      // again.
      files_.pop_back();
      return {rc, {}, {}, {}};
    }
    if (device_ == 0) return {ATS_ERR_HANDLE, {}, "nothing is open", {}};
    const std::int32_t rc = atcmCloseDevice(device_);
    // Drops each entry with this handle, so one listed twice is not closed again later. The device
    // opened before it becomes current: after opening A and then B, a close goes back to A.
    devices_.erase(std::remove(devices_.begin(), devices_.end(), device_), devices_.end());
    device_ = devices_.empty() ? 0 : devices_.back();
    return {rc, {}, {}, {}};
  }

  // Files are closed before the devices they were opened on, and both newest first. Emptying the
  // lists is what makes a repeated call harmless.
  void CloseAll() {
    while (!files_.empty()) {
      atpnCloseFile(files_.back().handle);
      files_.pop_back();
    }
    for (auto it = devices_.rbegin(); it != devices_.rend(); ++it) atcmCloseDevice(*it);
    devices_.clear();
    device_ = 0;
  }

  const cli::CommandLine& line_;
  const enginecli::AppliedOptions& applied_;
  // 0 when there is no current device, otherwise the last entry of devices_.
  ATS_HANDLE device_ = 0;
  std::vector<ATS_HANDLE> devices_;
  // One stack for all devices: opening another device does not change the current file.
  std::vector<OpenFile> files_;
};

int Controllers(const cli::CommandLine& line, const std::vector<std::string>& args) {
  char record[kRecordSize] = {};
  if (line.Has("broadcast")) {
    // args[0] is the command word itself, so an address makes the size 2.
    if (args.size() > 1) return line.UsageError("controllers takes an ADDRESS or --broadcast, not both");
    std::int32_t error = 0;
    void* list = atcmGetControllerList(record, sizeof(record), &error);
    // No list has two meanings: with a code the engine failed, and without one nobody answered.
    if (list == nullptr) {
      if (error != 0) return EngineFailure(error);
      return line.Failure("no controller answered");
    }
    do {
      std::printf("%s\n", record);
    } while (atcmGetNextControllerList(list, record, sizeof(record), &error) != 0);
    return cli::kExitOk;
  }
  if (args.size() > 2) return line.UsageError("controllers takes one ADDRESS");
  const std::string address = args.size() > 1 ? args[1] : "127.0.0.1";
  if (const std::int32_t rc = atcmGetControllerInfo(address.c_str(), record, sizeof(record)); rc != 0)
    return EngineFailure(rc);
  std::printf("%s\n", record);
  return cli::kExitOk;
}

// Nothing is returned only when the file cannot be opened, with the reason in *error. An empty
// script is a valid text without steps.
std::optional<std::string> ReadScript(const std::string& path, std::string* error) {
  std::ostringstream text;
  if (path == "-") {
    text << std::cin.rdbuf();
    return text.str();
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot read the script " + path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  text << in.rdbuf();
  return text.str();
}

}  // namespace

bool IsControlCommand(const std::string& command) {
  return command == "controllers" || command == "ioctl" || command == "run";
}

int RunControlCommand(const cli::CommandLine& line, const enginecli::AppliedOptions& applied,
                      const std::vector<std::string>& args) {
  if (args[0] == "controllers") return Controllers(line, args);
  // Block 0, the sampling buffer, is made when the first device opens, at
  // the size set before it.
  const auto smp_kib = line.Integer("smp-buffer", 0, kSmpBufferMinKib, kSmpBufferMaxKib);
  // The 0 lies outside the allowed 1024 to 20480, so it can only stand for an option that was not
  // given; the engine's size is then left alone.
  if (!smp_kib) return cli::kExitUsage;
  if (*smp_kib != 0) {
    if (const std::int32_t rc = atcmSetSmpDataBuffSize(static_cast<std::int32_t>(*smp_kib)); rc != 0)
      return EngineFailure(rc);
  }
  std::string text;
  if (args[0] == "ioctl") {
    if (args.size() < 2) return line.UsageError("ioctl takes WORD [INPUT]");
    text = "ioctl";
    // The arguments are joined with single blanks and parsed again as a script line: the first
    // becomes the command word, the others together its input.
    for (std::size_t i = 1; i < args.size(); ++i) text += " " + args[i];
    // A newline would split the text into several script lines and so add steps of its own.
    if (text.find('\n') != std::string::npos) return line.UsageError("ioctl's INPUT is one line");
  } else {
    if (args.size() > 2) return line.UsageError("run takes one FILE");
    std::string error;
    const auto script = ReadScript(args.size() > 1 ? args[1] : "-", &error);
    if (!script) return line.Failure(error);
    text = *script;
  }
  const ParsedScript script = ParseScript(text);
  if (script.bad_line != 0)
    return line.UsageError("line " + std::to_string(script.bad_line) + ": " + script.error);
  ScriptRunner runner(line, applied);
  return runner.Run(script.steps);
}

}  // namespace enginetool
