/*
 * Edits the colours and point marks of a node's curves, plus the grid colour, on working copies.
 * InitUIData fills the copies from the node, and a fixed set of row widgets shows them one page at
 * a time. UpdateUIState moves the copies into the widgets and SaveUIData moves them back; both
 * find their rows through the scroll bar's value, so that value must match the page on screen.
 * Apply and OK write the copies to the node and post refresh messages to the container, while
 * Cancel leaves the node alone.
 */
#include "KYR2ViewLogicGraphSettingDlg.h"

#include "KYR2ViewLogicGraphContainerDlg.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "MainFrameMessages.h"
#include "SmallControls.h"
#include "graphdlg/DialogText.h"
#include "graphdlg/GraphSettingRows.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr unsigned int kStringCaption = 17608;
constexpr unsigned int kStringCurveRow = 17157;
constexpr unsigned int kStringGridRow = 17719;
constexpr unsigned int kStringNoLook = 17720;
constexpr unsigned int kStringResetAsk = 17721;
constexpr unsigned int kMbOkCancel = 0x1;
constexpr unsigned int kMarkChanged = 0x10000001;
constexpr unsigned int kUpdateColorAndStyle = 0x515;

}  // namespace

CKYR2ViewLogicGraphSettingDlg::CKYR2ViewLogicGraphSettingDlg(QWidget* parent) : CBaseDialog(kTemplateId, parent) {
  setWindowTitle(graphdlg::Text(kStringCaption));
  auto* rows = new QGridLayout;
  // One set of widgets per visible row serves all pages; the control id is the column's base id
  // plus the row number.
  for (int i = 0; i < graphsetting::kRowsPerPage; ++i) {
    m_label[i] = new QLabel(this);
    m_label[i]->setTextFormat(Qt::PlainText);
    m_label[i]->setMinimumWidth(90);
    m_curveColor[i] = new CKYR2ColorButton(this);
    m_curveColor[i]->setFixedSize(60, 20);
    m_pointCheck[i] = new QCheckBox(QStringLiteral("Points"), this);
    m_pointColor[i] = new CKYR2ColorButton(this);
    m_pointColor[i]->setFixedSize(60, 20);
    SetDlgItem(kLabelId + i, m_label[i]);
    SetDlgItem(kCurveColorId + i, m_curveColor[i]);
    SetDlgItem(kPointCheckId + i, m_pointCheck[i]);
    SetDlgItem(kPointColorId + i, m_pointColor[i]);
    rows->addWidget(m_label[i], i, 0);
    rows->addWidget(m_curveColor[i], i, 1);
    rows->addWidget(m_pointCheck[i], i, 2);
    rows->addWidget(m_pointColor[i], i, 3);
  }
  m_pScroll = new QScrollBar(Qt::Vertical, this);
  SetDlgItem(kScrollId, m_pScroll);
  auto* body = new QHBoxLayout;
  body->addLayout(rows, 1);
  body->addWidget(m_pScroll);
  auto* reset = new QPushButton(QStringLiteral("Reset"), this);
  auto* apply = new QPushButton(QStringLiteral("Apply"), this);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  SetDlgItem(kResetId, reset);
  SetDlgItem(kApplyId, apply);
  SetDlgItem(kOkId, ok);
  SetDlgItem(kCancelId, cancel);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(reset);
  buttons->addStretch(1);
  buttons->addWidget(apply);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(body);
  layout->addLayout(buttons);
  connect(reset, &QPushButton::clicked, this, [this] { OnBnClickedResetGraohSetting(); });
  connect(apply, &QPushButton::clicked, this, [this] { OnBnClickedGraohSettingApp(); });
  connect(ok, &QPushButton::clicked, this, [this] { OnBnClickedGraohSettingOk(); });
  connect(cancel, &QPushButton::clicked, this, [this] { OnBnClickedGraohSettingCancel(); });
  // Each change of the bar's value lands in OnVScroll, so code that moves the bar for its own ends
  // must block its signals first.
  connect(m_pScroll, &QScrollBar::valueChanged, this, [this](int position) { OnVScroll(position); });
}

// Call before the dialog is initialised, as InitUIData reads from this node. With a null argument
// it returns 0 and keeps the former settings.
int CKYR2ViewLogicGraphSettingDlg::SetOneAdjustPoint(CKYR2ViewOneTimeAdjustData* node,
                                                     CKYR2ViewLogicGraphContainerDlg* container, int curveType) {
  if (!node || !container) return 0;
  m_pNodeData = node;
  m_pContainer = container;
  m_nCurveType = curveType;
  return 1;
}

