// Loading "servo.dll" and KVOSERVO. Both are loaded once per process, on the
// first CServoLink that needs them, and kept until the process ends: the
// engine makes a CServoLink for every single computation, and loading and
// freeing two libraries each time costs more than the computation. A load
// that fails is tried again by the next object, so a library put into the
// program folder later is still found.

#include <array>
#include <mutex>

#include "ServoLink/ServoLink.h"

namespace {

// Every name the outside library must export for the load to count; only
// arx, dbode and inv are called.
constexpr std::array<const char*, 27> kServoNames = {
    "arx",     "roots",     "dbode",      "bode",   "logspace",  "eig",  "inv",
    "transpose", "add",     "sub",        "mult",   "zeros",     "ztos", "zfz",
    "pzcl",    "fft",       "ifft",       "correl", "jcff",      "copy", "apndRow",
    "apndColumn", "getRow", "getColumn",  "mulr",   "Msign",     "Mdiff"};

constexpr const char* kKvoServoName = "fft_win_offset";

platform::HMODULE LoadWithNames(const char* file, const char* const* names, std::size_t count) {
  platform::HMODULE module = platform::LoadLibrary(file);
  if (!module) return nullptr;
  for (std::size_t i = 0; i < count; ++i) {
    if (!platform::GetProcAddress(module, names[i])) {
      platform::FreeLibrary(module);
      return nullptr;
    }
  }
  return module;
}

// The process-wide handle of one library, loaded on first success.
class KeptLibrary {
 public:
  KeptLibrary(const char* file, const char* const* names, std::size_t count)
      : file_(file), names_(names), count_(count) {}

  platform::HMODULE Get() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!module_) module_ = LoadWithNames(file_, names_, count_);
    return module_;
  }

 private:
  const char* file_;
  const char* const* names_;
  std::size_t count_;
  std::mutex mutex_;
  platform::HMODULE module_ = nullptr;
};

KeptLibrary& ServoLibrary() {
  static KeptLibrary library("servo.dll", kServoNames.data(), kServoNames.size());
  return library;
}

KeptLibrary& KvoServoLibrary() {
  static KeptLibrary library("KvoServo.dll", &kKvoServoName, 1);
  return library;
}

}  // namespace

CServoLink::CServoLink() { Init(); }

CServoLink::~CServoLink() { End(); }

CServoLink& CServoLink::operator=(const CServoLink& other) {
  servo_ = other.servo_;
  kvoServo_ = other.kvoServo_;
  return *this;
}

int CServoLink::Init() {
  platform::HMODULE servo = LoadServoDll();
  if (!servo) return 0;
  platform::HMODULE kvoServo = LoadKvoServoDll();
  if (!kvoServo) return 0;  // without the toolbox the servo library is not used either
  servo_ = servo;
  kvoServo_ = kvoServo;
  return 1;
}

// The libraries stay loaded for the process (see above): nothing to free.
void CServoLink::End() {}

platform::HMODULE CServoLink::LoadServoDll() const { return ServoLibrary().Get(); }

platform::HMODULE CServoLink::LoadKvoServoDll() const { return KvoServoLibrary().Get(); }

void* CServoLink::GetProcAddressInServoDll(const char* name) const {
  return servo_ ? platform::GetProcAddress(servo_, name) : nullptr;
}

void* CServoLink::GetProcAddressInKvoServoDll(const char* name) const {
  return kvoServo_ ? platform::GetProcAddress(kvoServo_, name) : nullptr;
}
