#pragma once
// The machine in motion behind the model's items: one AxisDynamics per
// serial axis and the NC's sampling engine. `Model::Advance` runs it tick by
// tick under the model's lock; it reads servo parameters and sampling
// commands from the items and writes counters, state and the sampling file.
//
// Sampling items (engine item number -> section 74): the items the engine
// names a row for are at that row (12 at 74.1, 14 at 74.3, 15 at 74.4, 16
// at 74.5, 19 at 74.50, 23 at 74.60, 36 at 74.74, 106 at 74.55, 107 at
// 74.56, 110 at 74.110, 127 at 74.79, 139 at 74.83, 140 at 74.200, 142 at
// 74.203, 144 at 74.208), the others at subsection 10000 + 16 n + channel,
// clear of the NC's own rows: 12 command (1 start or arm, 0 reset, 9 end by hand), 13 period in
// ticks, 14 channel count, 18 + k channel address (101 + k those of a
// second axis in a run of packed drive samples), 20 buffer length ((value
// + 1) x 1,024 items over all channels), 24 + k the clear word of channel
// k (written 0 it empties the channel's description, channel_setup.h), 22
// end and 105 start trigger kind, 39 drive sample period (2^(value - 1)
// ticks), 69 the drive sampling word of an axis (its system and axis
// number), 106 common variable number, 107 PLC device text, 108 trigger
// value, 116-118 and 282-287 address triples, 140 pre-trigger records, 36
// data present, 109 items sampled, 110 state (0 idle, 1 armed, 2 sampling,
// 3 finished), 111 items of the run.

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ncsim/axis_dynamics.h"
#include "ncsim/channel_setup.h"
#include "ncsim/description.h"
#include "ncsim/file_system.h"
#include "ncsim/interpreter.h"
#include "ncsim/m_sequence.h"
#include "ncsim/nc_operator.h"
#include "ncsim/nc_state_items.h"
#include "ncsim/spindle_dynamics.h"

