/*
 * Turns sampled text into columns of doubles in the display unit. ParseSampledData cuts the
 * snapshot's text at each "@@" and sends the pieces through ParseSampledBlock, while import sets
 * enter by ParseImportSet; both end in ParseCsvBlock, which fills temporary columns line by line
 * and then hands them to records of the result. All blocks append to the one column list of the
 * result, so the order of the blocks decides which record is which. The result owns its records
 * until ReleaseColumns is called, and a failure in one block also drops the columns of the blocks
 * before it.
 */
#include "graph/SampledDataParse.h"

#include "graph/CsvLines.h"

#include <platform/numbers.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

namespace {

constexpr int kNodeLMC = 102;
constexpr int kGraphCircle = 2;

// Temporary columns of one block, freed on every way out.
struct TempColumns {
  QList<_stCurveTempData*> list;
  // A column whose values went to a record has a null pValue by now, which delete[] accepts, so
  // each array is freed once.
  ~TempColumns() {
    for (_stCurveTempData* c : list) {
      if (!c) continue;
      delete[] c->pValue;
      delete c;
    }
  }
};

// The unique_ptr holds the column while its array is allocated, so a failed allocation leaks
// nothing. A negative capacity gets an empty array.
_stCurveTempData* NewTempColumn(int capacity) {
  auto column = std::make_unique<_stCurveTempData>();
  column->pValue = new double[static_cast<std::size_t>(std::max(capacity, 0))];
  column->nCapacity = capacity;
  return column.release();
}

bool HasTimeColumn(int graphType) { return graphType == 0 || graphType == 2 || graphType == 3 || graphType == 6; }

// With an axis type other than 0, block 1 is group 1 and later blocks are group 2. For the node
// type 102 blocks 1 and 2 share group 1, and block 3 is the first of group 2.
int AxisGroup(const SampledDataSnapshot& s, int block) {
  if (s.nAxisType == 0) return 0;
  const int lastOfFirstGroup = s.nNodeType == kNodeLMC ? 2 : 1;
  return block <= lastOfFirstGroup ? 1 : 2;
}

// The period in seconds, from 2^(n-1) * m / 9 milliseconds: n = 3 and m = 2 give 8/9 ms, about
// 0.000889. A user period in milliseconds replaces the formula, and a result that is nearly zero
// or not finite falls back to the default.
double BlockPeriod(const SampledDataSnapshot& s, int block, double n, int m) {
  const SampledBlockSettings settings = s.Block(block);
  // Sampling model 1 ignores the header's n and m and always starts from 2/9 ms.
  if (settings.nSamplingModel == 1) n = 2, m = 1;
  double period = std::pow(2.0, n - 1) * m / 9.0 / 1000.0;
  if (s.bNCSampImport || settings.bUserPeriod) period = settings.dUserPeriodMs / 1000.0;
  if (std::fabs(period) < 1e-8 || !std::isfinite(period)) period = kDefaultSamplingPeriod;
  return period;
}

// The warning stays in the result, so it must be set before or after this call but is not lost by
// it.
void FailResult(SampledDataParseResult& out) {
  DeleteCurveSrcData(out.columns);
  out.nResult = 0;
}

}  // namespace

SampledDataParseResult::~SampledDataParseResult() { DeleteCurveSrcData(columns); }

SampledDataParseResult::SampledDataParseResult(SampledDataParseResult&& other) noexcept { *this = std::move(other); }

// The own records are freed before the other's are taken. The other list is then cleared
// explicitly, since two results owning the same records would delete them twice.
SampledDataParseResult& SampledDataParseResult::operator=(SampledDataParseResult&& other) noexcept {
  if (this == &other) return *this;
  DeleteCurveSrcData(columns);
  nResult = other.nResult;
  strWarning = std::move(other.strWarning);
  dPeriod = other.dPeriod;
  nTickCount = other.nTickCount;
  blocks = std::move(other.blocks);
  imports = std::move(other.imports);
  columns = std::move(other.columns);
  other.columns.clear();
  return *this;
}

