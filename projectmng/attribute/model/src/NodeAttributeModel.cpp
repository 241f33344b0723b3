/*
 * Turns a node's sample texts, periods in milliseconds and program text into rows of a two-column
 * grid and into a plain text for copying. AdjustData comes first and shapes the samples and
 * program that SetList and SetCopyStr then take. For the grid, SetupGrid empties it, SetList
 * appends the title, sampling, import and program rows in that order, and ApplyLayout fits heights
 * and widths once those rows exist. Long program lines are cut by gridWidth and textWidth, which
 * should be set before SetList runs.
 */
#include "attribute/NodeAttributeModel.h"

#include "NumberText.h"
#include "TextValueUtils.h"

#include <lang/language_resource.h>
#include <platform/numbers.h>

#include <algorithm>
#include <cmath>

namespace nodeattribute {
namespace {

constexpr unsigned int kStringProgram = 17634;
constexpr unsigned int kStringFirstSample = 17860;
constexpr unsigned int kStringSampleCopy = 17864;
constexpr unsigned int kStringItem = 17866;
constexpr unsigned int kStringValue = 17867;
constexpr unsigned int kStringSampling = 17868;
constexpr unsigned int kStringImportSet = 17869;
constexpr unsigned int kStringFrequency = 17870;
constexpr unsigned int kStringPeriod = 17871;
constexpr double kSmallestPeriod = 2.220446e-16;
const QString kIndent = QStringLiteral("  ");

QString Text(unsigned int number) { return QString::fromStdString(lang::LoadString(number)); }

// The titles have consecutive string numbers, so i from 0 to 3 gives 17860 to 17863. 17864 is
// already the copy template, so i must stay below 4.
QString SampleText(unsigned int i) { return Text(kStringFirstSample + i); }

// Rounded down to one decimal; a value that is one decimal already (as far
// as a double can say so) stays, so 2.3 is not cut to 2.2.
double DownToOneDecimal(double value) {
  // 2.29 is nearest to 2.3 but 0.01 away from it, so it goes on to the rounding down and gives
  // 2.2.
  const double nearest = RoundToDecimalPower(&value, -1, 0);
  if (std::fabs(value - nearest) < 1e-9 * std::max(1.0, std::fabs(value))) return nearest;
  return RoundToDecimalPower(&value, -1, 2);
}

// The cut has to come before the formatting, since %.1f alone rounds to nearest: 333.37 would
// print as 333.4 instead of 333.3.
QString OneDecimal(double value) { return QString::fromStdString(platform::FormatC("%.1f", DownToOneDecimal(value))); }

QString OnOneLine(QString text) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  text.replace(u'\n', u' ');
  return text;
}

int SampleRows(bool sampledData) { return sampledData ? 4 : 3; }

}  // namespace

QString FrequencyText(double periodMs) {
  return OneDecimal(std::fabs(periodMs) > kSmallestPeriod ? 1000.0 / periodMs : 0.0);
}

QString PeriodText(double periodMs) { return OneDecimal(periodMs); }

// Sampled data keeps its samples and loses its program. Otherwise the program becomes an indented
// block that begins with a line break, so it is never empty afterwards, even when the node's
// program was. An empty program therefore marks sampled data in the later steps.
void AdjustData(bool sampledData, QStringList& samples, QList<double>&, QString& program) {
  if (sampledData) {
    program.clear();
    return;
  }
  if (samples.size() > 3) samples.removeAt(3);
  // The program's own last line break would end the copy text in blanks.
  QString text = program;
  while (text.endsWith(u'\n') || text.endsWith(u'\r')) text.chop(1);
  // Reduced to plain line feeds first, so that the next replacement puts two blanks before every
  // line after the first and leaves no carriage return behind.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QStringLiteral("\n"), QStringLiteral("\n  "));
  program = u'\n' + FillFields(Text(kStringProgram), {text});
  // An empty program leaves neither indentation nor a line break at the end.
  while (program.size() > 1 && (program.endsWith(u' ') || program.endsWith(u'\n'))) program.chop(1);
}

