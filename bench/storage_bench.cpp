// The compound-file engine against plain file I/O in the same run, in
// interleaved rounds: sequential write and read of a 100 MiB stream against
// pwrite/pread of the same bytes (both made durable the same way), opening a
// file of 10,000 streams and listing them, and a commit after changing one
// small stream, in a small file and in a 100 MiB file of 10,000 streams (the
// cost must follow the change, not the file). It prints the median ratios
// and fails only past bounds that no load can reach.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "median_reporter.h"
#include "platform/folders.h"
#include "platform/storage/storage.h"

namespace {

namespace fs = std::filesystem;
using namespace platform::storage;

constexpr std::size_t kChunk = 1 << 20;
constexpr std::size_t kBigStream = 100 * kChunk;
constexpr int kManyStreams = 10'000;
constexpr std::uint32_t kRw = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr std::uint32_t kCreate = kRw | STGM_CREATE;

const std::vector<char>& Chunk() {
  static const std::vector<char> chunk = [] {
    std::vector<char> bytes(kChunk);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 131 + (i >> 9));
    return bytes;
  }();
  return chunk;
}

fs::path BenchFile(const char* name) { return platform::PrivateTempFolder() / name; }

void Check(HRESULT hr, benchmark::State& state, const char* what) {
  if (Failed(hr)) state.SkipWithError(what);
}

// A file with `streams` small streams (100 bytes each) in 100 storages, and
// optionally one large stream.
void MakeFile(const fs::path& path, int streams, std::size_t big) {
  std::shared_ptr<Storage> root;
  if (Failed(StgCreateDocfile(path, kCreate, &root))) return;
  std::string small(100, 'x');
  for (int s = 0; s < 100; ++s) {
    std::shared_ptr<Storage> storage;
    root->CreateStorage("node" + std::to_string(s), kCreate, &storage);
    for (int i = s; i < streams; i += 100) {
      std::shared_ptr<Stream> stream;
      storage->CreateStream("s" + std::to_string(i), kCreate, &stream);
      std::uint32_t written = 0;
      stream->Write(small.data(), static_cast<std::uint32_t>(small.size()), &written);
    }
  }
  if (big > 0) {
    std::shared_ptr<Stream> stream;
    root->CreateStream("big", kCreate, &stream);
    for (std::size_t done = 0; done < big; done += kChunk) {
      std::uint32_t written = 0;
      stream->Write(Chunk().data(), kChunk, &written);
    }
  }
}

void BM_PlainWrite(benchmark::State& state) {
  const fs::path path = BenchFile("plain.bin");
  for (auto _ : state) {
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    for (std::size_t done = 0; done < kBigStream; done += kChunk)
      if (pwrite(fd, Chunk().data(), kChunk, static_cast<off_t>(done)) != static_cast<ssize_t>(kChunk))
        state.SkipWithError("pwrite");
    fdatasync(fd);
    close(fd);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBigStream));
}

void BM_StorageWrite(benchmark::State& state) {
  const fs::path path = BenchFile("write.kyr");
  for (auto _ : state) {
    std::shared_ptr<Storage> root;
    Check(StgCreateDocfile(path, kCreate, &root), state, "create");
    std::shared_ptr<Stream> stream;
    Check(root->CreateStream("big", kCreate, &stream), state, "stream");
    for (std::size_t done = 0; done < kBigStream; done += kChunk) {
      std::uint32_t written = 0;
      Check(stream->Write(Chunk().data(), kChunk, &written), state, "write");
    }
    stream.reset();
    root.reset();  // releasing the root commits and closes
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBigStream));
}

void BM_PlainRead(benchmark::State& state) {
  const fs::path path = BenchFile("plain.bin");
  std::vector<char> buffer(kChunk);
  for (auto _ : state) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    for (std::size_t done = 0; done < kBigStream; done += kChunk)
      benchmark::DoNotOptimize(pread(fd, buffer.data(), kChunk, static_cast<off_t>(done)));
    close(fd);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBigStream));
}

void BM_StorageRead(benchmark::State& state) {
  const fs::path path = BenchFile("write.kyr");
  std::vector<char> buffer(kChunk);
  for (auto _ : state) {
    std::shared_ptr<Storage> root;
    Check(StgOpenStorage(path, kRw, &root), state, "open");
    std::shared_ptr<Stream> stream;
    Check(root->OpenStream("big", kRw, &stream), state, "stream");
    for (std::size_t done = 0; done < kBigStream; done += kChunk) {
      std::uint32_t read = 0;
      Check(stream->Read(buffer.data(), kChunk, &read), state, "read");
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBigStream));
}

