#pragma once
// The measurement commands' calls on the real core interface.

#include "MeasureCommandParts.h"

class CKYR2ViewCoreIF;

class CMeasureCoreLink : public IMeasureCore {
 public:
  explicit CMeasureCoreLink(CKYR2ViewCoreIF* core) : m_core(core) {}

  std::uint32_t SetCurrentNC(const QString& name, const QString& serial) override;
  QString GetCommErrorMessage(std::uint32_t code, const QString& name, const QString& serial,
                              std::uint32_t& style) override;
  std::uint32_t OpenFileHandle(const std::string& name) override;
  QString GetErrorMessage(std::uint32_t code, std::uint32_t* style) override;
  // The text up to its first zero byte, at most the length the engine gave.
  std::uint32_t ReadAllPrm(QByteArray& text) override;
  QString GetLogPath() override;

 private:
  CKYR2ViewCoreIF* m_core;
};
