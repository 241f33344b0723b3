/*
 * Interprets NC program text and moves the axes along it, one control period per Step. Start puts
 * the text on a stack of frames, and subprogram calls push further ones. When no segment is
 * active, Step has NextSegment take the next queued tapping segment or, failing that, run lines
 * through Execute until one yields a segment. Execute updates the modal state and turns motion,
 * dwell and tapping blocks into segments; Step then writes the interpolated position_ to the
 * targets. Errors go through Fail, which drops all remaining work, and Step does nothing until
 * Start runs again.
 */
#include "ncsim/interpreter.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <numbers>

#include "platform/numbers.h"

namespace ncsim {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
// The tapping strokes accelerate over the NC's tapping time constant, long
// enough for the spindle to follow within its torque.
constexpr double kTappingAccelerationTime = 0.15;  // s

// The last piece is pushed even when empty, so an empty text gives one empty line. "G0X1;\nG1X2"
// gives three lines, the middle one empty, which Execute passes over.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (const char c : text) {
    if (c == '\n' || c == ';') {
      lines.push_back(line);
      line.clear();
    } else if (c != '\r') {
      line += c;
    }
  }
  lines.push_back(line);
  return lines;
}

}  // namespace

bool IsCommonVariable(int number) { return (number >= 100 && number <= 199) || (number >= 500 && number <= 999); }

// The first position variable: #5021 + i - 1 holds the command position of axis i.
constexpr int kFirstPositionVariable = 5021;

Interpreter::Interpreter(std::vector<char> axis_letters, double rapid_mm_min, double acceleration_time_s,
                         double period_s, int system)
    : letters_(std::move(axis_letters)),
      rapid_(rapid_mm_min),
      accel_time_(acceleration_time_s),
      period_(period_s),
      system_(system) {}

// The index is shared by letters_, position_ and the targets; callers must rule out -1 before they
// use it as a subscript.
int Interpreter::AxisIndex(char letter) const {
  const auto it = std::find(letters_.begin(), letters_.end(), letter);
  return it == letters_.end() ? -1 : static_cast<int>(it - letters_.begin());
}

void Interpreter::Start(const std::string& text, const std::vector<double>& position, Loader loader) {
  stack_ = {Frame{Lines(text), 0, 1}};
  loader_ = std::move(loader);
  position_ = position;
  // Axes without a given position start at 0, and surplus values are dropped, so each axis index
  // is valid in position_.
  position_.resize(letters_.size());
  seg_ = Segment{};
  // The feed starts at 0, so a cutting move before the first F raises an alarm instead of standing
  // still.
  absolute_ = true, per_revolution_ = false, motion_ = 0, plane_ = 17, block_ = 0, periods_ = 0, feed_ = 0;
  spindle_mode_ = 5, spindle_speed_ = 0;
  pending_.clear(), cycle_ = 0, cycle_r_set_ = cycle_z_set_ = false, return_initial_ = true;
  spindle_ = 0, tap_spindle_ = -1, tap_reverse_ = false;
  // Blocks ahead of the first $ line run whichever part system this is.
  own_section_ = true;
  alarm_.clear();
  state_ = State::kRunning;
}

// Only a running program becomes idle; a finished or alarm state stays readable. position_ keeps
// the point reached.
void Interpreter::Stop() {
  if (state_ == State::kRunning) state_ = State::kIdle;
  stack_.clear();
  pending_.clear();
  seg_ = Segment{};
}

bool Interpreter::SystemLine(const std::string& line, const std::string& raw) {
  const bool digits = line.size() > 1 && std::all_of(line.begin() + 1, line.end(), [](char c) {
    return std::isdigit(static_cast<unsigned char>(c));
  });
  // The size includes the $, so one or two digits are accepted: "$2" and "$12", but not "$123".
  const auto n = digits && line.size() <= 3 ? platform::ParseDouble(line.substr(1)) : std::nullopt;
  if (!n || *n < 1) {
    Fail("cannot interpret \"" + raw + "\"");
    return false;
  }
  // Lines of another system's section are skipped until a later $ line names this one, which is
  // why Execute handles $ before it tests own_section_.
  own_section_ = static_cast<int>(*n) == system_;
  return true;
}

