#pragma once
// The simulated NC: the model of one machine built from its description, and
// the answers it gives to the requests NCWIRE carries (data read and write,
// single items and arrays, control requests, NC file-system requests,
// program selection, modal registrations). The NC writes its answers into
// the request's blocks, as a real NC does. A control interface lets tests
// inject faults, count requests and read and set items.
//
// Thread-safe: every request and control call runs under one lock.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "kvo/ncwire_frame.h"
#include "ncsim/description.h"
#include "ncsim/file_system.h"

namespace ncsim {

class Motion;
class ModalRegistrations;

// An NC data item: (section, subsection) at a system (address bits 8-15) and
// an axis (1-16, 0 for none).
struct ItemKey {
  std::int32_t section = 0, subsection = 0, system = 0, axis = 0;
  auto operator<=>(const ItemKey&) const = default;
};

// A stored value in the item's own type (1, 2, 3, 5 or 16).
struct ItemValue {
  std::int32_t type = 3;
  std::int64_t integer = 0;
  double real = 0;
  std::string text;
  bool writable = true;
  // A text item that also reads as a number (`integer`), as some NC rows
  // share one address between a text and its number; written as a number,
  // it keeps it and shows it as its hexadecimal text.
  bool number_view = false;
  // With number_view: the text shows the number in base 2 (the NC's bit
  // fields), not in hexadecimal.
  bool binary_view = false;
  // A text that reads in a number type as the decimal number it holds and
  // takes a number as its decimal text (the NC parameters of section 1000).
  bool decimal_view = false;

  static ItemValue Integer(std::int32_t type, std::int64_t v, bool writable = true) {
    return ItemValue{type, v, 0, {}, writable};
  }
  static ItemValue Real(double v) { return ItemValue{5, 0, v, {}, true}; }
  static ItemValue Text(std::string v, bool writable = false) { return ItemValue{16, 0, 0, std::move(v), writable}; }
};

enum class FaultMode : std::uint32_t {
  kRefuseOnce = 1,    // answer the NC code once, then work again
  kRefuseAlways = 2,  // answer the NC code until the fault is cleared
  kDropOnce = 3,      // give no answer once
  kDropAlways = 4,    // stop answering
  kDelay = 5,         // answer after the delay
};

struct Fault {
  std::uint32_t code = 0;        // request code; 0 for every request
  std::int32_t section = -1;     // data requests only; -1 for any
  std::int32_t subsection = -1;
  FaultMode mode = FaultMode::kRefuseOnce;
  std::int32_t nc_code = 0;
  std::uint32_t delay_ms = 0;
};

class Model {
 public:
  // The NC file system lives in `fs_root` (created when missing); the
  // description's files are written there unless a file of that name exists.
  // `seed` seeds the measurement noise of the machine in motion.
  Model(MachineDescription description, std::filesystem::path fs_root, std::uint64_t seed = 1);
  ~Model();

  // One NCWIRE frame in, the answer frame out; empty when no answer is given
  // (a dropped request or a frame that is no request).
  std::vector<std::uint8_t> HandleFrame(std::span<const std::uint8_t> frame);

  // The connection whose frames this thread hands in from now on (0 none);
  // the files it opens are its own. When it ends, the NC closes them, as
  // an NC does for a client it lost (a killed program's half-written file
  // is then no longer open, and can be removed).
  void BeginConnection(std::uint64_t connection);
  void EndConnection(std::uint64_t connection);

  // Control interface.
  void AddFault(const Fault& fault);
  void ClearFaults();
  std::uint64_t RequestCount(std::uint32_t code) const;  // requests received, by code
  void ResetCounters();
  std::optional<ItemValue> Item(const ItemKey& key) const;
  // The item as a data request reads it (FindItem below): the TCP front's
  // reads and its cyclic service.
  std::optional<ItemValue> ReadItem(const ItemKey& key);
  void SetItem(const ItemKey& key, const ItemValue& value);
  std::string SelectedProgram(std::int32_t system) const;

