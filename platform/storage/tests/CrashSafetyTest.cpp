// A writer killed at any moment leaves a file that opens with the contents
// of one of its commits. The writer applies a fixed sequence of changes and
// commits after each, so state k is fully determined by k.

#include "tree_snapshot.h"

#include <testsupport/test_support.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <random>
#include <sys/wait.h>
#include <unistd.h>
#include <unordered_map>

using namespace platform::storage;
using namespace storagetest;

namespace {

constexpr int kSteps = 240;

std::uint64_t Digest(const Tree& tree) {
  std::uint64_t hash = 1469598103934665603ull;
  auto mix = [&](const std::string& text) {
    for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
    hash = (hash ^ 0xFF) * 1099511628211ull;
  };
  for (const auto& [path, bytes] : tree) {
    mix(path);
    mix(bytes);
  }
  return hash;
}

std::string Name(const char* stem, int n) { return stem + std::to_string(n); }

// Step k of the sequence: on the model always, on the file when one is given.
bool ApplyStep(int k, Storage* root, Tree* model) {
  auto put = [&](const std::string& path, std::size_t size) {
    (*model)[path] = Pattern(size, static_cast<std::uint32_t>(k));
    for (std::size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1))
      (*model)[path.substr(0, slash + 1)] = "";
    return !root || PutStream(*root, path, (*model)[path]) == S_OK;
  };
  switch (k % 6) {
    case 0:
      return put(Name("S", k % 13), static_cast<std::size_t>(k * 997 % 20000));
    case 1:
      return put(Name("D", k % 5) + "/" + Name("E", k % 3) + "/" + Name("F", k % 7),
                 static_cast<std::size_t>(k * 131 % 6000));
    case 2: {
      std::string name = Name("S", (k / 2) % 13);
      if (model->erase(name) == 0) return true;
      return !root || root->DestroyElement(name) == S_OK;
    }
    case 3: {
      std::string from = Name("D", k % 5);
      std::string to = Name("R", k);
      if (model->count(from + "/") == 0) return true;
      Tree renamed;
      for (auto& [path, bytes] : *model)
        renamed[path.rfind(from + "/", 0) == 0 ? to + path.substr(from.size()) : path] = bytes;
      *model = std::move(renamed);
      return !root || root->RenameElement(from, to) == S_OK;
    }
    case 4: {
      std::string name = Name("S", k % 13);
      auto it = model->find(name);
      if (it == model->end()) return true;
      std::size_t size = static_cast<std::size_t>(k * 53 % 9000);
      it->second.resize(size, '\0');
      if (!root) return true;
      std::shared_ptr<Stream> stream;
      return root->OpenStream(name, kRw, &stream) == S_OK && stream->SetSize(size) == S_OK;
    }
    default: {
      if (k % 30 == 29) {  // frees most of the file, for the consolidating commits
        if (model->erase("Big") == 0) return true;
        return !root || root->DestroyElement("Big") == S_OK;
      }
      std::string& big = (*model)["Big"];
      std::size_t offset = static_cast<std::size_t>(k * 1237 % 150000);
      std::string bytes = Pattern(3000, static_cast<std::uint32_t>(k));
      if (big.size() < offset + bytes.size()) big.resize(offset + bytes.size(), '\0');
      big.replace(offset, bytes.size(), bytes);
      if (!root) return true;
      std::shared_ptr<Stream> stream;
      HRESULT hr = root->OpenStream("Big", kRw, &stream);
      if (hr == STG_E_FILENOTFOUND) hr = root->CreateStream("Big", kRw, &stream);
      std::uint32_t written = 0;
      return hr == S_OK && stream->Seek(static_cast<std::int64_t>(offset), STREAM_SEEK_SET, nullptr) == S_OK &&
             stream->Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &written) == S_OK;
    }
  }
}

// The writer: finds the state the file is in and goes on from there.
[[noreturn]] void RunWriter(const std::filesystem::path& file, const std::unordered_map<std::uint64_t, int>& states) {
  std::shared_ptr<Storage> root;
  if (StgOpenStorage(file, kRw, &root) != S_OK) ::_exit(3);
  Tree model;
  if (ReadTree(*root, &model) != S_OK) ::_exit(3);
  auto found = states.find(Digest(model));
  if (found == states.end()) ::_exit(3);
  for (int k = found->second + 1; k <= kSteps; ++k) {
    if (!ApplyStep(k, root.get(), &model)) ::_exit(4);
    if (root->Commit(k % 4 == 0 ? STGC_CONSOLIDATE : STGC_OVERWRITE) != S_OK) ::_exit(4);
  }
  root.reset();
  ::_exit(0);
}

}  // namespace

TEST(CrashSafety, KilledWriterLeavesACommittedState) {
  std::unordered_map<std::uint64_t, int> states;
  Tree model;
  states[Digest(model)] = 0;
  for (int k = 1; k <= kSteps; ++k) {
    ApplyStep(k, nullptr, &model);
    states.emplace(Digest(model), k);
  }
  kyrtest::TempDir dir;
  const auto file = dir / "crash.kyr";
  auto reset = [&] {
    std::shared_ptr<Storage> root;
    ASSERT_EQ(StgCreateDocfile(file, kCreate, &root), S_OK);
  };
  reset();

  std::mt19937 random(20240611);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(12);
  int state = 0;
  int kills = 0;
  int maxState = 0;
  // The writer is killed at a random moment within the window. A slow build
  // (sanitizers, a loaded machine) may not commit within 60 ms at all: the
  // window then widens until kills fall among the commits again.
  int window_us = 60000;
  for (int trial = 0; trial < 400 && std::chrono::steady_clock::now() < deadline; ++trial) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) RunWriter(file, states);
    ::usleep(std::uniform_int_distribution<int>(0, window_us)(random));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (WIFEXITED(status)) {
      ASSERT_EQ(WEXITSTATUS(status), 0) << "the writer failed (3: no known state, 4: a step failed)";
    } else {
      ++kills;
    }
    Tree tree;
    HRESULT hr = ReadTreeFile(file, &tree);
    ASSERT_EQ(hr, S_OK) << Code(hr) << " after trial " << trial;
    auto found = states.find(Digest(tree));
    ASSERT_NE(found, states.end()) << "the file holds no committed state after trial " << trial;
    ASSERT_GE(found->second, state) << "a commit was lost";
    if (found->second == state && !WIFEXITED(status)) window_us = std::min(window_us * 2, 1000000);
    state = found->second;
    maxState = std::max(maxState, state);
    if (state == kSteps) {
      reset();
      state = 0;
    }
  }
  EXPECT_GT(kills, 10);
  EXPECT_GT(maxState, 20) << "the writer never got far";
}
