// The FFT buttons of the container: 17069 shows or hides the area markers
// of the time graph (or goes back from the FFT graph), 17483 turns the
// marked areas into spectra; the texts the information table shows.

#include "KYR2ViewLogicGraphContainerDlg.h"

#include "KYR2ViewOneTimeAdjustData.h"
#include "lang/language_resource.h"

#include <QAbstractButton>

namespace {

constexpr unsigned int kStringFFTCurveName = 17157;
constexpr unsigned int kStringFFTTooFewPoints = 20601;
constexpr unsigned int kStringFFTStart = 17187;
constexpr unsigned int kStringFFTEnd = 17166;
constexpr unsigned int kStringFFTPeriod = 17186;
constexpr unsigned int kMbIconInformation = 0x40;
// The CurveDeal code for the search position mode; with value 0 it switches the mode off when the
// time graph returns.
constexpr int kSearchPosition = 6;

QString Text(unsigned int id) { return QString::fromStdString(lang::LoadString(id)); }

}  // namespace

// Walks the first m_nGraphCount windows and gives 0 at the first one that is missing; the windows
// before it have been refreshed by then. The second argument is inverted: wParam 0 passes 1, any
// other value passes 0.
int CKYR2ViewLogicGraphContainerDlg::OnGraphRefresh(int wParam) {
  for (int i = 0; i < m_nGraphCount; ++i) {
    if (i >= static_cast<int>(m_arrGraphDlg.size()) || !m_arrGraphDlg[static_cast<std::size_t>(i)]) return 0;
    m_arrGraphDlg[static_cast<std::size_t>(i)]->GraphRefresh(1, wParam == 0 ? 1 : 0);
  }
  return 1;
}

void CKYR2ViewLogicGraphContainerDlg::OnBtnClickedFFTArea() {
  // Everything below uses the first window and its curve control, so the click does nothing until
  // source curves, a window and a control all exist.
  if (m_logic.GetCurveSrcArray().isEmpty() || m_arrGraphDlg.empty() || !m_arrGraphDlg[0]->GetCurveCtrl()) return;
  CKYR2ViewLogicGraphDlg* first = m_arrGraphDlg[0];
  QAbstractButton* select = FuncButton(17060);
  QAbstractButton* area = FuncButton(17069);
  if (m_nGraphType == kGraphTypeTime) {
    if (first->IsShowFFTArea()) {
      if (select) select->setEnabled(true);
      first->FFTAreaSelect(0, 0);
      OnGraphRefresh(0);
    } else {
      // With 3 points or fewer no markers appear. The click has already checked the button, so it
      // is unchecked by hand before leaving.
      if (GetFFTMaxPointCount() < 4) {
        ShowMessage(kStringFFTTooFewPoints, Text(kStringFFTTooFewPoints), kMbIconInformation);
        if (area) area->setChecked(false);
        return;
      }
      // Area select and the FFT markers exclude each other, so the button is cleared and locked
      // until the markers go away.
      if (select) {
        select->setChecked(false);
        select->setEnabled(false);
      }
      // The second argument is 0 when the curves share one period time and 1 when they do not.
      first->FFTAreaSelect(1, m_logic.IsSamePeriodTime() == 1 ? 0 : 1);
      OnGraphRefresh(0);
    }
  } else if (m_nGraphType == kGraphTypeFFT) {
    if (select) select->setEnabled(true);
    // The graph type is held here, in the logic and in the first window. All three go back to time
    // before the data is updated, otherwise the update would meet mixed types.
    m_nGraphType = kGraphTypeTime;
    m_logic.SetGraphType(m_nGraphType);
    first->FFTAreaSelect(0, 0);
    first->CurveDeal(kSearchPosition, 0);
    if (QAbstractButton* search = FuncButton(17077)) search->setChecked(false);
    first->SetGraphType(kGraphTypeTime);
    OnUpdateGraphData(0);
    // Command 5 shows the buttons that fit the graph; 0 hides them while drawing is unfinished.
    OnAllBtnShow(m_bDrawFinished ? 5 : 0);
  } else {
    return;
  }
  RefreshBtn();
}

