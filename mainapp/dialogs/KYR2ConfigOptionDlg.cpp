// The options dialog.

#include "KYR2ConfigOptionDlg.h"

#include "ConfigOptionPages.h"
#include "lang/language_resource.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>

namespace {

QString Text(unsigned int id) { return QString::fromStdString(lang::LoadString(id)); }

}  // namespace

// The page list stays empty here; OnInitDialog fills it and shows the first page. m_options holds
// the values that the pages point into and is declared before m_pages, so it is destroyed after
// them.
CKYR2ConfigOptionDlg::CKYR2ConfigOptionDlg(CKYR2ViewDataMng* dataMng, mainapp::IEngineLog* engineLog,
                                           std::function<void(std::uint32_t)> broadcast, QWidget* parent)
    : CBaseDialog(kTemplate, parent), m_options(dataMng, engineLog), m_broadcast(std::move(broadcast)) {
  setWindowTitle(QStringLiteral("Options"));
  m_list = new QListWidget(this);
  m_frame = new QGroupBox(this);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  SetDlgItem(kPageList, m_list);
  SetDlgItem(kPageFrame, m_frame);
  SetDlgItem(kOk, ok);
  SetDlgItem(kCancel, cancel);
  m_list->setFixedWidth(170);
  auto* grid = new QGridLayout(this);
  grid->addWidget(m_list, 0, 0);
  grid->addWidget(m_frame, 0, 1);
  grid->setColumnStretch(1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  grid->addLayout(buttons, 1, 0, 1, 2);
  // The fixed size is what lets OnInitDialog work out the page area just once.
  setFixedSize(640, 300);
  connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
  connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
  // Reacting to the current row, not to clicks, makes the arrow keys switch pages too.
  connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) { ShowPage(row); });
}

// Runs after OK and Cancel alike, so the broadcasts go out even if nothing was saved. The pages
// are deleted explicitly first; otherwise they would still exist while the receivers react, since
// members are destroyed only after this body.
CKYR2ConfigOptionDlg::~CKYR2ConfigOptionDlg() {
  m_current = nullptr;
  m_pages.clear();
  // Calling an empty std::function throws, so a dialog made without a receiver skips the loop.
  if (m_broadcast) {
    for (const std::uint32_t message : mainapp::kOptionsBroadcasts) m_broadcast(message);
  }
}

bool CKYR2ConfigOptionDlg::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  // Layouts normally place their widgets when the dialog is shown. Forcing it now gives the frame
  // its real geometry, which the page area below is derived from.
  layout()->activate();
  // The page area: the frame's rectangle moved in by 5, 15, 5 and 5.
  m_pageArea = m_frame->geometry().adjusted(5, 15, -5, -5);
  // Filling the list and selecting row 0 would emit currentRowChanged and run ShowPage as well.
  // With the signals blocked, the explicit call below is the one that shows the first page.
  const QSignalBlocker blocker(m_list);
  for (const mainapp::OptionPage& page : mainapp::kOptionPages) {
    auto* item = new QListWidgetItem(Text(page.text), m_list);
    // The code travels with the item, so the order of the list is independent of the page codes.
    item->setData(Qt::UserRole, page.code);
  }
  m_list->setCurrentRow(0);
  ShowPage(0);
  return true;
}

// Makes the page for a code and keeps it in m_pages, so its entries survive switching to another
// page and back. The dialog is passed as the parent, both to embed the page and because the page's
// OnCancel closes its parent. An unknown code gives null and stores nothing.
CConfigOptionPage* CKYR2ConfigOptionDlg::MakePage(int code) {
  std::unique_ptr<CConfigOptionPage> page;
  switch (code) {
    case mainapp::kOptionPageStart:
      page = std::make_unique<CZWConfigOptionStartPage>(m_options.StartPage(), this);
      break;
    case mainapp::kOptionPageCurveInfo:
      page = std::make_unique<CKYR2ConfigOptionShowCurveInfoDlg>(m_options.CurveInfoPage(), this);
      break;
    case mainapp::kOptionPageLog:
      page = std::make_unique<CKYR2ConfigOptionSettingLogInfoDlg>(m_options.LogPage(), this);
      break;
    default: return nullptr;
  }
  page->Create();
  return (m_pages[code] = std::move(page)).get();
}

// Uses find because operator[] would insert a null entry for a page not yet made, and OnOK
// dereferences each entry of the map.
CConfigOptionPage* CKYR2ConfigOptionDlg::Page(int code) const {
  const auto found = m_pages.find(code);
  return found == m_pages.end() ? nullptr : found->second.get();
}

// An index without an item, such as -1 when the list has no current row, leaves the shown page as
// it is. For an item whose code has no page, the old page is hidden, m_current becomes null and
// the frame keeps its former title.
void CKYR2ConfigOptionDlg::ShowPage(int index) {
  QListWidgetItem* item = m_list->item(index);
  if (!item) return;
  if (m_current) m_current->hide();
  const int code = item->data(Qt::UserRole).toInt();
  CConfigOptionPage* page = Page(code);
  if (!page) page = MakePage(code);
  m_current = page;
  if (!page) return;
  page->setGeometry(m_pageArea);
  page->show();
  page->raise();
  m_frame->setTitle(item->text());
}

void CKYR2ConfigOptionDlg::OnOK() {
  // m_pages has just the pages made so far; values of a page never opened are not touched. This
  // must come before CheckPages, which would otherwise judge the values from before the edits.
  for (const auto& [code, page] : m_pages) page->TakeValues();
  // A returned text is the reason for refusal. It is shown and the dialog stays open with the
  // entries intact and nothing saved, so the user can correct them.
  if (const std::optional<QString> refused = m_options.CheckPages()) {
    QMessageBox box(QMessageBox::Warning, windowTitle(), *refused, QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    box.exec();
    return;
  }
  m_saved = m_options.Save();
  CBaseDialog::OnOK();
}

// Enter is swallowed here wherever the focus is, so editing in a page can't end the dialog by
// accident. With OK or Cancel focused it acts as a click on that button. Other keys, Esc included,
// go on to the base class.
bool CKYR2ConfigOptionDlg::PreTranslateMessage(QObject* target, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      QWidget* focus = focusWidget();
      if (focus == GetDlgItem(kOk)) {
        OnOK();
      } else if (focus == GetDlgItem(kCancel)) {
        OnCancel();
      }
      return true;
    }
  }
  return CBaseDialog::PreTranslateMessage(target, event);
}
