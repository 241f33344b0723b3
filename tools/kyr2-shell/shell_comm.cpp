/*
 * Plays the view, worker runner and waiting dialog of the connection dialog's model, so that each
 * command sends the model the events a user would cause. The model reports back through the view
 * callbacks, which leave the found rows, the close result and the last message in members that the
 * commands then read. Work runs on a thread that is joined at once, so the outcome is there when a
 * model call returns. Listing, testing and connecting by address or route open the model first,
 * and only once; the PC card path does not need it.
 */
#include "shell_comm.h"

#include "KYR2ViewDataMng.h"
#include "KYR2ViewLogicCommDlg.h"
#include "KYR2ViewLogicControlMng.h"
#include "cli/escape.h"
#include "lang/language_resource.h"
#include "platform/registry.h"
#include "shell_frame.h"

#include <QImage>
#include <QPixmap>

#include <cstdio>
#include <thread>

namespace kyrshell {

namespace {

constexpr char kRegistryPath[] = "Software\\VESTRAMO\\Kyrolith\\COMMON";
constexpr char kRegistryValue[] = "KVOSEC";
constexpr std::size_t kRegistryTextLimit = 260;

// A text of more than 260 characters counts as absent; one of exactly 260 is still taken.
std::optional<QString> ReadKvosec() {
  const auto value = platform::ReadRegistryString(platform::HKEY_CURRENT_USER, kRegistryPath, kRegistryValue);
  if (!value || value->size() > kRegistryTextLimit) return std::nullopt;
  return QString::fromStdString(*value);
}

// A null config and an empty entry both end in the built-in address.
QString DefaultAddress(CKYR2IniDataFile* config) {
  QString address = config ? config->GetValue(QStringLiteral("CommSetting"), QStringLiteral("DefaultAddress")) : QString();
  return address.isEmpty() ? QStringLiteral("192.168.200.1") : address;
}

std::string Plain(const QString& text) { return cli::EscapedText(text.toUtf8().toStdString()); }

QString NcCodeText(std::uint32_t code) { return QString::asprintf("code 0x%08X", code); }

// The rows the dialog found, answered again for its picture without asking
// the network a second time.
class RowsCore : public ICommCore {
 public:
  explicit RowsCore(QList<_stControllerInfo> rows) : m_rows(std::move(rows)) {}
  // The comma operator copies the kept rows into the caller's list and then yields 0. The calls
  // below that would reach a controller return 8 and leave their outputs untouched.
  std::uint32_t GetOnlineNCList(QList<_stControllerInfo>& list) override { return list = m_rows, 0; }
  std::uint32_t OpenNC(const QString&) override { return 8; }
  std::uint32_t GetOpenNCInfo(const QString&, _stControllerInfo*) override { return 8; }
  std::uint32_t GetSysInfo(_stNcSysInfo*) override { return 8; }
  std::uint32_t OpenVirtualNC(const QString&) override { return 8; }
  QString GetErrorMessage(std::uint32_t code, std::uint32_t* style) override {
    return CKYR2ViewCoreIF::GetErrorMessage(code, style);
  }

