// Arbitrary data calculation curves: a time curve's formula over up to
// three channels ("@A", "@B", "@C" for ChannelNo1..3), aligned at their
// trigger points and evaluated point by point.

#include "graph/ArbitraryFormulaProgram.h"
#include "graph/GraphContainerLogic.h"

#include "KYR2ViewOneTimeAdjustData.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace {

// The keys of a formula and the data channel (1-3) each stands for; the
// row (0-2) selects the curve setting's channel.
const struct {
  const char* key;
  int dataChannel;
} kFormulaKeys[] = {{"@A", 1}, {"@B", 2}, {"@C", 3}, {"", 0}};

int ChannelOf(const _stSingleCurveSetting& setting, int dataChannel) {
  return dataChannel == 0 ? setting.ChannelNo1 : dataChannel == 1 ? setting.ChannelNo2 : setting.ChannelNo3;
}

const _stNodeMsg* IdentityOf(const _stSingleCurveSetting& setting) {
  return IsUnsetNodeMsg(setting.SrcNodeMsg) ? nullptr : &setting.SrcNodeMsg;
}

// Points of a channel before its trigger point.
int PointsBefore(const _stCurveSrcDataEx& ex) { return ex.nTriggerA > 0 ? ex.nTriggerA - 1 : 0; }

bool FormulaHasKey(const QString& upper, int row) { return upper.contains(QLatin1String(kFormulaKeys[row].key)); }

}  // namespace

int CGraphContainerLogic::GetTriggerInfo(int dataChannel, _stSingleCurveSetting& setting, _stCurveSrcDataEx& out) const {
  if (dataChannel < 0 || dataChannel > 2 || !m_pNode) return 0;
  const int channel = ChannelOf(setting, dataChannel);
  const _stNodeMsg* identity = IdentityOf(setting);
  const _stCurveSrcData* column = GetCurveSrcData(GetCurveSrcDataIndex(channel, nullptr, identity));
  if (!column) return 0;
  out.nBlockPoints = column->nCount;
  if (m_pNode->GetImportIndex(channel, identity) == -1) {
    const int index = identity ? m_pNode->GetCompareNodeIndex(*identity) : -1;
    m_pNode->GetTriggerInfo(out.nTriggerA, out.nTriggerB, out.nBlockPoints, index);
  }
  return 1;
}

int CGraphContainerLogic::GetArbitraryDataCalcTriggerInfo(_stSingleCurveSetting& setting, QList<_stCurveSrcDataEx>& ex,
                                                          int& before, int& after) const {
  if (ex.isEmpty()) return 0;
  const QString upper = setting.Formula.toUpper();
  for (int row = 0; row < 3 && row < ex.size(); ++row) {
    if (!FormulaHasKey(upper, row)) continue;
    _stCurveSrcDataEx& one = ex[row];
    if (!GetTriggerInfo(kFormulaKeys[row].dataChannel - 1, setting, one)) continue;
    // A trigger record that does not fit the column (a damaged file) is
    // refused: nothing is ever placed from outside the column.
    const _stCurveSrcData* column =
        GetCurveSrcData(GetCurveSrcDataIndex(ChannelOf(setting, row), nullptr, IdentityOf(setting)));
    const int have = column ? column->nCount : 0;
    if (one.nTriggerA < 0 || one.nTriggerB < 0 || one.nBlockPoints < 0 || one.nBlockPoints > have ||
        one.nTriggerA > one.nBlockPoints || one.nTriggerB > one.nBlockPoints)
      return 0;
  }
  for (const _stCurveSrcDataEx& one : ex) {
    const int k = PointsBefore(one);
    before = std::max(before, k);
    after = std::max(after, one.nBlockPoints - k);
  }
  return 1;
}

int CGraphContainerLogic::GetArbitraryDataCalcDataLength(_stSingleCurveSetting& setting) const {
  QList<_stCurveSrcDataEx> ex(3);
  int before = 0, after = 0;
  if (!GetArbitraryDataCalcTriggerInfo(setting, ex, before, after)) return -1;
  return before + after;
}