void BM_OpenAndList10k(benchmark::State& state) {
  const fs::path path = BenchFile("many.kyr");
  for (auto _ : state) {
    std::shared_ptr<Storage> root;
    Check(StgOpenStorage(path, STGM_READ | STGM_SHARE_DENY_WRITE, &root), state, "open");
    std::unique_ptr<EnumStatStg> nodes;
    root->EnumElements(&nodes);
    StatStg node;
    int listed = 0;
    while (nodes->Next(&node) == S_OK) {
      std::shared_ptr<Storage> storage;
      root->OpenStorage(node.name, STGM_READ | STGM_SHARE_EXCLUSIVE, &storage);
      std::unique_ptr<EnumStatStg> streams;
      storage->EnumElements(&streams);
      StatStg stream;
      while (streams->Next(&stream) == S_OK) ++listed;
    }
    if (listed != kManyStreams) state.SkipWithError("wrong count");
  }
}

// One small stream changed and committed, the file kept open.
void CommitSmallChange(benchmark::State& state, const char* name) {
  const fs::path path = BenchFile(name);
  std::shared_ptr<Storage> root;
  Check(StgOpenStorage(path, kRw, &root), state, "open");
  std::shared_ptr<Storage> storage;
  Check(root->OpenStorage("node7", kRw, &storage), state, "storage");
  std::shared_ptr<Stream> stream;
  Check(storage->OpenStream("s7", kRw, &stream), state, "stream");
  std::string text(100, 'y');
  for (auto _ : state) {
    text[0] = static_cast<char>('a' + state.iterations() % 26);
    std::uint64_t position = 0;
    stream->Seek(0, STREAM_SEEK_SET, &position);
    std::uint32_t written = 0;
    Check(stream->Write(text.data(), static_cast<std::uint32_t>(text.size()), &written), state, "write");
    Check(root->Commit(STGC_OVERWRITE), state, "commit");
  }
}

void BM_CommitSmallFile(benchmark::State& state) { CommitSmallChange(state, "commit-small.kyr"); }
void BM_CommitBigFile(benchmark::State& state) { CommitSmallChange(state, "commit-big.kyr"); }

// Fixed iteration counts: the repetitions of a benchmark run interleaved
// with the others and must agree on their count.
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5);
BENCHMARK(BM_StorageWrite)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5);
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5);
BENCHMARK(BM_StorageRead)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5);
BENCHMARK(BM_OpenAndList10k)->Unit(benchmark::kMillisecond)->Iterations(50)->Repetitions(5);
BENCHMARK(BM_CommitSmallFile)->Unit(benchmark::kMillisecond)->Iterations(200)->Repetitions(5);
BENCHMARK(BM_CommitBigFile)->Unit(benchmark::kMillisecond)->Iterations(200)->Repetitions(5);

// The files every benchmark finds in place, whatever order they run in.
void PrepareFiles() {
  int fd = open(BenchFile("plain.bin").c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  for (std::size_t done = 0; done < kBigStream; done += kChunk)
    if (pwrite(fd, Chunk().data(), kChunk, static_cast<off_t>(done)) < 0) break;
  close(fd);
  MakeFile(BenchFile("write.kyr"), 0, kBigStream);
  MakeFile(BenchFile("many.kyr"), kManyStreams, 0);
  MakeFile(BenchFile("commit-small.kyr"), 100, 0);
  MakeFile(BenchFile("commit-big.kyr"), kManyStreams, kBigStream);
}

}  // namespace

int main(int argc, char** argv) {
  benchsupport::MedianReporter r;
  if (!benchsupport::RunInRounds(argc, argv, &r, PrepareFiles)) return 1;
  r.PrintRatio("write 100 MiB and commit: engine / pwrite and fdatasync", "BM_StorageWrite", "BM_PlainWrite");
  r.PrintRatio("read 100 MiB: engine / pread", "BM_StorageRead", "BM_PlainRead");
  r.PrintRatio("commit of one small change: 100 MiB file / small file", "BM_CommitBigFile", "BM_CommitSmallFile");
  const double list_ms = r.Seconds("BM_OpenAndList10k") * 1e3;
  if (list_ms > 0) std::printf("  %-58s %10.1f ms (median of %d rounds)\n", "open and list 10,000 streams", list_ms, r.Rounds("BM_OpenAndList10k"));

  // Bounds only a fault can cross, never the load of a shared machine: an
  // engine ten times slower than plain I/O, a listing of half a second, or a
  // commit whose cost follows the file's size (a commit that rewrote the 100
  // MiB would take hundreds of times the small file's) instead of the change.
  const double write = r.Ratio("BM_StorageWrite", "BM_PlainWrite");
  const double read = r.Ratio("BM_StorageRead", "BM_PlainRead");
  const double commit = r.Ratio("BM_CommitBigFile", "BM_CommitSmallFile");
  bool ok = true;
  if (write > 10) ok = false, std::printf("FAILED: write takes %.1f times plain I/O (bound 10)\n", write);
  if (read > 10) ok = false, std::printf("FAILED: read takes %.1f times plain I/O (bound 10)\n", read);
  if (list_ms > 500) ok = false, std::printf("FAILED: listing takes %.0f ms (bound 500)\n", list_ms);
  if (commit > 20) ok = false, std::printf("FAILED: the big file's commit takes %.1f times the small one's (bound 20)\n", commit);
  return ok ? 0 : 1;
}