// The caller becomes the owner of the records and has to free them; the cleared list keeps the
// destructor away from them.
QList<_stCurveSrcData*> SampledDataParseResult::ReleaseColumns() {
  QList<_stCurveSrcData*> taken = std::move(columns);
  columns.clear();
  return taken;
}

namespace {

// 0 metric, 1 inch, -1 no length unit.
int LengthUnitKind(const QString& unit) {
  const QString u = unit.toLower();
  if (u == QStringLiteral("[mm]") || u == QStringLiteral("[um]")) return 0;
  if (u == QStringLiteral("[inch]") || u == QStringLiteral("[minch]")) return 1;
  return -1;
}

}  // namespace

// The unit text and the values change together, so a second call for the same display unit finds
// the kind already matching and scales nothing. For example 50.8 in "[mm]" becomes 2 in "[inch]"
// for display unit 1. Columns without a length unit, such as "[sec]", stay as they are.
void AdjustColumnToDisplayUnit(_stCurveSrcData* src, int displayUnit) {
  if (!src || displayUnit < 0) return;
  const int kind = LengthUnitKind(src->strName);
  if (kind < 0 || kind == displayUnit) return;
  const QString lower = src->strName.toLower();
  if (kind == 1) {
    src->strName = lower == QStringLiteral("[inch]") ? QStringLiteral("[mm]") : QStringLiteral("[um]");
    ScaleValues(25.4, src->pValue, src->nCount);
  } else {
    src->strName = lower == QStringLiteral("[mm]") ? QStringLiteral("[inch]") : QStringLiteral("[minch]");
    ScaleValues(0.03937007874015748, src->pValue, src->nCount);
  }
}

// The inverse of the period formula: 2/9 ms, or 0.000222 s, gives 2 ticks. The limits are applied
// before the cast because converting a double outside the range of int is undefined.
int SamplingTickCount(double period) {
  const double ticks = period * 9.0 * 1000.0;
  // Only a NaN differs from itself; it would pass both limit tests below and reach the cast.
  if (!(ticks == ticks)) return 0;
  const double rounded = std::round(ticks);  // halves away from zero
  if (rounded > kMaxTickCount) return kMaxTickCount;
  if (rounded < -kMaxTickCount) return -kMaxTickCount;
  return static_cast<int>(rounded);
}

int CArrayToSTCURVESRCDATA(_stCurveTempData* temp, _stCurveSrcData* src, QString* warning) {
  if (!temp || !src) return 0;
  try {
    // The count is held within the capacity so that the copy cannot read past the temporary array.
    const int count = std::clamp(temp->nCount, 0, std::max(temp->nCapacity, 0));
    auto* values = new double[static_cast<std::size_t>(count)];
    if (count > 0) std::memcpy(values, temp->pValue, sizeof(double) * static_cast<std::size_t>(count));
    // The old array goes only once the new one exists, so a failed allocation leaves the record
    // unchanged.
    delete[] src->pValue;
    src->pValue = values;
    src->nCount = count;
  } catch (const std::bad_alloc& error) {
    if (warning) *warning = QString::fromLatin1(error.what());
    return 0;
  }
  return 1;
}

void DeleteCurveSrcData(QList<_stCurveSrcData*>& array) {
  for (_stCurveSrcData* record : array) {
    if (!record) continue;
    delete[] record->pValue;
    delete record;
  }
  array.clear();
  array.squeeze();
}

