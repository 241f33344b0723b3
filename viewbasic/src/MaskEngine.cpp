/*
 * Edits text under an input mask. SetMask turns the mask into one entry per displayed character,
 * either a fixed character or an input position holding a character or the prompt symbol.
 * Insertions, deletions and pastes gather the input into one string, change it and pour it back
 * through Fill, which tests characters against each position's type. The key handlers work on
 * display positions and return the new caret position with two flags.
 */
#include "MaskEngine.h"

#include <algorithm>

namespace {

// The index in this table is the type number stored in m_eType, so the order must match the
// switches below. Types 12 to 14 have no entry and are handled separately.
constexpr char kTypeChars[] = {'.', ',', ':', '/', '#', 'A', 'U', 'L', '?', '>', '<', '&'};

bool IsHexDigit(QChar c) {
  if (!c.isLetterOrNumber()) return false;
  const char16_t u = c.unicode();
  return !((u >= u'G' && u <= u'Z') || (u >= u'g' && u <= u'z'));
}

}  // namespace

bool CMaskData::IsValidInput(QChar c) const {
  const char16_t u = c.unicode();
  switch (m_eType) {
    case 4: return c.isDigit();
    // These three types accept the same characters and differ only in the case that PreProcessChar
    // gives them; the same holds for 8 to 10.
    case 5: case 6: case 7: return c.isLetterOrNumber();
    case 8: case 9: case 10: return c.isLetter();
    case 11: return (u >= 32 && u <= 126) || (u >= 128 && u <= 255);
    case 14: return IsHexDigit(c);
    default: return false;
  }
}

QChar CMaskData::PreProcessChar(QChar c) const {
  switch (m_eType) {
    case 6: case 9: case 14: return c.toUpper();
    case 7: case 10: return c.toLower();
    default: return c;
  }
}

void CMaskModel::SetMask(const QString& mask) {
  m_positions.clear();
  for (qsizetype i = 0; i < mask.size(); ++i) {
    const QChar c = mask[i];
    CMaskData data;
    if (c == u'\\') {
      if (i + 1 >= mask.size()) {  // a closing backslash: one hex digit
        data.m_eType = 14;
        data.m_chValue = m_prompt;
        m_positions.push_back(data);
        break;
      }
      // The character after a backslash is fixed text even if it is a mask character: "\##" is a
      // literal # followed by one digit.
      data.m_eType = 12;
      data.m_chValue = mask[++i];
      m_positions.push_back(data);
      continue;
    }
    // Characters that match nothing below stay literals of type 13.
    data.m_eType = 13;
    for (int type = 0; type < 12; ++type)
      if (c == QChar::fromLatin1(kTypeChars[type])) data.m_eType = type;
    if (c == u'X') data.m_eType = 14;
    switch (data.m_eType) {
      case 0: data.m_chValue = m_separators.decimal; break;
      case 1: data.m_chValue = m_separators.thousands; break;
      case 2: data.m_chValue = m_separators.time; break;
      case 3: data.m_chValue = m_separators.date; break;
      case 13: data.m_chValue = c; break;
      default: data.m_chValue = m_prompt; break;
    }
    m_positions.push_back(data);
  }
}

// Rebuilds the mask from the types, not from the shown characters. With '-' as date separator,
// "##/##" displays a '-' but still comes back with '/'. A closing backslash comes back as X.
QString CMaskModel::GetMask() const {
  QString mask;
  for (const CMaskData& data : m_positions) {
    if (data.m_eType >= 0 && data.m_eType < 12) mask += QChar::fromLatin1(kTypeChars[data.m_eType]);
    else if (data.m_eType == 12) mask += u'\\' + QString(data.m_chValue);
    else if (data.m_eType == 14) mask += u'X';
    else mask += data.m_chValue;
  }
  return mask;
}

QString CMaskModel::ShowMask() const {
  QString text;
  for (const CMaskData& data : m_positions) text += data.m_chValue;
  return text;
}

QString CMaskModel::GetInputData() const {
  QString text;
  for (const CMaskData& data : m_positions)
    if (data.IsInputData()) text += data.m_chValue;
  return text;
}

// Takes the fixed characters out of a displayed text, so "12/34" under "##/##" gives "1234".
QString CMaskModel::GetInputData(const QString& display) const {
  QString text = display;
  qsizetype place = 0;
  int i = 0;
  while (i < Count() && place < text.size()) {
    if (m_positions[static_cast<size_t>(i)].IsInputData()) {
      ++place, ++i;
      continue;
    }
    QString run;
    int j = i;
    for (; j < Count() && !m_positions[static_cast<size_t>(j)].IsInputData(); ++j)
      run += m_positions[static_cast<size_t>(j)].m_chValue;
    // After a removal the next input has moved to place, so place stays. A run that does not match
    // is left in the text and stepped over.
    if (j < Count() && text.mid(place, run.size()) == run) text.remove(place, run.size());
    else place += run.size();
    i = j;
  }
  return text;
}