void CKYR2ViewLogicGraphContainerDlg::OnBtnClickedFFTShow() {
  if (m_arrGraphDlg.empty()) return;
  CKYR2ViewLogicGraphDlg* first = m_arrGraphDlg[0];
  QList<_stFFTConvertInfo> areas;
  if (!first->IsShowFFTArea() || first->GetFFTConvertInfo(areas) != 1) return;
  if (!CGraphContainerLogic::IsFFTPointCountValid(areas)) {
    ShowMessage(kStringFFTTooFewPoints, Text(kStringFFTTooFewPoints), kMbIconInformation);
    return;
  }
  // The areas are handed over before the type changes and the update runs, because the conversion
  // works from this list.
  m_logic.SetFFTInfoList(areas);
  m_nGraphType = kGraphTypeFFT;
  m_logic.SetGraphType(m_nGraphType);
  OnUpdateGraphData(0);
  // Nothing converted: the time graph stays, area selection comes back.
  m_nGraphType = m_logic.GetGraphType();
  // Showing the markers had disabled area select, so a fallback to the time graph must enable it
  // again. Curve names are set only when spectra are really on show.
  if (m_logic.FFTFellBack() == 1) {
    if (QAbstractButton* select = FuncButton(17060)) select->setEnabled(true);
  } else {
    SetFFTCurveName();
  }
  OnAllBtnShow(m_bDrawFinished ? 5 : 0);
  RefreshBtn();
}

// Numbers the curves from 1: index 0 puts "1" in place of %d in the loaded text. The text is
// filled by replacement, not used as a format string, so a translation without %d does no harm.
int CKYR2ViewLogicGraphContainerDlg::SetFFTCurveName() {
  if (m_arrGraphDlg.empty()) return 0;
  CKYR2ViewLogicGraphDlg* first = m_arrGraphDlg[0];
  for (int i = 0; i < first->GetCurveCount(); ++i)
    first->SetCurveName(i, Text(kStringFFTCurveName).replace(QStringLiteral("%d"), QString::number(i + 1)));
  return 1;
}

int CKYR2ViewLogicGraphContainerDlg::IsShowFFTArea() const {
  return m_arrGraphDlg.empty() ? 0 : m_arrGraphDlg[0]->IsShowFFTArea();
}

// With no window the result is 0 and the caller's list is left as it was.
int CKYR2ViewLogicGraphContainerDlg::GetFFTConvertInfo(QList<_stFFTConvertInfo>& list) const {
  return m_arrGraphDlg.empty() ? 0 : m_arrGraphDlg[0]->GetFFTConvertInfo(list);
}

namespace {

// The current curve's area of the first window, or null.
bool CurrentArea(const std::vector<CKYR2ViewLogicGraphDlg*>& dialogs, _stFFTConvertInfo& area, int& curve) {
  if (dialogs.empty()) return false;
  // The index is written before it is checked, so on failure curve may hold a value that must not
  // be used.
  curve = dialogs[0]->GetCurCurveNo();
  QList<_stFFTConvertInfo> areas;
  dialogs[0]->GetFFTConvertInfo(areas);
  // The list size decides, not the return value of the call above. With two areas, indexes 0 and 1
  // pass, while -1 and 2 fail.
  if (curve < 0 || curve >= areas.size()) return false;
  area = areas[curve];
  return true;
}

}  // namespace

// The argument is ignored: the text is for the current curve of the first window, and empty when
// that curve has no area. Six decimals are printed, so a start of 0.5 reads 0.500000.
QString CKYR2ViewLogicGraphContainerDlg::GetFFTStartTime(int) const {
  _stFFTConvertInfo area;
  int curve = -1;
  if (!CurrentArea(m_arrGraphDlg, area, curve)) return {};
  return Text(kStringFFTStart).replace(QStringLiteral("%f"), QString::asprintf("%f", area.dStartX));
}

QString CKYR2ViewLogicGraphContainerDlg::GetFFTEndTime(int) const {
  _stFFTConvertInfo area;
  int curve = -1;
  if (!CurrentArea(m_arrGraphDlg, area, curve)) return {};
  return Text(kStringFFTEnd).replace(QStringLiteral("%f"), QString::asprintf("%f", area.dEndX));
}

QString CKYR2ViewLogicGraphContainerDlg::GetFFTPointCount(int) const {
  _stFFTConvertInfo area;
  int curve = -1;
  if (!CurrentArea(m_arrGraphDlg, area, curve)) return {};
  return QString::number(area.nCount);
}

QString CKYR2ViewLogicGraphContainerDlg::GetSamplePeriod(int) const {
  _stFFTConvertInfo area;
  int curve = -1;
  // The area serves only to prove that the current curve has one; the period itself comes from the
  // logic by the same curve index.
  if (!m_pNodeData || !CurrentArea(m_arrGraphDlg, area, curve)) return {};
  const QString period = CGraphContainerLogic::CutPeriodText(m_logic.GetFFTPeriodms(curve));
  return Text(kStringFFTPeriod).replace(QStringLiteral("%s"), period);
}
