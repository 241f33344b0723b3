#pragma once
// The NC file requests of the TCP front: directory listings (257, 263),
// delete (260), disk free (264) and the transfers (262: put, get, the
// memory image "SRAM.BIN" and the collection of a folder's programs), served
// from the simulated NC's file system (drive "M01:"; the front answers any
// "Mxx:" as its own drive). Each connection keeps its own open listing and
// transfers; what it leaves open is closed when it ends.

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ncsim/file_system.h"

namespace ncsim {

class TcpFiles {
 public:
  // What one connection has open.
  struct Peer {
    std::optional<std::uint32_t> listing;
    std::optional<NcDirEntry> pending;  // the entry that did not fit the last block
    std::optional<std::uint32_t> put;
    std::int32_t put_next = 1;
    std::optional<std::uint32_t> get;
    std::uint32_t get_next = 1;
    std::uint64_t get_left = 0;
    std::optional<std::vector<std::uint8_t>> memory;  // the memory image being sent
    std::size_t memory_at = 0;
    std::vector<std::filesystem::path> collected;     // the programs of a collection
  };

  // The size of the memory image "SRAM.BIN" the NC gives.
  static constexpr std::size_t kMemoryImageBytes = 64 * 1024;

  TcpFiles(const std::filesystem::path& root, std::uint64_t capacity, bool protect);

  // The reply to one file request frame of `size` bytes (zero beyond it).
  std::vector<std::uint8_t> Answer(const std::uint8_t* frame, std::size_t size, Peer& peer);
  // Closes what the connection left open.
  void Drop(Peer& peer);

  // The memory image (a fixed pattern under a header).
  static std::vector<std::uint8_t> MemoryImage();

 private:
  std::vector<std::uint8_t> ReadDirectory(const std::uint8_t* f, Peer& peer);
  std::vector<std::uint8_t> Put(const std::uint8_t* f, std::size_t size, Peer& peer);
  std::vector<std::uint8_t> Get(const std::uint8_t* f, Peer& peer);
  std::vector<std::uint8_t> Collect(const std::uint8_t* f, Peer& peer);

  std::mutex mutex_;
  NcFileSystem fs_;
};

}  // namespace ncsim
