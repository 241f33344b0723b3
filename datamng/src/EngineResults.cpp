// The engine's result file kept in a data node: the file is cut into
// chunks of about 20 MiB, each a zero-terminated block headed by its 1-based
// ordinal as four digits ("0001"); the chunks are stored as the node's
// "AtsDataList%d" streams (OneTimeNodeStorage.cpp) and written into an
// engine-data log on demand.

#include "KYR2ViewOneTimeAdjustData.h"

#include "EngineChunks.h"
#include "NodeLogFiles.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstring>
#include <limits>

namespace {

constexpr std::int64_t kMaxChunkData = 0x13FFFFB;  // file bytes of one chunk of SetAtsFileData
constexpr std::size_t kReadRequest = 0x100000;     // one read of ReadAllData
constexpr int kHeaderSize = 4;

struct FileCloser {
  void operator()(std::FILE* file) const {
    if (file) std::fclose(file);
  }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

FilePtr OpenForReading(const QString& path) { return FilePtr(std::fopen(QFile::encodeName(path).constData(), "rb")); }

// The file's length, or -1 when it cannot be told or does not fit the
// 32-bit count the chunks are made for.
std::int64_t FileLength(std::FILE* file) {
  if (std::fseek(file, 0, SEEK_END) != 0) return -1;
  const long length = std::ftell(file);
  if (length < 0 || std::fseek(file, 0, SEEK_SET) != 0) return -1;
  if (static_cast<std::uint64_t>(length) > std::numeric_limits<std::uint32_t>::max()) return -1;
  return length;
}

// The header is written without its zero byte, which would end the chunk's
// text; ordinals stay below 10000 (a 4 GiB file makes about 200 chunks).
void WriteHeader(char* block, int ordinal) {
  for (int i = kHeaderSize - 1; i >= 0; --i, ordinal /= 10) block[i] = static_cast<char>('0' + ordinal % 10);
}

// The ordinal of a chunk's header, read as a decimal number.
int OrdinalOf(const char* chunk) {
  char header[kHeaderSize + 1] = {};
  std::strncpy(header, chunk, kHeaderSize);
  return std::atoi(header);
}

}  // namespace

namespace datamng {

int CutEngineFile(std::FILE* file, std::int64_t length, QList<char*>& chunks) {
  QList<char*> made;
  const auto fail = [&made]() {
    for (char* block : made) CKYR2ViewOneTimeAdjustData::FreeNodeBlock(block);
    return 0;
  };
  int ordinal = 0;
  for (std::int64_t offset = 0; offset < length;) {
    const std::int64_t n = std::min(kMaxChunkData, length - offset);
    char* block = CKYR2ViewOneTimeAdjustData::AllocateNodeBlock(n + kHeaderSize);
    if (!block) return fail();
    made.append(block);
    WriteHeader(block, ++ordinal);
    std::int64_t in = 0;
    while (in < n) {
      const std::size_t got = std::fread(block + kHeaderSize + in, 1, static_cast<std::size_t>(n - in), file);
      if (got == 0) break;
      in += static_cast<std::int64_t>(got);
    }
    // A file that shrank while it was read is not the file that was
    // measured: the read fails instead of keeping a cut copy.
    if (in < n) return fail();
    offset += n;
  }
  chunks.append(made);
  return 1;
}

int ReadEngineChunks(std::FILE* file, std::int64_t length, unsigned long blockSize, QList<char*>& chunks) {
  // A block must hold its header, one full request and its zero byte.
  if (blockSize < kReadRequest + kHeaderSize + 2 || blockSize > static_cast<unsigned long>(kMaxChunkData)) return 0;
  if (length <= 0) return 1;
  QList<char*> made;
  const auto L = static_cast<std::int64_t>(blockSize);
  int ordinal = 1;
  char* block = CKYR2ViewOneTimeAdjustData::AllocateNodeBlock(L);  // L + 1 bytes
  if (!block) return 0;
  WriteHeader(block, ordinal);
  std::int64_t fill = kHeaderSize;
  std::int64_t total = 0;
  std::size_t r = std::fread(block + fill, 1, kReadRequest, file);
  while (r > 0) {
    fill += static_cast<std::int64_t>(r);
    total += static_cast<std::int64_t>(r);
    if (fill + static_cast<std::int64_t>(kReadRequest) + 1 >= L || total >= length) {
      made.append(block);
      block = nullptr;
      if (total >= length) break;
      block = CKYR2ViewOneTimeAdjustData::AllocateNodeBlock(L - 1);  // L bytes
      if (!block) {
        for (char* done : made) CKYR2ViewOneTimeAdjustData::FreeNodeBlock(done);
        return 0;
      }
      WriteHeader(block, ++ordinal);
      fill = kHeaderSize;
    }
    r = std::fread(block + fill, 1, kReadRequest, file);
  }
  if (block) {
    // The file ended before its length was read (it shrank): the bytes read
    // into the open block are kept, so no read tail is lost.
    if (fill > kHeaderSize) made.append(block);
    else CKYR2ViewOneTimeAdjustData::FreeNodeBlock(block);
  }
  chunks.append(made);
  return 1;
}

}  // namespace datamng

int CKYR2ViewOneTimeAdjustData::SetAtsFileData(const QString& path) {
  if (!QFileInfo(path).isReadable()) return 0;
  ReleaseATSData();
  FilePtr file = OpenForReading(path);
  if (!file) return 0;
  const std::int64_t length = FileLength(file.get());
  if (length <= 0 || !datamng::CutEngineFile(file.get(), length, m_arrAtsChunkList)) return 0;
  SetDataStatus(kStatusEngineData, 1, 0);
  return 1;
}

int CKYR2ViewOneTimeAdjustData::ReadAllData(const QString& path, unsigned long blockSize, QList<char*>& chunks) {
  FilePtr file = OpenForReading(path);
  if (!file) return 0;
  const std::int64_t length = FileLength(file.get());
  if (length < 0) return 0;
  if (datamng::ReadEngineChunks(file.get(), length, blockSize, chunks)) return 1;
  // A block that cannot be made leaves the node without engine data.
  if (&chunks == &m_arrAtsChunkList) ReleaseATSData();
  return 0;
}

void CKYR2ViewOneTimeAdjustData::AtsDataOutPut(const QList<char*>& chunks) {
  if (chunks.isEmpty()) return;
  QString folder;
  if (!datamng::NodeLogEnabled(QStringLiteral("ATS_LOG"), folder)) return;
  QFile log(QStringLiteral("%1/ATSData_%2.log").arg(folder, datamng::NodeLogTimeText()));
  if (!log.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
  for (int k = 1;; ++k) {
    const char* found = nullptr;
    for (const char* chunk : chunks) {
      if (chunk && OrdinalOf(chunk) == k) {
        found = chunk;
        break;
      }
    }
    if (!found) break;
    const std::size_t size = std::strlen(found);
    if (size > kHeaderSize) log.write(found + kHeaderSize, static_cast<qint64>(size - kHeaderSize));
  }
}
