#pragma once
// The connection dialog without widgets: the controller list, the two tabs,
// the test, connect and PC-card attempts with their busy and close-request
// states, the moving caption, and the NC system record of the controller
// that was connected. The widget dialog (CKYR2ViewLogicCommDlg) feeds it
// the user's input and carries out what it asks through ICommDlgView.
//
// Threads: every member runs on the GUI thread. An attempt sets busy and
// disables the controls before its worker is started, so a second click
// that arrives before the worker has run finds the dialog busy and starts
// nothing. The worker calls only the core interface and returns what it
// found; the model takes that over on the GUI thread, where it enables the
// controls, stops the timers and shows the message box.

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

#include "CommCore.h"
#include "CommDlgRules.h"
#include "NcSysRecords.h"
#include "coreif/KYR2ViewCoreIF.h"

// Message-box styles the core interface gives.
inline constexpr std::uint32_t kCommStyleError = kStyleError;
inline constexpr std::uint32_t kCommStyleInformation = kStyleInformation;

// String numbers of the dialog.
namespace commstr {
inline constexpr unsigned int kCaption = 15507;
inline constexpr unsigned int kColumnAddress = 15509;
inline constexpr unsigned int kColumnSerial = 15510;
inline constexpr unsigned int kColumnType = 15511;
inline constexpr unsigned int kColumnVersion = 15512;
inline constexpr unsigned int kBadAddress = 15513;
inline constexpr unsigned int kBusyCaption = 15514;
inline constexpr unsigned int kIdleCaption = 15515;
inline constexpr unsigned int kTabEthernet = 15527;
inline constexpr unsigned int kTabRoute = 15528;
inline constexpr unsigned int kPcCardWaiting = 62002;
inline constexpr unsigned int kTestWorks = 20523;
}  // namespace commstr

// What a worker found, handed to the GUI thread.
struct CommAttempt {
  std::uint32_t code = 0;    // the core interface's code (already mapped for a report)
  bool report = false;       // show the message of `code`
  int result = 0;            // connect: 1 connected; PC card: 1 read, 2 failed
  _stControllerInfo controller;
  std::unique_ptr<_stNcSysInfo> record;  // PC card only
};

// What the model changes on screen; GUI thread only.
class ICommDlgView {
 public:
  virtual ~ICommDlgView() = default;
  // Every control, the close box and the help entry, as SetButtonStatus
  // switches them.
  virtual void SetControlsEnabled(bool enabled) = 0;
  virtual void SetTestCaption(const QString& caption) = 0;
  // The list rows (address, NC type, version, serial) and the selected
  // row (-1 none); the list takes the focus.
  virtual void ShowRows(const QList<_stControllerInfo>& rows, int selected) = 0;
  virtual void SetAddressText(const QString& address) = 0;
  virtual void ShowTab(int tab) = 0;
  virtual void StartTimer(int id, int milliseconds) = 0;
  virtual void StopTimer(int id) = 0;
  // A modal message box with plain text.
  virtual void ShowMessage(const QString& text, std::uint32_t style) = 0;
  virtual void CloseDialog(int result) = 0;
};

// Starts a worker. `work` runs on a thread of its own; `done` runs on the
// GUI thread with what it returned.
class ICommWorkers {
 public:
  virtual ~ICommWorkers() = default;
  virtual void Start(std::function<CommAttempt()> work, std::function<void(CommAttempt)> done) = 0;
};

// Runs `work` on a worker while the modal waiting dialog with text `textId`
// shows; the dialog ends when the work returns, whenever that is.
class ICommWaiting {
 public:
  virtual ~ICommWaiting() = default;
  virtual CommAttempt RunBehindWaitingDialog(unsigned int textId, const std::function<CommAttempt()>& work) = 0;
};

// The texts the model shows; the string table's in the product.
using CommTextSource = std::function<QString(unsigned int)>;

class CommDlgModel {
 public:
  static constexpr int kTestTimer = 1;
  static constexpr int kConnectTimer = 2;
  static constexpr int kTimerPeriodMs = 500;

  enum class CloseAction { Ignore, EndOk, Cancel };
  enum class NcClickAction { Swallow, OpenHelp, Default };
  static constexpr int kHitHelp = 21;

