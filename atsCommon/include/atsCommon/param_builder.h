#pragma once
// Builds engine parameter strings ("PO1=3&PO2=\"X1\"") so that no value can
// change which keys the string holds: texts always travel in double quotes,
// and a text that holds a double quote (which could end the quoting) is
// refused. Both parsers read a quoted value whole; the table parser refuses a
// quoted value with "&" rather than splitting it.
//
// Header-only, so that every engine library can use it without a C++ ABI
// between libraries.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/numbers.h"

namespace tunecmn {

class ParamStringBuilder {
 public:
  // prefix is "PI" or "PO".
  explicit ParamStringBuilder(std::string_view prefix) : prefix_(prefix) {}

  void AddInt(int key, std::int64_t value) {
    Append(key, platform::FormatC("%lld", static_cast<long long>(value)));
  }
  // %f-style real with the given number of decimals, C locale.
  void AddReal(int key, double value, int decimals) { Append(key, platform::FormatDouble(value, decimals)); }
  // A text value in double quotes; false (nothing added) when it holds a
  // double quote or a line break. A failed add marks the whole string bad.
  bool AddText(int key, std::string_view value) {
    if (value.find_first_of("\"\r\n") != std::string_view::npos) {
      ok_ = false;
      return false;
    }
    Append(key, "\"" + std::string(value) + "\"");
    return true;
  }

  bool ok() const { return ok_; }
  const std::string& text() const { return text_; }

  // Copies the text into a caller's buffer; false (buffer emptied) when a
  // value was refused or the text does not fit with its terminator.
  bool CopyTo(char* buffer, std::size_t size) const {
    if (buffer == nullptr || size == 0) return false;
    buffer[0] = '\0';
    if (!ok_ || text_.size() + 1 > size) return false;
    std::memcpy(buffer, text_.c_str(), text_.size() + 1);
    return true;
  }

 private:
  void Append(int key, const std::string& value) {
    if (!text_.empty()) text_ += '&';
    text_ += prefix_;
    text_ += platform::FormatC("%d", key);
    text_ += '=';
    text_ += value;
  }

  std::string prefix_;
  std::string text_;
  bool ok_ = true;
};

}  // namespace tunecmn
