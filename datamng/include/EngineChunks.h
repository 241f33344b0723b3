#pragma once
// Cutting an engine result file into the chunks a data node keeps: blocks
// headed by their 1-based ordinal as four digits ("0001") and ended by at
// least one zero byte. The node's SetAtsFileData and ReadAllData open the
// file and take its length; these do the reading, so that a file which
// ends before its length (it shrank while it was read) can be shown.

#include <QList>

#include <cstdint>
#include <cstdio>

namespace datamng {

// Chunks of at most 0x13FFFFB file bytes, each read whole. 1 on success;
// 0 when a block cannot be made or the file ends early, with nothing
// appended.
int CutEngineFile(std::FILE* file, std::int64_t length, QList<char*>& chunks);

// Chunks filled with reads of at most 1 MiB: the first block blockSize + 1
// bytes, every further one blockSize bytes, each closed before a further
// read could overrun it. 1 on success (also for length 0); a file that ends
// early keeps the bytes read, in a last chunk. 0 when a block cannot be made
// or blockSize cannot hold one read, with nothing appended.
int ReadEngineChunks(std::FILE* file, std::int64_t length, unsigned long blockSize, QList<char*>& chunks);

}  // namespace datamng