namespace ncsim {

struct ItemKey;
struct ItemValue;

namespace sampling {
inline constexpr std::int32_t kSection = 74;
// ZK5's byte of the sampling request (the low byte of item 23).
inline constexpr std::int32_t kZk5SamplingRequest = 84;
// The unit texts of channel k: 62 + k (ZK3), 581 + k (ZK5).
inline constexpr std::int32_t kChannelUnitText = 62, kZk5ChannelUnitText = 581;
// The (section 74) subsection of engine item `item`, channel `k`.
constexpr std::int32_t Subsection(int item, int k = 0) {
  switch (item) {
    case 12: return 1 + k;
    case 14: return 3 + k;
    case 15: return 4 + k;
    case 16: return 5 + k;
    case 19: return 50 + k;
    case 23: return 60 + k;
    case 36: return 74 + k;
    case 106: return 55 + k;
    case 107: return 56 + k;
    case 110: return 110 + k;
    case 127: return 79 + k;
    case 139: return 83 + k;
    case 140: return 200 + k;
    case 142: return 203 + k;
    case 144: return 208 + k;
    default: return 10000 + 16 * item + k;
  }
}
// Trigger kinds, as the NC numbers them (items 105 and 22). The address
// kinds compare the signal of an address word under a mask (items 116-118,
// extended 282-284 and 285-287): 3 equal to the value, 4 not equal.
inline constexpr std::int64_t kImmediate = 0, kCommonVariable = 1, kPlcDevice = 2, kAddressEqual = 3,
                              kAddressNotEqual = 4, kProgramBlock = 6, kValue = 7;
// States (item 110).
inline constexpr std::int64_t kIdle = 0, kArmed = 1, kSampling = 2, kFinished = 3;
// Channel address words: group base + (signal code << 8) + serial axis.
inline constexpr std::uint32_t kServoBase = 0x1000000;
inline constexpr std::uint32_t kSpindleBase = 0x1010000;  // + (signal << 8) + spindle number: 3, 16, 17, 32
enum Signal : std::uint32_t {
  kPositionCommand = 1, kPositionFeedback = 3, kMachinePosition = 4, kSpeedCommand = 16, kSpeedFeedback = 17,
  kDroop = 18, kTorqueCommand = 32, kCurrentFeedback = 33, kInjected = 34,
};
// The position command goes by the engine's position group word: its own
// word, 0x1000100 + n, is the engine's position word of spindle n.
constexpr std::uint32_t Address(Signal s, int serial_axis) {
  return kServoBase + (s == kPositionCommand ? 0 : s << 8) + serial_axis;
}
// The NC's position unit, 0.05 µm: the unit letter "C" (2e7 units a metre)
// of every axis turns it into metres exactly.
inline constexpr double kPositionUnitsPerMm = 2e4;
// The signal in NC units: positions 0.05 µm, speeds 0.01 r/min, torque
// and current in whole % of rated (the engine takes the NC's torque and
// current channels as they come, in %), the injected signal in 0.01 r/min
// or 0.01 % as its injection point takes it.
std::int64_t NcUnits(Signal s, const AxisSignals& v);
}  // namespace sampling

// Items the simulator keeps for triggers: PLC devices at (1100, number,
// letter index, 0) with X 1, Y 2, M 3, D 4; common variables at (1200,
// number); the current block (sequence number) of system s at (1300, 1, s).
inline constexpr std::int32_t kPlcDeviceSection = 1100, kCommonVariableSection = 1200, kBlockSection = 1300;
// Program run of system s at (1300, n, s): 1 current block, 2 run state,
// 3 cycle start (write 1 to run the selected program, 0 to stop it), 4 alarm
// text, 5 program-start word (2 once a program has run to its end).
namespace run {
inline constexpr std::int32_t kBlock = 1, kState = 2, kCycleStart = 3, kAlarm = 4, kStarted = 5;
inline constexpr std::int64_t kIdle = 0, kRunning = 1, kFinished = 2, kAlarmed = 3;
}  // namespace run

// Drive registers of generation D, per axis at (200, row + offset, system,
// axis): rows from 200 for the axes of the part systems (their system and
// axis number), from 2200 for the PLC axes (system 1, PLC axis number). The
// engine writes the first word (offset 2) = (register << 16) | value, the
// second word (offset 3) and the command (offset 0) = 641 to write (the word
// echoed at offset 12 at the next tick), or the first word = register << 16,
// the second = second register << 16 and the command 513 to read: offset 12
// then holds (register << 16) | value, offset 13 the same of the second
// register. Offset 700 = 1 makes the drive give no answer.
namespace drive {
inline constexpr std::int32_t kSection = 200;
inline constexpr std::int32_t kPartAxisRow = 200, kPlcAxisRow = 2200;
inline constexpr std::int32_t kCommand = 0, kWord = 2, kSecondWord = 3, kEcho = 12, kSecondEcho = 13, kNoEcho = 700;
inline constexpr std::int64_t kWrite = 641, kRead = 513;
// M-sequence registers: gain (low, high), register length n, initial
// state, bit hold 2^g ticks, addition position + 1 (kSpeedCommandPoint:
// position 1, the speed command, where the engine's excitations inject; any
// other value but 0 the torque command; 0 none). A gain count is 0.01 % of
// rated torque at the torque command. At the speed command a count asks for
// 0.0004 % of current, which the drive injects as the speed that gives it
// through its velocity gain: the current feedback of an excitation then
// comes to about three times the gain in % the engine asked for (peak to
// peak) on every axis, as the engine's conversion of that gain into counts
// (drive information 21 and 22) expects of a drive.
inline constexpr double kMsigTorqueGainUnit = 0.01, kMsigCurrentGainUnit = 0.0004;
inline constexpr int kSpeedCommandPoint = 2;
inline constexpr int kGainLow = 8192, kGainHigh = 8193, kLength = 8194, kInitial = 8195, kHold = 8196, kPoint = 8197;
// The drive's speed unit, as its information registers give it: a speed
// sample of x is x / 4105 / (2^4098 drive cycles) / (4102/4103 pulses) turns
// a second, which with these values is the NC's 0.01 r/min.
inline constexpr std::uint16_t kSpeedTimeExponent = 0, kSpeedScale = 27;
inline constexpr std::uint32_t kSpeedResolution = 1000000;
// The conversion number (item 10): the engine converts the drive's torque,
// current and injected samples (0.01 %) by x * number / 65,536, so 655
// (65,536 / 100, rounded; 0.055 % low) gives them in %.
inline constexpr std::int64_t kConversionNumber = 655;
// The motor's rating as its drive tells it (registers 4128, 4136, 4130;
// the engine's drive information items 9, 10, 11): the stall current (A)
// is the current of 100 %, so that stall current times torque constant is
// the mechanics' rated torque; the motor inertia register holds kg cm^2
// (the engine divides it by 10,000 into kg m^2).
inline constexpr double kTorqueConstant = 1.5;  // N m/A
inline constexpr double kInertiaRegisterScale = 10000;
}  // namespace drive

// The drive cycle of generation D in base ticks (2/9 ms): its M-sequence and
// its samples step once a drive cycle.
inline constexpr std::uint64_t kDriveCycleTicks = 2;
// The unit letter of every axis and spindle (items 55, 96, 132): "C", 2e7
// units a metre, the NC's position unit of 0.05 µm.
inline constexpr char kUnitLetter = 'C';
// The drive information registers of a generation D drive (4096-4149),
// its encoder and motor those of the axis's mechanics.
std::map<int, std::uint16_t> DriveInformation(const Mechanics& mechanics);

class PlcAxis;
struct SamplerChannel;

class Motion {
 public:
  Motion(const MachineDescription& description, std::uint64_t seed);
  ~Motion();

