/*
 * Builds the connection dialog in Qt and serves its model both as the view and as the runner of
 * worker threads. Widget signals go to the model, which answers through calls such as ShowRows,
 * ShowTab and SetControlsEnabled. An attempt runs on m_worker, posts its result through the
 * message router and is finished by the receiver set up in the constructor, so the model's Finish
 * methods run outside the worker. The core must be set before OnInitDialog, or the controller list
 * stays empty and attempts are refused.
 */
#include "KYR2ViewLogicCommDlg.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <QWhatsThis>

#include <algorithm>
#include <any>
#include <array>

#include "KYR2IniDataFile.h"
#include "SharedTables.h"
#include "lang/language_resource.h"
#include "platform/folders.h"
#include "platform/message_router.h"
#include "platform/registry.h"

namespace {

// A worker's result reaches the dialog through the router.
constexpr std::uint32_t kMsgAttemptDone = 0x7C01;

// The label numbers serve twice: as the control's id and as the number of its text.
constexpr unsigned int kIdLabelAddress = 15518;
constexpr unsigned int kIdLabelList = 15519;
constexpr unsigned int kIdLabelRouteAddress = 15520;
constexpr unsigned int kIdLabelUnit = 15525;
constexpr unsigned int kIdLabelRoute = 15531;
constexpr unsigned int kIdLabelRouteNote = 15522;
constexpr unsigned int kIdLabelUnitNote = 15524;
constexpr unsigned int kStringConnect = 15529;
constexpr unsigned int kStringCancel = 15530;
constexpr unsigned int kStringHelp = 15501;
constexpr unsigned int kStringRefresh = 15502;

// Which controls each tab shows, in the original's order.
struct TabControl {
  int tab;
  unsigned int control;
};
// ShowTab shows or hides controls by this table. A control that is not listed, such as the buttons
// at the bottom, stays as it is on both tabs. A number counts only if BuildControls registered a
// widget under it.
constexpr std::array<TabControl, 12> kTabTable = {{{0, 15518},
                                                   {0, 15505},
                                                   {0, 15519},
                                                   {0, 15506},
                                                   {0, 15502},
                                                   {1, 15520},
                                                   {1, 15521},
                                                   {1, 15525},
                                                   {1, 15526},
                                                   {1, 15531},
                                                   {1, 15522},
                                                   {1, 15524}}};

constexpr char kRegistryPath[] = "Software\\VESTRAMO\\Kyrolith\\COMMON";
constexpr char kRegistryValue[] = "KVOSEC";
constexpr std::size_t kRegistryTextLimit = 260;

QString Text(unsigned int number) { return QString::fromStdString(lang::LoadString(number)); }

// The mask keeps only the icon bits of the style, so other bits do not matter: 0x31 becomes 0x30
// and shows the warning icon.
QMessageBox::Icon IconOf(std::uint32_t style) {
  switch (style & 0xF0) {
    case kCommStyleError: return QMessageBox::Critical;
    case 0x30: return QMessageBox::Warning;
    case kCommStyleInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

std::optional<QString> ReadKvosec() {
  const auto value = platform::ReadRegistryString(platform::HKEY_CURRENT_USER, kRegistryPath, kRegistryValue);
  // An overlong value is treated like a missing one, which leaves the route tab out.
  if (!value || value->size() > kRegistryTextLimit) return std::nullopt;
  return QString::fromStdString(*value);
}

}  // namespace

CKYR2ViewLogicCommDlg::CKYR2ViewLogicCommDlg(QWidget* parent)
    : CBaseDialog(kTemplateID, parent), m_model(*this, *this, Text) {
  BuildControls();
  platform::RegisterReceiver(GetWindowId(), this, [this](platform::Message& message) -> std::intptr_t {
    if (message.number != kMsgAttemptDone) return 0;
    // The cast must name exactly the type that Start posts; any other type makes any_cast throw.
    auto attempt = std::any_cast<std::shared_ptr<CommAttempt>>(std::move(message.value));
    // The worker posts as its last step, so this join waits only for the thread to return.
    JoinWorker();
    // m_done is emptied before the call, because the callback may show a message and a new attempt
    // may then store its own callback.
    if (auto done = std::exchange(m_done, nullptr)) done(std::move(*attempt));
    return 1;
  });
  openHelp = [](const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
}

// The receiver captures this, so it is removed first. The join then waits for work still running,
// since destroying a joinable std::thread ends the program.
CKYR2ViewLogicCommDlg::~CKYR2ViewLogicCommDlg() {
  platform::UnregisterReceiver(GetWindowId());
  JoinWorker();
}

// Creates the widgets and registers them under their ids, by which the view methods find them
// later. The signals are connected last, so filling the widgets here does not reach the model.
void CKYR2ViewLogicCommDlg::BuildControls() {
  setWindowTitle(Text(commstr::kCaption));
  setFixedSize(540, 400);
  auto* layout = new QVBoxLayout(this);
  m_tab = new QTabBar(this);
  m_tab->addTab(Text(commstr::kTabEthernet));
  SetDlgItem(kIdTab, m_tab);
  layout->addWidget(m_tab);

  auto* page = new QGridLayout;
  const auto label = [this](unsigned int id, unsigned int text) {
    auto* item = new QLabel(Text(text), this);
    item->setTextFormat(Qt::PlainText);
    SetDlgItem(id, item);
    return item;
  };
  page->addWidget(label(kIdLabelAddress, kIdLabelAddress), 0, 0);
  m_address = new QLineEdit(this);
  // Fifteen characters hold the longest IPv4 address: four groups of three digits and three dots.
  m_address->setMaxLength(15);
  SetDlgItem(kIdAddress, m_address);
  page->addWidget(m_address, 0, 1);
  auto* refresh = new QPushButton(Text(kStringRefresh), this);
  SetDlgItem(kIdRefresh, refresh);
  page->addWidget(refresh, 0, 2);
  page->addWidget(label(kIdLabelList, kIdLabelList), 1, 0, 1, 3);
  m_list = new QTreeWidget(this);
  m_list->setRootIsDecorated(false);
  m_list->setColumnCount(4);
  m_list->setHeaderLabels({Text(commstr::kColumnAddress), Text(commstr::kColumnType), Text(commstr::kColumnVersion),
                           Text(commstr::kColumnSerial)});
  m_list->header()->setSectionsClickable(true);
  m_list->setSelectionMode(QAbstractItemView::SingleSelection);
  m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_list->setStyleSheet(QStringLiteral("QTreeWidget::item { border: 1px solid #d0d0d0; }"
                                       "QTreeWidget::item:selected { color: #ffffff; background: #316ac5; }"));
  SetDlgItem(kIdList, m_list);
  page->addWidget(m_list, 2, 0, 1, 3);

  page->addWidget(label(kIdLabelRoute, kIdLabelRoute), 3, 0, 1, 3);
  page->addWidget(label(kIdLabelRouteAddress, kIdLabelRouteAddress), 4, 0);
  m_routeAddress = new QLineEdit(this);
  m_routeAddress->setMaxLength(15);
  SetDlgItem(kIdRouteAddress, m_routeAddress);
  page->addWidget(m_routeAddress, 4, 1);
  page->addWidget(label(kIdLabelUnit, kIdLabelUnit), 5, 0);
  m_routeUnit = new QComboBox(this);
  // DeviceNameOf reads the last character of this text as the unit, so each entry should end in
  // its digit.
  m_routeUnit->addItems({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
  SetDlgItem(kIdRouteUnit, m_routeUnit);
  page->addWidget(m_routeUnit, 5, 1);
  page->addWidget(label(kIdLabelRouteNote, kIdLabelRouteNote), 6, 0, 1, 3);
  page->addWidget(label(kIdLabelUnitNote, kIdLabelUnitNote), 7, 0, 1, 3);
  layout->addLayout(page, 1);

  auto* buttons = new QHBoxLayout;
  const auto button = [this, buttons](unsigned int id, const QString& text) {
    auto* item = new QPushButton(text, this);
    // Keeps Enter from pressing whichever of these buttons has the focus.
    item->setAutoDefault(false);
    SetDlgItem(id, item);
    buttons->addWidget(item);
    return item;
  };
  QPushButton* help = button(kIdHelp, Text(kStringHelp));
  buttons->addStretch(1);
  QPushButton* test = button(kIdTestButton, Text(commstr::kIdleCaption));
  QPushButton* connect = button(IDOK, Text(kStringConnect));
  QPushButton* cancel = button(IDCANCEL, Text(kStringCancel));
  layout->addLayout(buttons);

  // The local button named connect hides the member function of that name, so the calls below are
  // qualified with QObject.
  QObject::connect(refresh, &QPushButton::clicked, this, [this] { m_model.OnBnClickedButtonRefresh(); });
  QObject::connect(test, &QPushButton::clicked, this, [this] { m_model.OnBnClickedButtonTestip(); });
  QObject::connect(connect, &QPushButton::clicked, this, [this] { m_model.OnBnClickedOk(); });
  QObject::connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
  QObject::connect(help, &QPushButton::clicked, this, [this] { OnBnHelp(); });
  QObject::connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] { OnListClicked(); });
  QObject::connect(m_list->header(), &QHeaderView::sectionClicked, this,
                   [this](int) { m_model.OnHdnItemclickListOnlinenc(); });
  QObject::connect(m_tab, &QTabBar::currentChanged, this, [this](int tab) { m_model.OnTcnSelchangeDeviceType(tab); });
  // textEdited fires only for the user's typing, so an address set by the model does not come back
  // to it. The route address below uses textChanged, which also reports text set by code.
  QObject::connect(m_address, &QLineEdit::textEdited, this, [this](const QString& text) { m_model.OnAddressEdited(text); });
  QObject::connect(m_routeAddress, &QLineEdit::textChanged, this,
                   [this](const QString& text) { m_model.OnRouteAddressEdited(text); });
  QObject::connect(m_routeUnit, &QComboBox::currentTextChanged, this,
                   [this](const QString& text) { m_model.OnRouteUnitChanged(text); });
}

void CKYR2ViewLogicCommDlg::SetBasicInfoPtr(CKYR2ViewCoreIF* core, CKYR2IniDataFile* config) {
  // The adapter made here is owned by the dialog and replaces the previous one. A running worker
  // keeps a plain pointer to its core, so this must not be called during an attempt.
  m_ownCore = core != nullptr ? std::make_unique<CoreIFCommCore>(*core) : nullptr;
  SetCommCore(m_ownCore.get(), config);
}

// Takes no ownership: core and config must live as long as the dialog uses them. A null core is
// allowed and makes the model refuse attempts.
void CKYR2ViewLogicCommDlg::SetCommCore(ICommCore* core, CKYR2IniDataFile* config) {
  m_core = core;
  m_config = config;
  m_model.SetCore(core);
}

bool CKYR2ViewLogicCommDlg::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  const bool routeTab = commmng::RouteTabAllowed(ReadKvosec());
  // The count check keeps a second opening of the same dialog from adding the route tab again.
  if (routeTab && m_tab->count() == 1) m_tab->addTab(Text(commstr::kTabRoute));
  m_routeAddress->setText(QStringLiteral("0.0.0.0"));
  m_routeUnit->setCurrentIndex(0);
  // Told to the model directly because setCurrentIndex sends no signal when the index is already
  // 0, as it is on the first opening.
  m_model.OnRouteUnitChanged(m_routeUnit->currentText());
  QString address = m_config != nullptr ? m_config->GetValue(QStringLiteral("CommSetting"), QStringLiteral("DefaultAddress"))
                                        : QString();
  if (address.isEmpty()) address = QStringLiteral("192.168.200.1");
  // Comes last because it fills the list, picks the tab and sets the buttons, for which the tabs
  // and the core must be in place.
  m_model.OnInitDialog(address, routeTab);
  return true;
}

void CKYR2ViewLogicCommDlg::OnListClicked() {
  // Clearing and selecting rows in ShowRows also changes the selection. Without this check those
  // changes would reach the model as clicks, and it could call ShowRows again from within.
  if (m_filling) return;
  const auto selected = m_list->selectedItems();
  // An emptied selection is passed on as -1, which makes the model select the last row again.
  m_model.OnNMClickListOnlineNC(selected.isEmpty() ? -1 : m_list->indexOfTopLevelItem(selected.front()));
}

bool CKYR2ViewLogicCommDlg::PreTranslateMessage(QObject* target, QEvent* event) {
  if (event->type() == QEvent::KeyPress && m_model.SwallowKey()) return true;
  return CBaseDialog::PreTranslateMessage(target, event);
}

void CKYR2ViewLogicCommDlg::OnTimer(int nIDEvent) { m_model.OnTimer(nIDEvent); }

// Starts a connect attempt like the connect button and does not close the dialog; the model does
// that from a later timer tick.
void CKYR2ViewLogicCommDlg::OnOK() { m_model.OnBnClickedOk(); }

void CKYR2ViewLogicCommDlg::OnCancel() {
  // While busy nothing happens. After a successful connect the request is dropped too, as the
  // pending timer tick ends the dialog with OK.
  if (m_model.OnClose() == CommDlgModel::CloseAction::Cancel) CBaseDialog::OnCancel();
}

void CKYR2ViewLogicCommDlg::closeEvent(QCloseEvent* event) {
  // Ignored first so that Qt does not close the window by itself; the dialog ends only through the
  // base class calls below, which set the result.
  event->ignore();
  switch (m_model.OnClose()) {
    case CommDlgModel::CloseAction::Ignore: return;
    case CommDlgModel::CloseAction::EndOk: CBaseDialog::EndDialog(IDOK); return;
    case CommDlgModel::CloseAction::Cancel: CBaseDialog::OnCancel(); return;
  }
}

bool CKYR2ViewLogicCommDlg::event(QEvent* event) {
  // The title bar's help button: the manual, never the what's-this mode.
  if (event->type() == QEvent::EnterWhatsThisMode) {
    // Qt has already entered its what's-this mode when this event arrives, so it is left again
    // even if the model refuses the help click while busy.
    QWhatsThis::leaveWhatsThisMode();
    if (m_model.OnNcLButtonDown(CommDlgModel::kHitHelp) == CommDlgModel::NcClickAction::OpenHelp) OnBnHelp();
    return true;
  }
  return CBaseDialog::event(event);
}

void CKYR2ViewLogicCommDlg::OnBnHelp() {
  if (!m_model.HelpEnabled()) return;
  const QString path = GetHelpPath();
  if (!path.isEmpty() && openHelp) openHelp(path);
}

// The first table row with node type 0 supplies the key for the configured manual; without such a
// row the key stays empty. HelpFilePath then decides whether the name leads to an existing file,
// and an empty result means that nothing is opened.
QString CKYR2ViewLogicCommDlg::GetHelpPath() const {
  if (m_config == nullptr) return {};
  QString functionKey;
  for (const _stHelpPdf& row : HelpPdfTable) {
    if (row.iNodeType == 0) {
      functionKey = QString::fromUtf16(row.szFunctionKey);
      break;
    }
  }
  const QString file = m_config->GetHelpPath(functionKey);
  return commmng::HelpFilePath(platform::ProgramFolder(), m_config->GetCurLang(), file);
}

QString CKYR2ViewLogicCommDlg::GetLanguePath(unsigned int language) { return commmng::GetLanguePath(language); }

std::uint32_t CKYR2ViewLogicCommDlg::GetSelNCInfo(std::unique_ptr<_stNcSysInfo>& out) { return m_model.GetSelNCInfo(out); }

int CKYR2ViewLogicCommDlg::GetPCI0NCInfo(std::unique_ptr<_stNcSysInfo>& out) { return m_model.GetPCI0NCInfo(out, *this); }

int CKYR2ViewLogicCommDlg::CreateVirtualDev() { return m_model.CreateVirtualDev(); }

void CKYR2ViewLogicCommDlg::SetControlsEnabled(bool enabled) {
  // The casts give the list a single element type. The controller list is not included, so rows
  // can still be clicked during an attempt, which works on copies taken at its start.
  for (unsigned int id : {unsigned(IDOK), unsigned(IDCANCEL), kIdTestButton, kIdRefresh, kIdHelp, kIdAddress,
                          kIdRouteAddress, kIdRouteUnit, kIdTab}) {
    if (QWidget* item = GetDlgItem(id)) item->setEnabled(enabled);
  }
}

void CKYR2ViewLogicCommDlg::SetTestCaption(const QString& caption) {
  // The cast relies on BuildControls having registered a push button under this id.
  if (QWidget* item = GetDlgItem(kIdTestButton)) static_cast<QPushButton*>(item)->setText(caption);
}

// Replaces all rows and selects one; -1 leaves none selected. m_filling must stay set until the
// selection is done, or OnListClicked would take it for a click.
void CKYR2ViewLogicCommDlg::ShowRows(const QList<_stControllerInfo>& rows, int selected) {
  m_filling = true;
  m_list->clear();
  for (const _stControllerInfo& row : rows) {
    // Texts of a discovery answer stay plain text.
    m_list->addTopLevelItem(new QTreeWidgetItem({row.szAddress, row.szTypeName, row.szSoftVersion, row.szSerialNo}));
  }
  // The columns keep their widths unless an address or text needs more.
  constexpr int kWidths[] = {105, 75, 122, 100};
  for (int column = 0; column < 4; ++column) {
    m_list->resizeColumnToContents(column);
    // The width fitted to the contents is used only where it is larger: 90 in the first column
    // becomes 105, while 130 stays.
    m_list->setColumnWidth(column, std::max(kWidths[column], m_list->columnWidth(column)));
  }
  m_list->setFocus();
  if (selected >= 0 && selected < m_list->topLevelItemCount()) {
    QTreeWidgetItem* item = m_list->topLevelItem(selected);
    item->setSelected(true);
    m_list->setCurrentItem(item);
  }
  m_filling = false;
}

void CKYR2ViewLogicCommDlg::SetAddressText(const QString& address) { m_address->setText(address); }

void CKYR2ViewLogicCommDlg::ShowTab(int tab) {
  // Changing the index sends currentChanged, which leads through the model back to this method.
  // The check ends that loop, because the index then already matches.
  if (m_tab->currentIndex() != tab) m_tab->setCurrentIndex(tab);
  for (const TabControl& row : kTabTable) {
    if (QWidget* item = GetDlgItem(row.control)) item->setVisible(row.tab == tab);
  }
}

void CKYR2ViewLogicCommDlg::StartTimer(int id, int milliseconds) { SetTimer(id, milliseconds); }

void CKYR2ViewLogicCommDlg::StopTimer(int id) { KillTimer(id); }

void CKYR2ViewLogicCommDlg::ShowMessage(const QString& text, std::uint32_t style) {
  // The PC card and virtual device steps can report while the dialog is not shown; the box then
  // gets no parent.
  QMessageBox box(isVisible() ? this : nullptr);
  box.setTextFormat(Qt::PlainText);
  box.setText(text);
  box.setIcon(IconOf(style));
  box.setStandardButtons(QMessageBox::Ok);
  box.exec();
}

void CKYR2ViewLogicCommDlg::CloseDialog(int result) { CBaseDialog::EndDialog(result); }

void CKYR2ViewLogicCommDlg::Start(std::function<CommAttempt()> work, std::function<void(CommAttempt)> done) {
  // A std::thread must be joined before a new one is assigned to it, otherwise the program ends.
  JoinWorker();
  // Stored before the thread starts, so that even an immediate result finds its callback.
  m_done = std::move(done);
  const platform::WindowId self = GetWindowId();
  // The thread holds the work and the window id but not the dialog. The work must not throw, as an
  // exception leaving a thread function ends the program.
  m_worker = std::thread([work = std::move(work), self] {
    // The message value is a std::any, which holds only copyable types. CommAttempt can only be
    // moved, so it travels in a shared_ptr.
    auto attempt = std::make_shared<CommAttempt>(work());
    platform::Post(self, kMsgAttemptDone, 0, std::move(attempt));
  });
}

void CKYR2ViewLogicCommDlg::JoinWorker() {
  // False before the first start and after a join, so this can be called at any time from the
  // dialog's own thread.
  if (m_worker.joinable()) m_worker.join();
}

// Blocks the caller until the work is done while the waiting dialog keeps handling events. The
// window id is taken before the thread starts, so the worker does not touch the dialog object.
CommAttempt CKYR2ViewLogicCommDlg::RunBehindWaitingDialog(unsigned int textId, const std::function<CommAttempt()>& work) {
  m_waitingDlg.m_nTextID = textId;
  const platform::WindowId waiting = m_waitingDlg.GetWindowId();
  CommAttempt attempt;
  // The end is posted whenever the work finishes; the waiting dialog keeps
  // an end that comes before it shows.
  std::thread worker([&attempt, &work, waiting] {
    attempt = work();
    platform::Post(waiting, WM_ADJUST_THREAD_END);
  });
  m_waitingDlg.DoModal();
  // The worker writes to the local attempt by reference, so it must be joined before attempt is
  // read or goes out of scope, even though the dialog has already ended.
  worker.join();
  return attempt;
}
