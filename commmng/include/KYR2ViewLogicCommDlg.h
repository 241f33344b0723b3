#pragma once
// CKYR2ViewLogicCommDlg: the dialog in which the engineer picks the NC of a
// new project from the controllers that answer on the network (or types its
// address, or names a PLC route), tests the connection and connects. It also
// reads the PC-card NC behind the waiting dialog and opens the virtual NC,
// both without showing itself. The logic lives in CommDlgModel; this class
// makes the controls under their numbers and carries out what the model
// asks. NC work runs on a worker thread and calls only the core interface.
//
// Controls: tab 15523, address 15505, list 15506 (columns 15509, 15511,
// 15512, 15510), refresh 15502, test 15503 (its caption moves while an
// attempt runs), help 15501, IDOK (connect), IDCANCEL, labels 15518, 15519;
// on the route tab the route address 15521, the unit combo 15526 and the
// labels 15520, 15525, 15531, 15522, 15524.

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

#include "CommDlgModel.h"
#include "KYR2ViewWaitingDlg.h"
#include "NcSysRecords.h"
#include "lang/BaseDialog.h"

class CKYR2IniDataFile;
class CKYR2ViewCoreIF;
class QCloseEvent;
class QComboBox;
class QLineEdit;
class QTabBar;
class QTreeWidget;

class CKYR2ViewLogicCommDlg : public CBaseDialog, private ICommDlgView, private ICommWorkers, private ICommWaiting {
  Q_OBJECT

 public:
  static constexpr unsigned int kTemplateID = 15507;
  static constexpr unsigned int kIdAddress = 15505;
  static constexpr unsigned int kIdList = 15506;
  static constexpr unsigned int kIdTestButton = 15503;
  static constexpr unsigned int kIdRefresh = 15502;
  static constexpr unsigned int kIdHelp = 15501;
  static constexpr unsigned int kIdTab = 15523;
  static constexpr unsigned int kIdRouteAddress = 15521;
  static constexpr unsigned int kIdRouteUnit = 15526;

  explicit CKYR2ViewLogicCommDlg(QWidget* parent = nullptr);
  ~CKYR2ViewLogicCommDlg() override;

  // Must come before DoModal, GetSelNCInfo, GetPCI0NCInfo or CreateVirtualDev.
  void SetBasicInfoPtr(CKYR2ViewCoreIF* core, CKYR2IniDataFile* config);
  // The same over any core interface (tests give a fake); the dialog
  // borrows it.
  void SetCommCore(ICommCore* core, CKYR2IniDataFile* config);

  std::uint32_t GetSelNCInfo(std::unique_ptr<_stNcSysInfo>& out);
  // The PC-card NC behind the waiting dialog: 1 with the record, else 2.
  int GetPCI0NCInfo(std::unique_ptr<_stNcSysInfo>& out);
  int CreateVirtualDev();

  bool OnInitDialog() override;
  bool PreTranslateMessage(QObject* target, QEvent* event) override;
  void OnTimer(int nIDEvent) override;
  // Enter connects; Esc cancels only while idle.
  void OnOK() override;
  void OnCancel() override;

  void OnBnHelp();
  // The manual of the connection setup, only an existing .pdf under the
  // program's Help folder; empty otherwise.
  QString GetHelpPath() const;
  static QString GetLanguePath(unsigned int language);

  CommDlgModel& Model() { return m_model; }
  // Opens the help file; the desktop's viewer by default, tests replace it.
  std::function<void(const QString&)> openHelp;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  // ICommDlgView
  void SetControlsEnabled(bool enabled) override;
  void SetTestCaption(const QString& caption) override;
  void ShowRows(const QList<_stControllerInfo>& rows, int selected) override;
  void SetAddressText(const QString& address) override;
  void ShowTab(int tab) override;
  void StartTimer(int id, int milliseconds) override;
  void StopTimer(int id) override;
  void ShowMessage(const QString& text, std::uint32_t style) override;
  void CloseDialog(int result) override;
  // ICommWorkers
  void Start(std::function<CommAttempt()> work, std::function<void(CommAttempt)> done) override;
  // ICommWaiting
  CommAttempt RunBehindWaitingDialog(unsigned int textId, const std::function<CommAttempt()>& work) override;

  void BuildControls();
  void JoinWorker();
  void OnListClicked();

  std::unique_ptr<CoreIFCommCore> m_ownCore;
  ICommCore* m_core = nullptr;
  CKYR2IniDataFile* m_config = nullptr;
  CommDlgModel m_model;
  CKYR2ViewWaitingDlg m_waitingDlg;
  std::thread m_worker;
  std::function<void(CommAttempt)> m_done;  // the running attempt's GUI side

  QTabBar* m_tab = nullptr;
  QLineEdit* m_address = nullptr;
  QTreeWidget* m_list = nullptr;
  QLineEdit* m_routeAddress = nullptr;
  QComboBox* m_routeUnit = nullptr;
  bool m_filling = false;  // the list is being refilled: no click notifications
};
