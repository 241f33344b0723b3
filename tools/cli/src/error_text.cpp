// The storage engine's result codes in words, for the tools' messages.
#include "cli/command_line.h"

#include "platform/numbers.h"

#include <platform/storage/types.h>

namespace cli {

namespace {

using namespace platform::storage;

// One row of the table; text points to a string literal, so it needs no owner.
struct CodeText {
  HRESULT code;
  const char* text;
};

// Searched from the top, so the first row with a code decides its words. A code may be added
// anywhere, and one without a row still gets a message with its number.
constexpr CodeText kStorageTexts[] = {
    {STG_E_INVALIDFUNCTION, "operation not allowed on this element"},
    {STG_E_FILENOTFOUND, "no such file or element"},
    {STG_E_PATHNOTFOUND, "no such folder or path"},
    {STG_E_ACCESSDENIED, "access denied"},
    {STG_E_INVALIDHANDLE, "invalid handle"},
    {STG_E_INSUFFICIENTMEMORY, "not enough memory"},
    {STG_E_INVALIDPOINTER, "invalid pointer"},
    {STG_E_WRITEFAULT, "write error"},
    {STG_E_READFAULT, "read error"},
    {STG_E_SHAREVIOLATION, "the file is open in another program"},
    {STG_E_LOCKVIOLATION, "the file is locked by another program"},
    {STG_E_FILEALREADYEXISTS, "already exists"},
    {STG_E_INVALIDPARAMETER, "invalid parameter"},
    {STG_E_MEDIUMFULL, "no space left on the disk"},
    {STG_E_INVALIDHEADER, "not a compound file (bad header)"},
    {STG_E_INVALIDNAME, "invalid name"},
    {STG_E_INVALIDFLAG, "invalid open mode"},
    {STG_E_REVERTED, "the element was reverted or removed"},
    {STG_E_DOCFILECORRUPT, "the file is damaged"},
    {E_OUTOFMEMORY, "out of memory"},
    {E_INVALIDARG, "invalid argument"},
};

}  // namespace

// Shows the code in both cases, padded to eight hex digits: 0x80030005 gives "access denied
// (0x80030005)", and a code without a row such as 0x12345678 gives "error 0x12345678".
std::string StorageErrorText(std::uint32_t code) {
  for (const CodeText& entry : kStorageTexts) {
    // The cast brings both sides to the same unsigned type, so the bit patterns are compared even
    // where HRESULT is signed and failure codes are negative.
    if (static_cast<std::uint32_t>(entry.code) == code) return platform::FormatC("%s (0x%08X)", entry.text, code);
  }
  return platform::FormatC("error 0x%08X", code);
}

}  // namespace cli
