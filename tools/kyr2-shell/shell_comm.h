#pragma once
// The connection dialog's model driven from the command line: the list of
// the controllers that answer discovery, the test, and the connection of
// an address, a PLC route or the PC card, with every message printed. The
// controllers found are kept, so that a screenshot shows the same rows.

#include "CommDlgModel.h"

#include <QList>
#include <QString>

#include <memory>

class CKYR2IniDataFile;
class CKYR2ViewLogicControlMng;

namespace kyrshell {

class ShellComm : private ICommDlgView, private ICommWorkers, private ICommWaiting {
 public:
  ShellComm(CKYR2ViewLogicControlMng& controller, CKYR2IniDataFile* config);
  ~ShellComm() override;

  // The dialog opens (discovery) and its rows are printed.
  void List();
  // The test button on an address: true when it showed 20523.
  bool Test(const QString& address);
  // Connect on the Ethernet tab (address), the PLC route (unit text,
  // address) or the PC card; then the NC record of the connected NC.
  // 1 with the record, else 2 (the reason printed).
  int ConnectAddress(const QString& address, std::unique_ptr<_stNcSysInfo>& out);
  int ConnectRoute(const QString& unit, const QString& address, std::unique_ptr<_stNcSysInfo>& out);
  int ConnectPcCard(std::unique_ptr<_stNcSysInfo>& out);

  const QList<_stControllerInfo>& Rows() const { return m_rows; }
  QString Address() const { return m_model.Address(); }
  // The connection dialog as it showed, rendered offscreen into a PNG.
  bool SaveScreenshot(const QString& file) const;

 private:
  void Open();
  int Connect(std::unique_ptr<_stNcSysInfo>& out);
  // ICommDlgView
  void SetControlsEnabled(bool) override {}
  void SetTestCaption(const QString&) override {}
  void ShowRows(const QList<_stControllerInfo>& rows, int) override { m_rows = rows; }
  void SetAddressText(const QString&) override {}
  void ShowTab(int) override {}
  void StartTimer(int, int) override {}
  void StopTimer(int) override {}
  void ShowMessage(const QString& text, std::uint32_t style) override;
  void CloseDialog(int result) override { m_closed = result; }
  // ICommWorkers
  void Start(std::function<CommAttempt()> work, std::function<void(CommAttempt)> done) override;
  // ICommWaiting
  CommAttempt RunBehindWaitingDialog(unsigned int textId, const std::function<CommAttempt()>& work) override;

  class NumberedCore;
  std::unique_ptr<NumberedCore> m_core;
  CKYR2IniDataFile* m_config;
  CommDlgModel m_model;
  QList<_stControllerInfo> m_rows;
  bool m_opened = false;
  int m_closed = 0;
  QString m_lastMessage;
};

}  // namespace kyrshell
