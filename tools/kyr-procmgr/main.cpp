// kyr-procmgr: the stand-in of the NC's HMI process manager, by hand and for
// tests: waits for MODALSINK's start, announces HMI processes in the shared
// control area, shows it, and enters a process as a user of an NC in the
// device-use table as NCLINK32 does.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "kvo/kvowin.h"
#include "modalsink/hmi_process_manager.h"
#include "modalsink/modal_area.h"
#include "nclink/device_use_table.h"
#include "platform/ipc.h"
#include "platform/stop_signals.h"

namespace {

using cli::kExitFailure;
using cli::kExitOk;
using modalsink::ControlArea;

// Control-area words belong to memory that MODALSINK reads and writes too, so both helpers go
// through atomic_ref. The default ordering is sequentially consistent, which keeps Announce's
// store of a slot visible before its store of the index to a reader that also loads atomically.
std::uint32_t Load(std::uint32_t& w) { return std::atomic_ref<std::uint32_t>(w).load(); }
void Store(std::uint32_t& w, std::uint32_t v) { std::atomic_ref<std::uint32_t>(w).store(v); }

// Creates the event rather than opening one, so the command can be started before MODALSINK. The
// result is kExitOk once the event is signalled, the usage code for a bad --timeout, the failure
// code at the time limit, and 128 plus the signal number after a stop signal.
int WaitReady(const cli::CommandLine& cl) {
  // The default -1 lies outside the accepted 0 to 86400 and so stands for no limit; the test in
  // the loop skips it. With --timeout 0 the event still gets one slice of 100 ms.
  auto seconds = cl.Integer("timeout", -1, 0, 86400);
  if (!seconds) return cli::kExitUsage;
  auto sync = platform::CreateNamedEvent(modalsink::kProcessSyncEventName, true, false);
  if (!sync.ok()) return cl.Failure(std::string("cannot create the event ") + modalsink::kProcessSyncEventName);
  // Printed only after the event exists, so a script may start MODALSINK when it reads this line.
  // The flush is needed because stdout into a pipe is buffered, and the line would otherwise stay
  // back during the wait.
  std::printf("waiting\n");
  std::fflush(stdout);
  // In slices, so that SIGTERM or SIGINT ends the wait and the event goes
  // with the process.
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    // The event is tested first in a round, so a start reported in the last slice still counts as
    // ready even if the limit has passed by then. The limit is noticed up to about one slice late.
    if (sync.handle.Wait(100) == platform::ipc::kWaitObject0) break;
    if (platform::StopRequested()) {
      cl.Failure("interrupted");
      // Failure is called here for its message alone. The code follows the shell's convention: 130
      // for SIGINT (2), 143 for SIGTERM (15).
      return 128 + platform::StopSignal();
    }
    if (*seconds >= 0 && std::chrono::steady_clock::now() - start >= std::chrono::seconds(*seconds))
      return cl.Failure("MODALSINK did not report its start within " + std::to_string(*seconds) + " s");
  }
  std::printf("ready\n");
  return kExitOk;
}

// Keeps the mapping and its view together; a pointer from area() must not be used after the
// Control is gone. Members are destroyed in reverse order, so the view goes before the mapping it
// came from.
struct Control {
  platform::SharedMemory mapping;
  platform::SharedMemoryView view;
  ControlArea* area() const { return static_cast<ControlArea*>(view.data()); }
};

// Reports the reason for a failure itself, so a caller that gets nullopt only returns kExitFailure
// and prints nothing more.
std::optional<Control> OpenControl(const cli::CommandLine& cl) {
  auto opened = platform::OpenSharedMemory(modalsink::kControlAreaName);
  if (!opened.ok()) {
    cl.Failure(std::string("no control area ") + modalsink::kControlAreaName + ": MODALSINK is not running");
    return std::nullopt;
  }
  Control c{std::move(opened.handle), {}};
  c.view = c.mapping.Map();
  // The size is compared before anyone uses area(), since the cast there checks nothing; a smaller
  // mapping would put the last fields of ControlArea outside the view.
  if (!c.view.valid() || c.view.size() < sizeof(ControlArea)) {
    cl.Failure("the control area cannot be mapped");
    return std::nullopt;
  }
  return c;
}