// Returns the container's answer when there is one. The fallback box looks at the OK/Cancel bit of
// the flags alone, and any result but Ok counts as IDCANCEL.
int CKYR2ViewLogicGraphSettingDlg::Message(unsigned int number, unsigned int flags) {
  if (m_pContainer) return m_pContainer->ShowMessage(number, graphdlg::Text(number), flags);
  QMessageBox box(QMessageBox::Information, windowTitle(), graphdlg::Text(number),
                  (flags & kMbOkCancel) ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok, this);
  box.setTextFormat(Qt::PlainText);
  return box.exec() == QMessageBox::Ok ? IDOK : IDCANCEL;
}

// The order matters: the scroll range is worked out from the number of settings loaded, and the
// rows are drawn from both.
bool CKYR2ViewLogicGraphSettingDlg::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  InitUIData();
  InitScrollValue();
  UpdateUIState();
  return true;
}

void CKYR2ViewLogicGraphSettingDlg::InitUIData() {
  if (!m_pNodeData) return;
  m_settings.clear();
  m_gridColor = graphsetting::kGridLight;
  // Entry -1 means that no reset is pending; a reset sets it to 0 or 1.
  m_nGridEntry = -1;
  m_bGridReset = false;
  const int count = m_pNodeData->GetCurveCount(m_nCurveType);
  for (int n = 0; n < count; ++n) {
    const _stGraphSetting* look = m_pNodeData->GetGraphSetting(n, m_nCurveType);
    // A curve without settings cancels the dialog. If index 3 is the missing one, the copies of
    // curves 0 to 2 remain and the grid colour stays at the light default.
    if (!look) {
      Message(kStringNoLook, graphdlg::kIconError);
      OnBnClickedGraohSettingCancel();
      return;
    }
    m_settings.append(*look);
  }
  m_gridColor = m_pNodeData->GetGridColor(m_nCurveType);
}

void CKYR2ViewLogicGraphSettingDlg::InitScrollValue() {
  const int last = graphsetting::LastPage(static_cast<int>(m_settings.size()));
  // Without the block, setRange or setValue could run OnVScroll, which would read widgets not yet
  // filled back into the fresh copies.
  m_pScroll->blockSignals(true);
  m_pScroll->setRange(0, std::max(last, 0));
  m_pScroll->setPageStep(1);
  m_pScroll->setValue(0);
  // Remembers the page on screen, because the bar already holds the new value when OnVScroll is
  // called.
  m_pScroll->setProperty("shownPage", 0);
  m_pScroll->blockSignals(false);
  m_pScroll->setVisible(last > 0);
}

void CKYR2ViewLogicGraphSettingDlg::UpdateUIState() {
  const int curves = static_cast<int>(m_settings.size());
  for (int i = 0; i < graphsetting::kRowsPerPage; ++i) {
    int r = 0;
    // KindOf tells what row i of the current page stands for and puts the curve index into r.
    // Index 0 is labelled 1.
    switch (graphsetting::KindOf(m_pScroll->value(), i, curves, r)) {
      case graphsetting::RowKind::kCurve:
        m_label[i]->setText(graphdlg::FillText(graphdlg::Text(kStringCurveRow), {QString::number(r + 1)}));
        m_curveColor[i]->SetColor(graphsetting::CurveColor(m_settings[r]));
        m_pointColor[i]->SetColor(graphsetting::PointColor(m_settings[r]));
        m_pointCheck[i]->setChecked(m_settings[r].PtStyle != 0);
        // Shown explicitly, since another page may have hidden these widgets.
        m_label[i]->show();
        m_curveColor[i]->show();
        m_pointCheck[i]->show();
        m_pointColor[i]->show();
        break;
      case graphsetting::RowKind::kGrid:
        // The working grid colour, not the node's: a picked colour survives scrolling.
        m_label[i]->setText(graphdlg::Text(kStringGridRow));
        m_curveColor[i]->SetColor(m_gridColor);
        m_label[i]->show();
        m_curveColor[i]->show();
        // The grid has one colour and no points, so the row uses the curve colour button alone.
        m_pointCheck[i]->hide();
        m_pointColor[i]->hide();
        break;
      case graphsetting::RowKind::kNone:
        m_label[i]->hide();
        m_curveColor[i]->hide();
        m_pointCheck[i]->hide();
        m_pointColor[i]->hide();
        break;
    }
  }
}

// Reads the visible page back into the copies. Rows of kind kNone are skipped, so colours left in
// hidden widgets do not reach them.
void CKYR2ViewLogicGraphSettingDlg::SaveUIData() {
  const int curves = static_cast<int>(m_settings.size());
  for (int i = 0; i < graphsetting::kRowsPerPage; ++i) {
    int r = 0;
    const graphsetting::RowKind kind = graphsetting::KindOf(m_pScroll->value(), i, curves, r);
    if (kind == graphsetting::RowKind::kCurve) {
      graphsetting::SetColors(m_settings[r], m_curveColor[i]->GetColor(), m_pointColor[i]->GetColor());
      m_settings[r].PtStyle = m_pointCheck[i]->isChecked() ? 1 : 0;
    } else if (kind == graphsetting::RowKind::kGrid) {
      m_gridColor = m_curveColor[i]->GetColor();
    }
  }
}

