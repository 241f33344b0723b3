/*
 * Turns a text file into one import set of a node. The file is loaded into a line table, fixed
 * layout settings give the column count and the period, and the request built from them goes to
 * the data import's writer. Each failure ends the call with a text that names the file.
 */
#include "node_import.h"

#include "dataimport/ImportSettings.h"
#include "dataimport/ImportToNode.h"

#include "KYR2ViewOneTimeAdjustData.h"

namespace projtool {

std::string AddImportSet(CKYR2ViewOneTimeAdjustData& node, const QString& file) {
  const std::string name = file.toUtf8().toStdString();
  dataimport::CImportLineTable table;
  if (!table.LoadImportFile(file.toStdString())) return "cannot read the import file " + name + " (missing or empty)";
  if (table.IsTruncated()) return name + " is longer than an import takes";
  _stDataImportSettings ui;  // comma, 1000 Hz
  ui.NameRowNo = 1;
  ui.UnitRowNo = 2;
  ui.DataRowNo = 3;
  ui.sList = QStringLiteral(",");
  ui.sDecimal = QStringLiteral(".");
  // A negative count is the failure sign; a count of 0 passes the test below and is left to the
  // writer to judge.
  const int columns = table.GetImportDataColCount(dataimport::GetSplit(ui));
  if (columns < 0) return "cannot read the import file " + name;
  const QString period = dataimport::SamplingFrequencyPeriod(QString::number(ui.Frequency), dataimport::kPeriodDigits);
  const dataimport::CsvImportRequest request = dataimport::MakeCsvImportRequest(
      table, ui, dataimport::ColumnFlags(columns, {}), period, node.GetImportCount(nullptr));
  const dataimport::ImportOutcome outcome = dataimport::ImportDataToOneTime(node, table, request);
  switch (outcome.failure) {
    case dataimport::ImportFailure::kNone: return {};
    case dataimport::ImportFailure::kBadLine:
      return name + ": line " + std::to_string(outcome.nFailedLine + 1) + " holds a field that is no number";
    case dataimport::ImportFailure::kTooFewLines: return name + " has fewer than 4 data lines";
    case dataimport::ImportFailure::kNoChannels: return name + " has no column the node can take";
    default: return "cannot import " + name;
  }
}

}  // namespace projtool
