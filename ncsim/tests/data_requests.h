#pragma once
// Data requests to the model as NCWIRE carries them, for the tests: the
// record (address word, section, subsection, axis mask, wire type) with one
// block for the data, and reads and writes of single items through it.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "kvo/ncwire_frame.h"
#include "ncsim/item_layout.h"
#include "ncsim/model.h"

namespace ncsimtest {

inline ncwire::Request DataRequest(std::uint32_t code, std::uint32_t address, ncsim::layout::Row row,
                                   std::uint32_t mask, std::uint32_t wire, std::vector<std::uint8_t> data) {
  ncwire::Request q;
  q.code = code;
  q.address = address;
  q.record.assign(24, 0);
  const std::uint32_t words[] = {address, static_cast<std::uint32_t>(row.section),
                                 static_cast<std::uint32_t>(row.subsection), mask, wire, 1};
  for (int i = 0; i < 6; ++i) ncwire::WriteU32(q.record.data() + 4 * i, words[i]);
  q.blocks.push_back({20, std::move(data), false});
  return q;
}

inline ncwire::Answer Send(ncsim::Model& model, const ncwire::Request& q) {
  const auto answer = ncwire::DecodeAnswer(model.HandleFrame(ncwire::EncodeRequest(q)));
  EXPECT_TRUE(answer);
  return answer.value_or(ncwire::Answer{});
}

// The address word of machine 1 and a system; an axis travels as its mask.
inline std::uint32_t Address(std::uint32_t system) { return 0x01000000u | system << 8; }
inline std::uint32_t AxisMask(std::uint32_t axis) { return axis == 0 ? 0 : 1u << (axis - 1); }

// One item read as an int32 (wire type 3); the NC's result in *rc.
inline std::int32_t ReadInt(ncsim::Model& model, ncsim::layout::Row row, std::uint32_t system, std::uint32_t axis,
                            std::int32_t* rc) {
  const auto a = Send(model, DataRequest(513, Address(system), row, AxisMask(axis), 3, std::vector<std::uint8_t>(4)));
  *rc = a.result;
  if (a.result != 0 || a.blocks.empty() || a.blocks[0].bytes.size() < 4) return 0;
  return static_cast<std::int32_t>(ncwire::ReadU32(a.blocks[0].bytes.data()));
}

// One item read as a text (wire type 16, room for 64 bytes).
inline std::string ReadText(ncsim::Model& model, ncsim::layout::Row row, std::uint32_t system, std::uint32_t axis,
                            std::int32_t* rc) {
  std::vector<std::uint8_t> data(4 + 64, 0);
  ncwire::WriteU32(data.data(), 64);
  const auto a = Send(model, DataRequest(513, Address(system), row, AxisMask(axis), 16, data));
  *rc = a.result;
  if (a.result != 0 || a.blocks.empty() || a.blocks[0].bytes.size() < 4) return {};
  const auto& b = a.blocks[0].bytes;
  return std::string(reinterpret_cast<const char*>(b.data() + 4), strnlen(reinterpret_cast<const char*>(b.data() + 4),
                                                                           b.size() - 4));
}

// One int32 item written; the NC's result.
inline std::int32_t WriteInt(ncsim::Model& model, ncsim::layout::Row row, std::uint32_t system, std::uint32_t axis,
                             std::int32_t value) {
  std::vector<std::uint8_t> data(4);
  ncwire::WriteU32(data.data(), static_cast<std::uint32_t>(value));
  return Send(model, DataRequest(514, Address(system), row, AxisMask(axis), 3, data)).result;
}

}  // namespace ncsimtest