// Announces each PID in a slot of its own, each slot before its index; the
// event is set once after the last, so that to MODALSINK the processes are
// announcements it has not handled yet.
int Announce(const cli::CommandLine& cl) {
  const auto& pos = cl.Positionals();
  if (pos.size() < 2) return cl.UsageError("announce takes one PID or more");
  std::vector<std::uint32_t> pids;
  for (std::size_t i = 1; i < pos.size(); ++i) {
    // Position 0 holds the command word, so the PIDs start at 1. A PID of 0 is refused because a
    // zero in a slot means that the slot is free.
    auto pid = cli::ParseInteger(pos[i], 1, INT_MAX);
    if (!pid) return cl.UsageError("PID is a process id, not '" + pos[i] + "'");
    pids.push_back(static_cast<std::uint32_t>(*pid));
  }
  // The default -1 asks for the first free slot. A slot given by hand is taken as it is, without
  // the search below.
  auto slot = cl.Integer("slot", -1, 0, modalsink::kProcessSlots - 1);
  if (!slot) return cli::kExitUsage;
  if (*slot >= 0 && pids.size() > 1) return cl.UsageError("--slot names the slot of one PID");
  auto control = OpenControl(cl);
  if (!control) return kExitFailure;
  ControlArea* area = control->area();
  // Slots are picked for the whole list before anything is stored, so a shortage leaves the
  // control area unchanged. With slots 0 and 2 taken, three PIDs get 1, 3 and 4.
  std::vector<int> slots;
  for (std::size_t p = 0; p < pids.size(); ++p) {
    int k = static_cast<int>(*slot);
    // The slots picked in earlier rounds still read 0 in the shared area, so they are looked up in
    // the local list as well; without that, two PIDs would get the same slot. The test k < 0 ends
    // the search at the first hit.
    for (int i = 0; k < 0 && i < modalsink::kProcessSlots; ++i)
      if (Load(area->pids[i]) == 0 && std::find(slots.begin(), slots.end(), i) == slots.end()) k = i;
    if (k < 0) return cl.Failure("all 64 slots of the control area are taken");
    slots.push_back(k);
  }
  // Opened before the first store, so that a missing event also fails with the area unchanged.
  auto event = platform::OpenNamedEvent(modalsink::kHmiEventName);
  if (!event.ok()) return cl.Failure(std::string("no event ") + modalsink::kHmiEventName);
  // The slot first, then the index, then the event.
  for (std::size_t p = 0; p < pids.size(); ++p) {
    Store(area->pids[slots[p]], pids[p]);
    // There is one index word for the whole area: for slots 1, 3 and 4 it takes these values in
    // turn and ends at 4.
    Store(area->announced, static_cast<std::uint32_t>(slots[p]));
  }
  event.handle.Set();
  for (const int k : slots) std::printf("slot %d\n", k);
  return kExitOk;
}

// Only reads. The words are loaded one after another, so the listing is no snapshot if a process
// changes the area meanwhile; free slots are left out.
int Status(const cli::CommandLine& cl) {
  auto control = OpenControl(cl);
  if (!control) return kExitFailure;
  ControlArea* area = control->area();
  std::printf("modalsink %u\nannounced %u\n", Load(area->modalsink_pid), Load(area->announced));
  for (int k = 0; k < modalsink::kProcessSlots; ++k)
    if (std::uint32_t pid = Load(area->pids[k])) std::printf("slot %d %u\n", k, pid);
  return kExitOk;
}

int UseDevice(const cli::CommandLine& cl) {
  const auto& pos = cl.Positionals();
  if (pos.size() != 3) return cl.UsageError("use-device takes IP and PID");
  if (!modalsink::IsDottedIpv4(pos[1])) return cl.UsageError("IP is a dotted IPv4 address, not '" + pos[1] + "'");
  auto pid = cli::ParseInteger(pos[2], 1, INT_MAX);
  if (!pid) return cl.UsageError("PID is a process id, not '" + pos[2] + "'");
  // The table lives while a process holds it: MODALSINK (or NCLINK32) does.
  auto opened = platform::OpenSharedMemory(nclink::kDeviceUseMapName);
  if (!opened.ok()) return cl.Failure(std::string("no device-use table ") + nclink::kDeviceUseMapName);
  auto view = opened.handle.Map();
  if (!view.valid() || view.size() < sizeof(nclink::DeviceUseTable)) return cl.Failure("the device-use table cannot be mapped");
  // Other processes work on the same table, so the entry is looked up and written under the named
  // mutex. The wait has no time limit if another holder keeps it.
  const std::int32_t mutex = kvowinCreateMutex(nclink::kDeviceUseMutexName, 0);
  if (mutex == -1 || kvowinWaitMutex(mutex, -1) != 0) return cl.Failure("cannot take the device-use table's mutex");
  auto& table = *static_cast<nclink::DeviceUseTable*>(view.data());
  // The result is a local copy, so it can still be examined after the mutex is released.
  const nclink::DeviceUseResult r = nclink::RegisterDevice(table, static_cast<std::uint32_t>(*pid), "", pos[1]);
  kvowinReleaseMutex(mutex);
  kvowinCloseMutex(mutex);
  if (r.entry < 0) return cl.Failure("the device-use table is full or damaged");
  std::printf("entry %d\n", r.entry);
  return kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
  // Comes before the commands so that a stop signal during wait-ready is seen by its loop, which
  // then returns the signal's exit code.
  platform::CatchStopSignals();
  return cli::RunMain("kyr-procmgr", [&] {
    cli::CommandLine cl({"kyr-procmgr",
                         "kyr-procmgr wait-ready [--timeout S]\n"
                         "kyr-procmgr announce PID... [--slot K]\n"
                         "kyr-procmgr status\n"
                         "kyr-procmgr use-device IP PID",
                         "The HMI process manager's side of MODALSINK: wait-ready makes the event MODALSINK sets when "
                         "it serves and waits for it; announce enters each process in the control area (the first "
                         "free slots, or --slot for one process) and signals the event once after the last; status "
                         "lists the control area; use-device enters PID as a user of the NC at IP in the device-use "
                         "table.",
                         {{"KYR_IPC_NAMESPACE", "prefix of the named objects (as MODALSINK's)"}}},
                        {{"timeout", "S", "seconds wait-ready waits (default no limit)"},
                         {"slot", "K", "slot 0-63 of the announced process"}});
    if (auto exit = cl.Parse(argc, argv)) return *exit;
    if (cl.Positionals().empty()) return cl.UsageError("a command is needed");
    const std::string& command = cl.Positionals()[0];
    if (command == "wait-ready") return WaitReady(cl);
    if (command == "announce") return Announce(cl);
    if (command == "status") return Status(cl);
    if (command == "use-device") return UseDevice(cl);
    return cl.UsageError("unknown command '" + command + "'");
  });
}
