/*
 * Keeps tool life data in memory, by system, group and tool number, with one fixed-size block per
 * tool, and answers binary requests on it. The constructor fills the table from the given entries;
 * Answer then reads the command and its arguments from a request frame, looks up or changes the
 * table and builds the reply frame. One mutex is held for the whole request, so no other request
 * can come between a lookup and the change that relies on it.
 */
#include "ncsim/tool_life.h"

#include <algorithm>
#include <cstring>

#include "ncsim/nc_codes.h"
#include "ncsim/tcp_reply.h"
#include "xnctcp/tool_life_frames.h"

namespace ncsim {
namespace {

using namespace xnctcp;

// The reply grows with the list: three values take kReplyTlfValues + 12 bytes. An empty list is
// still a success, with a count of 0.
std::vector<std::uint8_t> ListReply(std::uint16_t command, const std::vector<std::int32_t>& values) {
  auto r = ReplyOf(kReplyTlfValues + 4 * values.size(), command, 0);
  PutI32(r.data() + kReplyTlfCount, static_cast<std::int32_t>(values.size()));
  for (std::size_t i = 0; i < values.size(); ++i) PutI32(r.data() + kReplyTlfValues + 4 * i, values[i]);
  return r;
}

// Most entries a list reply holds: the caller's count, at most 100.
std::size_t ListLimit(std::int32_t wanted) {
  return wanted <= 0 || wanted > kTlfMaxList ? static_cast<std::size_t>(kTlfMaxList) : static_cast<std::size_t>(wanted);
}

}  // namespace

ToolLifeTable::ToolLifeTable(const std::vector<ToolLifeEntry>& entries) {
  for (const auto& e : entries) {
    Block block{};
    // Value i starts at byte 16 * i, so value 3 starts at byte 48. Shorter text keeps the zero
    // fill behind it; text of 16 bytes or more fills its slot and has no ending zero.
    for (std::size_t i = 0; i < e.values.size() && i < 16; ++i)
      std::memcpy(block.data() + 16 * i, e.values[i].data(), std::min<std::size_t>(e.values[i].size(), 16));
    systems_[e.system][e.group][e.tool] = block;
  }
}

bool ToolLifeTable::Serves(std::uint16_t c) {
  return c == kCmdGetTLFGroupNumList || c == kCmdDeleteTLFGroup || c == kCmdCheckTLFGroup || c == kCmdDeleteTLFTool ||
         c == kCmdCreateTLFTool || (c >= kCmdChgTLFGroup && c <= kCmdSetTLFValue2);
}

std::vector<std::uint8_t> ToolLifeTable::Answer(const std::uint8_t* f) {
  std::lock_guard lock(mutex_);
  const std::uint16_t command = GetU16(f + 2);
  const std::int32_t a = GetI32(f + kTlfA), b = GetI32(f + kTlfB), c = GetI32(f + kTlfC);
  Groups& groups = systems_[GetI32(f + kTlfSystem)];
  auto status = [command](std::int32_t s) { return ReplyOf(kHeaderBytes + 4, command, s); };
  auto tool_of = [&](std::int32_t group, std::int32_t tool) -> Block* {
    const auto g = groups.find(group);
    if (g == groups.end()) return nullptr;
    const auto t = g->second.find(tool);
    return t == g->second.end() ? nullptr : &t->second;
  };
  switch (command) {
    case kCmdGetTLFGroupNumList: {
      std::vector<std::int32_t> list;
      // Starts at group a or the next higher number: with groups 1, 5 and 9, a = 2 and b = 1 list
      // just 5.
      for (auto it = groups.lower_bound(a); it != groups.end() && list.size() < ListLimit(b); ++it)
        list.push_back(it->first);
      return ListReply(command, list);
    }
    case kCmdCheckTLFGroup: return status(groups.count(a) ? 0 : kToolLifeNoGroup);
    case kCmdChgTLFGroup: {
      const auto g = groups.find(a);
      if (g == groups.end()) return status(kToolLifeNoGroup);
      // Changing a group to its own number ends here too, since that number is taken.
      if (groups.count(b)) return status(kToolLifeGroupExists);
      Tools tools = std::move(g->second);
      groups.erase(g);
      groups[b] = std::move(tools);
      return status(0);
    }
    case kCmdDeleteTLFGroup: return status(groups.erase(a) ? 0 : kToolLifeNoGroup);
    case kCmdGetTLFToolList: {
      const auto g = groups.find(a);
      if (g == groups.end()) return status(kToolLifeNoGroup);
      std::vector<std::int32_t> list;
      for (auto it = g->second.begin(); it != g->second.end() && list.size() < ListLimit(b); ++it)
        list.push_back(it->first);
      return ListReply(command, list);
    }
    case kCmdCreateTLFTool: {
      // Makes the group if it is missing, so creating a tool never reports kToolLifeNoGroup.
      Tools& tools = groups[a];
      if (tools.count(b)) return status(kToolLifeToolExists);
      tools[b] = Block{};
      return status(0);
    }
    case kCmdChgTLFToolNo: {
      Block* t = tool_of(a, b);
      if (!t) return status(kToolLifeNoTool);
      if (tool_of(a, c)) return status(kToolLifeToolExists);
      // Copied before the erase, which destroys the block t points to.
      const Block block = *t;
      groups[a].erase(b);
      groups[a][c] = block;
      return status(0);
    }
    case kCmdDeleteTLFTool: {
      if (!tool_of(a, b)) return status(kToolLifeNoTool);
      // The group stays even when its last tool goes, so kCmdCheckTLFGroup still finds it.
      groups[a].erase(b);
      return status(0);
    }
    case kCmdGetTLFValue: {
      const Block* t = tool_of(a, b);
      if (!t) return status(kToolLifeNoTool);
      auto r = ReplyOf(kReplyTlfValue + kTlfBlockBytes, command, 0);
      std::memcpy(r.data() + kReplyTlfValue, t->data(), kTlfBlockBytes);
      return r;
    }
    case kCmdSetTLFValue: {
      Block* t = tool_of(a, b);
      if (!t) return status(kToolLifeNoTool);
      if (c < 0 || c >= 16) return status(kToolLifeBadField);
      std::memcpy(t->data() + 16 * c, f + kTlfText, kTlfTextBytes);
      return status(0);
    }
    case kCmdSetTLFValue2: {
      Block* t = tool_of(a, b);
      if (!t) return status(kToolLifeNoTool);
      std::memcpy(t->data(), f + kTlfBlock, kTlfBlockBytes);
      return status(0);
    }
    default: return status(kUnknownRequest);
  }
}

}  // namespace ncsim
