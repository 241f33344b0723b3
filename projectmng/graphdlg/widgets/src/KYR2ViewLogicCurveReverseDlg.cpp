/*
 * Shows a page of rows built from a node and a set of flags, and writes the chosen states back
 * into the flags on OK. OnInitDialog turns the model's rows into control data for a child page,
 * and OnBnClickedOk reads the page's states and passes them to the model. Node and flags must be
 * set before OnInitDialog, or no page is made. Keys reach the dialog two ways: as WM_EDIT_CHANGED
 * messages in OnMessage and as Qt events in PreTranslateMessage.
 */
#include "KYR2ViewLogicCurveReverseDlg.h"

#include "ControlMessages.h"
#include "KYR2ViewBasicDlg.h"
#include "graphdlg/CurveReverseModel.h"

#include "lang/language_resource.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr unsigned int kStringLabel1 = 16539;
constexpr unsigned int kStringLabel2 = 16540;
constexpr int kMargin = 8;
constexpr int kAboveOk = 22;

QString LangText(unsigned int id) { return QString::fromStdString(lang::LoadString(id)); }

}  // namespace

CKYR2ViewLogicCurveReverseDlg::CKYR2ViewLogicCurveReverseDlg(QWidget* parent) : CBaseDialog(kTemplateId, parent) {
  setWindowTitle(QStringLiteral("Channel reversal"));
  resize(440, 380);
  // The two notes above the page area, which reaches down to the buttons.
  auto* label1 = new QLabel(this);
  auto* label2 = new QLabel(this);
  for (QLabel* label : {label1, label2}) {
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    // The notes stay hidden until OnInitDialog has built the page, so a dialog without a page
    // shows neither.
    label->hide();
  }
  label1->setGeometry(kMargin, kMargin, 424, 44);
  label2->setGeometry(kMargin, kMargin + 46, 424, 44);
  auto* area = new QLabel(this);
  // This one-pixel label only marks a position: the page is placed below its bottom edge.
  area->setGeometry(kMargin, kMargin + 96, 300, 1);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  ok->setGeometry(272, 348, 76, 24);
  cancel->setGeometry(356, 348, 76, 24);
  ok->setDefault(true);
  SetDlgItem(kAreaId, area);
  SetDlgItem(kLabel1Id, label1);
  SetDlgItem(kLabel2Id, label2);
  SetDlgItem(kOkId, ok);
  SetDlgItem(kCancelId, cancel);
  connect(ok, &QPushButton::clicked, this, [this] { OnBnClickedOk(); });
  connect(cancel, &QPushButton::clicked, this, [this] { OnBnClickedCancel(); });
  platform::RegisterReceiver(GetWindowId(), this, [this](platform::Message& m) { return OnMessage(m); });
}

// The receiver goes first, so no message can reach OnMessage during teardown. The page is then
// deleted through its owner before the base destructor deletes the remaining Qt children.
CKYR2ViewLogicCurveReverseDlg::~CKYR2ViewLogicCurveReverseDlg() {
  platform::UnregisterReceiver(GetWindowId());
  m_pPage.reset();
}

