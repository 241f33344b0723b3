/*
 * Passes the measurement wizard's calls on to the core interface object and the main frame.
 * GetSPPLCAxisParams does extra work, converting the core's std::string results to Qt strings.
 */
#include "MeasureBindings.h"

#include "MainFrameMessages.h"
#include "coreif/KYR2ViewCoreIF.h"

#include <string>
#include <vector>

std::uint32_t CoreIFMeasureWizardCore::GetNCTabType(_stMeasureTapData* tap) { return m_core.GetNCTabType(tap); }

std::uint32_t CoreIFMeasureWizardCore::GetSPPLCAxisParams(int number, int count, int kind, QStringList& values) {
  std::vector<std::string> texts;
  const std::uint32_t code = m_core.GetSPPLCAxisParams(number, count, kind, texts);
  // The list is replaced whatever the code says, so a failed read leaves no old entries behind;
  // check the code before using the texts.
  values.clear();
  for (const std::string& t : texts) values.append(QString::fromStdString(t));
  return code;
}

QString CoreIFMeasureWizardCore::GetErrorMessage(std::uint32_t code, std::uint32_t* style) {
  return CKYR2ViewCoreIF::GetErrorMessage(code, style);
}

QString MainFrameMeasureHooks::ReadConfig(const QString& section, const QString& key) {
  return mainframe::ReadConfig(section, key);
}
