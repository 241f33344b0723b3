#pragma once
// The measurement wizard's ports bound to the real parts: the core
// interface's NC reads and error texts, and the configuration read through
// the main window.

#include "MeasurePorts.h"

class CKYR2ViewCoreIF;

class CoreIFMeasureWizardCore : public IMeasureWizardCore {
 public:
  explicit CoreIFMeasureWizardCore(CKYR2ViewCoreIF& core) : m_core(core) {}
  std::uint32_t GetNCTabType(_stMeasureTapData* tap) override;
  std::uint32_t GetSPPLCAxisParams(int number, int count, int kind, QStringList& values) override;
  QString GetErrorMessage(std::uint32_t code, std::uint32_t* style) override;

 private:
  CKYR2ViewCoreIF& m_core;
};

// WM_READ_CONFIG to the main window; the other hooks keep their defaults.
class MainFrameMeasureHooks : public IMeasureWizardHooks {
 public:
  QString ReadConfig(const QString& section, const QString& key) override;
};
