/*
 * Lets a test play the owner of a control and inspect what the control sent. The constructor
 * registers the window under its id and ties that id to the widget for controlmsg; the destructor
 * unregisters it, so the router never calls a dead object.
 */
#pragma once
// A parent window for the controls' widget tests: a router receiver that
// records every message and answers by number.

#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "ControlMessages.h"

namespace controltest {

struct Received {
  std::uint32_t number;
  std::uintptr_t wParam;
  std::intptr_t lParam;
};

class Parent : public QWidget {
 public:
  explicit Parent(platform::WindowId id) : m_id(id) {
    platform::RegisterReceiver(id, this, [this](platform::Message& m) {
      // Recorded before a handler runs, so the entry keeps the values as they arrived. A handler
      // wins over a fixed answer, and without either the reply is 0.
      got.push_back({m.number, m.wParam, m.lParam});
      const auto handler = handlers.find(m.number);
      if (handler != handlers.end()) return handler->second(m);
      const auto answer = answers.find(m.number);
      return answer != answers.end() ? answer->second : std::intptr_t{0};
    });
    controlmsg::SetControlReceiver(this, id);
    resize(400, 300);
  }
  ~Parent() override { platform::UnregisterReceiver(m_id); }

  int Count(std::uint32_t number) const {
    int n = 0;
    for (const Received& r : got) n += r.number == number ? 1 : 0;
    return n;
  }
  // The pointer refers into got; the next message may move the entries, so read it first.
  const Received* Last(std::uint32_t number) const {
    for (auto it = got.rbegin(); it != got.rend(); ++it)
      if (it->number == number) return &*it;
    return nullptr;
  }

  std::vector<Received> got;
  std::map<std::uint32_t, std::intptr_t> answers;
  std::map<std::uint32_t, std::function<std::intptr_t(platform::Message&)>> handlers;

 private:
  platform::WindowId m_id;
};

}  // namespace controltest
