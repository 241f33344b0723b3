/*
 * Forwards the measurement commands' calls to the core interface and returns its codes unchanged.
 * Without a core, the calls that give a code return kCoreNoDevice and the log path is empty; the
 * error texts come from static functions and need no core.
 */
#include "MeasureCoreLink.h"

#include "coreif/KYR2ViewCoreIF.h"

#include <cstring>
#include <memory>

std::uint32_t CMeasureCoreLink::SetCurrentNC(const QString& name, const QString& serial) {
  return m_core ? m_core->SetCurrentNC(name, serial) : kCoreNoDevice;
}

QString CMeasureCoreLink::GetCommErrorMessage(std::uint32_t code, const QString& name, const QString& serial,
                                              std::uint32_t& style) {
  return CKYR2ViewCoreIF::GetCommErrorMessage(code, name, serial, style);
}

std::uint32_t CMeasureCoreLink::OpenFileHandle(const std::string& name) {
  return m_core ? m_core->OpenFileHandle(name) : kCoreNoDevice;
}

QString CMeasureCoreLink::GetErrorMessage(std::uint32_t code, std::uint32_t* style) {
  return CKYR2ViewCoreIF::GetErrorMessage(code, style);
}

std::uint32_t CMeasureCoreLink::ReadAllPrm(QByteArray& text) {
  text.clear();
  if (!m_core) return kCoreNoDevice;
  char* read = nullptr;
  int length = 0;
  const std::uint32_t code = m_core->ReadAllPrm(&read, length);
  // Takes over the buffer before the code is checked, so it is freed on failure too.
  const std::unique_ptr<char[]> owned(read);
  if (code == 0 && read && length > 0) {
    const void* zero = std::memchr(read, 0, static_cast<std::size_t>(length));
    // With length 10 and a zero byte at index 6 the text has 6 bytes; without a zero byte it has
    // all 10.
    const qsizetype size = zero ? static_cast<const char*>(zero) - read : length;
    text = QByteArray(read, size);
  }
  return code;
}

QString CMeasureCoreLink::GetLogPath() { return m_core ? m_core->GetLogPath() : QString(); }