bool CKYR2ViewLogicCurveReverseDlg::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  QWidget* area = GetDlgItem(kAreaId);
  QWidget* ok = GetDlgItem(kOkId);
  if (!m_pFlags || !m_pNodeData || !area || !ok) return true;
  // QRect's bottom() is top + height - 1, hence the +1 and -1 terms. With the constructor's
  // geometry the area ends at 104, so the page starts at 113; OK starts at 348, so the page ends
  // at 325 and is 213 pixels high.
  const QRect page(QPoint(area->geometry().left(), area->geometry().bottom() + 1 + kMargin),
                   QPoint(width() - kMargin - 1, ok->geometry().top() - kAboveOk - 1));
  const QList<CurveReverseRow> rows = CCurveReverseModel::BuildRows(*m_pNodeData, *m_pFlags, page.height());
  _stCtrlInfo info;
  for (const CurveReverseRow& row : rows) {
    info.strTexts.append(row.strLabel);
    // Each row gets kind 1, the same number OnBnClickedOk passes to GetCtrlStatus to read the
    // states back.
    info.nKinds.append(1);
    info.nStates.append(row.nState);
    info.rcRects.append(row.rcRect);
  }
  info.nCtrlCount = static_cast<int>(rows.size());
  if (!m_pPage) {
    m_pPage = std::make_unique<CKYR2ViewBasicDlg>(this);
    // A page that cannot be created is dropped again, so later code can take a non-null m_pPage as
    // a created one.
    if (!m_pPage->Create()) {
      m_pPage.reset();
      return true;
    }
  }
  // The page gets its place first: its layout scrolls by its height.
  m_pPage->setGeometry(page);
  m_pPage->SetCtrlInfo(info);
  m_pPage->SetPaperCount(CCurveReverseModel::kRowsPerPage);
  m_pPage->InitLayout();
  m_pPage->show();
  if (auto* label = qobject_cast<QLabel*>(GetDlgItem(kLabel1Id))) {
    label->setText(LangText(kStringLabel1));
    label->show();
    if (auto* second = qobject_cast<QLabel*>(GetDlgItem(kLabel2Id))) {
      second->setText(LangText(kStringLabel2));
      second->show();
    }
  }
  return true;
}

void CKYR2ViewLogicCurveReverseDlg::OnBnClickedOk() {
  if (m_pNodeData && m_pPage && m_pFlags) {
    QList<int> states;
    // The flags change only if the page delivers its states; otherwise the dialog closes and they
    // stay as they were.
    if (m_pPage->GetCtrlStatus(1, states, nullptr)) CCurveReverseModel::WriteFlags(*m_pNodeData, states, *m_pFlags);
  }
  CBaseDialog::OnOK();
}

void CKYR2ViewLogicCurveReverseDlg::OnBnClickedCancel() { CBaseDialog::OnCancel(); }

void CKYR2ViewLogicCurveReverseDlg::SetDefault(QPushButton* button) {
  for (unsigned int id : {kOkId, kCancelId}) {
    // Setting one button also clears the other, so at most one of the two is the default.
    if (auto* b = qobject_cast<QPushButton*>(GetDlgItem(id))) b->setDefault(b == button);
  }
}

std::intptr_t CKYR2ViewLogicCurveReverseDlg::OnMessage(platform::Message& message) {
  if (message.number != WM_EDIT_CHANGED) return 0;
  auto* ok = qobject_cast<QPushButton*>(GetDlgItem(kOkId));
  auto* cancel = qobject_cast<QPushButton*>(GetDlgItem(kCancelId));
  if (!ok || !cancel) return 0;
  // The model gets the key code from wParam and whether OK is the default button, so its answer
  // can depend on the button. Even the None action counts as handled and returns 1.
  switch (CCurveReverseModel::KeyAction(static_cast<int>(message.wParam), ok->isDefault())) {
    case ReverseKeyAction::Tab:
      focusNextChild();
      break;
    case ReverseKeyAction::FocusCancel:
      setFocus();
      cancel->setFocus();
      SetDefault(cancel);
      break;
    case ReverseKeyAction::Ok: OnBnClickedOk(); break;
    case ReverseKeyAction::Cancel: OnBnClickedCancel(); break;
    case ReverseKeyAction::None: break;
  }
  return 1;
}

bool CKYR2ViewLogicCurveReverseDlg::PreTranslateMessage(QObject* target, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Escape is swallowed here and does not reach the base class.
    if (key->key() == Qt::Key_Escape) return true;
    const QWidget* focus = QApplication::focusWidget();
    const bool backTab = key->key() == Qt::Key_Backtab || (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier));
    // Closes the focus ring between buttons and page: Shift+Tab on OK and Tab on Cancel both go to
    // the page. Shift+Tab may arrive as Key_Backtab or as Key_Tab with the Shift modifier, so
    // backTab covers both.
    if (m_pPage && ((backTab && focus == GetDlgItem(kOkId)) || (!backTab && key->key() == Qt::Key_Tab && focus == GetDlgItem(kCancelId)))) {
      m_pPage->setFocus();
      return true;
    }
  }
  return CBaseDialog::PreTranslateMessage(target, event);
}
