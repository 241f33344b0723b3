/*
 * Runs the connection dialog's logic without widgets of its own: it keeps the controller list, the
 * chosen address and tab, and the busy state, and talks to a view and a worker runner through
 * interfaces. A test or connect click passes BeginAttempt, which checks the address and sets the
 * busy state, and then hands a worker copies of what it needs. The matching Finish method takes
 * the result back into the members. A successful connect only leaves a close request, which the
 * next timer tick carries out. The PC card and virtual device steps share the core and the error
 * reporting.
 */
#include "CommDlgModel.h"

#include <utility>

// The view and the workers are only stored here: the dialog passes itself while it is still being
// built, so a call at this point would reach widgets that do not exist yet.
CommDlgModel::CommDlgModel(ICommDlgView& view, ICommWorkers& workers, CommTextSource texts)
    : m_view(view), m_workers(workers), m_texts(std::move(texts)) {}

void CommDlgModel::OnInitDialog(const QString& defaultAddress, bool routeTab) {
  m_tabCount = routeTab ? 2 : 1;
  m_busy = false;
  m_lastSelectedRow = 0;
  m_routeAddress = QStringLiteral("0.0.0.0");
  m_address = defaultAddress;
  m_view.SetAddressText(m_address);
  m_caption = m_texts(commstr::kIdleCaption);
  m_view.SetTestCaption(m_caption);
  OnBnClickedButtonRefresh();
  m_tab = commmng::kTabEthernet;
  m_view.ShowTab(m_tab);
  SetButtonStatus();
}

void CommDlgModel::SetNCListData() {
  if (m_core == nullptr) return;
  m_online.clear();
  std::uint32_t code = m_core->GetOnlineNCList(m_online);
  if (code != 0) {
    // A failed call may have left some rows behind, so the list is emptied again before it is
    // shown and the code is reported.
    m_online.clear();
    m_view.ShowRows(m_online, -1);
    Report(code);
    return;
  }
  if (m_online.isEmpty()) return;
  // Filtering comes before the sort so that the row numbers given to the view and kept in
  // m_lastSelectedRow match m_online.
  commmng::CheckOnlineNcList(m_online);
  OnHdnItemclickListOnlinenc();
}

void CommDlgModel::OnBnClickedButtonRefresh() {
  // False makes the sort inside SetNCListData ascending. That sort flips the flag, so the first
  // header click afterwards sorts descending.
  m_sortDescending = false;
  m_online.clear();
  m_view.ShowRows(m_online, -1);
  SetNCListData();
  OnNMClickListOnlineNC(m_online.isEmpty() ? -1 : m_lastSelectedRow);
}

void CommDlgModel::OnNMClickListOnlineNC(int row) {
  if (row < 0 || row >= m_online.size()) {
    // Nothing selected: the last selection comes back where it still exists.
    if (m_lastSelectedRow >= 0 && m_lastSelectedRow < m_online.size()) m_view.ShowRows(m_online, m_lastSelectedRow);
    return;
  }
  m_lastSelectedRow = row;
  m_address = m_online[row].szAddress;
  m_view.SetAddressText(m_address);
}

// Serves a header click as well as a freshly read list; the flag holds the direction of the next
// sort. The row with m_address stays selected wherever it moves, and if no row has it, row 0 is
// selected. Only the row number is updated here, not m_address.
void CommDlgModel::OnHdnItemclickListOnlinenc() {
  commmng::SortByAddress(m_online, !m_sortDescending);
  m_sortDescending = !m_sortDescending;
  int selected = m_online.isEmpty() ? -1 : 0;
  for (int i = 0; i < m_online.size(); ++i) {
    if (m_online[i].szAddress == m_address) {
      selected = i;
      break;
    }
  }
  if (selected >= 0) m_lastSelectedRow = selected;
  m_view.ShowRows(m_online, selected);
}

void CommDlgModel::OnTcnSelchangeDeviceType(int tab) {
  // Valid tabs are 0 to m_tabCount - 1, so without the route tab only 0 passes. The -1 that a tab
  // bar sends for "no tab" is dropped as well.
  if (tab < 0 || tab >= m_tabCount) return;
  m_tab = tab;
  m_view.ShowTab(tab);
}

QString CommDlgModel::GetDeviceName() const {
  return commmng::DeviceNameOf(m_tab, m_address, m_routeUnit, m_routeAddress);
}

void CommDlgModel::SetButtonStatus() { m_view.SetControlsEnabled(!m_busy); }

// The code is mapped in a local copy, so the caller's value stays as it was: 13 is looked up and
// shown as 8. Without a core the message is empty and keeps the information style.
void CommDlgModel::Report(std::uint32_t code) {
  commmng::AdjustErrorNo(code);
  std::uint32_t style = kCommStyleInformation;
  const QString text = m_core != nullptr ? m_core->GetErrorMessage(code, &style) : QString();
  m_view.ShowMessage(text, style);
}

