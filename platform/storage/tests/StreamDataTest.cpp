// Stream contents: sizes across the 4,096-byte mini-stream cutoff, zero
// fill on growth, seeks, reads and writes at odd offsets, large streams.

#include "tree_snapshot.h"

#include <testsupport/test_support.h>

#include <gtest/gtest.h>

#include <thread>

using namespace platform::storage;
using namespace storagetest;

namespace {

// A file with one stream, open in a fixture so each case reads naturally.
class StreamData : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = dir_ / "stream.kyr";
    ASSERT_EQ(StgCreateDocfile(path_, kCreate, &root_), S_OK);
    ASSERT_EQ(root_->CreateStream("S", kRw, &stream_), S_OK);
  }

  void Write(std::uint64_t offset, const std::string& bytes) {
    ASSERT_EQ(stream_->Seek(static_cast<std::int64_t>(offset), STREAM_SEEK_SET, nullptr), S_OK);
    std::uint32_t written = 0;
    ASSERT_EQ(stream_->Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &written), S_OK);
    ASSERT_EQ(written, bytes.size());
  }

  std::string ReadAll() {
    StatStg stat;
    EXPECT_EQ(stream_->Stat(&stat, STATFLAG_NONAME), S_OK);
    EXPECT_TRUE(stat.name.empty());
    std::string bytes(stat.size + 10, '?');
    EXPECT_EQ(stream_->Seek(0, STREAM_SEEK_SET, nullptr), S_OK);
    std::uint32_t got = 0;
    EXPECT_EQ(stream_->Read(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &got), S_OK);
    EXPECT_EQ(got, stat.size) << "a read stops at the end";
    bytes.resize(got);
    return bytes;
  }

  // Closes and reopens the file, so that the contents come from the disk.
  std::string Reopened() {
    stream_.reset();
    root_.reset();
    EXPECT_EQ(StgOpenStorage(path_, kRw, &root_), S_OK);
    EXPECT_EQ(root_->OpenStream("S", kRw, &stream_), S_OK);
    return ReadAll();
  }

  kyrtest::TempDir dir_;
  std::filesystem::path path_;
  std::shared_ptr<Storage> root_;
  std::shared_ptr<Stream> stream_;
};

}  // namespace

TEST_F(StreamData, SetSizeAcrossTheCutoffKeepsDataAndZeroFills) {
  struct SizeStep { std::uint64_t size; bool commit; };
  // Each step resizes the stream of 3,000 pattern bytes; the model is
  // truncated or padded with zeros the same way.
  const SizeStep kSteps[] = {
      {4095, false}, {4096, true},  {4097, false}, {100, true},   {0, false},    {1, true},
      {8192, false}, {4000, true},  {70000, true}, {4095, false}, {65, true},    {64, false},
      {3000, true},  {1 << 20, true}, {5000, false}, {4096, true},
  };
  std::string model = Pattern(3000, 7);
  Write(0, model);
  for (const auto& step : kSteps) {
    ASSERT_EQ(stream_->SetSize(step.size), S_OK) << step.size;
    model.resize(step.size, '\0');
    if (step.commit) {
      ASSERT_EQ(root_->Commit(STGC_DEFAULT), S_OK);
    }
    ASSERT_EQ(ReadAll(), model) << "after SetSize(" << step.size << ")";
  }
  EXPECT_EQ(Reopened(), model);
}

TEST_F(StreamData, ShrinkThenGrowDoesNotBringBackOldBytes) {
  for (std::uint64_t cut : {10u, 600u, 5000u}) {
    std::string bytes = Pattern(9000, static_cast<std::uint32_t>(cut));
    Write(0, bytes);
    ASSERT_EQ(stream_->SetSize(cut), S_OK);
    ASSERT_EQ(stream_->SetSize(9000), S_OK);
    std::string expected = bytes.substr(0, cut) + std::string(9000 - cut, '\0');
    EXPECT_EQ(ReadAll(), expected) << cut;
    ASSERT_EQ(stream_->SetSize(0), S_OK);
  }
}