// The result is the place in spindle_numbers_, not the spindle's number. The comparison is made in
// double, so 1.5 matches no spindle.
std::optional<std::size_t> Interpreter::SpindleIndex(double number) const {
  const auto it = std::find_if(spindle_numbers_.begin(), spindle_numbers_.end(),
                               [number](int n) { return n == number; });
  if (it == spindle_numbers_.end()) return std::nullopt;
  return static_cast<std::size_t>(it - spindle_numbers_.begin());
}

std::optional<double> Interpreter::PositionVariable(const std::string& digits) const {
  const auto n = digits.empty() || digits.size() > 6 ? std::nullopt : platform::ParseDouble(digits);
  if (!n) return std::nullopt;
  // #5022 gives index 1, the second axis. The limit of six digits above keeps the cast within a
  // long.
  const long index = static_cast<long>(*n) - kFirstPositionVariable;
  if (index < 0 || index >= static_cast<long>(position_.size())) return std::nullopt;
  return position_[static_cast<std::size_t>(index)];
}

// Callers must return false straight afterwards: the stack is emptied here, so references to its
// frames no longer hold.
void Interpreter::Fail(const std::string& why) {
  alarm_ = why;
  state_ = State::kAlarm;
  stack_.clear();
  pending_.clear();
  seg_ = Segment{};
}

std::optional<Interpreter::Tapping> Interpreter::tapping() const {
  // Between two segments of the cycle the next one tells.
  const bool between = seg_.kind == Segment::kNone && !pending_.empty();
  // Step clears a finished segment and loads the next one only a period later. Without the look at
  // pending_, the tapping state would vanish for a moment between the strokes.
  if (state_ != State::kRunning || !(seg_.cycle || between)) return std::nullopt;
  Tapping t = tap_;
  t.stroke = between ? pending_.front().stroke : seg_.stroke;
  return t;
}

Interpreter::Segment Interpreter::Line(const std::vector<double>& from, const std::vector<double>& to, double feed) {
  Segment seg;
  seg.kind = Segment::kLine;
  seg.from = from, seg.to = to, seg.feed = feed;
  double length2 = 0;
  // The length spans all axes together, so the feed applies to the combined path: 3 mm in X and 4
  // mm in Y give 5 mm. Both points need the same number of axes.
  for (std::size_t a = 0; a < to.size(); ++a) length2 += (to[a] - from[a]) * (to[a] - from[a]);
  seg.length = std::sqrt(length2);
  return seg;
}

