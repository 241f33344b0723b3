/*
 * Lets a test drive the connection model step by step without an NC or a real dialog. The core
 * fake answers from fields the test fills beforehand and logs its NC requests, while the view fake
 * keeps what it was last told to show. Work given to the held workers waits until the test calls
 * RunPending, so the state between start and result can be checked; work behind the waiting dialog
 * finishes inside the call.
 */
#pragma once
// Fakes of what the connection dialog's model drives: a scripted core
// interface, a view that records what it was asked, workers that run only
// when the test says so, and a waiting dialog that runs its work at once.

#include <QList>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <map>
#include <vector>

#include "CommDlgModel.h"

class FakeCommCore : public ICommCore {
 public:
  std::uint32_t listCode = 0;
  QList<_stControllerInfo> controllers;
  std::deque<std::uint32_t> openCodes;  // one per OpenNC call; 0 when empty
  std::uint32_t infoCode = 0;
  _stControllerInfo openInfo;           // what GetOpenNCInfo gives
  std::uint32_t sysCode = 0;
  int sysCount = 2;
  std::uint32_t virtualCode = 0;
  QStringList calls;

  // The rows are appended even when listCode is a failure, so a test can script an error that
  // still delivers controllers; rows already in the list stay.
  std::uint32_t GetOnlineNCList(QList<_stControllerInfo>& list) override {
    calls << QStringLiteral("list");
    list.append(controllers);
    return listCode;
  }
  // Takes one code off the front per call: with {5, 0} the first open answers 5, the second 0, and
  // so does each later one.
  std::uint32_t OpenNC(const QString& name) override {
    calls << QStringLiteral("open ") + name;
    if (openCodes.empty()) return 0;
    const std::uint32_t code = openCodes.front();
    openCodes.pop_front();
    return code;
  }
  std::uint32_t GetOpenNCInfo(const QString& name, _stControllerInfo* info) override {
    calls << QStringLiteral("info ") + name;
    if (infoCode != 0) return infoCode;
    // szSpare and iRouteKind belong to the caller and must outlive the overwrite: a record passed
    // in with iRouteKind 1 keeps 1 even if openInfo holds 0.
    const QString unit = info->szSpare;
    const int kind = info->iRouteKind;
    *info = openInfo;
    info->szSpare = unit;
    info->iRouteKind = kind;
    return 0;
  }
  std::uint32_t GetSysInfo(_stNcSysInfo* info) override {
    calls << QStringLiteral("sys");
    if (sysCode != 0) return sysCode;
    info->NCSysNum = sysCount;
    return 0;
  }
  std::uint32_t OpenVirtualNC(const QString& name) override {
    calls << QStringLiteral("virtual ") + name;
    return virtualCode;
  }
  QString GetErrorMessage(std::uint32_t code, std::uint32_t* style) override {
    *style = code == 0xF0000001 ? kCommStyleInformation : kCommStyleError;
    return QStringLiteral("E%1").arg(code);
  }
};

class FakeCommView : public ICommDlgView {
 public:
  bool enabled = true;
  QString caption;
  QList<_stControllerInfo> rows;
  int selected = -1;
  QString address;
  int tab = -1;
  std::map<int, int> timers;  // running timers: id -> period
  QStringList messages;       // "text|style"
  int closedWith = 0;

  void SetControlsEnabled(bool on) override { enabled = on; }
  void SetTestCaption(const QString& text) override { caption = text; }
  void ShowRows(const QList<_stControllerInfo>& shown, int row) override {
    rows = shown;
    selected = row;
  }
  void SetAddressText(const QString& text) override { address = text; }
  void ShowTab(int index) override { tab = index; }
  void StartTimer(int id, int milliseconds) override { timers[id] = milliseconds; }
  void StopTimer(int id) override { timers.erase(id); }
  void ShowMessage(const QString& text, std::uint32_t style) override {
    // Text "E5" with style 16 is kept as "E5|16".
    messages << QStringLiteral("%1|%2").arg(text).arg(style);
  }
  void CloseDialog(int result) override { closedWith = result; }
};

// Workers that have not run their first statement until RunPending.
class HeldWorkers : public ICommWorkers {
 public:
  struct Pending {
    std::function<CommAttempt()> work;
    std::function<void(CommAttempt)> done;
  };
  std::vector<Pending> pending;
  // Counts Start calls and is not lowered by RunPending, unlike the size of pending.
  int started = 0;

  void Start(std::function<CommAttempt()> work, std::function<void(CommAttempt)> done) override {
    ++started;
    pending.push_back({std::move(work), std::move(done)});
  }
  void RunPending() {
    // The batch is moved out first because a done callback may call Start again; that job then
    // waits for the next RunPending instead of growing the vector being walked.
    auto all = std::move(pending);
    pending.clear();
    for (auto& p : all) p.done(p.work());
  }
};

class ImmediateWaiting : public ICommWaiting {
 public:
  int runs = 0;
  unsigned int textId = 0;
  CommAttempt RunBehindWaitingDialog(unsigned int id, const std::function<CommAttempt()>& work) override {
    ++runs;
    textId = id;
    return work();
  }
};

inline QString FakeText(unsigned int number) { return QStringLiteral("T%1").arg(number); }

inline _stControllerInfo Controller(const char* address, const char* serial, const char* type = "ZK5",
                                    const char* version = "C1V0123A") {
  _stControllerInfo c;
  c.szAddress = QString::fromUtf8(address);
  c.szTypeName = QString::fromUtf8(type);
  c.szSoftVersion = QString::fromUtf8(version);
  c.szSerialNo = QString::fromUtf8(serial);
  c.szState = QStringLiteral("NORMAL");
  return c;
}
