/*
 * Lays five functions of its own over a copy of the engine table in force at construction, and
 * hands what it does not answer itself to that earlier table. The functions are static and get no
 * object, so they reach the instance through g_engine; this allows one living instance at a time.
 * Opening a file records its handle's name, which a later write uses to collect the bytes. Calls
 * go into the inherited list, so a test sees them in one sequence.
 */
#include "ProgramFileEngine.h"

#include <algorithm>
#include <cstring>

namespace coreiftest {

namespace {
ProgramFileEngine* g_engine = nullptr;

std::string Shown(const char* text) { return text != nullptr ? text : "(null)"; }
}  // namespace

struct ProgramFileThunks {
  static std::int32_t Device(ATS_HANDLE device, const char* word, const char* input, char* output, char* error) {
    ProgramFileEngine& e = *g_engine;
    const auto q = e.device_queues.find(Shown(word) + " " + Shown(input));
    // A drained queue counts like a missing one, so the standing answer returns after the last
    // queued one.
    if (q == e.device_queues.end() || q->second.empty()) return e.base_->atcmIoctlDevice(device, word, input, output, error);
    const FakeEngine::Answer answer = q->second.front();
    q->second.pop_front();
    e.calls.push_back("atcmIoctlDevice " + Shown(word) + " " + Shown(input));
    if (output != nullptr) {
      // At most 255 bytes and the terminator are written, 256 in all; an answer of 300 bytes loses
      // its last 45.
      const std::size_t n = std::min<std::size_t>(answer.output.size(), 255);
      std::memcpy(output, answer.output.data(), n);
      output[n] = '\0';
    }
    return answer.code;
  }
  static ATS_HANDLE Open(ATS_HANDLE device, const char* name, const char* mode, std::int32_t* error) {
    ProgramFileEngine& e = *g_engine;
    const ATS_HANDLE file = e.base_->atpnOpenFile(device, name, mode, error);
    // The mode is added to the entry the base engine has just logged for this open, giving
    // "atpnOpenFile NCPRG/1234 w".
    e.calls.back() += " " + Shown(mode);
    if (file != 0) e.names_[file] = Shown(name);
    return file;
  }
  static std::int32_t Write(ATS_HANDLE file, const void* data, std::int32_t size, std::int32_t* count) {
    ProgramFileEngine& e = *g_engine;
    // The count comes first because operator[] would add an empty name for an unknown handle.
    const std::string name = e.names_.count(file) ? e.names_[file] : "(unknown)";
    e.calls.push_back("atpnWriteFile " + name);
    if (e.write_fails) {
      *count = 0;
      return 0;
    }
    // Appending joins the pieces of a text written in several calls, and also a second write to
    // the same name.
    e.written[name].append(static_cast<const char*>(data), static_cast<std::size_t>(size));
    *count = size;
    return 1;
  }
  static std::int32_t Delete(ATS_HANDLE, const char* path, std::int32_t* error) {
    ProgramFileEngine& e = *g_engine;
    e.calls.push_back("atpnDeleteFile " + Shown(path));
    const auto it = e.delete_errors.find(Shown(path));
    *error = it != e.delete_errors.end() ? it->second : 0;
    // The presence of an entry makes the delete fail, not its value: an entry of 0 gives a failure
    // with error 0.
    return it == e.delete_errors.end() ? 1 : 0;
  }
  static std::int32_t Ioctl(ATS_HANDLE file, const char* word, const char* input, char* output, char* error) {
    ProgramFileEngine& e = *g_engine;
    const std::int32_t code = e.base_->atpnIoctlFile(file, word, input, output, error);
    // The base has answered by now, so its code stays while the error text is replaced; a call can
    // thus return 0 and still carry an error.
    if (error != nullptr && Shown(word) == "MAKE_NC_PROGRAM") {
      const std::size_t n = std::min<std::size_t>(e.maker_error.size(), 255);
      std::memcpy(error, e.maker_error.data(), n);
      error[n] = '\0';
    }
    return code;
  }
};

ProgramFileEngine::ProgramFileEngine() {
  base_ = &coreif::Engine();
  // The copy must precede the assignments below, which replace five entries and leave the others
  // pointing to the base engine.
  table_ = *base_;
  table_.atpnOpenFile = ProgramFileThunks::Open;
  table_.atpnWriteFile = ProgramFileThunks::Write;
  table_.atpnDeleteFile = ProgramFileThunks::Delete;
  table_.atpnIoctlFile = ProgramFileThunks::Ioctl;
  table_.atcmIoctlDevice = ProgramFileThunks::Device;
  g_engine = this;
  coreif::SetCoreEngine(&table_);
}

ProgramFileEngine::~ProgramFileEngine() {
  // The old table goes back before g_engine is cleared, so no call can reach a thunk with a null
  // instance.
  coreif::SetCoreEngine(base_);
  g_engine = nullptr;
}

}  // namespace coreiftest