// Queues one hole from the words of the current block. R and the depth are kept between blocks, so
// a later block may give only the next position.
bool Interpreter::TappingCycle(const std::map<char, double>& w) {
  static const std::map<int, char> kTapAxis = {{17, 'Z'}, {18, 'Y'}, {19, 'X'}};
  const char letter = kTapAxis.at(plane_);
  const int t = AxisIndex(letter);
  if (t < 0) {
    Fail(std::string("the tapping cycle has no axis ") + letter);
    return false;
  }
  const double initial = position_[static_cast<std::size_t>(t)];
  // An incremental R counts from the present level and an incremental depth from R, so R must be
  // settled first. From Z50, G91 R-45 Z-20 gives R at 5 and the bottom at -15.
  if (const auto it = w.find('R'); it != w.end())
    cycle_r_ = absolute_ ? it->second : initial + it->second, cycle_r_set_ = true;
  if (const auto it = w.find(letter); it != w.end())
    cycle_z_ = absolute_ ? it->second : cycle_r_ + it->second, cycle_z_set_ = true;
  if (!cycle_r_set_ || !cycle_z_set_) {
    Fail(std::string("the tapping cycle needs R and ") + letter);
    return false;
  }
  if (feed_ <= 0 || spindle_speed_ <= 0) {
    Fail("the tapping cycle needs F and S");
    return false;
  }
  // Per minute F is the axis's feed; per revolution it is the pitch itself.
  const double pitch = per_revolution_ ? feed_ : feed_ / spindle_speed_;
  // G84 gives 1 and G74 gives -1, and a negative D flips either: G74 with D-2 turns as 1.
  const int hand = (cycle_ == 84 ? 1 : -1) * (tap_reverse_ ? -1 : 1);
  // A spindle chosen by D outranks the one last addressed as "S2=500", and stays chosen until
  // Start.
  const std::size_t spindle = tap_spindle_ >= 0 ? static_cast<std::size_t>(tap_spindle_) : spindle_;
  tap_ = Tapping{t, cycle_r_, pitch, hand, cycle_z_ < cycle_r_ ? -1 : 1, false, spindle};
  // The hole's position in the plane, then R, the stroke in and out, and back to the initial level (G98).
  std::vector<double> hole = position_;
  // The tapping axis is left out because its word is the depth, already taken above, not part of
  // the hole's position.
  for (std::size_t a = 0; a < letters_.size(); ++a)
    if (const auto it = w.find(letters_[a]); it != w.end() && static_cast<int>(a) != t)
      hole[a] = absolute_ ? it->second : position_[a] + it->second;
  std::vector<double> at_r = hole, at_z = hole, back = hole;
  at_r[static_cast<std::size_t>(t)] = cycle_r_, at_z[static_cast<std::size_t>(t)] = cycle_z_;
  pending_.clear();
  pending_.push_back(Line(position_, hole, rapid_));
  pending_.push_back(Line(hole, at_r, rapid_));
  // The stroke is tied to the spindle's rotation, so the axis waits at R until spindle_at_rest_ is
  // set.
  pending_.push_back(Segment{});
  pending_.back().kind = Segment::kWaitSpindle;
  for (const auto& [from, to] : {std::pair{at_r, at_z}, std::pair{at_z, at_r}}) {
    // Segment feeds are per minute: a pitch of 1.5 mm at S500 gives 750 mm/min.
    pending_.push_back(Line(from, to, per_revolution_ ? feed_ * spindle_speed_ : feed_));
    pending_.back().stroke = true, pending_.back().accel_time = kTappingAccelerationTime;
  }
  if (return_initial_) pending_.push_back(Line(at_r, back, rapid_));
  for (auto& seg : pending_) seg.cycle = true;
  // Lines without length, such as the approach to a hole the tool already stands over, would each
  // cost an idle period. The wait also has length 0 but must stay, hence the test of the kind.
  std::erase_if(pending_, [](const Segment& seg) { return seg.kind == Segment::kLine && seg.length <= 0; });
  if (pending_.empty()) return true;
  // The first segment goes straight into seg_, so that NextSegment sees the block as having
  // produced one and stops reading lines.
  seg_ = pending_.front();
  pending_.erase(pending_.begin());
  return true;
}