// True means that the busy state is set and the timer runs, so the caller must start a worker
// whose Finish method ends both. False leaves the state as it was.
bool CommDlgModel::BeginAttempt(int timer) {
  if (m_busy || m_closeRequest || m_core == nullptr) return false;
  // A typed address reaches the core interface only as an IPv4 address;
  // the route tab's address is checked the same way.
  const QString& typed = m_tab == commmng::kTabRoute ? m_routeAddress : m_address;
  if (!commmng::IsIPv4Address(typed)) {
    m_view.ShowMessage(m_texts(commstr::kBadAddress), kCommStyleError);
    return false;
  }
  // Busy before the worker exists: a click that comes before its first
  // statement finds the dialog busy.
  m_busy = true;
  SetButtonStatus();
  m_view.StartTimer(timer, kTimerPeriodMs);
  return true;
}

void CommDlgModel::StopTimers() {
  m_view.StopTimer(kTestTimer);
  m_view.StopTimer(kConnectTimer);
  m_caption = m_texts(commstr::kIdleCaption);
  m_view.SetTestCaption(m_caption);
}

bool CommDlgModel::OnBnClickedButtonTestip() {
  if (!BeginAttempt(kTestTimer)) return false;
  ICommCore* core = m_core;
  const QString device = GetDeviceName();
  // The worker gets the core pointer and a copy of the device name, never this, so a row clicked
  // meanwhile does not change the attempt. Only the second function touches the model.
  m_workers.Start([core, device] { return DoCommTest(*core, device); },
                  [this](CommAttempt attempt) { FinishTest(std::move(attempt)); });
  return true;
}

CommAttempt CommDlgModel::DoCommTest(ICommCore& core, const QString& device) {
  CommAttempt attempt;
  attempt.code = core.OpenNC(device);
  attempt.report = true;
  // The NC stays open as the core interface's current device.
  return attempt;
}

void CommDlgModel::FinishTest(CommAttempt attempt) {
  m_busy = false;
  // The timers stop before a message is shown, since the message may wait for the user; the
  // controls come back only after it returns.
  StopTimers();
  if (attempt.code == 0) {
    m_view.ShowMessage(m_texts(commstr::kTestWorks), kCommStyleInformation);
  } else {
    Report(attempt.code);
  }
  SetButtonStatus();
}

bool CommDlgModel::OnBnClickedOk() {
  if (!BeginAttempt(kConnectTimer)) return false;
  ICommCore* core = m_core;
  const QString device = GetDeviceName();
  const int tab = m_tab;
  const QString unit = m_routeUnit;
  const QList<_stControllerInfo> online = m_online;
  m_workers.Start([core, device, tab, unit, online] { return DoCommOK(*core, device, tab, unit, online); },
                  [this](CommAttempt attempt) { FinishConnect(std::move(attempt)); });
  return true;
}

CommAttempt CommDlgModel::DoCommOK(ICommCore& core, const QString& device, int tab, const QString& unitText,
                                   const QList<_stControllerInfo>& online) {
  CommAttempt attempt;
  // CommAttempt owns its record through a unique_ptr and cannot be copied. The lambda holds it by
  // reference, so the explicit move is what lets it be returned.
  const auto fail = [&attempt](std::uint32_t code) {
    attempt.code = code;
    attempt.report = true;
    attempt.result = 0;
    return std::move(attempt);
  };
  // A listed controller without a serial number is refused before anything is opened. An address
  // that is not in the list goes straight to OpenNC, and its serial number is checked after
  // GetOpenNCInfo.
  if (tab == commmng::kTabEthernet) {
    for (const _stControllerInfo& c : online) {
      if (c.szAddress != device) continue;
      if (c.szSerialNo.isEmpty()) return fail(commmng::kCodeUnusableController);
      break;
    }
  }
  if (const std::uint32_t code = core.OpenNC(device); code != 0) return fail(code);
  // Tab and unit text travel with the controller so that FillSysInfo can later pass them on as
  // DeviceType and ConnectEntryText.
  attempt.controller.iRouteKind = tab;
  attempt.controller.szSpare = unitText;
  if (const std::uint32_t code = core.GetOpenNCInfo(device, &attempt.controller); code != 0) return fail(code);
  if (attempt.controller.szSerialNo.isEmpty()) return fail(commmng::kCodeUnusableController);
  attempt.result = 1;
  return attempt;
}

void CommDlgModel::FinishConnect(CommAttempt attempt) {
  // The current controller is the one of the last successful connect.
  if (attempt.result == 1) m_current = std::move(attempt.controller);
  m_connectResult = attempt.result;
  m_busy = false;
  if (attempt.result == 1) {
    // The controls stay disabled; the next tick of the connect timer ends
    // the dialog.
    m_closeRequest = true;
    return;
  }
  StopTimers();
  if (attempt.report) Report(attempt.code);
  SetButtonStatus();
}

