#pragma once
// What the connection dialog asks of the core interface, as a small
// interface: the dialog's workers call nothing else, and tests give a fake.
// CoreIFCommCore forwards every call to a CKYR2ViewCoreIF.

#include <QList>
#include <QString>

#include <cstdint>

#include "NcSysRecords.h"
#include "coreif/KYR2ViewCoreIF.h"

class ICommCore {
 public:
  virtual ~ICommCore() = default;
  virtual std::uint32_t GetOnlineNCList(QList<_stControllerInfo>& list) = 0;
  virtual std::uint32_t OpenNC(const QString& name) = 0;
  virtual std::uint32_t GetOpenNCInfo(const QString& name, _stControllerInfo* info) = 0;
  virtual std::uint32_t GetSysInfo(_stNcSysInfo* info) = 0;
  virtual std::uint32_t OpenVirtualNC(const QString& name) = 0;
  // The text of a code and its message-box style (MB_ICONERROR or
  // MB_ICONINFORMATION); `style` comes in as MB_ICONINFORMATION.
  virtual QString GetErrorMessage(std::uint32_t code, std::uint32_t* style) = 0;
};

class CoreIFCommCore : public ICommCore {
 public:
  explicit CoreIFCommCore(CKYR2ViewCoreIF& core) : m_core(core) {}
  std::uint32_t GetOnlineNCList(QList<_stControllerInfo>& list) override { return m_core.GetOnlineNCList(list); }
  std::uint32_t OpenNC(const QString& name) override { return m_core.OpenNC(name); }
  std::uint32_t GetOpenNCInfo(const QString& name, _stControllerInfo* info) override {
    return m_core.GetOpenNCInfo(name, info);
  }
  std::uint32_t GetSysInfo(_stNcSysInfo* info) override { return m_core.GetSysInfo(info); }
  std::uint32_t OpenVirtualNC(const QString& name) override { return m_core.OpenVirtualNC(name); }
  QString GetErrorMessage(std::uint32_t code, std::uint32_t* style) override {
    return CKYR2ViewCoreIF::GetErrorMessage(code, style);
  }

 private:
  CKYR2ViewCoreIF& m_core;
};
