#pragma once
// The program command offset dialog's logic: the stored offsets of the two
// shown axes (by their letters X, Y, Z), the check of an entry (a signed
// number of at most 5 integer and 6 fraction digits) and the store of both
// entries.

#include "MeasureRecords.h"

#include <QString>

namespace programoffset {

inline constexpr unsigned int kMsgInvalid = 20657;  // takes the axis letter

// The position of a letter in "XYZ"; -1 for any other text.
int LetterIndex(const QString& letter);
// The stored offsets of both letters (a letter outside X, Y, Z leaves its
// output). 0 without data.
int GetSrcOffsetValue(const _stProgramCommandData* data, const QString& letter1, const QString& letter2,
                      double& offset1, double& offset2);
// 1 when the text is a valid offset.
int IsDataValid(const QString& text);
// Offset text 1 into letter 1's offset, then text 2 into letter 2's (the
// same letter twice keeps the second). 1 when both letters were found; a
// letter not found stops the store there.
int SaveUIData(_stProgramCommandData* data, const QString& letter1, const QString& text1, const QString& letter2,
               const QString& text2);

}  // namespace programoffset
