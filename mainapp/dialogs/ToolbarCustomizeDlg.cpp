// The toolbar customisation dialog.

#include "ToolbarCustomizeDlg.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kListWidth = 300;

}  // namespace

// Works on its own copy of the state: the check boxes are set from it, and clicks stay in the
// lists until OnOK writes them back. That is why Cancel needs no undo.
CToolbarCustomizeDlg::CToolbarCustomizeDlg(std::vector<Bar> bars, const mainframe::CToolbarState& state, QWidget* parent)
    : CBaseDialog(0, parent), m_bars(std::move(bars)), m_state(state) {
  setWindowTitle(QStringLiteral("Customize"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 12, 12, 12);
  auto* hint = new QLabel(QStringLiteral("Checked buttons show on their toolbar."), this);
  hint->setTextFormat(Qt::PlainText);
  layout->addWidget(hint);
  for (const Bar& bar : m_bars) {
    auto* group = new QGroupBox(bar.title, this);
    auto* groupLayout = new QVBoxLayout(group);
    auto* list = new QListWidget(group);
    list->setObjectName(QStringLiteral("buttons%1").arg(bar.id));
    list->setMinimumWidth(kListWidth);
    for (const Button& button : bar.buttons) {
      QString text = button.text;
      // Menu-style texts mark their access key with '&', which a list would draw literally:
      // "&Print" becomes "Print". The removal is done on a copy, leaving the bar's text alone.
      text.remove(QLatin1Char('&'));
      auto* item = new QListWidgetItem(button.icon, text, list);
      item->setData(Qt::UserRole, button.command);
      // Replaces the default flags, which would also let the items be dragged.
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
      item->setCheckState(m_state.IsHidden(bar.id, button.command) ? Qt::Unchecked : Qt::Checked);
    }
    const int rows = list->count();
    // Sized to show all rows without scrolling, taking row 0 as the height of each. Ten rows of 18
    // pixels with a 1 pixel frame give 180 + 2 + 2 = 184. For a bar without buttons the row hint
    // is -1, but it is multiplied by 0.
    list->setFixedHeight(rows * list->sizeHintForRow(0) + 2 * list->frameWidth() + 2);
    groupLayout->addWidget(list);
    layout->addWidget(group);
    // Exactly one list is added per bar, so m_lists[i] belongs to m_bars[i]. ButtonList and OnOK
    // index both vectors together and depend on it.
    m_lists.push_back(list);
  }
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  ok->setDefault(true);
  SetDlgItem(IDOK, ok);
  SetDlgItem(IDCANCEL, cancel);
  connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
  connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

QListWidget* CToolbarCustomizeDlg::ButtonList(int toolbar) const {
  for (std::size_t i = 0; i < m_bars.size(); ++i) {
    if (m_bars[i].id == toolbar) return m_lists[i];
  }
  return nullptr;
}

// Writes the state of each button, not just the hidden ones; otherwise a button checked again
// would stay hidden. This happens before the base class ends the dialog, so State() is complete
// when the caller reads it.
void CToolbarCustomizeDlg::OnOK() {
  for (std::size_t i = 0; i < m_bars.size(); ++i) {
    QListWidget* list = m_lists[i];
    for (int row = 0; row < list->count(); ++row) {
      const QListWidgetItem* item = list->item(row);
      m_state.SetHidden(m_bars[i].id, item->data(Qt::UserRole).toInt(), item->checkState() != Qt::Checked);
    }
  }
  CBaseDialog::OnOK();
}
