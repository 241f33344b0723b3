#pragma once
// A parent receiver for the grid tests: records the messages a grid sends
// and answers WM_IS_ALL_CURVE_HIDE as told.

#include <QObject>

#include <atomic>
#include <functional>
#include <cstdint>
#include <vector>

#include "platform/message_router.h"

struct SentMessage {
  std::uint32_t number;
  std::uintptr_t wParam;
  std::intptr_t lParam;
  friend bool operator==(const SentMessage&, const SentMessage&) = default;
};

class GridTestParent {
 public:
  GridTestParent() {
    static std::atomic<platform::WindowId> next{0x60000000};
    id = next++;
    platform::RegisterReceiver(id, &context, [this](platform::Message& message) -> std::intptr_t {
      sent.push_back({message.number, message.wParam, message.lParam});
      if (forward) forward(sent.back());
      return message.number == 0x51E ? hideAnswer : 0;
    });
  }
  ~GridTestParent() { platform::UnregisterReceiver(id); }
  std::vector<SentMessage> Of(std::uint32_t number) const {
    std::vector<SentMessage> found;
    for (const SentMessage& m : sent) {
      if (m.number == number) found.push_back(m);
    }
    return found;
  }

  QObject context;
  platform::WindowId id = 0;
  std::intptr_t hideAnswer = 0;
  // Also sees every message, as the real parent would.
  std::function<void(const SentMessage&)> forward;
  std::vector<SentMessage> sent;
};