  CommDlgModel(ICommDlgView& view, ICommWorkers& workers, CommTextSource texts);

  void SetCore(ICommCore* core) { m_core = core; }

  // The dialog opens: the address control's first text and whether the
  // route tab exists. Fills the list from discovery.
  void OnInitDialog(const QString& defaultAddress, bool routeTab);
  // Discovery on the GUI thread: the list emptied and filled again.
  void SetNCListData();
  void OnBnClickedButtonRefresh();
  // A click in the list; `row` is its first selected row, -1 for none.
  void OnNMClickListOnlineNC(int row);
  // A header click, whatever the column: sort, refill, reselect.
  void OnHdnItemclickListOnlinenc();
  void OnTcnSelchangeDeviceType(int tab);
  void OnAddressEdited(const QString& text) { m_address = text; }
  void OnRouteAddressEdited(const QString& text) { m_routeAddress = text; }
  void OnRouteUnitChanged(const QString& text) { m_routeUnit = text; }

  // The test and connect buttons: false when nothing was started (busy,
  // no core interface or a typed address that is not IPv4).
  bool OnBnClickedButtonTestip();
  bool OnBnClickedOk();
  void OnTimer(int id);
  // Keys are swallowed while busy and once a connect succeeded.
  bool SwallowKey() const { return m_busy || m_closeRequest; }
  CloseAction OnClose() const;
  NcClickAction OnNcLButtonDown(int hitTest) const;
  bool HelpEnabled() const { return !m_busy; }

  // The NC system record of the connected controller: allocated into `out`
  // (the caller's from then on, whatever the result), filled from the
  // current controller and the NC's systems; 0 on success, else the mapped
  // code, whose message was shown. A null core interface gives 0 with the
  // record empty, as the original does.
  std::uint32_t GetSelNCInfo(std::unique_ptr<_stNcSysInfo>& out);
  // The PC-card NC read behind the waiting dialog: 1 with the record in
  // `out`, 2 after its message was shown.
  int GetPCI0NCInfo(std::unique_ptr<_stNcSysInfo>& out, ICommWaiting& waiting);
  // Opens the virtual NC: 1, or 0 after its message was shown.
  int CreateVirtualDev();

  QString GetDeviceName() const;
  int TabCount() const { return m_tabCount; }
  int CurrentTab() const { return m_tab; }
  bool IsBusy() const { return m_busy; }
  bool IsCloseRequested() const { return m_closeRequest; }
  int ConnectResult() const { return m_connectResult; }
  int SelectedRow() const { return m_lastSelectedRow; }
  const QString& Address() const { return m_address; }
  const QString& Caption() const { return m_caption; }
  const QList<_stControllerInfo>& OnlineControllers() const { return m_online; }
  const _stControllerInfo& CurrentController() const { return m_current; }

 private:
  void SetButtonStatus();
  void Report(std::uint32_t code);
  bool BeginAttempt(int timer);
  void StopTimers();
  void FinishTest(CommAttempt attempt);
  void FinishConnect(CommAttempt attempt);
  static CommAttempt DoCommTest(ICommCore& core, const QString& device);
  static CommAttempt DoCommOK(ICommCore& core, const QString& device, int tab, const QString& unitText,
                              const QList<_stControllerInfo>& online);
  static CommAttempt ReadPcCard(ICommCore& core);
  static std::uint32_t FillSysInfo(ICommCore& core, const _stControllerInfo& current, _stNcSysInfo& record);

  ICommDlgView& m_view;
  ICommWorkers& m_workers;
  CommTextSource m_texts;
  ICommCore* m_core = nullptr;

  _stControllerInfo m_current;
  QList<_stControllerInfo> m_online;
  bool m_sortDescending = false;  // the next header click sorts descending
  bool m_busy = false;
  int m_lastSelectedRow = 0;
  bool m_closeRequest = false;
  int m_connectResult = 0;
  int m_tabCount = 1;
  int m_tab = commmng::kTabEthernet;
  QString m_address;
  QString m_routeAddress = QStringLiteral("0.0.0.0");
  QString m_routeUnit;
  QString m_caption;
};