namespace {

// One block of sampled data (import null) or one import set.
int ParseCsvBlock(const SampledDataSnapshot& s, const char* text, int length, int block, const ImportSetRules* import,
                  SampledDataParseResult& out) {
  // This keeps a negative length from becoming a huge size in the cast below.
  if (!text || length < 0) length = 0;
  CCsvLines lines(text, static_cast<std::size_t>(length));
  const bool timeColumn = HasTimeColumn(s.nGraphType);
  const SampledBlockSettings settings = s.Block(block);

  SampledBlockResult info;
  info.nBlock = block;
  if (import) info.nFirstChannel = import->nFirstChannel;
  double period = kDefaultSamplingPeriod;
  int points = 10000;
  int channels = 0;
  int preTrigger = 0;
  QList<QString> unitList;
  TempColumns temp;
  int capacity = 0;

  try {
    for (int t = 1; t <= lines.Count(); ++t) {
      const char* line = lines.Line(t - 1);
      if (t == 1) {
        const CCsvFields header(line);
        points = platform::MsvcAtoi(header.Field(2).c_str());
        channels = platform::MsvcAtoi(header.Field(3).c_str());
        const double n = platform::AtofC(header.Field(5).c_str());
        const int m = platform::MsvcAtoi(header.Field(6).c_str());
        if (import) {
          // An import set: no triggers, its own period, the cycle untouched.
          if (points < 0) {
            out.strWarning = QString::fromLatin1(std::bad_array_new_length().what());
            FailResult(out);
            return 0;
          }
          period = import->dPeriodMs / 1000.0;
          capacity = std::min(points, std::max(lines.Count() - 4, 0));
          if (timeColumn) temp.list.append(NewTempColumn(capacity));
          continue;
        }
        // Fields count from 1 as well, so field 8 exists as soon as the count reaches 8. A shorter
        // header leaves the trigger at its initial value.
        if (header.Count() >= 8) info.nTriggerA = platform::MsvcAtoi(header.Field(8).c_str());
        if (header.Count() >= 9) info.nTriggerB = platform::MsvcAtoi(header.Field(9).c_str());
        // This comes before the negative test, so a stored trigger count of 0 or more also
        // replaces a negative header count.
        if (s.nNodeType == kNodeLMC) points = std::max(points, s.nStoredTriggerCount);
        info.nPoints = points;
        // A negative count cannot be allocated: the parse fails as the
        // allocation would.
        if (points < 0) {
          out.strWarning = QString::fromLatin1(std::bad_array_new_length().what());
          FailResult(out);
          return 0;
        }
        period = BlockPeriod(s, block, n, m);
        info.nCycleCode = static_cast<int>(std::clamp(n, -2147483648.0, 2147483647.0));
        // The subtraction is done in long long because the smallest int minus 1 would overflow.
        info.nInterval = static_cast<int>(std::clamp(static_cast<long long>(m) - 1, -2147483648LL, 2147483647LL));
        // Every sampled block writes these two, so after several blocks the values of the last one
        // stand.
        out.dPeriod = period;
        out.nTickCount = SamplingTickCount(period);
        // Capacity: the header's count, never more than the block's lines.
        capacity = std::min(points, std::max(lines.Count() - 4, 0));
        // The time column has to be the first in the list, because the data lines write it through
        // index 0 and "[sec]" is put first among the units.
        if (timeColumn) temp.list.append(NewTempColumn(capacity));
      } else if (t == 2) {
        info.loadInertia = line;
      } else if (t == 4) {
        if (timeColumn && channels >= 1) unitList.append(QStringLiteral("[sec]"));
        const CCsvFields fields(line);
        int units = std::min(channels, kMaxSampledColumns);
        // An import set's units stop at its own channels.
        if (import) units = std::min(units, std::max(import->nUnitLimit, 0));
        for (int i = 1; i <= units && i <= fields.Count(); ++i) {
          const std::string field = fields.Field(i);
          // An empty unit still takes its place in both lists; leaving it out would shift the
          // units of the columns after it.
          const QString unit = field.empty() ? QString() : QStringLiteral("[%1]").arg(QString::fromLocal8Bit(field));
          unitList.append(unit);
          info.units.append(unit);
        }
      } else if (t >= 5) {
        // With 100 points the data lines are 5 to 104. The sum is made in long long because a
        // count near the int limit would overflow.
        if (t > static_cast<long long>(points) + 4) break;
        if (timeColumn && !temp.list.isEmpty()) {
          if (t == 5 && settings.bShowPreTrigger && !import) preTrigger = info.nTriggerA - 1;
          _stCurveTempData* time = temp.list[0];
          if (time->nCount < time->nCapacity)
            time->pValue[time->nCount++] = (static_cast<double>(t) - 5 - preTrigger) * period;
        }
        ParseCsvDataLine(line, t, temp.list, capacity, timeColumn ? 1 : 0, kMaxSampledColumns, import != nullptr);
      }
    }
  } catch (const std::bad_alloc& error) {
    out.strWarning = QString::fromLatin1(error.what());
    FailResult(out);
    return 0;
  }
  // The block's information is stored only after all its lines were read, so a block that failed
  // above leaves none behind.
  if (!import) out.blocks.push_back(std::move(info));
  else out.imports.push_back(std::move(info));

  // A circle of an ROZ-import project needs a time column and two data columns.
  if (s.nGraphType == kGraphCircle && s.bAtsProject == 1 && temp.list.size() < 3) return 1;

  const int group = import ? import->nGroup : AxisGroup(s, block);
  for (int k = 0; k < temp.list.size(); ++k) {
    _stCurveSrcData* record = nullptr;
    try {
      record = new _stCurveSrcData;
    } catch (const std::bad_alloc& error) {
      out.strWarning = QString::fromLatin1(error.what());
      FailResult(out);
      return 0;
    }
    _stCurveTempData* column = temp.list[k];
    if (column->nCount == column->nCapacity) {
      // An exactly filled column moves over without a copy.
      record->pValue = column->pValue;
      record->nCount = column->nCount;
      // Without this the temporary list would free the array that the record now owns.
      column->pValue = nullptr;
    } else if (!CArrayToSTCURVESRCDATA(column, record, &out.strWarning)) {
      // The record is not yet in the result's list, so FailResult would not free it.
      delete record;
      FailResult(out);
      return 0;
    }
    if (k < unitList.size()) record->strName = unitList[k];
    AdjustColumnToDisplayUnit(record, s.nDisplayUnit);
    record->nAxisGroup = group;
    out.columns.append(record);
  }
  return 1;
}

}  // namespace

