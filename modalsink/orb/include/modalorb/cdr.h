// CdrStream: one buffer of a GIOP message, written little-endian and read in
// the sender's byte order. Values are aligned to their size from the start
// of the GIOP header. Every read checks the bytes left first, so a length or
// a count from the network never makes the stream read past the message or
// allocate more than the message could hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "modalorb/exceptions.h"

namespace modalorb {

class CdrStream {
 public:
  // A stream in a buffer the caller lends; it moves to the heap only when a
  // message outgrows it.
  explicit CdrStream(std::span<std::uint8_t> lent);
  // A stream in a heap buffer of that capacity.
  explicit CdrStream(std::size_t capacity);
  CdrStream(const CdrStream&) = delete;
  CdrStream& operator=(const CdrStream&) = delete;
  CdrStream(CdrStream&& other) noexcept;

  // Writing
  void Rewind();  // back to the start, the whole capacity as room
  bool Reserve(std::size_t bytes);  // room for that many more bytes (grows as needed)
  bool WriteOctet(std::uint8_t v, Environment& env);
  bool WriteBoolean(bool v, Environment& env) { return WriteOctet(v ? 1 : 0, env); }
  bool WriteShort(std::int16_t v, Environment& env) { return WriteUShort(static_cast<std::uint16_t>(v), env); }
  bool WriteUShort(std::uint16_t v, Environment& env);
  bool WriteLong(std::int32_t v, Environment& env) { return WriteULong(static_cast<std::uint32_t>(v), env); }
  bool WriteULong(std::uint32_t v, Environment& env);
  bool WriteString(std::string_view v, Environment& env);
  bool WriteOctetSeq(std::span<const std::uint8_t> v, Environment& env);
  bool WriteBytes(const void* data, std::size_t n, Environment& env);
  // Fills in a 4-byte value written before, at an offset from the start.
  void PatchULong(std::size_t offset, std::uint32_t v);

  // Reading. A read past the message raises MARSHAL -2815 with the stream's
  // read completion (maybe unless set otherwise).
  // Positions the stream for reading `size` bytes after the 12-byte header.
  void BeginBody(std::size_t size, bool swap);
  // Positions the stream for reading `size` bytes from its start (encapsulations).
  void BeginRead(std::size_t size, bool swap);
  bool ReadOctet(std::uint8_t& v, Environment& env);
  bool ReadBoolean(bool& v, Environment& env);
  bool ReadShort(std::int16_t& v, Environment& env);
  bool ReadUShort(std::uint16_t& v, Environment& env);
  bool ReadLong(std::int32_t& v, Environment& env);
  bool ReadULong(std::uint32_t& v, Environment& env);
  // A string of at least its zero, within the bytes left and ending in its zero.
  bool ReadString(std::string& v, Environment& env);
  bool ReadOctetSeq(std::vector<std::uint8_t>& v, Environment& env);
  bool ReadBytes(void* data, std::size_t n, Environment& env);
  bool Skip(std::size_t n, Environment& env);
  // A sequence count whose elements (each at least `element_size` bytes on
  // the wire) fit in the bytes left; MARSHAL before anything is allocated.
  bool ReadCount(std::uint32_t& count, std::size_t element_size, Environment& env);

  // Bytes between the start and the position.
  std::size_t Offset() const { return pos_; }
  std::size_t Left() const { return end_ - pos_; }
  std::size_t Capacity() const { return capacity_; }
  bool swap() const { return swap_; }
  std::uint8_t* Data() { return start_; }
  const std::uint8_t* Data() const { return start_; }
  // Makes the capacity at least n bytes from the start, keeping what is written.
  bool EnsureCapacity(std::size_t n);

  CORBA::CompletionStatus read_completion = CORBA::COMPLETED_MAYBE;

 private:
  bool Align(std::size_t n);       // reading: skip padding
  bool AlignWrite(std::size_t n);  // writing: zero padding
  bool Room(std::size_t n, Environment& env);
  bool Have(std::size_t n, Environment& env);
  void Adopt(std::uint8_t* raw, std::size_t raw_size);

  std::unique_ptr<std::uint8_t[]> owned_;
  std::uint8_t* start_ = nullptr;
  std::size_t capacity_ = 0;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool swap_ = false;
};

}  // namespace modalorb