  const MachineDescription& description() const { return description_; }
  const std::filesystem::path& fs_root() const { return fs_.root(); }

  // Simulated time in base ticks (1/9 ms): the axes and the sampling engine
  // advance here (motion.h).
  void Advance(std::uint64_t ticks);
  std::uint64_t ticks() const;
  // The NC's calendar: the wall time the model was made at, moved on by the
  // simulated time since (so it runs at `--speed`); the files the NC writes
  // take its time.
  std::chrono::system_clock::time_point Calendar() const;
  // True while a request waits for the model's lock (a runner that advances
  // the model without pause lets it in first).
  bool RequestsWaiting() const { return waiting_.load(std::memory_order_relaxed) > 0; }
  // The simulated operator, who gives the cycle start the NC waits for one
  // simulated second after it began to wait (nc_operator.h); off unless set.
  void SetOperator(bool on);
  // Runs `fn` on the machine in motion under the model's lock.
  void WithMotion(const std::function<void(Motion&)>& fn);

  // Keeps the values of modal registrations in the modal data area of that
  // name (kvo::ModalAreaName of the NCWIRE endpoint), made anew.
  bool PublishModalData(const std::string& area_name);
  std::size_t ModalRegistrationCount() const;

 private:
  void Build();
  void WriteInitialFiles();
  // The item a data request or a modal registration names: its own key; on
  // YQ30 an engine row whose value the model keeps at a row of its own
  // (yq30_rows.h) is that row; a system's NC parameter for any axis of it;
  // else on the ZK families the row of system 0 with the same axis, since
  // the NC ignores the system field of its NC-wide rows (the engine
  // addresses the rows of PLC axes and spindles with system 0, 1 or its own
  // numbering).
  std::map<ItemKey, ItemValue>::iterator FindItem(const ItemKey& key);
  ncwire::Answer Handle(ncwire::Request& request);
  std::int32_t ReadData(ncwire::Request& q);
  std::int32_t WriteData(ncwire::Request& q);
  std::int32_t Control(ncwire::Request& q);
  std::int32_t FileRequest(ncwire::Request& q);
  std::int32_t SelectProgram(ncwire::Request& q);
  std::int32_t CallStack(ncwire::Request& q);
  std::int32_t Modal(ncwire::Request& q);
  std::vector<std::uint8_t> SimulatorControl(const ncwire::Request& q);
  const Fault* MatchFault(const ncwire::Request& q);

  mutable std::mutex mutex_;
  mutable std::atomic<int> waiting_{0};  // requests waiting for mutex_
  std::map<std::uint32_t, std::uint64_t> file_owner_;  // open file handle -> connection
  MachineDescription description_;
  NcFileSystem fs_;
  std::map<ItemKey, ItemValue> items_;
  std::vector<Fault> faults_;
  std::map<std::uint32_t, std::uint64_t> counters_;
  std::map<std::int32_t, std::string> selected_;
  std::uint64_t ticks_ = 0;
  std::chrono::system_clock::time_point calendar_start_;
  std::chrono::system_clock::time_point CalendarNow() const;  // under the lock
  std::uint64_t item_writes_ = 0;  // tells the motion to read parameters and commands again
  std::unique_ptr<Motion> motion_;
  std::unique_ptr<ModalRegistrations> modal_;
};

// Simulator control frames (kind 2), so that a test can steer a kyr-ncsim
// process through NCWIRE: codes and records below.
inline constexpr std::uint32_t kControlAddFault = 1;     // record: Fault as 6 u32
inline constexpr std::uint32_t kControlClearFaults = 2;
inline constexpr std::uint32_t kControlCount = 3;        // record: u32 code; result: count
inline constexpr std::uint32_t kControlResetCounters = 4;

std::vector<std::uint8_t> EncodeFault(const Fault& fault);
std::optional<Fault> DecodeFault(std::span<const std::uint8_t> record);

}  // namespace ncsim
