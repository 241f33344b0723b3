#pragma once
// A fake main window for the data-model tests: registered on a QObject of
// the test's thread as the process-wide main window, every message it gets
// goes to the test's handler. UnitWindow answers the unit request alone.

#include "MainWindowMessages.h"

#include <platform/message_router.h>

#include <QObject>

#include <cstdint>
#include <functional>
#include <utility>

namespace windowtest {

class FakeMainWindow {
 public:
  using Handler = std::function<std::intptr_t(platform::Message&)>;
  static constexpr platform::WindowId kId = 0x4712;

  explicit FakeMainWindow(Handler handler) : handler_(std::move(handler)) {
    platform::RegisterReceiver(kId, &object_, [this](platform::Message& m) { return handler_(m); });
    platform::SetMainWindow(kId);
  }
  ~FakeMainWindow() {
    platform::ClearMainWindow();
    platform::UnregisterReceiver(kId);
  }
  FakeMainWindow(const FakeMainWindow&) = delete;
  FakeMainWindow& operator=(const FakeMainWindow&) = delete;

 private:
  Handler handler_;
  QObject object_;
};

// A main window that answers the unit request with `units_` and nothing else.
class UnitWindow {
 public:
  explicit UnitWindow(_stUnitInfo units) : units_(units) {}
  _stUnitInfo units_;

 private:
  FakeMainWindow window_{[this](platform::Message& m) -> std::intptr_t {
    return m.number == WM_GET_UNIT_INFO ? datamng::AnswerUnitInfo(m, units_) : 0;
  }};
};

}  // namespace windowtest
