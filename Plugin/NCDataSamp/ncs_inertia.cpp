// The load inertia estimate: the target axes of the sampled channels, the
// least-squares fit of each axis's torque against its motor's acceleration,
// and the header line with the ratio to the motor's own inertia.

#include "ncs_inertia.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "ServoLink/ServoLink.h"
#include "atsCommon/atsc_log.h"
#include "atsif/atsif.h"

namespace ncsmpx {
namespace {

constexpr const char* kLogSource = "ncsEstimate";
constexpr double kTwoPi = 6.283185307179586;
constexpr double kShortestPeriod = 0.222;  // ms: shorter runs are not estimated
constexpr double kFitPeriod = 7.111;       // ms: the fit's row spacing the decimation aims at
// Magnitudes up to this count as zero, which keeps them out of divisors and results.
constexpr double kZero = 1e-16;
constexpr double kLargestRatio = 5000;
// Counts the terminator: the finished text has at most 255 characters.
constexpr std::size_t kLineLimit = 256;
// Four unknowns need at least four rows of differences.
constexpr int kFitRows = 5;

enum class Role { kNone, kVelocity, kCurrentCommand, kCurrentFeedback };

struct SignalRow {
  std::int32_t code;
  const char* unit;
  Role role;
};
// Code and unit must both match. Code 9 in "deg/min" therefore has no role, which leaves such a
// channel out of the fit.
constexpr SignalRow kSignals[] = {
    {9, "mm/min", Role::kVelocity},      {9, "inch/min", Role::kVelocity},   {10, "r/min", Role::kVelocity},
    {11, "%", Role::kCurrentCommand},    {14, "%", Role::kCurrentCommand},   {12, "%", Role::kCurrentFeedback},
    {16, "%", Role::kCurrentFeedback},
};

// The two columns of the target being estimated, shared by the module.
CMatrix& VelocityColumn() {
  static CMatrix column(1, 1);
  return column;
}
CMatrix& CurrentColumn() {
  static CMatrix column(1, 1);
  return column;
}

// Back to one zero with no error left from a failed operation.
void ResetColumn(CMatrix& column) {
  column.DataFree();
  column.New(1, 1);
}

std::string_view UnitOf(const AtsifSmpFileStat& stat, int slot) {
  // The length is bounded by the field size, so a text that fills the field without a terminator
  // is still read correctly.
  return {stat.aszUnit[slot], strnlen(stat.aszUnit[slot], sizeof stat.aszUnit[slot])};
}

Role RoleOf(const AtsifSmpFileStat& stat, int slot) {
  const std::string_view unit = UnitOf(stat, slot);
  for (const SignalRow& row : kSignals)
    if (row.code == stat.anCode[slot] && unit == row.unit) return row.role;
  return Role::kNone;
}

// A channel's axis takes no part: no axis, a spindle, a rotary axis (item
// 109 is 1) or one whose kind cannot be read.
bool AxisLeftOut(ATS_HANDLE file, std::int32_t system, std::int32_t axis, std::int32_t spindle_system,
                 std::int32_t plc_system) {
  // The cheap tests come first; only an axis that passes them is queried, through the PLC call if
  // it belongs to the PLC system and the servo call otherwise.
  if (system == 0 || axis == 0 || system == spindle_system) return true;
  std::int32_t kind = 0;
  const std::int32_t rc = system == plc_system ? atsifGetPLCInfo(file, axis, 109, &kind, kAtsifOutLong)
                                               : atsifGetSVInfo(file, system, axis, 109, &kind, kAtsifOutLong);
  return rc != 0 || kind == 1;
}

// A channel of the target's axis in its role: a velocity replaces an
// earlier one, a current command any current, a current feedback only
// while there is none.
void TakeChannel(Role role, int column, InertiaTarget& target) {
  // Columns are stored counting from 1, and a negative value means not found yet. EstimateInertia
  // subtracts the 1 again.
  const auto c = static_cast<std::int16_t>(column);
  if (role == Role::kVelocity) target.velocity = c;
  if (role == Role::kCurrentCommand) target.current = c;
  if (role == Role::kCurrentFeedback && target.current < 0) target.current = c;
}

bool HasTarget(const InertiaTargets& targets, int count, std::int32_t system, std::int32_t axis) {
  for (int i = 0; i < count; ++i)
    if (targets[i].system == system && targets[i].axis == axis) return true;
  return false;
}

// Velocities in the channel's unit into the motor's rad/s.
std::int32_t ToRadPerSecond(ATS_HANDLE file, const AtsifSmpFileStat& stat, const InertiaTarget& target,
                            CMatrix& velocity) {
  const std::string_view unit = UnitOf(stat, target.velocity - 1);
  const bool inch = unit == "inch/min";
  // Units other than the two linear ones are taken as motor r/min, so 60 gives 2 pi rad/s with no
  // axis parameters or sign change.
  if (unit != "mm/min" && !inch) {
    for (int r = 0; r < velocity.Row(); ++r) velocity[r][0] = velocity[r][0] / 60 * kTwoPi;
    return 0;
  }
  const bool ccw = atsifIsCCWSetting(file, target.system, target.axis) == 1;
  std::int32_t pit = 0, pc1 = 0, pc2 = 0;
  if (atsifGetUnitCnvParam(file, target.system, target.axis, 7, &pit) != 0) {
    atscLog(kLogSource, 367, "Cannot get SV018(PIT)\n");
    return kInertiaUnusable;
  }
  if (atsifGetUnitCnvParam(file, target.system, target.axis, 5, &pc1) != 0) {
    atscLog(kLogSource, 377, "Cannot get SV001(PC1)\n");
    return kInertiaUnusable;
  }
  if (atsifGetUnitCnvParam(file, target.system, target.axis, 6, &pc2) != 0) {
    atscLog(kLogSource, 387, "Cannot get SV002(PC2)\n");
    return kInertiaUnusable;
  }
  // The pitch and the gear ratio are both divisors below, and pc2 is the divisor in the ratio
  // itself.
  if (pit == 0 || pc1 == 0 || pc2 == 0) return kInertiaDegenerate;
  // The cast prevents integer division, which would turn a ratio of 1 to 2 into 0.
  const double gear = static_cast<double>(pc1) / pc2;
  for (int r = 0; r < velocity.Row(); ++r) {
    double v = ccw ? -velocity[r][0] : velocity[r][0];
    if (inch) v *= 25.4;
    // From mm/min to mm/s, then to screw turns, motor turns and radians: 6000 mm/min with pit 10
    // and a ratio of 1 is 10 turns per second, about 62.8 rad/s.
    velocity[r][0] = v / 60 / pit / gear * kTwoPi;
  }
  return 0;
}

// Currents in percent into torque: 100 % is the stall current times the
// torque constant.
std::int32_t ToTorque(ATS_HANDLE file, const InertiaTarget& target, CMatrix& current) {
  double kt = 0, stall = 0;
  if (atsifGetSVDrvInfo(file, target.system, target.axis, 10, &kt, kAtsifOutDouble) != 0) {
    atscLog(kLogSource, 487, "Cannot get MotorTrqConst\n");
    return kInertiaUnusable;
  }
  if (atsifGetSVDrvInfo(file, target.system, target.axis, 9, &stall, kAtsifOutDouble) != 0) {
    atscLog(kLogSource, 498, "Cannot get StallCurrent\n");
    return kInertiaUnusable;
  }
  // A constant near zero would flatten the whole torque column to zero, so the target is reported
  // as degenerate instead of being fitted.
  if (std::abs(kt) < kZero || std::abs(stall) < kZero) return kInertiaDegenerate;
  // With a stall current of 10 and a torque constant of 1.2, 50 % gives a torque of 6.
  for (int r = 0; r < current.Row(); ++r) current[r][0] = current[r][0] / 100 * stall * kt;
  return 0;
}

// The target's result from its inertia J: the ratio to the motor inertia.
std::int32_t TargetResult(ATS_HANDLE file, const InertiaTarget& target, double inertia) {
  // Written as a negated comparison so that a NaN, for which each ordering test is false, is
  // rejected along with values near zero. The motor inertia below is tested the same way before it
  // divides.
  if (!(std::abs(inertia) > kZero)) return kInertiaDegenerate;
  double motor = 0;
  if (atsifGetSVDrvInfo(file, target.system, target.axis, 11, &motor, kAtsifOutDouble) != 0) {
    atscLog(kLogSource, 691, "Cannot get MotorInertia\n");
    return kInertiaUnusable;
  }
  if (!(std::abs(motor) > kZero)) return kInertiaDegenerate;
  // The ratio is in percent: an inertia of 0.003 against a motor inertia of 0.002 gives 150.
  const double ratio = inertia / motor * 100;
  atscLog(kLogSource, 700, "dEstimateJL=%lf\n", ratio);
  return RatioResult(ratio);
}

// Every target's result, with the NC's ownership for adjustments given
// back meanwhile.
void EstimateTargets(ATS_HANDLE file, const AtsifSmpFileStat& stat, const CMatrix& samples,
                     InertiaTargets& targets) {
  // Paired with atsifOccupancyTran after the loop. The loop only continues and never returns, so
  // the ownership is requested again even when targets fail; a new early exit would have to keep
  // this.
  atsifReleaseTran(file);
  for (InertiaTarget& target : targets) {
    if (target.system < 0) continue;
    const InertiaEstimate estimate = EstimateInertia(file, stat, samples, target);
    atscLog(kLogSource, 667, "SystemNo(%d), AxisNo(%d) Inertia Info\n", target.system, target.axis);
    // The two branches share the type double, so an integer error code also suits %lf.
    atscLog(kLogSource, 668, "dJ=%lf\n", estimate.code != 0 ? estimate.code : estimate.fit.inertia);
    if (estimate.code != 0) {
      // A failed target carries its error code as its result, and the remaining targets are still
      // estimated.
      target.result = estimate.code;
      atscLog(kLogSource, 672, "InertiaEstimate Error\n");
      continue;
    }
    target.result = TargetResult(file, target, estimate.fit.inertia);
  }
  atsifOccupancyTran(file);
}

}  // namespace

InertiaTargets FindInertiaTargets(ATS_HANDLE file, const AtsifSmpFileStat& stat, std::int32_t columns) {
  InertiaTargets targets{};
  int count = 0;
  std::int32_t spindle_system = 0, plc_system = 0;
  // Both system numbers are needed to sort out the axes, so if either query fails the result holds
  // no targets.
  if (atsifGetSPInfo(file, 0, 7, &spindle_system, kAtsifOutLong) == 0 &&
      atsifGetPLCInfo(file, 0, 1, &plc_system, kAtsifOutLong) == 0) {
    // The channels are the matrix's columns; the record's slots beyond them hold none.
    const int channels = std::clamp(columns, 0, kAtsifSmpChannels);
    for (int c = 0; c < channels && count < kInertiaTargets; ++c) {
      const std::int32_t system = stat.anSystem[c], axis = stat.anAxis[c];
      if (AxisLeftOut(file, system, axis, spindle_system, plc_system)) continue;
      // One axis yields at most one target, however many of its channels are sampled.
      if (HasTarget(targets, count, system, axis)) continue;
      const Role opening = RoleOf(stat, c);
      if (opening == Role::kNone) continue;
      InertiaTarget target;
      target.system = static_cast<std::int16_t>(system);
      target.axis = static_cast<std::int16_t>(axis);
      TakeChannel(opening, c + 1, target);
      for (int d = c + 1; d < channels; ++d) {
        if (stat.anSystem[d] != system || stat.anAxis[d] != axis) continue;
        TakeChannel(RoleOf(stat, d), d + 1, target);
        // Stops early only if the target opened with a current command, since then the first
        // velocity completes it. Otherwise the scan goes on, because a later command is preferred
        // to a feedback: velocity, feedback and command on channels 1, 2 and 3 end with current 3.
        if (target.velocity > 0 && target.current > 0 && opening == Role::kCurrentCommand) break;
      }
      // A target opened on the last channel has no second column and goes.
      if (target.velocity < 0 || target.current < 0) continue;
      atscLog(kLogSource, 1014, "EstInertiaTarget:VelFB(CH%d),Current(CH%d)\n", target.velocity, target.current);
      targets[count++] = target;
    }
  }
  if (count == 0) atscLog(kLogSource, 646, "EstimateInertia NoTargetAxis\n");
  return targets;
}

int DecimationStep(double period) {
  // Periods that are too short, already longer than the fit's spacing or not a number leave the
  // rows undecimated.
  if (!(period >= kShortestPeriod) || period > kFitPeriod) return 1;
  // Adding 0.5 rounds to the nearest whole step: 7.111 / 1.777 is about 4.002 and gives 4, and a
  // period of 0.222 gives 32.
  return static_cast<int>(kFitPeriod / period + 0.5);
}

// Fits torque as inertia times acceleration, plus a friction term with the sign of the velocity, a
// constant, and a term proportional to velocity. The least-squares solution comes from the normal
// equations, inverse(A'A) * A' * b.
std::optional<InertiaFit> FitInertia(const CMatrix& velocity, const CMatrix& torque, double dt) {
  const int n = std::min(velocity.Row(), torque.Row());
  if (n < kFitRows || velocity.Col() < 1 || torque.Col() < 1 || !(dt > 0)) return std::nullopt;
  // Each acceleration is the difference to the next row, so n rows give n - 1 equations and the
  // last torque is not used.
  CMatrix a(n - 1, 4), b(n - 1, 1);
  for (int k = 0; k < n - 1; ++k) {
    const double v = velocity[k][0];
    a[k][0] = (velocity[k + 1][0] - v) / dt;
    a[k][1] = v > 0 ? 1.0 : v < 0 ? -1.0 : 0.0;
    a[k][2] = 1.0;
    a[k][3] = v;
    b[k][0] = torque[k][0];
  }
  const CMatrix at = ~a;
  CMatrix inverse(0, 0);
  const CServoLink link;
  link.Inv(&inverse, at * a);
  // An empty inverse means no unique solution. The motion must excite all four terms: at constant
  // velocity the acceleration column is zero, and in a run that only moves forward the sign column
  // equals the constant column.
  if (inverse.Row() == 0) return std::nullopt;
  const CMatrix x = inverse * at * b;
  if (x.Row() != 4 || x.Col() != 1) return std::nullopt;
  return InertiaFit{x[0][0], x[1][0], x[2][0], x[3][0]};
}

InertiaEstimate EstimateInertia(ATS_HANDLE file, const AtsifSmpFileStat& stat, const CMatrix& samples,
                                const InertiaTarget& target) {
  CMatrix& velocity = VelocityColumn();
  CMatrix& current = CurrentColumn();
  // The columns are shared by the module, so the destructor resets them on every way out,
  // including the early failures below. It is set up before the first return for that reason.
  struct Reset {
    CMatrix& v;
    CMatrix& c;
    ~Reset() {
      ResetColumn(v);
      ResetColumn(c);
    }
  } reset{velocity, current};
  auto fail = [](std::int32_t code) { return InertiaEstimate{code, {}}; };

  double period = stat.dPeriod;
  if (period < kShortestPeriod) return fail(kInertiaUnusable);
  const int vc = target.velocity - 1, cc = target.current - 1;
  // An unset column is negative and stays negative after the subtraction, so this test catches it
  // together with columns the matrix does not have.
  if (vc < 0 || vc >= samples.Col() || cc < 0 || cc >= samples.Col()) {
    atscLog(kLogSource, 569, "DataSetError\n");
    return fail(kInertiaUnusable);
  }
  const int step = DecimationStep(period);
  // The spacing must grow with the step, or the accelerations come out too large: 1.777 ms with
  // step 4 becomes 7.108 ms.
  period *= step;
  if (samples.Row() < 1) return fail(kInertiaUnusable);
  // Both columns are taken with the same start and step, so velocity and torque stay paired row by
  // row in the fit.
  velocity = samples(0, step, -1, vc, 1, vc);
  current = samples(0, step, -1, cc, 1, cc);
  // Too few rows for the four unknowns: no fit is tried on them.
  if (velocity.Row() < kFitRows || current.Row() < kFitRows) return fail(kInertiaUnusable);

  if (const std::int32_t code = ToRadPerSecond(file, stat, target, velocity); code != 0) return fail(code);
  if (const std::int32_t code = ToTorque(file, target, current); code != 0) return fail(code);
  // Milliseconds become seconds here, to match velocities in rad/s.
  const std::optional<InertiaFit> fit = FitInertia(velocity, current, period / 1000);
  if (!fit) {
    atscLog(kLogSource, 293, "clsInvAtAInput.Row() == 0\n");
    return fail(kInertiaDegenerate);
  }
  return InertiaEstimate{0, *fit};
}

std::int32_t RatioResult(double ratio) {
  // Exactly 5000 still passes. The two tests also bound the value so that the cast fits 32 bits;
  // it drops the fraction, so 150.9 gives 150.
  if (ratio > kLargestRatio) return kInertiaTooLarge;
  // Not a number, or below what the result holds: no usable ratio.
  if (!(ratio > -2147483648.0)) return kInertiaDegenerate;
  return static_cast<std::int32_t>(ratio);
}

// Either all entries go into the line or none do: if one would pass the limit, the line is a bare
// newline and the result is false. A single entry X with 150 reads "Axis:X;Load inertia
// R.(Calc.):150%" and a newline.
bool FormatInertiaLine(const InertiaLineEntry* entries, int count, char* line, std::size_t size) {
  if (line == nullptr || size == 0) return false;
  std::string text;
  bool fits = true;
  for (int i = 0; i < count && fits; ++i) {
    char entry[128];
    const std::int32_t result = entries[i].result;
    // Only positive results are percentages; zero and negative ones print as plain numbers.
    std::snprintf(entry, sizeof entry, result > 0 ? "Axis:%s;Load inertia R.(Calc.):%d%%;"
                                                  : "Axis:%s;Load inertia R.(Calc.):%d;",
                  entries[i].name != nullptr ? entries[i].name : "", static_cast<int>(result));
    fits = text.size() + std::strlen(entry) < kLineLimit;
    if (fits) text += entry;
  }
  if (!fits) text.clear();
  if (!text.empty()) text.pop_back();  // the last ";"
  // Takes the place of the removed ";", so the length checked above still holds and a 256-byte
  // buffer is enough for any line.
  text += '\n';
  std::snprintf(line, size, "%s", text.c_str());
  return fits;
}

void InertiaLine(ATS_HANDLE file, const AtsifSmpFileStat& stat, std::int32_t columns, const CMatrix& samples,
                 char* line, std::size_t size) {
  if (line == nullptr || size == 0) return;
  InertiaTargets targets = FindInertiaTargets(file, stat, columns);
  // Targets fill the slots from the front, so a negative system in the first one means there are
  // none.
  if (targets[0].system < 0) {
    std::snprintf(line, size, "\n");
    return;
  }
  EstimateTargets(file, stat, samples, targets);
  // The entries point into these buffers, so the names must live until the line is formatted.
  char names[kInertiaTargets][64] = {};
  InertiaLineEntry entries[kInertiaTargets];
  int count = 0;
  for (const InertiaTarget& target : targets) {
    if (target.system < 0 || target.axis < 0) continue;
    atsifGetDispAxNameFromSysAx(file, target.system, target.axis, names[count]);
    names[count][sizeof names[count] - 1] = '\0';
    entries[count] = {names[count], target.result};
    ++count;
  }
  if (!FormatInertiaLine(entries, count, line, size)) atscLog("ncsSamp", 1742, "bufferOver\n");
}

}  // namespace ncsmpx