// Both timers end here and the id is not looked at. After a successful connect m_busy is already
// false, so the tick restores the idle caption before it closes the dialog.
void CommDlgModel::OnTimer(int) {
  m_caption = commmng::NextTestCaption(m_caption, m_busy, m_texts(commstr::kBusyCaption), m_texts(commstr::kIdleCaption));
  m_view.SetTestCaption(m_caption);
  if (m_closeRequest) {
    // Stopped first so that no later tick asks for the close a second time.
    m_view.StopTimer(kConnectTimer);
    m_view.CloseDialog(1);
    return;
  }
  // An attempt that ended leaves no timer running.
  if (!m_busy) {
    m_view.StopTimer(kTestTimer);
    m_view.StopTimer(kConnectTimer);
  }
}

CommDlgModel::CloseAction CommDlgModel::OnClose() const {
  if (m_busy) return CloseAction::Ignore;
  // Between a successful connect and the tick that ends the dialog, closing counts as OK and not
  // as cancel.
  if (m_closeRequest) return CloseAction::EndOk;
  return CloseAction::Cancel;
}

CommDlgModel::NcClickAction CommDlgModel::OnNcLButtonDown(int hitTest) const {
  if (m_busy) return NcClickAction::Swallow;
  if (hitTest == kHitHelp) return NcClickAction::OpenHelp;
  return NcClickAction::Default;
}

// The record is filled from the controller before GetSysInfo receives it. No member is used, which
// lets ReadPcCard call this on a worker.
std::uint32_t CommDlgModel::FillSysInfo(ICommCore& core, const _stControllerInfo& current, _stNcSysInfo& record) {
  record.NCIP = current.szAddress;
  record.NCType = current.szTypeName;
  record.NCSN = current.szSerialNo;
  record.NCVer = current.szSoftVersion;
  record.NcKind = current.szState;
  record.DeviceName = current.szDeviceName;
  record.ConnectEntryText = current.szSpare;
  record.DeviceType = current.iRouteKind;
  return core.GetSysInfo(&record);
}

// The caller gets a record in each case, even without a core, which returns 0, or after an error.
// The returned code is the mapped one; Report maps it again without effect because 8 stays 8.
std::uint32_t CommDlgModel::GetSelNCInfo(std::unique_ptr<_stNcSysInfo>& out) {
  out = std::make_unique<_stNcSysInfo>();
  if (m_core == nullptr) return 0;
  std::uint32_t code = FillSysInfo(*m_core, m_current, *out);
  if (code == 0) return 0;
  commmng::AdjustErrorNo(code);
  Report(code);
  return code;
}

CommAttempt CommDlgModel::ReadPcCard(ICommCore& core) {
  CommAttempt attempt;
  // Failure is set up first, so each early return below already carries result 2 and asks for a
  // report.
  attempt.result = 2;
  attempt.report = true;
  const QString device = QString::fromUtf16(commmng::kPcCardDevice);
  if ((attempt.code = core.OpenNC(device)) != 0) return attempt;
  if ((attempt.code = core.GetOpenNCInfo(device, &attempt.controller)) != 0) return attempt;
  attempt.record = std::make_unique<_stNcSysInfo>();
  if ((attempt.code = FillSysInfo(core, attempt.controller, *attempt.record)) != 0) return attempt;
  attempt.report = false;
  attempt.result = 1;
  return attempt;
}

int CommDlgModel::GetPCI0NCInfo(std::unique_ptr<_stNcSysInfo>& out, ICommWaiting& waiting) {
  if (m_core == nullptr) return 2;
  ICommCore* core = m_core;
  CommAttempt attempt = waiting.RunBehindWaitingDialog(commstr::kPcCardWaiting, [core] { return ReadPcCard(*core); });
  // The waiting dialog is gone; the message shows on its own.
  m_current = attempt.controller;
  // The record is null if opening the card or reading its controller failed, but it is set when
  // only GetSysInfo failed. Callers must go by the return value.
  out = std::move(attempt.record);
  if (attempt.result != 1 && attempt.report) Report(attempt.code);
  return attempt.result == 1 ? 1 : 2;
}

// Runs on the calling thread without a worker. It returns 1 on success and 0 on failure; with no
// core it returns 0 without a message.
int CommDlgModel::CreateVirtualDev() {
  if (m_core == nullptr) return 0;
  const std::uint32_t code = m_core->OpenVirtualNC(QString::fromUtf16(commmng::kVirtualDevice));
  if (code == 0) return 1;
  Report(code);
  return 0;
}