QString SetCopyStr(bool sampledData, const QStringList& samples, const QList<double>& periods, const QString& program) {
  QString s = Text(kStringSampling);
  for (int i = 0; i < SampleRows(sampledData); ++i) {
    s += QStringLiteral("\n") + kIndent + SampleText(static_cast<unsigned int>(i)) + u':' +
         (i < samples.size() ? OnOneLine(samples[i]) : QString());
  }
  QString imports;
  for (qsizetype k = 1; k <= periods.size(); ++k) {
    const double p = periods[k - 1];
    // Line breaks stand between the sets and not after the last one, because the adjusted program
    // brings its own leading break.
    if (k > 1) imports += u'\n';
    imports += FillFields(Text(kStringImportSet), {QString::number(k)}) + QStringLiteral("\n") + kIndent + Text(kStringFrequency) +
               u':' + FrequencyText(p) + QStringLiteral("\n") + kIndent + Text(kStringPeriod) + u':' + PeriodText(p);
  }
  // The line break after the sampling settings only comes before what follows.
  if (imports.isEmpty() && program.isEmpty()) return s;
  return s + u'\n' + imports + program;
}

QString SampleCopyText(const QStringList& samples) {
  QStringList four;
  for (int i = 0; i < 4; ++i) four << (i < samples.size() ? OnOneLine(samples[i]) : QString());
  return FillFields(Text(kStringSampleCopy), four);
}

}  // namespace nodeattribute

using namespace nodeattribute;

void CNodeAttributeModel::SetupGrid() {
  m_grid.DeleteAllItems();
  m_grid.SetFixedRowCount(0);
  m_grid.SetColumnCount(2);
  m_grid.SetFixedColumnCount(2);
  m_grid.m_bHorzScrollBar = 0;
  m_grid.m_bAllowRowResize = 0;
  m_grid.m_bTitleTips = 0;
  m_grid.m_bEditable = 0;
}

int CNodeAttributeModel::AppendRow(int height) {
  const int row = m_grid.InsertRowAt(QString(), height);
  if (row >= 0) m_grid.SetRowHeight(row, height);
  return row;
}

void CNodeAttributeModel::SetList(const QStringList& samples, const QList<double>& periods, const QString& program) {
  GV_ITEM item;
  item.mask = GVIF_TEXT | GVIF_FORMAT;
  item.nFormat = kFormatPlain;
  SetAttributeTitle(item);
  SetSampleSetting(item, samples);
  SetImportData(item, periods);
  SetProgram(item, program);
}

void CNodeAttributeModel::SetAttributeTitle(GV_ITEM item) {
  item.row = AppendRow(kRowHeight);
  item.nFormat = kFormatTitle;
  item.col = 0;
  item.szText = Text(kStringItem);
  m_grid.SetItem(item);
  item.col = 1;
  item.szText = Text(kStringValue);
  m_grid.SetItem(item);
}

void CNodeAttributeModel::SetSampleSetting(GV_ITEM item, const QStringList& samples) {
  item.row = AppendRow(kRowHeight);
  item.col = 0;
  item.nFormat = kFormatPlain;
  item.szText = Text(kStringSampling);
  m_grid.SetItem(item);
  const int count = std::min<int>(static_cast<int>(samples.size()), 4);
  for (int i = 0; i < count; ++i) {
    item.row = AppendRow(kRowHeight);
    item.col = 0;
    // The item is reused for both cells, so the format the last value set, perhaps the wrapped
    // one, has to be taken back for the title.
    item.nFormat = kFormatPlain;
    item.szText = SampleText(static_cast<unsigned int>(i));
    m_grid.SetItem(item);
    item.col = 1;
    item.szText = samples[i];
    item.nFormat = samples[i].contains(u'\n') ? kFormatWrapped : kFormatPlain;
    m_grid.SetItem(item);
  }
}

void CNodeAttributeModel::SetImportData(GV_ITEM item, const QList<double>& periods) {
  item.nFormat = kFormatPlain;
  for (qsizetype k = 1; k <= periods.size(); ++k) {
    const double p = periods[k - 1];
    // A blank row sets this data set apart from the rows above, so each period adds four rows in
    // all.
    AppendRow(kRowHeight);
    const struct {
      QString label;
      QString value;
    } rows[] = {{FillFields(Text(kStringImportSet), {QString::number(k)}), {}},
                {Text(kStringFrequency), FrequencyText(p)},
                {Text(kStringPeriod), PeriodText(p)}};
    for (const auto& row : rows) {
      item.row = AppendRow(kRowHeight);
      item.col = 0;
      item.szText = row.label;
      m_grid.SetItem(item);
      item.col = 1;
      item.szText = row.value;
      m_grid.SetItem(item);
    }
  }
}

