/*
 * Shows the outcome of adjusting one axis or a synchronous pair: parameters before and after,
 * three margin values and a button to take the parameters back. ShowAxisResult is the entry; it
 * sets the title, fills the rows and margins from the axis record, and starts the recovery itself
 * for a fresh result that was not adjusted. For a pair, two radio buttons switch between the axes
 * and refill the page from the same record. Recovery and Escape are passed as messages to the
 * wizard window.
 */
#include "KYR2SpeedSingleAxisResultConfirmDlg.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include "AdjustWizardModel.h"
#include "KYR2ListCtrl.h"
#include "lang/language_resource.h"

using namespace adjustmng;

namespace {

QString Text(int number) { return number ? QString::fromStdString(lang::LoadString(number)) : QString(); }
QString Filled(int number, const QString& value) { return Text(number).replace(QStringLiteral("%s"), value); }

// A COLORREF holds red in its lowest byte and blue in its third, the reverse of the usual RGB
// notation.
constexpr COLORREF kChangedColour = 0xFF0000;  // blue

}  // namespace

CKYR2SpeedSingleAxisResultConfirmDlg::CKYR2SpeedSingleAxisResultConfirmDlg(QWidget* parent)
    : CBaseDialog(16488, parent) {
  setWindowFlags(Qt::Widget);
  m_stcTitle = new QLabel(this);
  m_stcTitle->setGeometry(10, 6, 460, 22);
  m_stcTitle->setTextFormat(Qt::PlainText);
  SetDlgItem(16319, m_stcTitle);
  m_btnFirstAxis = new QRadioButton(this);
  // Occupies the same place as the title; ShowAxisTitle shows either the title or the two radio
  // buttons.
  m_btnFirstAxis->setGeometry(10, 6, 220, 22);
  SetDlgItem(16323, m_btnFirstAxis);
  connect(m_btnFirstAxis, &QRadioButton::clicked, this, [this] { OnBnClickedFirstAxis(); });
  m_btnSecondAxis = new QRadioButton(this);
  m_btnSecondAxis->setGeometry(240, 6, 220, 22);
  SetDlgItem(16322, m_btnSecondAxis);
  connect(m_btnSecondAxis, &QRadioButton::clicked, this, [this] { OnBnClickedSecondAxis(); });
  m_listParams = new CKYR2ListCtrl(this);
  m_listParams->setGeometry(10, 32, 392, 226);
  // Without tracking, move events would arrive only while a mouse button is held, and the row tips
  // would not follow the pointer.
  m_listParams->viewport()->setMouseTracking(true);
  SetDlgItem(16320, m_listParams);
  for (int i = 0; i < 3; ++i) {
    // Names use texts 16886 to 16888 and values use ids 16456 to 16458, on lines at y = 262, 281
    // and 300.
    auto* name = new QLabel(Text(16886 + i), this);
    name->setGeometry(10, 262 + 19 * i, 180, 19);
    auto* value = new QLabel(this);
    value->setGeometry(195, 262 + 19 * i, 160, 19);
    value->setTextFormat(Qt::PlainText);
    SetDlgItem(static_cast<unsigned int>(16456 + i), value);
  }
  m_btnRecover = new QPushButton(QStringLiteral("Recover"), this);
  m_btnRecover->setGeometry(370, 290, 100, 26);
  m_btnRecover->setAutoDefault(false);
  SetDlgItem(16321, m_btnRecover);
  connect(m_btnRecover, &QPushButton::clicked, this, [this] { OnBnClickedRecover(); });
}