// Without allowPrompt, prompt symbols are dropped and later characters close up; with it they hold
// blank positions open. The result is 0 if a character was rejected, but surplus characters at the
// end do not count.
int CMaskModel::SetInputData(const QString& text, int begin, int allowPrompt) {
  QString source;
  if (allowPrompt) source = text;
  else for (const QChar c : text) if (c != m_prompt) source += c;
  bool skipped = false;
  Fill(std::max(begin, 0), source, skipped);
  return skipped ? 0 : 1;
}

// Rewrites every input position from firstInput on, counted among input positions only. Unsuitable
// characters are passed over and positions left without one get the prompt. Returns the source
// index of the first character placed, or -1: "a12" into "##" places 1 and 2, sets skipped and
// returns 1.
qsizetype CMaskModel::Fill(int firstInput, const QString& source, bool& skipped) {
  qsizetype next = 0, firstPlaced = -1;
  int index = 0;
  for (CMaskData& data : m_positions) {
    // The counter moves only on input positions, because the first test ends the condition for
    // fixed ones.
    if (!data.IsInputData() || index++ < firstInput) continue;
    bool placed = false;
    while (next < source.size()) {
      const QChar c = source[next++];
      if (c == m_prompt || data.IsValidInput(c)) {
        data.m_chValue = c == m_prompt ? c : data.PreProcessChar(c);
        if (firstPlaced < 0) firstPlaced = next - 1;
        placed = true;
        break;
      }
      skipped = true;
    }
    if (!placed) data.m_chValue = m_prompt;
  }
  return firstPlaced;
}

void CMaskModel::SetPromptSymbol(QChar prompt) {
  const char16_t u = prompt.unicode();
  if (u == 0 || u == '\n' || u == '\r' || u == 0x7F) return;
  // Blank positions are recognised by the old prompt, so they are changed before m_prompt is.
  for (CMaskData& data : m_positions)
    if (data.IsInputData() && data.m_chValue == m_prompt) data.m_chValue = prompt;
  m_prompt = prompt;
}

void CMaskModel::EmptyData(int keepMask) {
  if (!keepMask) {
    m_positions.clear();
    return;
  }
  for (CMaskData& data : m_positions)
    if (data.IsInputData()) data.m_chValue = m_prompt;
}

int CMaskModel::IsInputEmpty() const {
  for (const CMaskData& data : m_positions)
    if (data.IsInputData() && data.m_chValue != m_prompt) return 0;
  return 1;
}

int CMaskModel::IsInputData(int position) const {
  // Without a mask any position counts as input.
  if (!HasMask()) return 1;
  if (position < 0 || position >= Count()) return 0;
  return m_positions[static_cast<size_t>(position)].IsInputData() ? 1 : 0;
}

// Converts a display position to its index among the input positions, and LPtoRP converts back.
// Under "(##) #" position 5 is input 2, while position 0 is fixed and gives -1.
int CMaskModel::RPtoLP(int position) const {
  if (position < 0 || position >= Count() || !IsInputData(position)) return -1;
  int index = 0;
  for (int i = 0; i < position; ++i) index += IsInputData(i);
  return index;
}

int CMaskModel::LPtoRP(int index) const {
  if (index < 0) return -1;
  for (int i = 0; i < Count(); ++i)
    if (IsInputData(i) && index-- == 0) return i;
  return -1;
}

int CMaskModel::GetNextInputLocation(int position) const {
  for (int i = std::max(position, 0); i < Count(); ++i)
    if (IsInputData(i)) return i;
  return Count();
}

int CMaskModel::GetPreviousInputLocation(int position) const {
  if (IsInputData(position) && position < Count()) return position;
  // Returns the place just behind the nearest earlier input, where a caret would stand: under
  // "(##) #" position 4 gives 3.
  for (int i = std::min(position, Count()) - 1; i >= 0; --i)
    if (IsInputData(i)) return i + 1;
  return GetNextInputLocation(position);
}

int CMaskModel::GetEmptyInputLocation(int position) const {
  for (int i = std::max(position, 0); i < Count(); ++i)
    if (IsInputData(i) && m_positions[static_cast<size_t>(i)].m_chValue == m_prompt) return i;
  return Count();
}

// Removes the input between two display positions and closes the gap. With "12-34" under "##-##",
// the range 1 to 4 covers inputs 1 and 2, leaving "14" and two blanks. Blanks count as removed
// too, and 0 means the range held no input position.
int CMaskModel::DeleteRange(int from, int to) {
  from = std::max(from, 0), to = std::min(to, Count());
  int first = -1, removed = 0;
  for (int i = from; i < to; ++i) {
    const int index = RPtoLP(i);
    if (index < 0) continue;
    if (first < 0) first = index;
    ++removed;
  }
  if (removed == 0) return 0;
  QString data = GetInputData();
  data.remove(first, removed);
  // The added prompts keep the data at full length.
  data += QString(removed, m_prompt);
  SetInputData(data, 0, 1);
  return removed;
}

