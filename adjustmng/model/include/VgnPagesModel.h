#pragma once
// The logic of the velocity-loop (VGN) pages without widgets: what the
// progress page shows for a progress record, the ten parameter rows and
// the margins of the single-axis result, the axis states and columns of
// the all-axes result, the settings dialog's checks and its OK, and where
// the curve container goes beside the wizard.
//
// Texts from the engine and the NC (pair texts, margins, names) are cut
// with bounds; a missing half gives an empty text.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

#include "AdjustPorts.h"
#include "VGNSettings.h"
#include "VgnRun.h"

namespace adjustmng {

// ---- progress page ----

struct VgnProgressView {
  int percent = 0;       // bar 13454
  int axisBarMax = 0;    // bar 13453: 0 to 10 x the axes to run
  int axisBarPos = 0;
  bool stageShown = true;
  int stageText = 0;     // 16302: 16867, 16868 or 0 (empty)
  QString ncStatus;      // 16285
  int axisText = 0;      // 13460: 16521, or 16863 with `axisNumber`
  int axisNumber = 0;
};
VgnProgressView VgnProgressViewOf(const _stAdjustProgressInfo& progress, IAdjustCore* core);
// The pass text: 16861 for 0, 16860 with n + 1 above; nothing below 0.
std::optional<std::pair<int, int>> VgnPassText(int passes);

// ---- single-axis result ----

inline constexpr int kVgnRowCount = 10;
// The tooltips of the ten rows and an empty eleventh.
const QStringList& VGNParamTipTable();
// A three-bit notch depth code as dB; empty for anything else.
QString NotchDepthToDb(const QString& code);

struct VgnParamRow {
  int label = 0;  // string number
  QString tip;
  QString before;
  QString after;
  bool changed = false;  // shown blue
};
// `pairAxis` 0 the whole texts, 1 or 2 one axis of a pair; without
// `adjusted` the after column repeats the before one.
QList<VgnParamRow> VgnParamRows(const _stVGNAxisInfo& axis, bool adjusted, int pairAxis);
// "%s dB", "%s deg", "%s Hz" of the margins; three empty texts when the
// run did not adjust.
QStringList VgnMarginTexts(const _stVGNAxisInfo& axis, bool adjusted, int pairAxis);
// "$1-X(Y)(DRV/MOT)" gives "$1-X(DRV/MOT)" and "$1-Y(DRV/MOT)"; nothing
// without a '-', '(' and ')' in that order.
std::optional<std::pair<QString, QString>> SplitPairAxisName(const QString& label);

// ---- all-axes result ----

// "$%d%s-%s"; empty for a system index above 7.
QString MakeAxisLabel(int subMask, const QString& axisName, int systemIndex);

inline constexpr int kIconAdjusted = 16492;
inline constexpr int kIconNotAdjusted = 16493;
struct VgnAxisState {
  QString label;
  int icon = kIconNotAdjusted;
};
// Every offered axis (pair members of types 2 and 3 left out), in system
// and axis order.
QList<VgnAxisState> VgnAxisStates(const _stNcSysInfo& info, const IAdjustProject& project);

struct VgnResultColumn {
  QString title;
  int system = 0;  // 1-based
  int axis = 0;    // 1-based
  int selector = 0;
};
// One column per adjusted axis, two for a pair.
QList<VgnResultColumn> VgnResultColumns(const _stNcSysInfo& info, const IAdjustProject& project);
// The adjusted VGN1, gain margin, phase margin and crossover frequency of
// a column; empty without a matching record.
QStringList VgnColumnValues(const _stVGNSettings& settings, const VgnResultColumn& column);

// ---- settings dialog ----

// The places in a VGN record's NC values of the VGN1 read from the NC and
// of the VGN1 the run starts with.
inline constexpr int kReadVgn1 = 3;
inline constexpr int kStartVgn1 = 20;

// The first record of (system, axis); null for none.
_stVGNAxisInfo* FindVgnAxis(const _stVGNSettings* settings, int system, int axis);
// 0 read; 1 the starting value is empty, not digits or above 2147483647;
// -1 the limit is not digits or above 2147483647 (empty counts as 0).
int ReadLimitValues(const QString& limitText, const QString& startText, int& upLimit, int& startVgn1);

struct VgnSettingsChoice {
  bool observer = false;     // 16308 checked
  int shakeLevel = 0;        // the last level radio clicked
  bool precision = false;    // 16314 checked
  QString startText;         // 16316
  QString limitText;         // 16318
};
struct VgnSettingsOutcome {
  bool close = false;
  int message = 0;  // 61210 or 20651 when it stays open
};
// The dialog's OK on the record: the axis's limits checked and sent
// (SetVGNUpLimit, texts put back on a refusal), then the precision, the
// observer and the shake level stored. Nothing is stored unless it closes.
VgnSettingsOutcome ApplyVgnSettings(_stVGNSettings* settings, int system, int axis, const VgnSettingsChoice& choice,
                                    IAdjustCore* core);

// ---- curve container ----

struct PlacedRect {
  int x = 0, y = 0, width = 0, height = 0;
};
// SM_CXFRAME + 1, 0 for OS code 4.
int CurveContainerFrame(int cxFrame, int osKind);
// Beside the wizard's window rectangle, to the screen's available width;
// unequal client heights move it up by half the difference and grow it by
// the difference.
PlacedRect PlaceCurveContainer(int left, int top, int right, int bottom, int screenWidth, int frame,
                               int wizardClientHeight, int containerClientHeight);

}  // namespace adjustmng
