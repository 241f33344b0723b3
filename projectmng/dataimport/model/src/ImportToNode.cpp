/*
 * Turns the user's settings for a CSV import into a request and stores the result in a node.
 * MakeCsvImportRequest changes one-based row numbers to zero-based lines; ImportDataToOneTime then
 * builds the channels, the text and a copy of the source in one set. The node gets that set first
 * with only its channels, and again when it is complete. Until then a failing step must free what
 * has been allocated.
 */
#include "dataimport/ImportToNode.h"

#include "dataimport/ImportSettings.h"

#include "KYR2ViewOneTimeAdjustData.h"

#include <algorithm>

#include <cmath>
#include <cstring>

namespace dataimport {
namespace {

constexpr double kTiny = 2.220446049250313e-16;  // 2^-52

// A node block holding the bytes and a zero byte; null when it cannot be made.
char* NodeBlockOf(const std::string& bytes) {
  char* block = CKYR2ViewOneTimeAdjustData::AllocateNodeBlock(static_cast<std::int64_t>(bytes.size()));
  if (block) std::memcpy(block, bytes.data(), bytes.size());
  return block;
}

}  // namespace

// 50 Hz gives 20 ms. ImportDataToOneTime rules out zero before it calls this.
double PeriodMsOfFrequency(double frequency) { return 1000.0 / frequency; }

CsvImportRequest MakeCsvImportRequest(const CImportLineTable& table, const _stDataImportSettings& ui,
                                      const std::vector<int>& flags, const QString& periodText, int importIndex) {
  CsvImportRequest r;
  r.info.nNameLine = ui.NameRowNo > 0 ? ui.NameRowNo - 1 : -1;
  r.info.nUnitLine = ui.UnitRowNo > 0 ? ui.UnitRowNo - 1 : -1;
  r.info.nFirstLine = ui.DataRowNo > 0 ? ui.DataRowNo - 1 : 0;
  r.info.nEndLine = table.GetLineCount();
  r.info.columnFlags = flags;
  r.info.separators = GetSplit(ui);
  for (std::size_t k = 1; k < flags.size(); ++k) r.info.columnTitles.append(QStringLiteral("Data%1").arg(k));
  r.decimal = DecimalSymbolOf(ui.sDecimal);
  r.periodText = periodText;
  r.dFrequency = ui.Frequency;
  r.settings = ui;
  r.nImportIndex = importIndex;
  return r;
}

// No taken columns means all of them: 3 columns with {} give {0,1,1,1}, and with {2} they give
// {0,0,1,0}. Numbers outside 1 to columns are passed over.
std::vector<int> ColumnFlags(int columns, const std::vector<int>& taken) {
  std::vector<int> flags(static_cast<std::size_t>(std::max(columns, 0)) + 1, taken.empty() ? 1 : 0);
  flags[0] = 0;
  for (int k : taken)
    if (k >= 1 && k <= columns) flags[static_cast<std::size_t>(k)] = 1;
  return flags;
}

bool SetDataImportChannelSettings(const CImportLineTable& table, const ParseDataInfo& info, int importIndex,
                                  QList<_stChannelSetting>& channels) {
  bool namesOk = true, unitsOk = true;
  const QStringList names = GetNameLine(table, info, &namesOk);
  const QStringList units = GetUintLine(table, info, &unitsOk);
  if (!namesOk || !unitsOk) return false;
  int taken = 0;
  for (std::size_t k = 1; k < info.columnFlags.size() && k <= static_cast<std::size_t>(kMaxFields); ++k) {
    if (info.columnFlags[k] != 1) continue;
    _stChannelSetting c;
    c.Check = 1;
    c.NCChannelNo = taken;
    // names and units hold checked columns only and go by taken; columnTitles holds every column
    // and goes by k - 1. With only column 2 checked, that is names[0] and columnTitles[1].
    QString name = taken < names.size() ? names[taken].trimmed() : QString();
    if (name.isEmpty() && static_cast<qsizetype>(k - 1) < info.columnTitles.size()) name = info.columnTitles[k - 1];
    // Import index 0 and the name "X" give "X[IN1]".
    c.AxisName = QStringLiteral("%1[IN%2]").arg(name).arg(importIndex + 1);
    const QString unit = taken < units.size() ? units[taken].trimmed() : QString();
    if (!unit.isEmpty()) c.SampleUnit = u'[' + unit + u']';
    c.SampleType = 2;
    channels.append(c);
    ++taken;
  }
  return true;
}

ImportOutcome ImportDataToOneTime(CKYR2ViewOneTimeAdjustData& node, const CImportLineTable& table,
                                  const CsvImportRequest& request) {
  ImportOutcome outcome;
  const auto fail = [&](ImportFailure why) {
    outcome.failure = why;
    return outcome;
  };
  _stCompareNodeData set;
  if (!SetDataImportChannelSettings(table, request.info, request.nImportIndex, set.ChannelSettings))
    return fail(ImportFailure::kShortFile);
  if (set.ChannelSettings.isEmpty() || !node.SetDataImportCurveSettings(set)) return fail(ImportFailure::kNoChannels);

  std::string text;
  const ImportTextHeader header{node.GetNodeType(), request.periodText, 1, 1};
  int failedLine = -1;
  switch (BuildImportText(table, request.info, header, request.decimal, text, &failedLine)) {
    case ParseResult::kParsed: break;
    case ParseResult::kBadField: outcome.nFailedLine = failedLine; return fail(ImportFailure::kBadLine);
    case ParseResult::kTooFewLines: return fail(ImportFailure::kTooFewLines);
    case ParseResult::kShortFile: return fail(ImportFailure::kShortFile);
  }
  // Tested before PeriodMsOfFrequency divides by it, and before the first block is allocated, so
  // this exit has nothing to free.
  if (!std::isfinite(request.dFrequency) || std::fabs(request.dFrequency) < kTiny) return fail(ImportFailure::kFrequency);

  set.SampledData = NodeBlockOf(text);
  if (!set.SampledData) return fail(ImportFailure::kMemory);
  set.SampledDataLength = static_cast<int>(text.size());
  if (!request.radiusText.isEmpty()) set.Reserve1 = request.radiusText;
  set.SamplingPeriod = PeriodMsOfFrequency(request.dFrequency);
  set.ImportSettings = request.settings;

  std::string source;
  if (!SaveSrcData(table, request.settings, source)) {
    // The node does not have the block yet, so it is still this function's to free.
    CKYR2ViewOneTimeAdjustData::FreeNodeBlock(set.SampledData);
    return fail(ImportFailure::kShortFile);
  }
  set.SourceData = NodeBlockOf(source);
  // The source copy may be missing: the import goes on with a null SourceData and only a warning.
  if (!set.SourceData) outcome.warning = QStringLiteral("Not enough memory to keep the imported file in the node.");

  node.SetImportDataToMap(request.nImportIndex, set);
  node.AddDataImportSettings(set);
  return outcome;
}

}  // namespace dataimport