bool CKYR2SpeedSingleAxisResultConfirmDlg::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  // ShowMarginTexts pairs these ids with the margin texts by position, so both lists need the same
  // order and length.
  m_arrMarginIds = {16456, 16457, 16458};
  QList<stHeaderInfo> headers;
  for (const auto& [text, width] : {std::pair{16883, 186}, std::pair{16889, 100}, std::pair{16890, 100}})
    headers.append({0, Text(text), width, 0});
  m_listParams->SetHeaderMouseChange(0);
  m_listParams->SetRowHeight(20);
  m_listParams->Init(headers, 0, kVgnRowCount, 0, 0, 1);
  // An empty record will do here because just the row labels are used; FillParamRows supplies the
  // two value columns later.
  const QList<VgnParamRow> rows = VgnParamRows(_stVGNAxisInfo{}, false, 0);
  for (int r = 0; r < rows.size(); ++r) m_listParams->SetItemText(r, 0, Text(rows[r].label));
  m_tipText = VGNParamTipTable().value(0);
  m_btnFirstAxis->hide();
  m_btnSecondAxis->hide();
  if (m_nSyncType == 1) {
    m_nPairAxis = 1;
    m_btnFirstAxis->setChecked(true);
  }
  // Tells ShowAxisResult that the list and its headers exist, so it does not set them up again.
  m_initialised = true;
  return true;
}

void CKYR2SpeedSingleAxisResultConfirmDlg::ShowAxisResult(_stVGNAxisInfo* axis, const QString& axisLabel,
                                                          bool adjusted, bool recoverEnabled) {
  if (!axis) return;
  if (!m_initialised) OnInitDialog();
  // The pointer is kept for later switches between the pair's axes, so the record must outlive its
  // display here.
  m_pAxisInfo = axis;
  m_bAdjusted = adjusted ? 1 : 0;
  // Must follow the adjusted flag, which selects the title, and precede the fill calls, which use
  // the pair axis set in it.
  ShowAxisTitle(axisLabel);
  const _stVGNAxisInfo copy = *axis;
  FillParamRows(copy);
  FillMarginTexts(copy);
  ShowMarginTexts();
  // A result shown again does not trigger the recovery a second time, even if the run did not
  // adjust.
  if (m_bAdjusted || m_bReshown) {
    m_btnRecover->setEnabled(recoverEnabled);
    setFocus();
  } else {
    // A run that did not adjust: its parameters go back at once.
    OnBnClickedRecover();
  }
  update();
}

void CKYR2SpeedSingleAxisResultConfirmDlg::ShowAxisTitle(const QString& axisLabel) {
  if (m_nSyncType == 1) {
    // A pair shown again stays on the second axis if that was selected; a first showing starts
    // with axis 1. Setting the buttons by code emits no clicked signal, so the caller fills the
    // rows.
    const bool keepSecond = m_bReshown && m_nPairAxis != 1;
    m_btnFirstAxis->setChecked(!keepSecond);
    m_btnSecondAxis->setChecked(keepSecond);
    if (!keepSecond) m_nPairAxis = 1;
    m_btnFirstAxis->show();
    m_btnSecondAxis->show();
    m_stcTitle->hide();
    // If the label cannot be split into two names, the buttons keep their present texts.
    if (const auto names = SplitPairAxisName(axisLabel)) {
      m_btnFirstAxis->setText(names->first);
      m_btnSecondAxis->setText(names->second);
    }
    return;
  }
  // 0 stands for a single axis in the row and margin calls; 1 and 2 select a member of the pair.
  m_nPairAxis = 0;
  m_btnFirstAxis->hide();
  m_btnSecondAxis->hide();
  m_stcTitle->show();
  m_stcTitle->setText(Filled(m_bAdjusted == 1 ? 16881 : 16900, axisLabel));
}

void CKYR2SpeedSingleAxisResultConfirmDlg::FillParamRows(const _stVGNAxisInfo& axis) {
  const QList<VgnParamRow> rows = VgnParamRows(axis, m_bAdjusted != 0, m_nPairAxis);
  for (int r = 0; r < rows.size(); ++r) {
    m_listParams->SetItemText(r, 1, rows[r].before);
    m_listParams->SetItemText(r, 2, rows[r].after);
  }
  MarkChangedValues();
}

void CKYR2SpeedSingleAxisResultConfirmDlg::MarkChangedValues() {
  for (int r = 0; r < m_listParams->GetMaxRows(); ++r) {
    // The cells are compared as text, so "10" and "10.0" would count as changed. Equal cells are
    // set back to colour 0, which removes the mark left by an earlier result.
    const bool changed = m_listParams->GetItemText(r, 2) != m_listParams->GetItemText(r, 1);
    m_listParams->SetTextColor(r, 2, changed ? kChangedColour : 0);
  }
}

