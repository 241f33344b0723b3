/*
 * Turns a result code of either NC library into one sentence for the user, with the code in hex in
 * every case. NcCodeText first singles out the road's no-answer result, then tries sources from
 * the most specific to the most general: the road's own table, the common table, the file codes
 * that FileMeaning takes apart, and last a status of the NC itself. The first source with a
 * meaning wins, so the order decides what a code that fits several of them says. The tables are
 * constant and no state is kept between calls.
 */
#include "nc_code_text.h"

#include "kvo/ncwire_frame.h"
#include "platform/numbers.h"
#include "xnctcp/xnctcp.h"

namespace nctool {
namespace {

// A row holds a whole 32-bit code, except in kFileCauses, where it holds only the low byte.
struct CodeRow {
  std::uint32_t code;
  const char* meaning;
};

// The codes the NC libraries make themselves or that the NC answers on
// both roads (data items and programs).
constexpr CodeRow kCommonCodes[] = {
    {0x80000096, "the value does not fit the form asked for"},
    {0x80000097, "the value's type is not handled, or its buffer is damaged"},
    {0x80000099, "the NC's value cannot be converted to the type asked for"},
    {0x8000009A, "the text holds a character that no number takes"},
    {0x80010002, "the NC does not know the request"},
    {0x80020132, "the control request was refused or failed"},
    {0x80020133, "the control request's data was not accepted"},
    {0x80020190, "no such machine is configured"},
    {0x80040190, "no such machine is configured"},
    {0x80040196, "the answer does not fit the buffer"},
    {0x80040197, "the item cannot be read in that type"},
    {0x8004019D, "the NC cannot read the item: no such item"},
    {0x800401A0, "the axis mask is not valid for the item"},
    {0x80040290, "no such machine is configured"},
    {0x80040291, "the NC has no such item to write"},
    {0x80040296, "a record or block of the wrong size"},
    {0x80040297, "the item cannot be written in that type"},
    {0x8004029A, "the item does not take that value"},
    {0x8004029E, "the item is read-only"},
    {0x800402A0, "the axis mask is not valid for the item"},
    {0x80051001, "no such program"},
    {0x80051090, "no such machine is configured"},
    {0x80051094, "not a valid program name"},
    {0x81018001, "the PC ran short of memory"},
    {0x81018002, "a memory block could not be locked"},
    {0x81018003, "a mutex could not be taken"},
    {0x81018004, "a text could not be converted"},
};

// NCLINK32 and its wire.
constexpr CodeRow kNclinkCodes[] = {
    {0x8003019B, "the path names a drive that is not configured"},
    {0x80070997, "the file control request was refused"},
    {0x80070B96, "a directory entry does not fit the buffer"},
};

// xnctcp's own codes (its transfers and listings).
constexpr CodeRow kXnctcpCodes[] = {
    {0x82040001, "no relay for the relay path"},
    {0x82040000, "the relay failed"},
    {0x82030001, "no master NC"},
    {0x80030101, "a listing of that machine is already open"},
    {0x80030103, "the listing does not fit"},
    {0x80030190, "the listing file cannot be made or read"},
    {0x80030191, "the path is missing"},
    {0x80030194, "a line of the listing does not fit"},
    {0x8003019B, "the path is not valid or the machine is not served"},
    {0x800301A0, "the listing file cannot be written"},
    {0x800301A2, "the PC folder holds no entries"},
    {0x80030202, "the PC file was not deleted"},
    {0x80030242, "the path is missing"},
    {0x8003029B, "the path is not valid or the machine is not served"},
    {0x800302A1, "the PC file to delete is missing"},
    {0x80030401, "the destination exists"},
    {0x80030402, "the destination exists"},
    {0x80030495, "a copy from one NC to another"},
    {0x8003049B, "the path is not valid or the machine is not served"},
    {0x800304A1, "the source is missing"},
    {0x800304A2, "the PC destination cannot be created"},
    {0x800304A5, "the PC source cannot be read"},
    {0x800304A6, "the copy failed or was aborted"},
    {0x800304A7, "the destination is a folder"},
    {0x800304A8, "the PC drive or destination path is not valid"},
    {0x800304A9, "the NC acknowledged another block than the one sent"},
    {0x80030691, "the path is missing"},
    {0x8003069B, "the path is not valid or the machine is not served"},
    {0x800306A8, "the free space of the PC drive is not known"},
    {0x80030701, "the drive list does not fit"},
    {0x80050D03, "the NC refused the listing"},
};

// The NC's file answers through NCLINK32: 0x8003OOCC, operation and cause.
constexpr const char* kFileOperations[] = {nullptr,  "open",   "close",          "create",         "read",
                                           "write",  "disk free", "seek",        "remove",         "rename",
                                           "control", "open folder", "read folder", "close folder", "status"};
// FileMeaning looks up the cause byte here apart from the operation, so one row serves every
// operation: 0x05 reads "the file is protected" after "write" as well as after "remove".
constexpr CodeRow kFileCauses[] = {
    {0x01, "no such file or folder"},   {0x02, "the file exists"},         {0x03, "not an open file"},
    {0x04, "the NC disk is full"},      {0x05, "the file is protected"},   {0x06, "the folder is full"},
    {0x07, "too many files are open"},  {0x90, "not a valid NC path"},     {0x96, "a request of the wrong size"},
};

// Returns the first match, so a second row with the same code in one table would never be seen.
// Null means no row, and the callers test for it before they build a string.
const char* Find(const CodeRow* rows, std::size_t n, std::uint32_t code) {
  for (std::size_t i = 0; i < n; ++i) {
    if (rows[i].code == code) return rows[i].meaning;
  }
  return nullptr;
}

// Takes the row count from the array's type, so a table can grow without a count to keep in step.
template <std::size_t N>
const char* Find(const CodeRow (&rows)[N], std::uint32_t code) {
  return Find(rows, N, code);
}

// Splits a 0x8003OOCC code into its two bytes: 0x80030805 has operation 8, "remove", and cause
// 0x05, and becomes "remove: the file is protected". An empty result tells the caller that the
// code has no such reading.
std::string FileMeaning(std::uint32_t code) {
  if ((code & 0xFFFF0000u) != 0x80030000u) return {};
  const std::uint32_t operation = (code >> 8) & 0xFF;
  const char* cause = Find(kFileCauses, code & 0xFF);
  // Operation 0 has a null entry, which must not reach std::string, and the size check keeps a
  // larger byte, up to 255, from indexing past the names. An unlisted cause drops the whole
  // meaning rather than giving the operation alone.
  if (operation == 0 || operation >= std::size(kFileOperations) || !cause) return {};
  return std::string(kFileOperations[operation]) + ": " + cause;
}

}  // namespace

std::string NcCodeText(std::int32_t rc, Road road) {
  // The tables hold unsigned codes, and the cast keeps the bit pattern, so -2 is looked up and
  // printed as 0xFFFFFFFE. The signed rc is still needed below for the sign test and the decimal
  // status.
  const auto code = static_cast<std::uint32_t>(rc);
  const std::string hex = platform::FormatC("0x%08X", code);
  // Both no-answer results return before any lookup, because the sentences at the end say that the
  // library answered. Each is tested only on its own road.
  if (road == Road::kNclink && rc == ncwire::kNoAnswer) return "the NC did not answer (" + hex + ")";
  if (road == Road::kXnctcp && rc == xnctcp::kTransportFailed) return "the NC did not answer over TCP (" + hex + ")";
  std::string meaning;
  // The road decides what a shared number means: 0x80030401 is "the destination exists" on
  // kXnctcp, but has no row for kNclink and there falls through to FileMeaning as "read: no such
  // file or folder". Looking up the file form first would give the kXnctcp code the wrong
  // sentence.
  if (const char* own = road == Road::kNclink ? Find(kNclinkCodes, code) : Find(kXnctcpCodes, code)) meaning = own;
  if (meaning.empty()) {
    if (const char* common = Find(kCommonCodes, code)) meaning = common;
  }
  // The NC's file answers share one form on both roads; xnctcp's own codes
  // of that range were looked up first.
  if (meaning.empty()) meaning = FileMeaning(code);
  // Results of the NC libraries have the form 0x8AAAOOCC (0x91... for their
  // sockets); any other negative value, such as 0xFFFFFFFE, is a status the
  // NC answered itself, which they pass on unchanged.
  if (meaning.empty() && rc < 0 && (code >> 28) != 0x8 && (code >> 28) != 0x9)
    meaning = platform::FormatC("the NC's own status %d, passed on unchanged", rc);
  // A code that no source explains is shown as bare hex, so the user still has the number to look
  // up.
  if (meaning.empty()) return "the NC library answered " + hex;
  return "the NC library answered " + hex + " (" + meaning + ")";
}

}  // namespace nctool