int CGraphContainerLogic::GetCurveSrcData(int dataChannel, int before, int after, _stCurveSrcDataEx& out,
                                          _stSingleCurveSetting& setting) const {
  if (!m_pNode || before < 0 || after <= 0 || dataChannel < 0 || dataChannel > 2) return 0;
  const int channel = ChannelOf(setting, dataChannel);
  const _stNodeMsg* identity = IdentityOf(setting);
  const _stCurveSrcData* column = GetCurveSrcData(GetCurveSrcDataIndex(channel, nullptr, identity));
  if (!column) return 0;
  const int length = before + after;
  delete[] out.pValue;
  out.pValue = new double[static_cast<std::size_t>(length)]();
  out.nCount = length;
  out.strName = column->strName;
  const int reversed = identity ? m_pNode->IsCompareChannelReserved(*identity, channel) : m_pNode->IsChannelReserved(channel);
  // Value i lands at before + i - k; never more than the column holds.
  const int shift = before - PointsBefore(out);
  for (int i = std::max(0, -shift); i < column->nCount && i + shift < length; ++i)
    out.pValue[i + shift] = reversed == 1 ? -column->pValue[i] : column->pValue[i];
  return 1;
}

int CGraphContainerLogic::EvaluateArbitraryFormula(double* drawY, int* count, const double* a, const double* b,
                                                   const double* c, int length, const char* formula) {
  if (!drawY || !count || length < 1 || !formula) return 1;
  const std::size_t size = std::strlen(formula);
  // The formula as it is stored: at most 255 ASCII characters.
  if (size > 255) return 1;
  for (std::size_t i = 0; i < size; ++i)
    if (static_cast<unsigned char>(formula[i]) >= 0x80) return 1;
  if ((std::strstr(formula, "@A") && !a) || (std::strstr(formula, "@B") && !b) || (std::strstr(formula, "@C") && !c))
    return 1;
  const CArbitraryFormulaProgram program{std::string(formula, size)};
  program.Evaluate(a, b, c, length, drawY);
  *count = length;
  return 0;
}

long CGraphContainerLogic::DealCurveArbitraryDataCalculate(_stSingleCurveSetting& setting, _stCurveDrawData* draw) {
  if (!draw || !draw->pXData || !draw->pYData || setting.Formula.isEmpty() || !m_pNode) return 2;
  // Only ASCII formulas of the parser's length: no curve of zeros for a
  // text the evaluation could never read.
  if (setting.Formula.size() > 255) return 1;
  for (const QChar ch : setting.Formula)
    if (ch.unicode() >= 0x80) return 1;
  const QString upper = setting.Formula.toUpper();
  QList<_stCurveSrcDataEx> ex(3);
  int before = 0, after = 0;
  if (!GetArbitraryDataCalcTriggerInfo(setting, ex, before, after)) return 2;
  struct Release {
    QList<_stCurveSrcDataEx>& ex;
    ~Release() {
      for (_stCurveSrcDataEx& one : ex) delete[] one.pValue;
    }
  } release{ex};
  for (int row = 0; row < 3; ++row) {
    if (!FormulaHasKey(upper, row)) continue;
    try {
      if (!GetCurveSrcData(row, before, after, ex[row], setting) || !ex[row].pValue) return 1;
    } catch (const std::bad_alloc& error) {
      m_strParseWarning = QString::fromLatin1(error.what());
      return 1;
    }
  }
  const int length = before + after;
  // The horizontal values of each key's group, its trigger point at
  // `before`; a later key overwrites an earlier one.
  for (int row = 0; row < 3; ++row) {
    if (!FormulaHasKey(upper, row)) continue;
    int group = -1;
    GetCurveSrcDataIndex(ChannelOf(setting, row), &group, IdentityOf(setting));
    const _stCurveSrcData* time = GetCurveSrcData(group);
    if (!time) continue;
    const int shift = before - PointsBefore(ex[row]);
    for (int i = std::max(0, -shift); i < time->nCount && i + shift < length; ++i) draw->pXData[i + shift] = time->pValue[i];
  }
  const QByteArray ascii = upper.toLatin1();
  return EvaluateArbitraryFormula(draw->pYData, &draw->nCount, FormulaHasKey(upper, 0) ? ex[0].pValue : nullptr,
                                  FormulaHasKey(upper, 1) ? ex[1].pValue : nullptr,
                                  FormulaHasKey(upper, 2) ? ex[2].pValue : nullptr, length, ascii.constData());
}
