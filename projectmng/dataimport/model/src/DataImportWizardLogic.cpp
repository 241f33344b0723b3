/*
 * Turns a chosen file and the wizard's settings into an import into one node. LoadImportFile fills
 * the line table and the preview row count; OnInitDialog checks the stored row numbers against
 * that count, so the load has to come first. Preview, column count and checks work on the settings
 * passed in and store nothing. SaveSettingData builds the request, imports, and then informs the
 * node, the main window and the registry.
 */
#include "dataimport/DataImportWizardLogic.h"

#include "KYR2IniDataFile.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "MainFrameMessages.h"

#include <platform/message_router.h>
#include <platform/numbers.h>

#include <QFile>
#include <QFileInfo>

namespace dataimport {

CDataImportWizardLogic::CDataImportWizardLogic(CKYR2ViewOneTimeAdjustData* node, CKYR2IniDataFile* config, QString path)
    : m_pNode(node), m_pConfig(config), m_path(std::move(path)) {
  // Taken once here, so the request carries the node's count from when the wizard began, not from
  // when OK is pressed.
  m_nImportIndex = node ? node->GetImportCount(nullptr) : 0;
}

bool CDataImportWizardLogic::LoadImportFile(const ImportLimits& limits) {
  if (!m_table.LoadImportFile(QFile::encodeName(m_path).toStdString(), limits)) return false;
  int configured = 0;
  if (m_pConfig) {
    const QString value = m_pConfig->GetValue(QStringLiteral("DATAIMPORT"), QStringLiteral("PREVIEW_MAXROWNUM"));
    configured = platform::wtoi(reinterpret_cast<const char16_t*>(value.utf16()));
  }
  // Without a configuration the preview stops at 10000 lines; with one, a value of 0 or less falls
  // back to the limits' default.
  m_nRowCount = m_pConfig ? m_table.GetPreViewRowCount(configured) : std::min(10000, m_table.GetLineCount());
  return true;
}

WizardInitState CDataImportWizardLogic::OnInitDialog(int inputUnit) const {
  WizardInitState s;
  s.settings = GetImportRegSettings();
  InitSeparatorSettings(QFileInfo(m_path).fileName(), s.settings);
  s.rows = InitImportRowNoSettings(s.settings, m_nRowCount);
  s.frequency = InitFrequencyText(s.settings.Frequency);
  // Derived from the text just made, not from the stored number, so both edits agree: "1000" Hz
  // gives "1" ms.
  s.period = SamplingFrequencyPeriod(s.frequency, kPeriodDigits);
  s.radiusVisible = m_pNode && m_pNode->GetNodeType() == kNodeMeasureCircle;
  if (s.radiusVisible) {
    s.radiusInch = inputUnit == 1;
    s.radius = InitRadiusText(s.settings.Radius, s.settings.ImportReserve, inputUnit);
  }
  return s;
}

int CDataImportWizardLogic::GetImportDataColCount(const _stDataImportSettings& ui) const {
  return m_table.GetImportDataColCount(GetSplit(ui));
}

QStringList CDataImportWizardLogic::PreviewRow(int line, const _stDataImportSettings& ui) const {
  QStringList row;
  LineFields fields;
  // The fields are views into the table's line buffer, which the next GetLineData overwrites, so
  // they are decoded before returning.
  if (line < 0 || line >= m_table.GetLineCount() || m_table.GetLineData(line, GetSplit(ui), fields) < 0) return row;
  row.append(QString::number(line + 1));
  for (std::string_view f : fields) row.append(DecodeFieldText(f));
  return row;
}

int CDataImportWizardLogic::HandelErrSettings(const _stDataImportSettings& ui, const RowNoTexts& rows) const {
  const int message = dataimport::HandelErrSettings(ui, rows.name, rows.unit, rows.data);
  if (message != 0) return message;
  // Asked last, so a settings error hides the truncation message until it is corrected.
  return m_table.IsTruncated() ? kMsgTruncated : 0;
}

ChannelBudget CDataImportWizardLogic::Budget(int checkedColumns) const {
  return GetChannelBudget(checkedColumns, m_pNode ? m_pNode->GetCheckedChannelCount() : 0);
}

ImportOutcome CDataImportWizardLogic::SaveSettingData(const _stDataImportSettings& ui, const std::vector<int>& flags,
                                                      const QString& periodText, const QString& radiusText,
                                                      int inputUnit) {
  if (!m_pNode) return {ImportFailure::kNoNode, -1, {}};
  CsvImportRequest request = MakeCsvImportRequest(m_table, ui, flags, periodText, m_nImportIndex);
  if (!radiusText.isEmpty()) {
    _stUnitInfo units;
    m_pNode->GetUnitSettingInfo(units, nullptr);
    // An InputUnit of -1 gives no unit to convert to; passing the wizard's own unit leaves the
    // radius unconverted.
    request.radiusText = ImportRadiusText(radiusText, inputUnit, units.InputUnit == -1 ? inputUnit : units.InputUnit);
  }
  ImportOutcome outcome = ImportDataToOneTime(*m_pNode, m_table, request);
  // A failed import leaves the status flags, the main window and the stored settings as they were.
  if (!outcome.ok()) return outcome;
  for (int status : {0x10000003, 0x10000001, 0x10000011}) m_pNode->SetDataStatus(status, 1, 0);
  const QString name = m_pNode->GetNodeName(0);
  // The message carries the address of a local string, which is valid only until this function
  // returns.
  platform::SendToMainWindow(WM_ADD_IMPORTED_NODE, reinterpret_cast<std::uintptr_t>(m_pNode),
                             reinterpret_cast<std::intptr_t>(&name));
  if (m_pConfig && platform::MainWindow() != 0) {
    _stDataImportSettings stored = ui;
    // Records the unit the radius was entered in; OnInitDialog hands it back to InitRadiusText as
    // the stored unit.
    stored.ImportReserve = inputUnit;
    SetImportRegSettings(stored);
  }
  return outcome;
}

}  // namespace dataimport
