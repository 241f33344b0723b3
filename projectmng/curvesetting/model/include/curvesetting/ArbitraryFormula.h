#pragma once
// The arbitrary data calculation's formula check and its history of the
// last 20 formulas in the database file ([HISTORY_FORMULAS] NUM, F01..F20,
// newest first). No widgets: the dialog and the shell both use these.

#include "MainFrameMessages.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace curvesetting {

inline constexpr int kFormulaHistoryMax = 20;
inline constexpr int kFormulaMinLength = 4;
inline constexpr int kFormulaMaxLength = 48;
// The evaluator's formula buffer.
inline constexpr int kFormulaBufferSize = 260;
// The message of every refused formula.
inline constexpr int kFormulaRefusedString = 20673;
inline constexpr char kHistorySection[] = "HISTORY_FORMULAS";
inline constexpr char kHistoryCountKey[] = "NUM";

// Upper-cased 4 to 48 characters, "@A" present, no "@" other than @A, @B, @C.
bool PrecheckArbitraryFormula(const QString& formula);
// The pre-check, then the evaluator's check in its 260-character buffer.
bool IsArbitraryFormulaValid(const QString& formula);

// Reads the history through `read`(key) of the history section: NUM read
// as a count of at most 20 (a NUM that is not a number reads as 0), then
// F01..Fn; empty values are left out.
QStringList ReadFormulaHistory(const std::function<QString(const QString& key)>& read);

// The entries that store `accepted` as F01 followed by the listed formulas
// other than it, at most 20 in all, with NUM in front.
DataFileList BuildFormulaHistoryEntries(const QString& accepted, const QStringList& listed);

}  // namespace curvesetting

namespace curvesetting {

// The help manual "<program folder>/Help/<language folder>/Arbitrary Data
// Calc.pdf", only when it is an existing regular .pdf inside the program's
// Help folder; otherwise an empty text and `why` says what was wrong.
QString ResolveArbitraryCalcHelpPath(const QString& programFolder, const QString& languageFolder, QString* why);

}  // namespace curvesetting