int ParseSampledBlock(const SampledDataSnapshot& s, const char* text, int length, int block,
                      SampledDataParseResult& out) {
  return ParseCsvBlock(s, text, length, block, nullptr, out);
}

int ParseImportSet(const SampledDataSnapshot& s, const char* text, int length, const ImportSetRules& rules,
                   SampledDataParseResult& out) {
  // Unlike a failed parse, this refusal leaves the columns already in the result alone.
  if (rules.nFirstChannel < 0) return 0;  // the set's channels are not the node's
  return ParseCsvBlock(s, text, length, rules.nSet, &rules, out);
}

// The result is 1 only after every block was parsed. An empty text returns the result as
// constructed, and a failing block ends the loop with what FailResult left.
SampledDataParseResult ParseSampledData(const SampledDataSnapshot& s) {
  SampledDataParseResult out;
  if (s.text.empty()) return out;
  const std::string_view text(s.text);
  std::size_t start = 0;
  for (int block = 1;; ++block) {
    // "A@@B" gives block 1 "A" and block 2 "B"; a text that ends in "@@" gives one more, empty
    // block.
    const std::size_t cut = text.find("@@", start);
    const std::size_t end = cut == std::string_view::npos ? text.size() : cut;
    if (!ParseSampledBlock(s, text.data() + start, static_cast<int>(end - start), block, out)) return out;
    if (cut == std::string_view::npos) break;
    start = cut + 2;
  }
  // Lost motion: block 1 holds a time column and two data columns, so
  // record 3 is block 2's time column; the longer of the two stays first.
  if (s.nNodeType == kNodeLMC && out.columns.size() > 4) {
    _stCurveSrcData* first = out.columns[0];
    _stCurveSrcData* second = out.columns[3];
    if (second->nCount > first->nCount) {
      // Only the arrays and counts change places, so the first record keeps its name and axis
      // group, and the shorter array is freed with the second record.
      std::swap(first->pValue, second->pValue);
      std::swap(first->nCount, second->nCount);
    }
    delete[] second->pValue;
    delete second;
    out.columns.removeAt(3);
  }
  out.nResult = 1;
  return out;
}