  // One tick: parameters from the items when they changed (`writes` counts
  // item writes), every axis, then the sampling engine.
  void Tick(std::map<ItemKey, ItemValue>& items, std::uint64_t writes, NcFileSystem& fs, const std::string& family,
            const std::map<std::int32_t, std::string>& selected);

  // Creates the items of the sampling engine, the drive registers and the
  // program run with their initial values, so that they can be read and written.
  void Declare(std::map<ItemKey, ItemValue>& items) const;

  // Told of every item write, so that commands written one after another
  // between two ticks are all carried out, in order.
  void Written(const ItemKey& key, const ItemValue& value, std::map<ItemKey, ItemValue>& items);

  // 0 when a data request may write `value` to `key`, else the NC's code:
  // the trigger's common variable (item 106) takes only a number of a
  // common variable (or 0, none).
  std::int32_t Refuses(const ItemKey& key, const ItemValue& value) const;

  // The simulated operator gives the cycle start the NC waits for
  // (nc_operator.h); off unless set.
  void SetOperator(bool on);

  std::size_t axis_count() const { return axes_.size(); }  // part systems' axes, then PLC axes
  AxisDynamics& axis(std::size_t serial_index) { return *axes_[serial_index]; }
  std::size_t spindle_count() const { return spindles_.size(); }
  SpindleDynamics& spindle(std::size_t index) { return *spindles_[index]; }

