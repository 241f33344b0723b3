#pragma once
// The block buffer of each open NC file. NC files move in blocks of 1,250
// bytes; a read keeps the unread rest of its last block and a write keeps
// its bytes until a block is full or the file is closed. Each open file has
// its own buffer, with an explicit fill length, so that two files of one
// engine handle keep their bytes apart and binary files with zero bytes
// pass whole.

#include <cstdint>

#include "atsCommon/ats_types.h"

namespace atsif {

inline constexpr std::int32_t kNcBlockSize = 1250;

struct NcFileBlock {
  std::uint8_t bytes[kNcBlockSize];
  std::int32_t fill = 0;       // bytes held
  std::int32_t position = 0;   // next byte to hand out of a read block
  bool read_rest = false;      // the bytes are the unread rest of a read block

  void Clear() {
    fill = 0;
    position = 0;
    read_rest = false;
  }
};

// An empty buffer for a file just opened or created through the handle;
// null when the handle has no state area.
NcFileBlock* OpenFileBlock(ATS_HANDLE handle, std::int32_t file);
// The buffer of an open file; one is made for a file this handle did not
// open. Null when the handle has no state area.
NcFileBlock* FileBlock(ATS_HANDLE handle, std::int32_t file);
// Forgets the buffer once the file is closed.
void CloseFileBlock(ATS_HANDLE handle, std::int32_t file);

}  // namespace atsif
