/*
 * Forwards the log calls to the core interface; without a core each getter gives 0 or an empty
 * string, and starting the log returns 0.
 */
#pragma once
// The options dialog's engine log on the real core interface.

#include "ConfigOptions.h"

#include "coreif/KYR2ViewCoreIF.h"

class CEngineLogLink : public mainapp::IEngineLog {
 public:
  explicit CEngineLogLink(CKYR2ViewCoreIF* core) : m_core(core) {}
  int GetLogOutPutEnable() const override { return m_core ? m_core->GetLogOutPutEnable() : 0; }
  QString GetLogPath() const override { return m_core ? m_core->GetLogPath() : QString(); }
  std::uint32_t StartWriteCoreLog(const QString& path, int output) override {
    return m_core ? m_core->StartWriteCoreLog(path, output) : 0;
  }

 private:
  // Not owned; may be null, but otherwise must outlive this link.
  CKYR2ViewCoreIF* m_core;
};