// Call once per period. The targets are written only while a path is followed; during a wait or a
// dwell they keep their values.
void Interpreter::Step(std::vector<double>& targets) {
  if (state_ != State::kRunning) return;
  ++periods_;
  if (seg_.kind == Segment::kNone && !NextSegment()) return;
  if (seg_.kind == Segment::kWaitSpindle) {
    if (spindle_at_rest_) seg_ = Segment{};
    return;
  }
  if (seg_.kind == Segment::kDwell) {
    // A dwell lasts whole periods, rounded up: 10 ms at a period of 4 ms takes three steps. Even a
    // dwell of 0 takes one.
    seg_.dwell_left -= period_;
    if (seg_.dwell_left <= 0) seg_ = Segment{};
    return;
  }
  // Trapezoidal speed along the path: accelerate to the feed within the
  // time constant, decelerate to stop at the end of the block.
  const double feed = seg_.feed / 60;  // mm/s
  const double time_constant = seg_.accel_time >= 0 ? seg_.accel_time : accel_time_;
  // A stroke at 600 mm/min runs at 10 mm/s and, over 0.15 s, accelerates at about 67 mm/s².
  // Without a time constant the huge value makes the feed apply at once.
  const double accel = time_constant > 0 ? feed / time_constant : 1e12;
  const double left = seg_.length - seg_.done;
  // The smallest of three speeds wins: the ramp up, the feed, and the speed from which the
  // remaining distance still allows a stop. The half step added to the last keeps it above zero
  // close to the end, so the segment finishes instead of creeping towards it.
  seg_.speed = std::min({seg_.speed + accel * period_, feed, std::sqrt(2 * accel * left) + accel * period_ / 2});
  seg_.done = std::min(seg_.length, seg_.done + seg_.speed * period_);
  const double f = seg_.length > 0 ? seg_.done / seg_.length : 1;
  // Each position is computed from the start point and the fraction travelled, so rounding errors
  // do not add up over the steps.
  for (std::size_t a = 0; a < position_.size(); ++a) position_[a] = seg_.from[a] + f * (seg_.to[a] - seg_.from[a]);
  // Only the two axes of the plane are overwritten; the others keep their linear share, which
  // makes a helix.
  if (seg_.kind == Segment::kArc) {
    const double angle = seg_.start_angle + f * seg_.sweep;
    position_[seg_.p] = seg_.cp + seg_.radius * std::cos(angle);
    position_[seg_.q] = seg_.cq + seg_.radius * std::sin(angle);
  }
  for (std::size_t a = 0; a < position_.size() && a < targets.size(); ++a) targets[a] = position_[a];
  // The rest of the period is not carried over, so the next segment starts from rest in the next
  // step.
  if (seg_.done >= seg_.length) seg_ = Segment{};
}

// Returns true with seg_ set, or false once the program has finished or failed. Lines without
// motion are all run within the same period.
bool Interpreter::NextSegment() {
  if (state_ == State::kRunning && !pending_.empty()) {
    seg_ = pending_.front();
    pending_.erase(pending_.begin());
    return true;
  }
  while (state_ == State::kRunning) {
    if (stack_.empty()) {
      state_ = State::kFinished;
      return false;
    }
    Frame& frame = stack_.back();
    if (frame.pc >= frame.lines.size()) {
      if (stack_.size() == 1) {
        state_ = State::kFinished;  // the end of the main program ends it as M30 would
        return false;
      }
      // repeats counts the runs left, the current one included: L3 rewinds twice and is popped
      // after the third run.
      if (--frame.repeats > 0) {
        frame.pc = 0;
      } else {
        stack_.pop_back();
      }
      continue;
    }
    // The line is copied and pc advanced before the call, because Execute may push a frame or
    // clear the stack, leaving the frame reference dangling. After a subprogram the caller thus
    // resumes behind its M98.
    const std::string line = frame.lines[frame.pc++];
    if (!Execute(line)) return false;
    if (seg_.kind != Segment::kNone) return true;
  }
  return false;
}

