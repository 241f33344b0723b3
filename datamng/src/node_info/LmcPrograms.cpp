// The lost-motion test programs of a node: four programs joined into the
// program text of the common data as "number:text@@" items, and split back
// by their numbers.

#include "KYR2ViewOneTimeAdjustData.h"

namespace {

const QString kItemEnd = QStringLiteral("@@");

}  // namespace

void CKYR2ViewOneTimeAdjustData::SaveLMCPrg(const _stLMCProgram* programs) {
  if (!programs || !m_pCircleFlatInfo || !m_pCircleFlatInfo->MeasureData) return;
  const _stLMCProgram& p = *programs;
  QString text;
  for (const auto& [number, program] : {std::pair{&p.LowPrgNo1, &p.LowPrgText1}, {&p.LowPrgNo2, &p.LowPrgText2},
                                        {&p.HighPrgNo1, &p.HighPrgText1}, {&p.HighPrgNo2, &p.HighPrgText2}}) {
    // The last item ends with "@@" too, so the text has the form "n1:t1@@n2:t2@@n3:t3@@n4:t4@@".
    text += *number + u':' + *program + kItemEnd;
  }
  m_pCircleFlatInfo->MeasureData->TestProgramData = text;
  m_pCircleFlatInfo->MeasureData->TestPrgText3 = p.PrgAttachText;
}

// An empty program text returns before the reset, so the caller's record then keeps its contents.
void CKYR2ViewOneTimeAdjustData::ParseLMCPrg(_stLMCProgram* programs) {
  if (!programs || !m_pCircleFlatInfo || !m_pCircleFlatInfo->MeasureData) return;
  const _stMeasurementCommonData& common = *m_pCircleFlatInfo->MeasureData;
  QString text = common.TestProgramData;
  if (text.isEmpty()) return;
  *programs = _stLMCProgram();
  // With a closing "@@" guaranteed, the split leaves one empty last entry to drop: "1:A@@2:B"
  // gives "1:A", "2:B" and "".
  if (!text.endsWith(kItemEnd)) text += kItemEnd;
  QStringList items = text.split(kItemEnd);
  items.removeLast();  // after the final "@@"
  struct Slot {
    const char* number;
    const char* name;
    QString _stLMCProgram::*no;
    QString _stLMCProgram::*program;
  };
  static const Slot kSlots[] = {
      {"99999996", "KYROLITHL1", &_stLMCProgram::LowPrgNo1, &_stLMCProgram::LowPrgText1},
      {"99999997", "KYROLITHL2", &_stLMCProgram::LowPrgNo2, &_stLMCProgram::LowPrgText2},
      {"99999998", "KYROLITHH1", &_stLMCProgram::HighPrgNo1, &_stLMCProgram::HighPrgText1},
      {"99999999", "KYROLITHH2", &_stLMCProgram::HighPrgNo2, &_stLMCProgram::HighPrgText2},
  };
  // Every item must be "number:text"; one that is not leaves the record empty.
  QStringList numbers;
  QStringList texts;
  for (const QString& item : items) {
    // The first colon divides the item, so further colons stay in the program text.
    const qsizetype colon = item.indexOf(u':');
    if (item.isEmpty() || colon < 0) return;
    numbers.append(item.left(colon));
    texts.append(item.mid(colon + 1));
  }
  // The slot follows from the number, not from the position, so items may come in another order.
  // Unknown numbers are passed over, and of two items for one slot the later wins. Items after the
  // fourth are checked for their form but not stored.
  for (qsizetype i = 0; i < numbers.size() && i < 4; ++i) {
    for (const Slot& slot : kSlots) {
      if (numbers[i] != QLatin1String(slot.number) && numbers[i] != QLatin1String(slot.name)) continue;
      // Keeps the spelling found, number or name, so that saving writes the same one back.
      programs->*slot.no = numbers[i];
      programs->*slot.program = texts[i];
    }
  }
  programs->PrgAttachText = common.TestPrgText3;
}
