#pragma once
// The text and CSV import wizard without widgets: the file of one import,
// the texts its controls start with, the preview rows, the checks before an
// import and the import itself (the worker's part). The wizard dialog and
// kyr2-shell drive it; the dialog keeps only its widgets.

#include "dataimport/ImportSettings.h"
#include "dataimport/ImportToNode.h"

#include <QString>
#include <QStringList>

#include <vector>

class CKYR2IniDataFile;
class CKYR2ViewOneTimeAdjustData;

namespace dataimport {

// What the controls show after OnInitDialog.
struct WizardInitState {
  _stDataImportSettings settings;  // separators as shown
  RowNoTexts rows;
  QString frequency;
  QString period;
  bool radiusVisible = false;
  bool radiusInch = false;  // label 19026 shows 20728
  QString radius;
};

class CDataImportWizardLogic {
 public:
  // The node, the configuration file ([DATAIMPORT] PREVIEW_MAXROWNUM; may be
  // null) and the file; Load gives the constructor's load result.
  CDataImportWizardLogic(CKYR2ViewOneTimeAdjustData* node, CKYR2IniDataFile* config, QString path);
  bool LoadImportFile(const ImportLimits& limits = {});
  void ReleaseFlie() { m_table.ReleaseFlie(); }

  // The settings from the registry, the ".CSV" rule, the row texts, the
  // frequency, period and radius; `inputUnit` is WM_GET_UNIT_INFO's input
  // unit (-1 without an answer).
  WizardInitState OnInitDialog(int inputUnit) const;
  // The column count for these settings' separators (the grid's data columns).
  int GetImportDataColCount(const _stDataImportSettings& ui) const;
  // The preview row of one file line: its 1-based number, then the fields
  // decoded (UTF-8 or the language's code page); empty past the end.
  QStringList PreviewRow(int line, const _stDataImportSettings& ui) const;
  // The checks before the import: 0, or the message (20702 asks for a
  // truncated file after the others passed).
  int HandelErrSettings(const _stDataImportSettings& ui, const RowNoTexts& rows) const;
  // The channel budget of `checkedColumns` with the node's checked channels.
  ChannelBudget Budget(int checkedColumns) const;

  // The worker: the import into the node, then the node's statuses, the
  // main window's WM_ADD_IMPORTED_NODE with the node's name, and the
  // settings stored (with the input unit) when there is a configuration
  // file and a main window.
  ImportOutcome SaveSettingData(const _stDataImportSettings& ui, const std::vector<int>& flags,
                                const QString& periodText, const QString& radiusText, int inputUnit);

  const CImportLineTable& Table() const { return m_table; }
  int GetRowCount() const { return m_nRowCount; }
  int GetImportIndex() const { return m_nImportIndex; }
  CKYR2ViewOneTimeAdjustData* Node() const { return m_pNode; }
  const QString& Path() const { return m_path; }

 private:
  CKYR2ViewOneTimeAdjustData* m_pNode;
  CKYR2IniDataFile* m_pConfig;
  QString m_path;
  CImportLineTable m_table;
  int m_nRowCount = 0;
  int m_nImportIndex = 0;
};

}  // namespace dataimport
