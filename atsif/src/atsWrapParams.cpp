// The entries of the NC parameter slots: the family's NC parameter table
// searched by parameter index or NC parameter number (ZK3 and YQ30 their
// own tables, ZK5 and ZK5Y the ZK5 table). 14 marks a parameter the family
// lacks.

#include <algorithm>
#include <cstring>

#include "entries.h"
#include "internal.h"
#include "param_tables.h"

namespace atsif {
namespace {

// Looks up one parameter's number, index, name or data type in the table of an NC family. Each
// entry fixes the family and hands its key to a helper, which finds the row, checks the field it
// wants and logs a miss. The handle is ignored and nothing is kept between calls, so the entries
// can be called in any order.
constexpr std::int32_t kUnknown = kAtsifUnknownParam;

// A missing row and a row marked kUnknown end alike: the index is logged and kUnknown returned, so
// a caller tests for that one value.
std::int32_t NumberOf(std::int32_t family, std::int32_t index) {
  const NcParamRow* row = FindNcParamByIndex(family, index);
  if (row == nullptr || row->number == kUnknown) {
    ATSIF_CHECK_LOG(index);
    return kUnknown;
  }
  return row->number;
}

std::int32_t IndexOf(std::int32_t family, std::int32_t number) {
  const NcParamRow* row = FindNcParamByNumber(family, number);
  if (row == nullptr || row->index == kUnknown) {
    ATSIF_CHECK_LOG(number);
    return kUnknown;
  }
  return row->index;
}

std::int32_t NameOf(const NcParamRow* row, char* name) {
  if (name == nullptr) return kAtsifNull;
  // Clears the first four bytes before the row is tested, so that a failed lookup leaves an empty
  // text; the buffer must hold at least four bytes, and kParamNameSize for the longest names.
  std::memset(name, 0, 4);
  if (row == nullptr || row->name[0] == '\0') {
    ATSIF_CHECK_LOG(kUnknown);
    return kUnknown;
  }
  // Cuts a longer name to kParamNameSize - 1 characters, which leaves room for the terminator.
  const std::size_t n = std::min<std::size_t>(std::strlen(row->name), kParamNameSize - 1);
  std::memcpy(name, row->name, n);
  name[n] = '\0';
  return kAtsifOk;
}

std::int32_t TypeOf(std::int32_t family, std::int32_t index) {
  const NcParamRow* row = FindNcParamByIndex(family, index);
  if (row == nullptr || row->type == kUnknown) {
    ATSIF_CHECK_LOG(index);
    return kUnknown;
  }
  return row->type;
}

}  // namespace

std::int32_t Zk3CnvAtsParaToNcParaEntry(ATS_HANDLE, std::int32_t index) { return NumberOf(kFamilyZk3, index); }
std::int32_t Zk5CnvAtsParaToNcParaEntry(ATS_HANDLE, std::int32_t index) { return NumberOf(kFamilyZk5, index); }
std::int32_t Zk3CnvNcParaToAtsParaEntry(ATS_HANDLE, std::int32_t number) { return IndexOf(kFamilyZk3, number); }
std::int32_t Zk5CnvNcParaToAtsParaEntry(ATS_HANDLE, std::int32_t number) { return IndexOf(kFamilyZk5, number); }

std::int32_t Zk3GetParaNameEntry(ATS_HANDLE, std::int32_t index, char* name) {
  return NameOf(FindNcParamByIndex(kFamilyZk3, index), name);
}

// Takes the NC parameter number, where Zk3GetParaNameEntry takes the index; a caller that holds an
// index converts it with Zk5CnvAtsParaToNcParaEntry first.
std::int32_t Zk5GetParaNameEntry(ATS_HANDLE, std::int32_t number, char* name) {
  return NameOf(FindNcParamByNumber(kFamilyZk5, number), name);
}

std::int32_t Yq30CnvAtsParaToNcParaEntry(ATS_HANDLE, std::int32_t index) { return NumberOf(kFamilyYq30, index); }
std::int32_t Yq30CnvNcParaToAtsParaEntry(ATS_HANDLE, std::int32_t number) { return IndexOf(kFamilyYq30, number); }

std::int32_t Yq30GetParaNameEntry(ATS_HANDLE, std::int32_t number, char* name) {
  return NameOf(FindNcParamByNumber(kFamilyYq30, number), name);
}

std::int32_t Zk3GetParaDataTypeEntry(ATS_HANDLE, std::int32_t index) { return TypeOf(kFamilyZk3, index); }
std::int32_t Yq30GetParaDataTypeEntry(ATS_HANDLE, std::int32_t index) { return TypeOf(kFamilyYq30, index); }
std::int32_t Zk5GetParaDataTypeEntry(ATS_HANDLE, std::int32_t index) { return TypeOf(kFamilyZk5, index); }

}  // namespace atsif
