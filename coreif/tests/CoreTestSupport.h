#pragma once
// The core interface under test: its protected operations opened up, the
// shared buffer, the application log in a folder of the test's, and a
// main window that answers configuration questions.

#include <gtest/gtest.h>

#include <QObject>
#include <QString>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "SamplingMessages.h"
#include "ZWDebugger.h"
#include "coreif/KYR2ViewCoreIF.h"
#include "platform/message_router.h"
#include "testsupport/test_support.h"

namespace coreiftest {

class TestCoreIF : public CKYR2ViewCoreIF {
 public:
  using CKYR2ViewCoreIF::BuildSynAxisInfo;
  using CKYR2ViewCoreIF::GetNCOpenStatus;
  using CKYR2ViewCoreIF::GetNCOpenStatusByIP;
  using CKYR2ViewCoreIF::GetParamValue;
  using CKYR2ViewCoreIF::IsCurrentNC;
  using CKYR2ViewCoreIF::IsNCOpening;
  using CKYR2ViewCoreIF::ParseDeviceName;
  using CKYR2ViewCoreIF::ParseVariable;
  using CKYR2ViewCoreIF::ReadFile;
  using CKYR2ViewCoreIF::m_hDevice;
  using CKYR2ViewCoreIF::m_hFile;
  using CKYR2ViewCoreIF::m_nCurAxis;
  using CKYR2ViewCoreIF::m_pTempBuffer;
  using CKYR2ViewCoreIF::m_strNCName;
  using CKYR2ViewCoreIF::m_strNCSerial;
  using CKYR2ViewCoreIF::m_strNCType;
  using CKYR2ViewCoreIF::OpenNC;

  TestCoreIF() : buffer_(new char[kCoreTempBufferSize]), holder_(buffer_.get()) { SetTempBuffer(&holder_); }

 private:
  std::unique_ptr<char[]> buffer_;
  char* holder_;
};

// The main window of the process while it lives: WM_READ_CONFIG answered
// from `config` ("SECTION/KEY" -> value).
class ConfigWindow {
 public:
  static constexpr platform::WindowId kId = 0x4C49;
  ConfigWindow() {
    platform::RegisterReceiver(kId, &object_, [this](platform::Message& m) -> std::intptr_t {
      if (m.number != WM_READ_CONFIG || m.wParam == 0) return 0;
      const auto& request = *reinterpret_cast<const QStringList*>(m.wParam);
      ++asked;
      const auto it = config.find((request.value(0) + "/" + request.value(1)).toStdString());
      if (it == config.end()) return datamng::AnswerConfigValue(m, nullptr);
      const QString value = QString::fromStdString(it->second);
      return datamng::AnswerConfigValue(m, &value);
    });
    platform::SetMainWindow(kId);
  }
  ~ConfigWindow() {
    platform::ClearMainWindow();
    platform::UnregisterReceiver(kId);
  }
  ConfigWindow(const ConfigWindow&) = delete;
  ConfigWindow& operator=(const ConfigWindow&) = delete;

  std::map<std::string, std::string> config;
  int asked = 0;

 private:
  QObject object_;
};

// The application log written into a fresh folder: its message lines.
class AppLog {
 public:
  AppLog() {
    CZWDebugger::ExitInstance();
    CZWDebugger::InitInstance(2, QString::fromStdString((dir_ / "app.log").string()));
  }
  ~AppLog() { CZWDebugger::ExitInstance(); }
  AppLog(const AppLog&) = delete;
  AppLog& operator=(const AppLog&) = delete;

  // The messages written so far (time stamps cut off), the line breaks
  // inside a message kept.
  std::vector<std::string> Messages() const {
    std::vector<std::string> messages;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
      const std::string text = kyrtest::ReadText(entry.path());
      std::size_t start = 0;
      for (std::size_t end; (end = text.find(" \r\n", start)) != std::string::npos; start = end + 3) {
        const std::string line = text.substr(start, end - start);
        if (line.size() > 21) messages.push_back(line.substr(21));
      }
    }
    if (!messages.empty() && messages.front() == "Debugger is created.") messages.erase(messages.begin());
    return messages;
  }
  const std::filesystem::path& folder() const { return dir_.path(); }

 private:
  kyrtest::TempDir dir_;
};

}  // namespace coreiftest
