#pragma once
// Keeps exceptions inside the library: a temporary that cannot be allocated
// becomes result code 12 at the export that was called.

#include <new>

namespace kvoservo {

template <typename F>
int guarded(F&& body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return 12;
  } catch (...) {
    return 12;
  }
}

}  // namespace kvoservo