TEST_F(StreamData, WritesAtOddOffsetsAndPastTheEnd) {
  struct WriteStep { std::uint64_t offset; std::size_t length; };
  const WriteStep kSteps[] = {
      {0, 1}, {63, 2}, {1, 200}, {511, 3}, {4093, 7}, {3000, 3000}, {12345, 1}, {510, 1030}, {0, 0}, {20000, 4096},
  };
  std::string model;
  std::uint32_t seed = 1;
  for (const auto& step : kSteps) {
    std::string bytes = Pattern(step.length, seed++);
    Write(step.offset, bytes);
    if (step.length > 0 && model.size() < step.offset + step.length) {
      model.resize(step.offset + step.length, '\0');
    }
    model.replace(step.offset, step.length, bytes);
    ASSERT_EQ(ReadAll(), model) << step.offset;
  }
  EXPECT_EQ(Reopened(), model);
}

TEST_F(StreamData, ReadsAtOddOffsets) {
  const std::string bytes = Pattern(10000, 3);
  Write(0, bytes);
  ASSERT_EQ(root_->Commit(STGC_DEFAULT), S_OK);
  for (std::uint64_t offset : {0u, 1u, 63u, 64u, 511u, 512u, 4095u, 9999u, 10000u, 20000u}) {
    std::string got(700, '\0');
    std::uint64_t position = 0;
    ASSERT_EQ(stream_->Seek(static_cast<std::int64_t>(offset), STREAM_SEEK_SET, &position), S_OK);
    EXPECT_EQ(position, offset);
    std::uint32_t read = 0;
    ASSERT_EQ(stream_->Read(got.data(), 700, &read), S_OK);
    got.resize(read);
    EXPECT_EQ(got, offset < bytes.size() ? bytes.substr(offset, 700) : "") << offset;
  }
}

TEST_F(StreamData, Seek) {
  Write(0, Pattern(100, 1));
  std::uint64_t position = 0;
  EXPECT_EQ(stream_->Seek(-10, STREAM_SEEK_END, &position), S_OK);
  EXPECT_EQ(position, 90u);
  EXPECT_EQ(stream_->Seek(5, STREAM_SEEK_CUR, &position), S_OK);
  EXPECT_EQ(position, 95u);
  EXPECT_EQ(stream_->Seek(-96, STREAM_SEEK_CUR, &position), STG_E_INVALIDFUNCTION);
  EXPECT_EQ(stream_->Seek(0, 7, &position), STG_E_INVALIDFUNCTION);
  EXPECT_EQ(stream_->Seek(1000, STREAM_SEEK_SET, &position), S_OK) << "past the end is allowed";
  std::uint32_t read = 1;
  char byte = 0;
  EXPECT_EQ(stream_->Read(&byte, 1, &read), S_OK);
  EXPECT_EQ(read, 0u);
}

TEST_F(StreamData, LargeStreamUsesTheDifat) {
  // 9 MiB needs more FAT sectors than the header lists, so the DIFAT holds the rest.
  const std::string bytes = Pattern(9u << 20, 11);
  for (std::size_t at = 0; at < bytes.size(); at += 100000) Write(at, bytes.substr(at, 100000));
  ASSERT_EQ(root_->Commit(STGC_DEFAULT), S_OK);
  Write(5u << 20, "middle");  // a change inside a committed stream
  std::string expected = bytes;
  expected.replace(5u << 20, 6, "middle");
  EXPECT_EQ(Reopened(), expected);
}

TEST_F(StreamData, SmallChangeCommitWritesLittle) {
  for (int i = 0; i < 200; ++i) ASSERT_EQ(PutStream(*root_, "Other" + std::to_string(i), Pattern(30000, i)), S_OK);
  ASSERT_EQ(root_->Commit(STGC_DEFAULT), S_OK);
  std::uintmax_t before = std::filesystem::file_size(path_);
  Write(0, "tiny change");
  ASSERT_EQ(root_->Commit(STGC_DEFAULT), S_OK);
  // Copy-on-write moves a few sectors (data, FAT, directory), not the file.
  EXPECT_LE(std::filesystem::file_size(path_), before + 8 * 512);
}