void CNodeAttributeModel::SetProgram(GV_ITEM item, const QString& program) {
  QStringList segments;
  SplitString(program, QStringLiteral("\n"), segments);
  if (segments.isEmpty()) {
    // This spare row has no text but gives ApplyLayout a last row it can stretch or fold away.
    const int row = AppendRow(kRowHeight);
    if (row >= 0) m_grid.MergeCells(row, 0, 1);
    return;
  }
  for (QString segment : segments) {
    // A carriage return before the line feed is not drawn.
    if (segment.endsWith(u'\r')) segment.chop(1);
    // Short lines go in unmeasured. An empty line comes this way as well and still gets its row,
    // which InsertLongToGrid would not give it.
    if (segment.size() <= kShortProgramLine) {
      InsertToGrid(item, segment);
    } else {
      InsertLongToGrid(item, segment);
    }
  }
}

void CNodeAttributeModel::InsertToGrid(GV_ITEM item, const QString& text) {
  const int row = AppendRow(kProgramRowHeight);
  if (row < 0) return;
  m_grid.MergeCells(row, 0, 1);
  item.row = row;
  item.col = 0;
  item.mask |= GVIF_TEXT | GVIF_FORMAT;
  item.szText = text;
  item.nFormat = kFormatProgram;
  m_grid.SetItem(item);
  for (int c = 0; c < m_grid.GetColumnCount(); ++c) {
    if (CGridCell* cell = m_grid.GetCell(row, c)) cell->m_bNoBottomEdge = 1;
  }
  m_grid.SetRowHeight(row, kProgramRowHeight);
}

void CNodeAttributeModel::InsertLongToGrid(GV_ITEM item, QString text) {
  const int limit = gridWidth - gridWidth / 10;
  bool continuation = false;
  while (!text.isEmpty()) {
    // Starts with the longest part allowed and gives up one character at a time until the part
    // fits; without textWidth this length is the only limit. Continuations begin with two blanks,
    // so each must take at least three characters to make the text shorter. kLongestProgramPart
    // therefore has to stay above 2, or the loop would not end.
    int n = std::min<int>(static_cast<int>(text.size()), kLongestProgramPart);
    // At least one character of the line itself beyond the indentation.
    const int least = std::min<int>(static_cast<int>(text.size()), continuation ? 3 : 1);
    while (n > least && textWidth && textWidth(text.left(n)) > limit) --n;
    InsertToGrid(item, text.left(n));
    text.remove(0, n);
    if (!text.isEmpty()) text.prepend(QStringLiteral("  "));
    continuation = true;
  }
}

void CNodeAttributeModel::SetDataToList(const QStringList& samples) {
  if (m_grid.GetRowCount() < 1) return;
  m_grid.SetItemText(0, 0, Text(kStringItem));
  m_grid.SetItemText(0, 1, Text(kStringValue));
  for (int i = 0; i < 4 && i + 1 < m_grid.GetRowCount(); ++i) {
    const QString sample = i < samples.size() ? samples[i] : QString();
    m_grid.SetItemText(i + 1, 0, SampleText(static_cast<unsigned int>(i)));
    m_grid.SetItemText(i + 1, 1, sample);
    if (sample.contains(u'\n')) m_grid.SetItemFormat(i + 1, 1, 0);
  }
}

bool CNodeAttributeModel::ApplyLayout(int w, int h, bool programEmpty) {
  const int total = m_grid.GetVirtualHeight();
  int first = w * kFirstColumnPerMille / 1000;
  int second = w - first;
  const int last = m_grid.GetRowCount() - 1;
  const bool scrollBar = total >= h;
  if (!scrollBar) {
    // Fills the grid down to 2 short of its height: with h 400, a total of 300 and a last row of
    // 20, that row becomes 118.
    if (last >= 0) m_grid.SetRowHeight(last, m_grid.GetRowHeight(last) + (h - total) - 2);
  } else {
    second -= kScrollBarWidth;
    // With an empty program the last row is the spare one from SetProgram, so it is folded away.
    // The result still goes by the height before this.
    if (programEmpty && last >= 0) m_grid.SetRowHeight(last, 0);
  }
  if (m_grid.GetColumnCount() > 0 && first >= 0) m_grid.SetColumnWidth(0, first);
  if (m_grid.GetColumnCount() > 1 && second >= 0) m_grid.SetColumnWidth(1, second);
  return scrollBar;
}
