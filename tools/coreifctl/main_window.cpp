/*
 * Registers a message receiver under a fixed window id for as long as the object lives, and
 * answers each message by its number. Configuration reads go to the ini file, while the system
 * count, type and mask come from the record last given to SetNc. An answer travels back as the
 * return value or through a pointer that the sender put in the message.
 */
#include "main_window.h"

#include <QStringList>

#include <algorithm>

#include "SamplingMessages.h"
#include "platform/message_router.h"
#include "platform/profile.h"

namespace coreifctl {
namespace {

constexpr platform::WindowId kWindowId = 0x4349;
constexpr std::uint32_t kGetSystemCount = 0x526;
constexpr std::uint32_t kGetNcType = 0x527;
constexpr std::uint32_t kGetSystemMask = 0x537;

}  // namespace

MainWindow::MainWindow(std::optional<std::string> config) : config_(std::move(config)) {
  platform::RegisterReceiver(kWindowId, &object_, [this](platform::Message& m) -> std::intptr_t {
    switch (m.number) {
      case WM_READ_CONFIG: {
        if (m.wParam == 0) return 0;
        const auto& request = *reinterpret_cast<const QStringList*>(m.wParam);
        // Section and key are both needed, so a shorter list gets the null answer.
        if (!config_ || request.size() < 2) return datamng::AnswerConfigValue(m, nullptr);
        char value[kConfigValueChars] = {};
        platform::GetPrivateProfileString(request[0].toUtf8().constData(), request[1].toUtf8().constData(), "",
                                          value, sizeof value, *config_);
        const QString text = QString::fromUtf8(value);
        return datamng::AnswerConfigValue(m, &text);
      }
      case kGetSystemCount:
        return nc_.NCSysNum;
      case kGetNcType: {
        if (m.lParam == 0) return 0;
        auto* reply = reinterpret_cast<char16_t*>(m.lParam);
        // Cut to kConfigValueChars - 1 characters so the closing zero fits; the sender's buffer
        // must hold kConfigValueChars.
        const qsizetype n = std::min<qsizetype>(nc_.NCType.size(), kConfigValueChars - 1);
        std::copy_n(reinterpret_cast<const char16_t*>(nc_.NCType.utf16()), n, reply);
        reply[n] = 0;
        return 1;
      }
      case kGetSystemMask:
        if (m.wParam == 0) return 0;
        // The part systems the end-of-test program skips: the sub-systems.
        *reinterpret_cast<int*>(m.wParam) = nc_.NcSubSysInfo;
        return 1;
      default:
        return 0;
    }
  });
  platform::SetMainWindow(kWindowId);
}

MainWindow::~MainWindow() {
  platform::ClearMainWindow();
  platform::UnregisterReceiver(kWindowId);
}

}  // namespace coreifctl
