// Stand-in of the outside servo math library "servo.dll". The suite calls
// three of its entries, arx, dbode and inv, which take exactly the call forms
// of KVOSERVO's routines of the same names, so they are handed on to
// KVOSERVO (loaded by name from the program folder once and kept). The
// other names of the library exist because the servo analysis wrapper
// requires them; the suite never calls them, and here they answer
// kNotProvided.

#include <mutex>

#include "platform/library.h"

namespace {

// What an entry answers when this stand-in does not compute it, or when
// KVOSERVO cannot be loaded.
constexpr int kNotProvided = -1;

platform::HMODULE KvoServo() {
  static std::mutex mutex;
  static platform::HMODULE module = nullptr;
  std::lock_guard<std::mutex> lock(mutex);
  if (!module) module = platform::LoadLibrary("KVOSERVO");
  return module;
}

template <typename Entry>
Entry Find(const char* name) {
  platform::HMODULE module = KvoServo();
  return module ? reinterpret_cast<Entry>(platform::GetProcAddress(module, name)) : nullptr;
}

}  // namespace

extern "C" {

int arx(double* out, double* y, double* u, int na, int nb) {
  auto entry = Find<int (*)(double*, double*, double*, int, int)>("arx");
  return entry ? entry(out, y, u, na, nb) : kNotProvided;
}

int dbode(double* out, double* num, double* den, double lo, double hi, int n, double T) {
  auto entry = Find<int (*)(double*, double*, double*, double, double, int, double)>("dbode");
  return entry ? entry(out, num, den, lo, hi, n, T) : kNotProvided;
}

int inv(double* out, double* in) {
  auto entry = Find<int (*)(double*, double*)>("inv");
  return entry ? entry(out, in) : kNotProvided;
}

// Present for the wrapper's load check only.
int roots() { return kNotProvided; }
int bode() { return kNotProvided; }
int logspace() { return kNotProvided; }
int eig() { return kNotProvided; }
int transpose() { return kNotProvided; }
int add() { return kNotProvided; }
int sub() { return kNotProvided; }
int mult() { return kNotProvided; }
int zeros() { return kNotProvided; }
int ztos() { return kNotProvided; }
int zfz() { return kNotProvided; }
int pzcl() { return kNotProvided; }
int fft() { return kNotProvided; }
int ifft() { return kNotProvided; }
int correl() { return kNotProvided; }
int jcff() { return kNotProvided; }
int copy() { return kNotProvided; }
int apndRow() { return kNotProvided; }
int apndColumn() { return kNotProvided; }
int getRow() { return kNotProvided; }
int getColumn() { return kNotProvided; }
int mulr() { return kNotProvided; }
int Msign() { return kNotProvided; }
int Mdiff() { return kNotProvided; }

}  // extern "C"