// Returns false when the program ended or failed. True means reading may go on, with seg_ set if
// the block takes time.
bool Interpreter::Execute(const std::string& raw) {
  // Words of the block, comments and blanks removed.
  std::string line;
  int depth = 0;
  for (const char c : raw) {
    if (c == '(') ++depth;
    else if (c == ')') depth = std::max(0, depth - 1);
    else if (depth == 0 && !std::isspace(static_cast<unsigned char>(c))) line += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  if (line.empty() || line[0] == '%' || line[0] == 'O' || line[0] == '/') return true;
  if (line[0] == '$') return SystemLine(line, raw);
  if (!own_section_) return true;
  if (line[0] == '#') {
    // A common variable: "#n=value" with a number as the value.
    const auto eq = line.find('=');
    const auto number = eq == std::string::npos ? std::nullopt : platform::ParseDouble(line.substr(1, eq - 1));
    const auto value = eq == std::string::npos ? std::nullopt : platform::ParseDouble(line.substr(eq + 1));
    // The range is checked before the number is taken as an int.
    if (!number || !value || *number != std::floor(*number) || !(std::fabs(*number) <= 1e6) ||
        !IsCommonVariable(static_cast<int>(*number))) {
      Fail("cannot interpret \"" + raw + "\"");
      return false;
    }
    // Writes are queued in program order, so a variable set twice appears twice, the later value
    // last.
    variable_writes_.emplace_back(static_cast<int>(*number), *value);
    return true;
  }
  // The whole block is split before its words take effect, so a malformed word raises the alarm
  // before any modal value but the addressed spindle has changed.
  std::vector<std::pair<char, double>> words;
  for (std::size_t i = 0; i < line.size();) {
    const char letter = line[i++];
    const std::size_t start = i;
    while (i < line.size() && (std::isdigit(static_cast<unsigned char>(line[i])) || line[i] == '.' || line[i] == '-' || line[i] == '+')) ++i;
    std::string number = line.substr(start, i - start);
    if (letter == 'S' && i < line.size() && line[i] == '=') {
      // "S2=500": the speed of spindle 2, which the S and M codes then address.
      const std::size_t from = ++i;
      while (i < line.size() && (std::isdigit(static_cast<unsigned char>(line[i])) || line[i] == '.')) ++i;
      const auto named = platform::ParseDouble(number);
      const auto speed = platform::ParseDouble(line.substr(from, i - from));
      const auto index = named ? SpindleIndex(*named) : std::nullopt;
      if (!index || !speed) {
        Fail(named && speed ? "no spindle S" + number + " in the part system" : "cannot interpret \"" + raw + "\"");
        return false;
      }
      spindle_ = *index;
      words.emplace_back('S', *speed);
      continue;
    }
    // An unreadable variable leaves this empty, which raises the alarm below. With the first axis
    // at 12.5, "X100.+#5021" gives 112.5.
    std::optional<double> offset = 0.0;
    if (i < line.size() && line[i] == '#' && number.size() > 1 && number.back() == '+') {
      // A value plus a variable: "X100.+#5021".
      const std::size_t digits = ++i;
      while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) ++i;
      offset = PositionVariable(line.substr(digits, i - digits));
      number.pop_back();
    }
    const auto value = platform::ParseDouble(number);
    if (!std::isalpha(static_cast<unsigned char>(letter)) || !value || !offset) {
      Fail("cannot interpret \"" + raw + "\"");
      return false;
    }
    words.emplace_back(letter, *value + *offset);
  }
  // Words are collected first and acted on after the loop, so their order does not matter: "X10
  // G91" moves as "G91 X10" does. Of a repeated address the last value counts.
  std::map<char, double> w;
  bool dwell = false, end = false, call = false, ret = false;
  std::optional<int> motion, cycle;
  for (const auto& [letter, value] : words) {
    if (letter == 'G') {
      const int g = static_cast<int>(std::lround(value));
      // The adjustment runs' accuracy and cutting modes leave the path as programmed.
      const bool adjustment_mode = std::abs(value - 61.1) < 1e-9 || value == 64;
      if (std::abs(value - 84.1) < 1e-9 || std::abs(value - 88.1) < 1e-9)
        cycle = 74;  // reverse tapping, left hand as G74
      else if (adjustment_mode)
        continue;
      else if (g != value) {
        Fail("G" + platform::FormatC("%g", value) + " is not supported");
        return false;
      } else if (g == 84 || g == 74)
        cycle = g;
      else if (g == 88)
        cycle = 84;  // a lathe's tapping along its first basic axis: the plane the program chose tells
      else if (g == 94 || g == 95)
        per_revolution_ = g == 95;
      else if (g == 80)
        cycle = 0;
      else if (g == 98 || g == 99)
        return_initial_ = g == 98;
      else if (g >= 0 && g <= 3)
        motion = g;
      else if (g == 4) dwell = true;
      else if (g == 17 || g == 18 || g == 19) plane_ = g;
      else if (g == 90 || g == 91) absolute_ = g == 90;
      else if (g != 21 && g != 40 && g != 49) {
        Fail("G" + std::to_string(g) + " is not supported");
        return false;
      }
    } else if (letter == 'M') {
      const int m = static_cast<int>(std::lround(value));
      if (m == 2 || m == 30) end = true;
      else if (m == 3 || m == 4 || m == 5 || m == 19) spindle_mode_ = m;
      else if (m == 98) call = true;
      else if (m == 99) ret = true;
      // Other M codes go to the PLC, which answers them at once.
    } else if (letter == 'N') {
      // A sequence number past 64 bits is no number the NC could show.
      if (!(std::fabs(value) < 9.0e18)) {
        Fail("cannot interpret \"" + raw + "\"");
        return false;
      }
      block_ = static_cast<std::int64_t>(value);
    } else if (letter == 'F') {
      feed_ = value;
    } else if (letter == 'S') {
      spindle_speed_ = value;
    } else if (letter == 'D') {
      // A tapping cycle's spindle; a negative number turns it the other hand.
      const auto index = SpindleIndex(std::fabs(value));
      if (!index) {
        Fail("no spindle S" + platform::FormatC("%g", std::fabs(value)) + " in the part system");
        return false;
      }
      tap_spindle_ = static_cast<int>(*index), tap_reverse_ = value < 0;
    } else if (AxisIndex(letter) >= 0 || std::string("IJKRPLX").find(letter) != std::string::npos) {
      // X is accepted even without such an axis, since it can give the time of a dwell.
      w[letter] = value;
    } else {
      Fail(std::string("address ") + letter + " is not supported");
      return false;
    }
  }
  // The end outranks the rest of the block: axis words beside M30 cause no move.
  if (end) {
    state_ = State::kFinished;
    stack_.clear();
    return false;
  }
  if (call) {
    const auto name = "O" + std::to_string(static_cast<long long>(w.count('P') ? w['P'] : -1));
    const auto text = loader_ ? loader_(name) : std::nullopt;
    if (!text) {
      Fail("subprogram " + name + " not found");
      return false;
    }
    // M98 P1000 L2 runs O1000 twice; an L below 1 still runs it once.
    stack_.push_back(Frame{Lines(*text), 0, std::max(1, static_cast<int>(w.count('L') ? w['L'] : 1))});
    return true;
  }
  if (ret) {
    // M99 only jumps to the end of the frame, so that NextSegment counts the repeats in one place.
    // In the main program it has no effect.
    if (stack_.size() > 1) stack_.back().pc = stack_.back().lines.size();
    return true;
  }
  if (dwell) {
    seg_ = Segment{};
    seg_.kind = Segment::kDwell;
    // P is in milliseconds and X in seconds, so P1500 and X1.5 wait equally long; P wins when both
    // are given.
    seg_.dwell_left = w.count('P') ? w['P'] / 1000 : w.count('X') ? w['X'] : 0;
    return true;
  }
  if (motion) {
    motion_ = *motion;
    cycle_ = 0;  // a motion G code ends a modal cycle
  }
  if (cycle) cycle_ = *cycle;
  if (cycle_ != 0) {
    // While a cycle is modal, each block with an axis word taps another hole, but one with only F
    // or M must not. The block with the cycle's G code runs it even without axis words.
    bool axis_word = false;
    for (const char letter : letters_) axis_word = axis_word || w.count(letter);
    if (cycle || axis_word) return TappingCycle(w);
    return true;
  }
  std::vector<double> to = position_;
  bool moves = false;
  for (std::size_t a = 0; a < letters_.size(); ++a)
    if (const auto it = w.find(letters_[a]); it != w.end()) {
      to[a] = absolute_ ? it->second : position_[a] + it->second;
      moves = true;
    }
  const bool arc = motion_ == 2 || motion_ == 3;
  // A full circle may name only its centre, so an arc with I, J or K counts as a move without an
  // end point.
  if (!moves && !(arc && (w.count('I') || w.count('J') || w.count('K')))) return true;
  const double feed = per_revolution_ ? feed_ * spindle_speed_ : feed_;
  if (motion_ != 0 && feed <= 0) {
    Fail("no feed (F) for a cutting move");
    return false;
  }
  // An arc starts out as a line too, which fills in its end points and feed; the geometry added
  // below then replaces the length.
  seg_ = Line(position_, to, motion_ == 0 ? rapid_ : feed);
  if (arc) {
    // The order of the axes sets the sense of rotation: G18 runs from Z towards X, and swapping
    // them would exchange G2 and G3.
    static const std::map<int, std::pair<char, char>> kPlanes = {{17, {'X', 'Y'}}, {18, {'Z', 'X'}}, {19, {'Y', 'Z'}}};
    static const std::map<char, char> kOffset = {{'X', 'I'}, {'Y', 'J'}, {'Z', 'K'}};
    const auto [lp, lq] = kPlanes.at(plane_);
    const int p = AxisIndex(lp), q = AxisIndex(lq);
    if (p < 0 || q < 0) {
      Fail("the plane has no such axes");
      return false;
    }
    const double sp = position_[p], sq = position_[q], ep = to[p], eq = to[q];
    double cp = 0, cq = 0;
    if (w.count('R')) {
      const double r = w['R'], dp = ep - sp, dq = eq - sq, chord = std::hypot(dp, dq);
      // With equal start and end points a radius fits endlessly many centres, so a full circle
      // needs I, J or K.
      if (chord == 0 || chord > 2 * std::abs(r) + 1e-9) {
        Fail("an arc radius that does not fit its end point");
        return false;
      }
      const double h = std::sqrt(std::max(0.0, r * r - chord * chord / 4));
      // The centre on the side that makes the arc short for R > 0, long for R < 0.
      const double side = (motion_ == 2 ? -1 : 1) * (r > 0 ? 1 : -1);
      // The centre lies h away from the chord's midpoint, at right angles to the chord. G3 from
      // (10,0) to (0,10) with R10 has h = 7.07 and its centre at (0,0); R-10 puts it at (10,10).
      cp = sp + dp / 2 - side * h * dq / chord;
      cq = sq + dq / 2 + side * h * dp / chord;
    } else {
      // The offsets count from the start point even in absolute mode, and a missing one is 0.
      cp = sp + (w.count(kOffset.at(lp)) ? w[kOffset.at(lp)] : 0);
      cq = sq + (w.count(kOffset.at(lq)) ? w[kOffset.at(lq)] : 0);
    }
    const double radius = std::hypot(sp - cp, sq - cq);
    if (std::abs(std::hypot(ep - cp, eq - cq) - radius) > 0.01) {
      Fail("the end point is not on the arc");
      return false;
    }
    const double a0 = std::atan2(sq - cq, sp - cp), a1 = std::atan2(eq - cq, ep - cp);
    double sweep = a1 - a0;
    // G2 needs a negative sweep and G3 a positive one: G3 from 90 to 0 degrees turns -90 into 270.
    // Equal angles become a full turn, and the tolerance keeps rounding from reducing that to
    // nothing.
    if (motion_ == 2 && sweep >= -1e-12) sweep -= kTwoPi;
    if (motion_ == 3 && sweep <= 1e-12) sweep += kTwoPi;
    seg_.kind = Segment::kArc;
    seg_.p = p, seg_.q = q, seg_.cp = cp, seg_.cq = cq, seg_.radius = radius, seg_.start_angle = a0, seg_.sweep = sweep;
    double other = 0;
    for (std::size_t a = 0; a < to.size(); ++a)
      if (static_cast<int>(a) != p && static_cast<int>(a) != q) other += (to[a] - position_[a]) * (to[a] - position_[a]);
    // Movement outside the plane counts towards the length, so the feed holds along the helix: a
    // quarter circle of radius 10 with 5 mm of Z is 16.5 mm long.
    seg_.length = std::hypot(radius * std::abs(sweep), std::sqrt(other));
  }
  if (seg_.length <= 0) seg_ = Segment{};
  return true;
}

}  // namespace ncsim
