/*
 * Reads and stores two axis offsets of a program command, each chosen by its letter X, Y or Z.
 */
#include "graphdlg/ProgramOffset.h"

#include "ValueTypes.h"
#include "platform/numbers.h"

namespace programoffset {

int LetterIndex(const QString& letter) {
  // The length test matters because indexOf would also find an empty text or "XY" at position 0.
  if (letter.size() != 1) return -1;
  const qsizetype index = QStringLiteral("XYZ").indexOf(letter);
  return index < 0 ? -1 : static_cast<int>(index);
}

// An unknown letter leaves its output as the caller set it, and the result is still 1.
int GetSrcOffsetValue(const _stProgramCommandData* data, const QString& letter1, const QString& letter2,
                      double& offset1, double& offset2) {
  if (!data) return 0;
  if (const int i = LetterIndex(letter1); i >= 0) offset1 = data->Offset[i];
  if (const int i = LetterIndex(letter2); i >= 0) offset2 = data->Offset[i];
  return 1;
}

int IsDataValid(const QString& text) {
  return IsWideValueTextValid(reinterpret_cast<const char16_t*>(text.utf16()), VALUE_TYPE_SDEC5_6) ? 1 : 0;
}

int SaveUIData(_stProgramCommandData* data, const QString& letter1, const QString& text1, const QString& letter2,
               const QString& text2) {
  if (!data) return 0;
  const int first = LetterIndex(letter1);
  if (first < 0) return 0;
  // This offset is stored before the second letter is looked up, so it stays written even when
  // that letter makes the result 0.
  data->Offset[first] = platform::AtofC(text1.toLatin1().constData());
  const int second = LetterIndex(letter2);
  if (second < 0) return 0;
  data->Offset[second] = platform::AtofC(text2.toLatin1().constData());
  return 1;
}

}  // namespace programoffset