 private:
  QList<_stControllerInfo> m_rows;
};

}  // namespace

// The core interface whose message texts name their code.
class ShellComm::NumberedCore : public CoreIFCommCore {
 public:
  using CoreIFCommCore::CoreIFCommCore;
  // The code stands between two U+0001 characters ahead of the inherited text; code 8 reads "code
  // 0x00000008".
  QString GetErrorMessage(std::uint32_t code, std::uint32_t* style) override {
    return QChar(u'\x01') + NcCodeText(code) + QChar(u'\x01') + CoreIFCommCore::GetErrorMessage(code, style);
  }
};

// The model holds a plain pointer to the core. m_core is declared before m_model, so it is
// destroyed after it.
ShellComm::ShellComm(CKYR2ViewLogicControlMng& controller, CKYR2IniDataFile* config)
    : m_core(std::make_unique<NumberedCore>(controller)),
      m_config(config),
      m_model(*this, *this, [](unsigned int id) { return NumberedText(id, QString::fromStdString(lang::LoadString(id))); }) {
  m_model.SetCore(m_core.get());
}

ShellComm::~ShellComm() = default;

// The flag keeps later steps from running discovery again, so they work on the rows of the first
// opening.
void ShellComm::Open() {
  if (m_opened) return;
  m_opened = true;
  m_model.OnInitDialog(DefaultAddress(m_config), commmng::RouteTabAllowed(ReadKvosec()));
}

void ShellComm::List() {
  Open();
  std::printf("address\ttype\tversion\tserial\n");
  for (const _stControllerInfo& row : m_rows) {
    // Texts of a discovery answer are printed as plain, escaped text.
    std::printf("%s\t%s\t%s\t%s\n", Plain(row.szAddress).c_str(), Plain(row.szTypeName).c_str(),
                Plain(row.szSoftVersion).c_str(), Plain(row.szSerialNo).c_str());
  }
  std::fflush(stdout);
}

bool ShellComm::Test(const QString& address) {
  Open();
  m_model.OnAddressEdited(address);
  // Cleared so that a message left by an earlier step cannot pass for this test's result.
  m_lastMessage.clear();
  if (!m_model.OnBnClickedButtonTestip()) return false;
  return m_lastMessage.startsWith(NumberedText(commstr::kTestWorks, QString()));
}

int ShellComm::Connect(std::unique_ptr<_stNcSysInfo>& out) {
  if (!m_model.OnBnClickedOk()) return 2;
  // StartTimer is empty in this view, so no timer would ever fire; the tick is given by hand.
  m_model.OnTimer(CommDlgModel::kConnectTimer);  // the tick that ends the dialog
  if (m_closed != 1) return 2;
  return m_model.GetSelNCInfo(out) == 0 && out ? 1 : 2;
}

int ShellComm::ConnectAddress(const QString& address, std::unique_ptr<_stNcSysInfo>& out) {
  Open();
  // The tab is set each time, because an earlier route connection may have left the model on the
  // other one.
  m_model.OnTcnSelchangeDeviceType(commmng::kTabEthernet);
  m_model.OnAddressEdited(address);
  return Connect(out);
}

int ShellComm::ConnectRoute(const QString& unit, const QString& address, std::unique_ptr<_stNcSysInfo>& out) {
  Open();
  if (m_model.TabCount() < 2) {
    std::fprintf(stderr, "kyr2-shell: the PLC route tab is off: the user store's %s value %s does not read as 1\n",
                 kRegistryPath, kRegistryValue);
    return 2;
  }
  m_model.OnTcnSelchangeDeviceType(commmng::kTabRoute);
  m_model.OnRouteUnitChanged(unit);
  m_model.OnRouteAddressEdited(address);
  return Connect(out);
}

int ShellComm::ConnectPcCard(std::unique_ptr<_stNcSysInfo>& out) {
  // Success is 1 here, whereas GetSelNCInfo reports it as 0.
  return m_model.GetPCI0NCInfo(out, *this) == 1 && out ? 1 : 2;
}

void ShellComm::ShowMessage(const QString& text, std::uint32_t) {
  m_lastMessage = text;
  PrintMessage(text);
}

// The join comes before done, so done runs on the calling thread and never beside the model's own
// code.
void ShellComm::Start(std::function<CommAttempt()> work, std::function<void(CommAttempt)> done) {
  CommAttempt attempt;
  std::thread worker([&] { attempt = work(); });
  worker.join();
  done(std::move(attempt));
}

CommAttempt ShellComm::RunBehindWaitingDialog(unsigned int, const std::function<CommAttempt()>& work) {
  CommAttempt attempt;
  std::thread worker([&] { attempt = work(); });
  worker.join();
  return attempt;
}

bool ShellComm::SaveScreenshot(const QString& file) const {
  // Declared ahead of the dialog, so it outlives the dialog that keeps a pointer to it.
  RowsCore rows(m_rows);
  CKYR2ViewLogicCommDlg dialog;
  dialog.SetCommCore(&rows, m_config);
  dialog.Create();
  dialog.resize(540, 400);
  dialog.show();
  return dialog.grab().toImage().save(file, "PNG");
}

}  // namespace kyrshell
