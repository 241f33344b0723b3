#pragma once
// The node attribute dialog's table without a widget: the rows of a data
// node's sampling settings, of each data set imported into it and of its
// test program, with their formats and heights, the split of long program
// lines, the layout of the two columns and the copy text.

#include "GridModel.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace nodeattribute {

inline constexpr unsigned int kFormatTitle = 0x825;    // centred, one line
inline constexpr unsigned int kFormatPlain = 0x824;    // left, vertically centred, one line
inline constexpr unsigned int kFormatWrapped = 0x810;  // left, top, word break
inline constexpr unsigned int kFormatProgram = 0x820;  // left, top, one line
inline constexpr int kRowHeight = 28;
inline constexpr int kProgramRowHeight = 16;
inline constexpr int kShortProgramLine = 30;
inline constexpr int kLongestProgramPart = 60;
inline constexpr COLORREF kBackColour = 0xF0F0F0;
inline constexpr COLORREF kGridLineColour = 0xC0C0C0;
// Column 0 takes 382/1000 of the grid; a vertical scroll bar 18 pixels.
inline constexpr int kFirstColumnPerMille = 382;
inline constexpr int kScrollBarWidth = 18;

// What the dialog reads from its node.
struct NodeAttributes {
  bool sampledData = false;
  QStringList samples;    // sampling time, cycle, start and end condition
  QList<double> periods;  // the sampling period of each imported data set, ms
  QString program;        // the program text of the run
};

// The frequency (1000 / period, 0 for a period of 0) and the period, each
// rounded down to one decimal, "%.1f".
QString FrequencyText(double periodMs);
QString PeriodText(double periodMs);

// For sampled data no program; otherwise at most three sample texts and
// the program as "\n" + the program text 17634 with every line indented by
// two spaces.
void AdjustData(bool sampledData, QStringList& samples, QList<double>& periods, QString& program);

// The copy text: the sampling settings, the import sets and the adjusted
// program, lines ending in "\n", never a line break at its end.
QString SetCopyStr(bool sampledData, const QStringList& samples, const QList<double>& periods, const QString& program);

// The copy text of InitSampleData: string 17864 with the first four sample
// texts, each on one line.
QString SampleCopyText(const QStringList& samples);

}  // namespace nodeattribute

class CNodeAttributeModel {
 public:
  explicit CNodeAttributeModel(CGridModel& grid) : m_grid(grid) {}

  // The grid's settings of the dialog: two fixed columns, no fixed rows,
  // rows of fixed height.
  void SetupGrid();
  void SetList(const QStringList& samples, const QList<double>& periods, const QString& program);
  void SetAttributeTitle(GV_ITEM item);
  void SetSampleSetting(GV_ITEM item, const QStringList& samples);
  void SetImportData(GV_ITEM item, const QList<double>& periods);
  void SetProgram(GV_ITEM item, const QString& program);
  void InsertToGrid(GV_ITEM item, const QString& text);
  // Splits a long program line into rows that fit 9/10 of the grid's width,
  // at most 60 characters each, the continuations indented by two spaces;
  // every row takes at least one character of the line, so the split ends
  // on any grid.
  void InsertLongToGrid(GV_ITEM item, QString text);
  // Rows 0 to 4 that already exist get the title and the sample texts.
  void SetDataToList(const QStringList& samples);
  // The column widths and the last row's height for a grid window of w x h
  // pixels; true when a vertical scroll bar shows.
  bool ApplyLayout(int w, int h, bool programEmpty);

  // The width of a text in the grid's cell font (the dialog's font metrics;
  // tests give a fixed width per character) and the grid window's width.
  std::function<int(const QString&)> textWidth;
  int gridWidth = 0;

 private:
  int AppendRow(int height);

  CGridModel& m_grid;
};
