/*
 * Shows the results of the plane adjustment: one page for a single plane, with a grid and a
 * recover button, and one that lists all planes with an icon each. The single page works on a
 * bound model, which fills the grid in Bind and supplies title and button state in Sync. Its
 * PreTranslateMessage adds tool tips over the grid and passes Escape to the wizard. The page for
 * all planes creates a fixed set of lines once, and ShowResults fills as many as the model has.
 */
#include "KYR2LMCAdjustingResultDlgs.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QToolTip>

#include "AdjustWizardModel.h"
#include "GridCtrl.h"
#include "lang/ResourceBitmap.h"
#include "lang/language_resource.h"
#include "platform/message_router.h"

using namespace adjustmng;

namespace {

QString Text(int number) { return number ? QString::fromStdString(lang::LoadString(number)) : QString(); }

// The icon of a string number; a coloured mark when the resource has none.
QPixmap Icon(int number) {
  const QImage image = lang::LoadBitmap(static_cast<std::uint32_t>(number), 0xFFFFFFFFu);
  if (!image.isNull()) return QPixmap::fromImage(image);
  QPixmap mark(16, 16);
  mark.fill(Qt::transparent);
  QPainter painter(&mark);
  painter.setRenderHint(QPainter::Antialiasing);
  // Only kLmcIconAdjusted gets the green mark; any other number gets the red one.
  painter.setBrush(number == kLmcIconAdjusted ? QColor(40, 160, 60) : QColor(200, 60, 40));
  painter.setPen(Qt::NoPen);
  painter.drawEllipse(2, 2, 12, 12);
  return mark;
}

constexpr int kLinesPerColumn = 12;

}  // namespace

CKYR2LMCAdjustingSingleResultConfirmDlg::CKYR2LMCAdjustingSingleResultConfirmDlg(QWidget* parent)
    : CBaseDialog(16473, parent) {
  setWindowFlags(Qt::Widget);
  m_title = new QLabel(this);
  m_title->setGeometry(6, 4, 468, 22);
  m_title->setTextFormat(Qt::PlainText);
  SetDlgItem(13259, m_title);
  // The grid at placeholder 13261's rectangle.
  m_grid = new CGridCtrl(this);
  m_grid->setGeometry(6, 30, 468, 150);
  m_grid->EnableSelection(false);
  m_grid->m_bEditable = 0;
  m_grid->m_crGridColour = 0xFFFFFF;
  m_grid->m_bAllowRowResize = 0;
  m_grid->m_bAllowColumnResize = 0;
  // Without tracking, Qt sends mouse moves only while a button is held, and the tool tips would
  // not follow the pointer.
  m_grid->setMouseTracking(true);
  SetDlgItem(13261, m_grid);
  m_recover = new QPushButton(QStringLiteral("Recover"), this);
  m_recover->setGeometry(374, 190, 100, 26);
  m_recover->setAutoDefault(false);
  SetDlgItem(13260, m_recover);
  connect(m_recover, &QPushButton::clicked, this, [this] {
    if (!m_model) return;
    // Disabled before the model starts, so that the button cannot be pressed again meanwhile. Sync
    // then sets it to what the model allows.
    m_recover->setEnabled(false);
    m_model->OnBnClickedRecover();
    Sync();
    setFocus();
  });
}

CKYR2LMCAdjustingSingleResultConfirmDlg::~CKYR2LMCAdjustingSingleResultConfirmDlg() = default;

// Fills the grid once per binding; Sync later only repaints it. A null model leaves the page
// showing what it had.
void CKYR2LMCAdjustingSingleResultConfirmDlg::Bind(CLmcSingleResultModel* model) {
  m_model = model;
  if (m_model) m_model->InitResultGrid(*m_grid);
  Sync();
}

void CKYR2LMCAdjustingSingleResultConfirmDlg::Sync() {
  if (!m_model) return;
  m_title->setText(m_model->title);
  m_recover->setEnabled(m_model->recoverEnabled);
  m_grid->update();
}