void CKYR2SpeedSingleAxisResultConfirmDlg::FillMarginTexts(const _stVGNAxisInfo& axis) {
  m_arrMarginTexts = VgnMarginTexts(axis, m_bAdjusted == 1, m_nPairAxis);
}

void CKYR2SpeedSingleAxisResultConfirmDlg::ShowMarginTexts() {
  // On a length mismatch the old texts stay, rather than values landing beside the wrong names.
  if (m_arrMarginIds.size() != m_arrMarginTexts.size()) return;
  for (int i = 0; i < m_arrMarginIds.size(); ++i) {
    if (auto* label = qobject_cast<QLabel*>(GetDlgItem(m_arrMarginIds[i]))) label->setText(m_arrMarginTexts[i]);
  }
}

// The button is disabled before the request goes out, so it cannot be pressed again meanwhile.
// Without a wizard nothing is sent and it is enabled again.
void CKYR2SpeedSingleAxisResultConfirmDlg::OnBnClickedRecover() {
  m_btnRecover->setEnabled(false);
  setFocus();
  // The flag of parameters in force goes only when the NC took them back;
  // after a failure the button is offered again.
  if (m_wizard && platform::Send(m_wizard, WM_RECOVER_PARAMS) != 0) {
    platform::Send(m_wizard, WM_PARAMS_RESTORED);
  } else {
    m_btnRecover->setEnabled(true);
  }
}

void CKYR2SpeedSingleAxisResultConfirmDlg::OnBnClickedFirstAxis() { ShowPairAxis(1); }

void CKYR2SpeedSingleAxisResultConfirmDlg::OnBnClickedSecondAxis() { ShowPairAxis(2); }

void CKYR2SpeedSingleAxisResultConfirmDlg::ShowPairAxis(int pairAxis) {
  // A click on the button already checked also emits clicked, and needs no refill. Before the
  // first result there is no record to show.
  if (m_nPairAxis == pairAxis || !m_pAxisInfo) return;
  m_nPairAxis = pairAxis;
  const _stVGNAxisInfo copy = *m_pAxisInfo;
  FillParamRows(copy);
  FillMarginTexts(copy);
  ShowMarginTexts();
  update();
}

// Finds the list row under a screen position and gives the viewport that row's tip, or an empty
// one outside the rows.
void CKYR2SpeedSingleAxisResultConfirmDlg::UpdateRowToolTip(const QPoint& globalPoint) {
  QString tip;
  const QRect list(m_listParams->mapToGlobal(QPoint(0, 0)), m_listParams->size());
  const int rowHeight = m_listParams->RowHeight();
  if (list.contains(globalPoint) && rowHeight > 0) {
    const int header = m_listParams->viewport()->y();
    const int y = globalPoint.y() - list.top() - header;
    // The scroll position counts as the first visible row. With rows of 20 pixels, scroll position
    // 3 and y = 46, the row is 3 + 46 / 20 = 5. Negative y needs its own test, because -5 / 20
    // truncates to 0 and the header would count as a row.
    const int row = y < 0 ? -1 : m_listParams->verticalScrollBar()->value() + y / rowHeight;
    if (row >= 0 && row < kVgnRowCount) tip = VGNParamTipTable().value(row);
  }
  // The tip is set just when it changes, not at every mouse move.
  if (tip != m_tipText) {
    m_tipText = tip;
    m_listParams->viewport()->setToolTip(tip);
  }
}

// Mouse events are only observed and go on to the base class. Escape ends here even without a
// wizard, so it does not reach the base class handling.
bool CKYR2SpeedSingleAxisResultConfirmDlg::PreTranslateMessage(QObject* target, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
      // The position is taken in screen coordinates, because the event's target may be any widget
      // with its own origin.
      UpdateRowToolTip(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
      break;
    case QEvent::KeyPress:
      if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        if (m_wizard) platform::Send(m_wizard, WM_WIZARD_ESCAPE);
        return true;
      }
      break;
    default: break;
  }
  return CBaseDialog::PreTranslateMessage(target, event);
}
