// The window list dialog.

#include "WindowListDlg.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kListWidth = 360;
constexpr int kListHeight = 220;

}  // namespace

// Refill runs last because it needs the list and enables or disables both buttons. It selects the
// window that was active when the dialog was opened.
CWindowListDlg::CWindowListDlg(Frame frame, QWidget* parent) : CBaseDialog(0, parent), m_frame(std::move(frame)) {
  setWindowTitle(QStringLiteral("Windows"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(12, 12, 12, 12);
  m_list = new QListWidget(this);
  m_list->setObjectName(QStringLiteral("windows"));
  m_list->setFixedSize(kListWidth, kListHeight);
  layout->addWidget(m_list);
  auto* buttons = new QVBoxLayout;
  m_activate = new QPushButton(QStringLiteral("&Activate"), this);
  m_closeWindow = new QPushButton(QStringLiteral("&Close window"), this);
  m_closeWindow->setObjectName(QStringLiteral("closeWindow"));
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  m_activate->setDefault(true);
  SetDlgItem(IDOK, m_activate);
  SetDlgItem(IDCANCEL, cancel);
  for (QPushButton* button : {m_activate, m_closeWindow, cancel}) buttons->addWidget(button);
  buttons->addStretch();
  layout->addLayout(buttons);
  connect(m_activate, &QPushButton::clicked, this, [this] { OnOK(); });
  connect(m_closeWindow, &QPushButton::clicked, this, [this] { CloseChosenWindow(); });
  connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
  connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { OnOK(); });
  Refill(m_frame.active);
}

// The list as the frame's windows stand; the window to select stays
// selected while it exists, else the first is.
void CWindowListDlg::Refill(std::uintptr_t select) {
  m_list->clear();
  // Without a windows callback the list is simply empty, which disables both buttons below.
  const std::vector<mainframe::ChildWindow> windows = m_frame.windows ? m_frame.windows() : std::vector<mainframe::ChildWindow>{};
  for (const mainframe::ChildWindow& window : windows) {
    auto* item = new QListWidgetItem(window.title, m_list);
    // The window's handle is stored as a 64-bit number, a type QVariant supports directly;
    // Selected converts it back.
    item->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(window.frame));
    if (window.frame == select) m_list->setCurrentItem(item);
  }
  // Reached without a current item when the wanted window is gone or was 0. Selecting the first
  // row keeps the enabled buttons meaningful.
  if (!m_list->currentItem() && m_list->count() > 0) m_list->setCurrentRow(0);
  m_activate->setEnabled(m_list->count() > 0);
  m_closeWindow->setEnabled(m_list->count() > 0);
}

// Returns 0 when nothing is selected, which the callers treat as "no window".
std::uintptr_t CWindowListDlg::Selected() const {
  const QListWidgetItem* item = m_list->currentItem();
  return item ? static_cast<std::uintptr_t>(item->data(Qt::UserRole).toULongLong()) : 0;
}

void CWindowListDlg::CloseChosenWindow() {
  const std::uintptr_t chosen = Selected();
  if (chosen == 0) return;
  // Must be read before Refill, which clears the list and loses the position.
  const int row = m_list->currentRow();
  if (m_frame.close) m_frame.close(chosen);
  Refill(chosen);  // a window the frame kept stays selected
  // If the window is really gone, the selection goes to whatever moved into its row, or to the
  // last row if it was at the end. Closing row 2 of three leaves two entries, so min(2, 1) selects
  // row 1; closing row 0 selects the new row 0.
  if (m_list->count() > 0 && Selected() != chosen) m_list->setCurrentRow(std::min(row, m_list->count() - 1));
}

// Also reached by double click. With nothing selected the dialog stays open. m_chosen is set
// nowhere else, so after Cancel it still holds its initial 0.
void CWindowListDlg::OnOK() {
  m_chosen = Selected();
  if (m_chosen == 0) return;
  CBaseDialog::OnOK();
}
