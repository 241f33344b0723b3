#pragma once
// Keeps exceptions of the standard library inside the engine: every public
// operation runs through Guarded and reports them as codes.

#include <platform/storage/types.h>

#include <new>

namespace platform::storage::detail {

template <class Operation>
HRESULT Guarded(Operation&& operation) noexcept {
  try {
    return operation();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return STG_E_INVALIDFUNCTION;
  }
}

}  // namespace platform::storage::detail
