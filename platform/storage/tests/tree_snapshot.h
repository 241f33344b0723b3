#pragma once
// Helpers of the storage tests: a whole element tree as a map, deterministic
// contents and whole-stream reads and writes.

#include <platform/storage/storage.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace storagetest {

using platform::storage::HRESULT;
using platform::storage::Storage;

// Paths below the root: "a/b/" for a storage, "a/b/c" for a stream with its bytes.
using Tree = std::map<std::string, std::string>;

HRESULT ReadTree(Storage& root, Tree* tree);
HRESULT ReadTreeFile(const std::filesystem::path& file, Tree* tree);

// Compares two trees and names the first paths that differ, not their bytes.
::testing::AssertionResult SameTree(const Tree& actual, const Tree& expected);

// Creates or replaces the stream (and the storages on the way) with the bytes.
HRESULT PutStream(Storage& root, const std::string& path, const std::string& bytes);
HRESULT GetStream(Storage& storage, std::string_view name, std::string* bytes);

// Bytes that differ with the seed and the offset, so misplaced data shows.
std::string Pattern(std::size_t size, std::uint32_t seed);

// Text of a code for test messages.
std::string Code(HRESULT hr);

constexpr std::uint32_t kRw = platform::storage::STGM_READWRITE | platform::storage::STGM_SHARE_EXCLUSIVE;
constexpr std::uint32_t kCreate = kRw | platform::storage::STGM_CREATE;
constexpr std::uint32_t kRead = platform::storage::STGM_READ | platform::storage::STGM_SHARE_EXCLUSIVE;

}  // namespace storagetest
