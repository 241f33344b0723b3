#pragma once
// The NC's program interpreter for the subset the suite's programs use:
// G00, G01, G02/G03 (I/J/K or R) in the plane of G17/G18/G19, G04 dwell
// (P ms or X s), G90/G91, F (mm/min; G95 mm per spindle revolution, G94
// back) with linear acceleration and
// deceleration over the NC's time constant, S and M03/M04/M05/M19, M02/M30,
// M98 P<n> [L<repeats>] subprogram calls returning with M99, N sequence
// numbers, ( ) comments, common variables set by "#n = value" blocks, the
// synchronous tapping cycles G84 and G88 (right hand),
// G74, G84.1 and G88.1 (left hand) with R, the depth on the plane's third axis,
// G98/G99 and G80, the spindle of a system with several by "S2=..." and a
// tapping cycle's by "D2", the adjustment modes G61.1 and G64 (nothing to move),
// "$n" lines (the blocks after one belong to part system n; the others'
// are passed over) and an address value plus a position variable
// ("X100.+#5021": #5021 + i - 1 the command position of the system's axis
// i). A block it cannot interpret stops the program with an alarm. It runs
// one position-loop period per `Step`.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ncsim {

// The NC's common variables: #100-#199 and #500-#999.
bool IsCommonVariable(int number);

class Interpreter {
 public:
  enum class State { kIdle, kRunning, kFinished, kAlarm };
  // Reads a subprogram by its name ("O1000" for M98 P1000); nothing when missing.
  using Loader = std::function<std::optional<std::string>(const std::string& name)>;

  // system: the part system whose "$n" sections it runs.
  Interpreter(std::vector<char> axis_letters, double rapid_mm_min, double acceleration_time_s, double period_s,
              int system = 1);

  // Starts a program with the axes where `position` says they are.
  void Start(const std::string& text, const std::vector<double>& position, Loader loader);
  void Stop();
  // One period: the axes' commands (mm) in `targets`.
  void Step(std::vector<double>& targets);

  State state() const { return state_; }
  std::int64_t block() const { return block_; }
  const std::string& alarm() const { return alarm_; }
  double spindle_speed() const { return spindle_speed_; }
  int spindle_mode() const { return spindle_mode_; }  // 3 cw, 4 ccw, 5 stopped, 19 oriented
  std::uint64_t periods() const { return periods_; }

  // While a tapping cycle runs: the tapping axis, its R level, the pitch
  // (mm per turn: F / S), the hand (+1 the spindle turns forward into the
  // hole) and the sign of the way into the hole; `stroke` while the axis
  // cuts (into the hole or out of it), when the spindle must follow it.
  struct Tapping {
    int axis = -1;
    double origin = 0, pitch = 1;
    int hand = 1, depth_sign = -1;
    bool stroke = false;
    std::size_t spindle = 0;  // index into the system's spindle numbers
  };
  std::optional<Tapping> tapping() const;
  // Whether the spindle is at rest: a tapping cycle waits for it at R
  // before its first stroke, as the NC waits for the spindle's zero speed.
  void SetSpindleAtRest(bool at_rest) { spindle_at_rest_ = at_rest; }
  // The common variables the program set since the last call, in order.
  std::vector<std::pair<int, double>> TakeVariableWrites() { return std::exchange(variable_writes_, {}); }
  // The NC-wide numbers of the system's spindles (S1 is 1): "S2=500" sets
  // the speed of spindle 2 and makes it the one the S and M codes address,
  // "D2" (or "D-2", the other hand) the one a tapping cycle turns; the
  // first is addressed until a program names another.
  void SetSpindleNumbers(std::vector<int> numbers) { spindle_numbers_ = std::move(numbers); }
  std::size_t spindle() const { return spindle_; }

 private:
  struct Frame {
    std::vector<std::string> lines;
    std::size_t pc = 0;
    int repeats = 1;
  };
  struct Segment {
    enum Kind { kNone, kLine, kArc, kDwell, kWaitSpindle } kind = kNone;
    std::vector<double> from, to;
    double length = 0, feed = 0, done = 0, speed = 0;
    int p = 0, q = 0;               // plane axes of an arc
    double cp = 0, cq = 0, radius = 0, start_angle = 0, sweep = 0;
    double dwell_left = 0;          // s
    bool cycle = false, stroke = false;  // a segment of a tapping cycle; its cutting stroke
    double accel_time = -1;              // s; < 0: the NC's time constant
  };
  static Segment Line(const std::vector<double>& from, const std::vector<double>& to, double feed);
  bool TappingCycle(const std::map<char, double>& w);
  bool NextSegment();              // false when the program ended or stopped
  bool Execute(const std::string& line);
  // A "$n" line: whether the blocks after it are this system's.
  bool SystemLine(const std::string& line, const std::string& raw);
  // The value of "#n" in an address: a position variable of the system's axes.
  std::optional<double> PositionVariable(const std::string& digits) const;
  void Fail(const std::string& why);
  int AxisIndex(char letter) const;

  std::vector<char> letters_;
  double rapid_, accel_time_, period_;
  int system_;
  bool own_section_ = true;  // the blocks read now belong to this system
  State state_ = State::kIdle;
  std::vector<Frame> stack_;
  Loader loader_;
  std::vector<double> position_;
  Segment seg_;
  bool absolute_ = true;
  bool per_revolution_ = false;  // G95: F in mm per spindle revolution
  int motion_ = 0, plane_ = 17;
  double feed_ = 0, spindle_speed_ = 0;
  int spindle_mode_ = 5;
  std::int64_t block_ = 0;
  std::string alarm_;
  std::uint64_t periods_ = 0;
  std::vector<Segment> pending_;  // the further segments of a tapping cycle
  int cycle_ = 0;                 // 84 or 74 while a tapping cycle is modal
  double cycle_r_ = 0, cycle_z_ = 0;
  bool cycle_r_set_ = false, cycle_z_set_ = false, return_initial_ = true;
  Tapping tap_;
  bool spindle_at_rest_ = true;
  std::vector<std::pair<int, double>> variable_writes_;
  std::vector<int> spindle_numbers_;
  std::size_t spindle_ = 0;  // the spindle the S and M codes address
  int tap_spindle_ = -1;     // a cycle's spindle by its D address; -1: the addressed one
  bool tap_reverse_ = false;  // "D-n": the other hand
  // The index of NC spindle `number` among the system's; nothing when it is not one of them.
  std::optional<std::size_t> SpindleIndex(double number) const;
};

}  // namespace ncsim