TEST_F(StreamData, TwoThreadsWriteStreamsOfOneFile) {
  auto writer = [&](const std::string& prefix) {
    for (int i = 0; i < 200; ++i) {
      ASSERT_EQ(PutStream(*root_, prefix + std::to_string(i), Pattern(static_cast<std::size_t>(i * 97), i)), S_OK);
    }
  };
  std::thread worker(writer, "Worker");
  writer("Owner");
  worker.join();
  stream_.reset();
  Tree tree;
  ASSERT_EQ(ReadTree(*root_, &tree), S_OK);
  EXPECT_EQ(tree.size(), 401u);
  EXPECT_EQ(tree["Worker150"], Pattern(150 * 97, 150));
  EXPECT_EQ(tree["Owner7"], Pattern(7 * 97, 7));
}

// Small streams share the blocks of the file that small reads are served
// from: every write, also to a neighbour, is seen by the next read, and a
// storage reads its streams without handles, as they stand.
TEST_F(StreamData, SmallStreamsReadBackEveryChangeAndThroughTheirStorage) {
  constexpr int kStreams = 40;
  std::vector<std::shared_ptr<Stream>> streams(kStreams);
  std::vector<std::string> model(kStreams);
  auto write = [&](int i, const std::string& bytes) {
    ASSERT_EQ(streams[i]->SetSize(0), S_OK);
    ASSERT_EQ(streams[i]->Seek(0, STREAM_SEEK_SET, nullptr), S_OK);
    std::uint32_t written = 0;
    ASSERT_EQ(streams[i]->Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &written), S_OK);
    model[i] = bytes;
  };
  auto readThroughStorage = [&](Storage& storage, int i) {
    std::string bytes(5000, '?');
    std::uint32_t got = 0;
    EXPECT_EQ(storage.ReadStream("N" + std::to_string(i), bytes.data(), 5000, &got), S_OK) << i;
    bytes.resize(got);
    return bytes;
  };
  for (int i = 0; i < kStreams; ++i) {
    ASSERT_EQ(root_->CreateStream("N" + std::to_string(i), kRw, &streams[i]), S_OK);
    write(i, Pattern(static_cast<std::size_t>(1 + 37 * i), static_cast<std::uint32_t>(i)));
  }
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < kStreams; ++i) {
      // A read fills the block, the neighbour's write must drop it.
      ASSERT_EQ(readThroughStorage(*root_, i), model[i]) << round << ' ' << i;
      const int neighbour = (i + 1) % kStreams;
      // Sizes across the cutoff move bytes between the mini stream and sectors.
      const std::size_t size = round == 1 && neighbour % 7 == 0 ? 4100 : static_cast<std::size_t>(3 + 11 * neighbour + round);
      write(neighbour, Pattern(size, static_cast<std::uint32_t>(100 * round + neighbour)));
      ASSERT_EQ(readThroughStorage(*root_, neighbour), model[neighbour]) << round << ' ' << neighbour;
    }
    ASSERT_EQ(root_->Commit(STGC_DEFAULT), S_OK);
  }
  // A count below the size reads the beginning; a storage or a missing name is no stream.
  std::string first(5, '\0');
  std::uint32_t got = 0;
  ASSERT_EQ(root_->ReadStream(u"N3", first.data(), 5, &got), S_OK);
  EXPECT_EQ(got, 5u);
  EXPECT_EQ(first, model[3].substr(0, 5));
  std::shared_ptr<Storage> child;
  ASSERT_EQ(root_->CreateStorage("Child", kRw, &child), S_OK);
  EXPECT_EQ(root_->ReadStream("Child", first.data(), 5, &got), STG_E_FILENOTFOUND);
  EXPECT_EQ(root_->ReadStream("Missing", first.data(), 5, &got), STG_E_FILENOTFOUND);
  EXPECT_EQ(root_->ReadStream("Bad/Name", first.data(), 5, &got), STG_E_INVALIDNAME);
  EXPECT_EQ(got, 0u);
  child.reset();
  streams.clear();
  stream_.reset();
  root_.reset();
  // From the disk, read-only: every stream as last written.
  ASSERT_EQ(StgOpenStorage(path_, STGM_READ | STGM_SHARE_DENY_WRITE, &root_), S_OK);
  for (int i = 0; i < kStreams; ++i) EXPECT_EQ(readThroughStorage(*root_, i), model[i]) << i;
}
