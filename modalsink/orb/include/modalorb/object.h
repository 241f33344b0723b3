// CORBA::Object: the base of every served object and of every stub: its
// reference data, its operation table and the implementation its handlers act on.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "modalorb/cdr.h"
#include "modalorb/reference.h"

namespace CORBA {

class Object {
 public:
  // A skeleton handler: reads the in parameters from `in`, calls the
  // implementation and writes the reply body into `out` (null for a oneway call).
  using Handler = void (*)(Object* impl, modalorb::CdrStream& in, modalorb::CdrStream* out, Environment& env);

  Object() = default;
  explicit Object(modalorb::Reference ref) : ref_(std::move(ref)) {}
  virtual ~Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  virtual int _query() { return 0; }

  const modalorb::Reference& _reference() const { return ref_; }
  void _reference(modalorb::Reference ref) { ref_ = std::move(ref); }

  // False when the name is in the table already.
  bool _add_operation(std::string_view name, Handler handler) {
    return operations_.emplace(std::string(name), handler).second;
  }
  Handler _find_operation(std::string_view name) const {
    auto it = operations_.find(name);
    return it == operations_.end() ? nullptr : it->second;
  }

  Object* _impl() const { return impl_; }
  void _impl(Object* impl) { impl_ = impl; }

 private:
  modalorb::Reference ref_;
  // Names compare byte by byte (std::string's order).
  std::map<std::string, Handler, std::less<>> operations_;
  Object* impl_ = nullptr;
};

}  // namespace CORBA