 private:
  struct Sampler;
  void AddAxis(const AxisDescription& axis, std::uint64_t seed);
  bool start_extended_ = false, end_extended_ = false;  // the extended trigger items were written last
  void LoadParameters(std::map<ItemKey, ItemValue>& items);
  void ConversionNumbers(std::map<ItemKey, ItemValue>& items) const;
  // The rows of the conversion number (item 10) of a serial index.
  std::vector<ItemKey> ConversionKeys(std::size_t serial_index) const;
  // Items 55, 122, 123 and 132 of a serial index.
  void UnitItems(std::size_t serial_index, std::map<ItemKey, ItemValue>& items) const;
  // The sampling engine (sampling_engine.cpp): the commands written since the
  // last tick, then this tick's record, triggers and the end of a run.
  void SamplingCommands(std::map<ItemKey, ItemValue>& items, NcFileSystem& fs);
  bool Zk5() const { return family_ == "ZK5" || family_ == "ZK5Y"; }
  // The ticks of one sampling cycle of the NC (item 13 counts them).
  std::int64_t CycleTicks(const std::map<ItemKey, ItemValue>& items) const;
  // The state (item 110) the commands written since the last tick lead to,
  // shown at once: a read after a start never sees the previous run's end.
  void ShowCommandedState(std::map<ItemKey, ItemValue>& items) const;
  void SamplingStep(std::map<ItemKey, ItemValue>& items, NcFileSystem& fs, const std::string& family);
  void FinishRun(std::map<ItemKey, ItemValue>& items, NcFileSystem& fs, const std::string& family);
  // Items 110, 109 and 36 of a finished run whose file is in place.
  void ShowFinished(std::map<ItemKey, ItemValue>& items) const;
  // The file written whole, with the time of the NC's calendar.
  static void WriteFile(const NcFileSystem& fs, const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
  // The record of this tick, if one is taken: the NC's own channels every
  // period, or the drives' packed samples once eight are gathered.
  std::optional<std::vector<std::int64_t>> NcRecord(const std::map<ItemKey, ItemValue>& items);
  // The NC channel an address word names (item 18 + k) or a description
  // (channel_setup.h), and its value now.
  SamplerChannel ChannelOf(std::uint32_t word, const std::map<ItemKey, ItemValue>& items) const;
  // The engine's position word of a spindle of the spindle system, 0x1000000 + 256 + n.
  bool IsSpindlePositionWord(std::uint32_t word) const;
  SamplerChannel ChannelOf(const channels::Described& d, std::uint32_t word) const;
  std::int64_t NcValue(const SamplerChannel& c, const std::map<ItemKey, ItemValue>& items) const;
  std::optional<std::vector<std::int64_t>> DriveRecord(const std::map<ItemKey, ItemValue>& items);
  // The system and axis number (both from 1) of a serial index.
  std::pair<std::int32_t, std::int32_t> SystemAxisOf(std::size_t serial_index) const;
  // The drive register item at `offset` of the axis of a serial index, and
  // the serial index of the axis a drive register item belongs to.
  ItemKey DriveKey(std::size_t serial_index, std::int32_t offset) const;
  std::optional<std::size_t> DriveAxisOf(const ItemKey& key, std::int32_t offset) const;

  std::vector<std::unique_ptr<AxisDynamics>> axes_;
  std::unique_ptr<Sampler> sampler_;
  std::uint64_t seen_writes_ = ~0ull;
  std::uint64_t tick_ = 0;
  std::vector<std::int64_t> commands_;  // sampling commands written since the last tick
  std::vector<std::size_t> register_requests_;  // serial indexes of axes whose command was written
  std::vector<std::map<int, std::uint16_t>> registers_;  // per serial axis
  std::vector<std::unique_ptr<MSequence>> msequences_;   // per serial axis while injecting
  void DriveRegisters(std::map<ItemKey, ItemValue>& items);
  void StartInjection(bool on, const std::map<ItemKey, ItemValue>& items);
  std::vector<int> generation_;                             // per serial axis: 0 D, 2 B
  std::vector<std::pair<double, std::int64_t>> injection_;  // per serial axis while injecting: gain, point
  struct CommandB {
    std::int64_t gain = 0, point = 0;
  };
  std::vector<CommandB> command_b_;  // per serial axis of generation B
  void Programs(std::map<ItemKey, ItemValue>& items, NcFileSystem& fs, const std::map<std::int32_t, std::string>& selected);
  struct System {
    std::size_t first = 0;  // serial index of its first axis
    std::unique_ptr<Interpreter> interpreter;
    std::vector<std::size_t> spindles;  // indices into spindles_; the program's S and M codes drive the first unless it names another
    int spindle_mode = 5;
    double spindle_speed = 0;
    bool tapping = false, tap_base_set = false;  // the cycle's spindle follows a tapping cycle
    double tap_base = 0, tap_prev = 0;           // its angle at the first stroke, its last command (degrees)
    std::size_t spindle = 0;                     // the one of `spindles` the program addresses
  };
  void Tapping(System& sys, const std::vector<double>& targets);
  std::vector<std::unique_ptr<SpindleDynamics>> spindles_;
  std::vector<System> systems_;
  std::vector<std::pair<int, std::int64_t>> cycle_starts_;  // system, value
  // Systems whose cycle start, without a program, started an armed
  // M-sequence run: their trigger input is held on until the run is over.
  std::vector<int> excitation_starts_;
  void ExcitationTriggers(std::map<ItemKey, ItemValue>& items);
  std::unique_ptr<ncstate::NcState> nc_state_;
  std::optional<SimulatedOperator> operator_;
  bool emergency_ = false, interlocked_ = false;  // as the NC last looked
  std::size_t part_axes_ = 0;                     // axes of the part systems; the PLC axes follow
  std::vector<std::unique_ptr<PlcAxis>> plc_axes_;
  std::string family_;
  channels::AxisNames axis_names_;  // to resolve the axis texts of described channels
  // A ZK5 NC's showing of a channel set up by its address word (kind, code
  // and axis texts as Show wrote them), per channel; and the showing of the
  // channel word `word` at run start (sampling_engine.cpp).
  std::array<std::optional<std::string>, 8> shown_;
  void ShowChannel(std::map<ItemKey, ItemValue>& items, int k, std::uint32_t word);
};

}  // namespace ncsim