int CKYR2ViewLogicGraphSettingDlg::IsGraphSettingDataChange() {
  if (!m_pNodeData) return 0;
  // The smaller count keeps the index inside both the node's curves and the working copies.
  const int n = std::min(m_pNodeData->GetCurveCount(m_nCurveType), static_cast<int>(m_settings.size()));
  for (int i = 0; i < n; ++i) {
    const _stGraphSetting* stored = m_pNodeData->GetGraphSetting(i, m_nCurveType);
    if (stored && graphsetting::IsLookChanged(m_settings[i], *stored)) return 1;
  }
  // A pending reset counts as a change even if the colour is equal, because the grid entry chosen
  // by the reset still has to be written.
  return m_bGridReset || m_pNodeData->GetGridColor(m_nCurveType) != m_gridColor ? 1 : 0;
}

void CKYR2ViewLogicGraphSettingDlg::SaveGraphSettingData() {
  if (!m_pNodeData) return;
  const int n = std::min(m_pNodeData->GetCurveCount(m_nCurveType), static_cast<int>(m_settings.size()));
  for (int i = 0; i < n; ++i) m_pNodeData->SetGraphSetting(i, m_nCurveType, &m_settings[i]);
  // After a reset the entry is 0 or 1, otherwise -1. Clearing it afterwards keeps the next Apply
  // from repeating the reset's choice.
  m_pNodeData->SetGridColor(m_nCurveType, m_gridColor, m_nGridEntry);
  m_nGridEntry = -1;
  m_bGridReset = false;
  m_pNodeData->SetDataStatus(kMarkChanged, 1, 0);
  m_pNodeData->SaveAdjustData(nullptr, 1, 0);
}

void CKYR2ViewLogicGraphSettingDlg::OnBnClickedGraohSettingApp() {
  // Edits on the visible page exist just in the widgets until now, so they must be read back
  // before the comparison.
  SaveUIData();
  if (IsGraphSettingDataChange()) {
    SaveGraphSettingData();
    if (m_pNodeData) m_pNodeData->SaveCompareCurveGraphSetting(m_pNodeData->GetNodeType());
  }
  if (!m_pContainer) return;
  // Posted even when nothing has changed.
  platform::Post(m_pContainer->GetWindowId(), kUpdateColorAndStyle);
  platform::Post(m_pContainer->GetWindowId(), framesent::WM_GRAPH_REFRESH);
  platform::Post(m_pContainer->GetWindowId(), framesent::WM_UPDATE_CURVE_INFO);
}

void CKYR2ViewLogicGraphSettingDlg::OnBnClickedGraohSettingOk() {
  OnBnClickedGraohSettingApp();
  CBaseDialog::OnOK();
  if (m_pContainer) m_pContainer->setFocus();
}

// The working copies need no undoing, as InitUIData loads them anew at the next start. It also
// ends the dialog when a curve has no settings.
void CKYR2ViewLogicGraphSettingDlg::OnBnClickedGraohSettingCancel() {
  CBaseDialog::OnCancel();
  if (m_pContainer) m_pContainer->setFocus();
}

void CKYR2ViewLogicGraphSettingDlg::OnBnClickedResetGraohSetting() {
  if (Message(kStringResetAsk, graphdlg::kIconInformation | kMbOkCancel) != IDOK || !m_pNodeData) return;
  const int theme = mainframe::GetThemeColor();
  for (int i = 0; i < m_settings.size(); ++i)
    CKYR2ViewOneTimeAdjustData::GetGraphSettingDefaultValue(i, &m_settings[i], theme, 1);
  // The grid's default is a working value as well; Apply writes it into the theme's entry.
  m_gridColor = theme != 0 ? graphsetting::kGridDark : graphsetting::kGridLight;
  m_nGridEntry = theme != 0 ? 1 : 0;
  m_bGridReset = true;
  UpdateUIState();
}

void CKYR2ViewLogicGraphSettingDlg::OnVScroll(int position) {
  // The page that was shown is read back before the new one is shown.
  const int shown = m_pScroll->property("shownPage").toInt();
  // Going from page 0 to 1, the bar already reads 1. It is set back to 0 so that SaveUIData stores
  // the rows of page 0, then to 1 for the redraw. Blocked signals keep these moves from calling
  // OnVScroll again.
  m_pScroll->blockSignals(true);
  m_pScroll->setValue(shown);
  SaveUIData();
  m_pScroll->setValue(position);
  m_pScroll->blockSignals(false);
  // Takes the bar's own value rather than position, since setValue clamps to the range.
  m_pScroll->setProperty("shownPage", m_pScroll->value());
  UpdateUIState();
}

void CKYR2ViewLogicGraphSettingDlg::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) return;  // Esc does not close the dialog
  CBaseDialog::keyPressEvent(event);
}