int CMaskModel::InsertAt(int position, QChar c) {
  const int at = GetNextInputLocation(position);
  if (at >= Count()) return -1;
  // Later characters move one position on and may not suit their new types. If one is rejected,
  // the copy undoes the whole insertion.
  const std::vector<CMaskData> saved = m_positions;
  QString data = GetInputData();
  data.insert(RPtoLP(at), c);
  if (SetInputData(data, 0, 1) == 0) {
    m_positions = saved;
    return -1;
  }
  return at;
}

int CMaskModel::SetAt(int position, QChar c) {
  // A fixed position is returned unchanged with nothing written, so OnChar tests for an input
  // position first.
  if (!HasMask() || position < 0 || position >= Count() || !IsInputData(position)) return position;
  CMaskData& data = m_positions[static_cast<size_t>(position)];
  if (c == m_prompt) data.m_chValue = c;
  else if (data.IsValidInput(c)) data.m_chValue = data.PreProcessChar(c);
  else return -1;
  return position;
}

MaskKeyResult CMaskModel::OnChar(QChar c, int selStart, int selEnd) {
  if (!HasMask()) return {false, selStart, false};
  if (c == u' ') return {false, selStart, true};
  if (c.unicode() < 32) return {false, selStart, false};
  if (selStart == selEnd && IsInputData(selStart)) {
    const int written = m_insert ? InsertAt(selStart, c) : SetAt(selStart, c);
    if (written < 0) return {true, selStart, true};
    return {false, GetNextInputLocation(written + 1), true};
  }
  if (selStart != selEnd && DeleteRange(selStart, selEnd) > 0) {
    const int written = InsertAt(selStart, c);
    if (written < 0) return {true, selStart, true};
    return {false, GetNextInputLocation(written + 1), true};
  }
  // On fixed text the character is refused, but the caret moves on to the next input position.
  return {true, GetNextInputLocation(selStart), true};
}

MaskKeyResult CMaskModel::OnBackspace(int selStart, int selEnd) {
  if (!HasMask()) return {false, selStart, false};
  int from = selStart, to = selEnd;
  if (from == to) {
    if (from <= 0) return {false, 0, true};
    // An empty selection becomes the character before the caret. The loop below moves this range
    // left past fixed text: in "12-34" with the caret at 3 it skips the '-' and removes the 2.
    from = to - 1;
  }
  while (from >= 0 && DeleteRange(from, to) == 0) --from, --to;
  return {false, std::max(from, 0), true};
}

MaskKeyResult CMaskModel::OnDelete(int selStart, int selEnd) {
  if (!HasMask()) return {false, selStart, false};
  // The mirror of OnBackspace: the range moves right until it holds an input position or reaches
  // the end.
  int from = selStart, to = selEnd == selStart ? selStart + 1 : selEnd;
  while (from < Count() && DeleteRange(from, to) == 0) ++from, ++to;
  return {false, GetNextInputLocation(std::min(from, Count())), true};
}

MaskKeyResult CMaskModel::OnCut(int selStart, int selEnd) {
  if (!HasMask()) return {false, selStart, false};
  DeleteRange(selStart, selEnd);
  return {false, GetNextInputLocation(selStart), true};
}

MaskKeyResult CMaskModel::OnPaste(int selStart, int selEnd, const QString& text) {
  if (!HasMask()) return {false, selStart, false};
  QString pasted;
  for (const QChar c : text) if (c != m_prompt) pasted += c;
  const int at = GetNextInputLocation(selStart);
  if (pasted.isEmpty() || at >= Count()) return {!pasted.isEmpty(), selStart, true};
  const int first = RPtoLP(at);
  int selected = 0;
  // Counting starts at the first input position, so fixed text within the selection is left out.
  for (int i = at; i < std::min(selEnd, Count()); ++i) selected += IsInputData(i);
  // The input after the selection closes up behind the pasted characters.
  QString after;
  for (const QChar c : GetInputData().mid(first + selected)) if (c != m_prompt) after += c;
  // With "1234", positions 1 to 3 selected and "9" pasted, the source is "94" from input 1, giving
  // "194" and a blank.
  const std::vector<CMaskData> saved = m_positions;
  bool skipped = false;
  const qsizetype firstPlaced = Fill(first, pasted + after, skipped);
  // An index beyond the pasted part means that only the old input behind it found a place.
  if (firstPlaced < 0 || firstPlaced >= pasted.size()) {  // nothing of the text fits: the input stays
    m_positions = saved;
    return {true, selStart, true};
  }
  return {skipped, GetEmptyInputLocation(selStart), true};
}