// The mouse move is only looked at and goes on to the base class, so the grid still receives it.
// Escape is consumed by returning true, which keeps it from the base class's handling.
bool CKYR2LMCAdjustingSingleResultConfirmDlg::PreTranslateMessage(QObject* target, QEvent* event) {
  if (target == m_grid && event->type() == QEvent::MouseMove) {
    const auto* move = static_cast<QMouseEvent*>(event);
    const CGridCell* corner = m_grid->GetCell(0, 0);
    // A grid without cells has no row to measure, so the height is passed as 0.
    const int rowHeight = corner ? m_grid->GetRowHeight(0) : 0;
    const int tip = CLmcSingleResultModel::ToolTipStringAt(static_cast<int>(move->position().y()), rowHeight);
    if (tip != 0)
      QToolTip::showText(move->globalPosition().toPoint(), Text(tip), m_grid);
    else
      QToolTip::hideText();
  }
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    // The message goes to the top-level window, since this page is embedded in it. If that window
    // is not a CBaseDialog nothing is sent, but the key is still consumed.
    if (auto* wizard = qobject_cast<CBaseDialog*>(window())) platform::Send(wizard->GetWindowId(), WM_WIZARD_ESCAPE);
    return true;
  }
  return CBaseDialog::PreTranslateMessage(target, event);
}

CKYR2LMCAdjustingWholeResultConfirmDlg::CKYR2LMCAdjustingWholeResultConfirmDlg(QWidget* parent)
    : CBaseDialog(16474, parent) {
  setWindowFlags(Qt::Widget);
  for (int i = 0; i < kLmcResultPlanes; ++i) {
    const int column = i / kLinesPerColumn;
    const int line = i % kLinesPerColumn;
    auto* icon = new QLabel(this);
    icon->setGeometry(8 + 118 * column, 8 + 22 * line, 18, 18);
    icon->hide();
    // Icon ids begin at 13311, 48 above the title ids at 13263, and the second legend icon has
    // 13359, another 48 higher. More than 48 planes would make these ids overlap.
    SetDlgItem(static_cast<unsigned int>(13311 + i), icon);
    m_icons.append(icon);
    auto* title = new QLabel(this);
    title->setGeometry(28 + 118 * column, 8 + 22 * line, 94, 18);
    title->setTextFormat(Qt::PlainText);
    title->hide();
    SetDlgItem(static_cast<unsigned int>(13263 + i), title);
    m_titles.append(title);
  }
  // Places the legend 10 pixels below the space of a full column, at y = 282, however many lines
  // are shown.
  const int legendY = 8 + 22 * kLinesPerColumn + 10;
  const std::pair<int, int> legends[2] = {{13262, kLmcIconAdjusted}, {13359, kLmcIconNotAdjusted}};
  for (int k = 0; k < 2; ++k) {
    auto* icon = new QLabel(this);
    icon->setGeometry(8 + 200 * k, legendY, 18, 18);
    icon->setPixmap(Icon(legends[k].second));
    SetDlgItem(static_cast<unsigned int>(legends[k].first), icon);
    auto* text = new QLabel(k == 0 ? QStringLiteral("Adjusted") : QStringLiteral("Not adjusted"), this);
    text->setGeometry(30 + 200 * k, legendY, 160, 18);
  }
}

// All lines are hidden first, so none remain from an earlier, longer result. Lines beyond
// kLmcResultPlanes are not shown, as no labels exist for them.
void CKYR2LMCAdjustingWholeResultConfirmDlg::ShowResults(const CLmcWholeResultModel& model) {
  for (int i = 0; i < kLmcResultPlanes; ++i) {
    m_titles[i]->hide();
    m_icons[i]->hide();
  }
  for (int k = 0; k < model.lines.size() && k < kLmcResultPlanes; ++k) {
    m_titles[k]->setText(model.lines[k].title);
    m_titles[k]->show();
    m_icons[k]->setPixmap(Icon(model.lines[k].icon));
    m_icons[k]->show();
  }
}
