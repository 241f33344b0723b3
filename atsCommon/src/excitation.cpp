// The excitation of the frequency-response measurement: its two phases
// started, sampled and processed in order, the gains of both phases in NC
// units, and the position-loop servo parameters saved, lowered for the
// excitation and written back.

#include "excitation.h"

#include <cmath>

#include "atsCommon/ats_codes.h"
#include "atsCommon/atsc_freq_rsps.h"
#include "atsCommon/atsc_log.h"
#include "atsCommon/atsc_settings.h"
#include "freq_rsps_internal.h"
#include "freq_rsps_ncif.h"
#include "servo_journal.h"

namespace tunecmn {
namespace {

constexpr double kTiny = 1e-16;
constexpr std::uint32_t kRegisterPauseMs = 500;
constexpr double kReadyWait = 200.0;

// The servo parameters the excitation lowers, and their values meanwhile.
constexpr const char* kLoweredNames[4] = {"FFC", "PGN1", "PGN2", "SHGC"};
constexpr std::int32_t kLoweredValues[4] = {0, 15, 40, 90};

std::int32_t Check(bool ok, std::int32_t line, std::int32_t code) {
  if (ok) return ATS_OK;
  atscErrorCheckLog(__FILE__, line, static_cast<std::uint32_t>(code));
  return code;
}

std::int32_t SerialOf(ATS_HANDLE file, std::int32_t system, std::int32_t axis, std::int32_t* serial) {
  if (const std::int32_t rc = Nc(atsifCnvSysAxToAllSrlAx, file, system, axis, serial); rc != 0) return Engine(rc);
  return *serial < 1 ? ATS_ERR_FAILED : ATS_OK;
}

// Writes one axis's saved values back; the mark stays while a write failed,
// so that a later restore tries again.
bool RestoreAxis(ATS_HANDLE file, std::int32_t system, std::int32_t axis, SavedServoParams* saved) {
  if (saved->nSaved == 0) return true;
  bool ok = true;
  // A write that fails is tried once more before the restore gives up.
  for (int pass = 0; pass < 2; ++pass) {
    ok = true;
    for (int i = 0; i < 4; ++i)
      if (Nc(atsifSetSVParam, file, system, axis, kLoweredNames[i], saved->anValue[i]) != 0) ok = false;
    if (ok) break;
  }
  if (!ok) {
    atscErrorCheckLog(__FILE__, __LINE__, static_cast<std::uint32_t>(axis));
    return false;
  }
  // Everything is back: the journal has nothing left to settle.
  RemoveServoJournal(file, system, axis);
  saved->nSaved = 0;
  return true;
}

// Saves and lowers one axis; 0, a converted read error (nothing written) or
// 1 when a write failed.
std::int32_t SaveAxis(ATS_HANDLE file, std::int32_t system, std::int32_t axis, SavedServoParams* saved) {
  if (saved->nSaved != 0) return ATS_OK;
  // What a killed run left goes back first, so that it is never taken as
  // this run's baseline; a journal that cannot be settled stops the run.
  if (const std::int32_t rc = SettleServoJournal(file, system, axis, kLoweredNames); rc != 0) return rc;
  std::int32_t values[4] = {};
  for (int i = 0; i < 4; ++i)
    if (const std::int32_t rc = Nc(atsifGetSVParam, file, system, axis, kLoweredNames[i], &values[i]); rc != 0)
      return Engine(rc);
  // Journal first: a run killed from here on is put right by the next one.
  if (!WriteServoJournal(file, system, axis, {kLoweredNames, values, kLoweredValues})) return ATS_ERR_FAILED;
  saved->nSaved = 1;
  for (int i = 0; i < 4; ++i) saved->anValue[i] = values[i];
  for (int i = 0; i < 4; ++i)
    if (Nc(atsifSetSVParam, file, system, axis, kLoweredNames[i], kLoweredValues[i]) != 0) return ATS_ERR_FAILED;
  return ATS_OK;
}

// The gain of the tandem partner in its own units and direction.
std::int32_t PartnerGain(ATS_HANDLE file, const PluginFields& f, const MeasureState& st, double gain,
                         std::int32_t vgn1, std::int32_t* out) {
  double k = 0, p = 0, k2 = 0, p2 = 0;
  if (const std::int32_t rc = ConversionFactors(file, f.nSystem, f.nAxis, &k, &p); rc != 0) return rc;
  if (const std::int32_t rc = ConversionFactors(file, f.nPartnerSystem, f.nPartnerAxis, &k2, &p2); rc != 0) return rc;
  if (vgn1 == 0 || st.nPp2 == 0) return Check(false, __LINE__, ATS_ERR_FAILED);
  const double g1 = RoundHalfAway(gain / vgn1 * k * p);
  if (const std::int32_t rc = Check(std::fabs(g1) >= kTiny && std::fabs(k) >= kTiny, __LINE__, ATS_ERR_FAILED); rc != 0)
    return rc;
  const double g2 = g1 / k;
  if (const std::int32_t rc = Check(std::fabs(g2) >= kTiny && std::fabs(p2) >= kTiny, __LINE__, ATS_ERR_FAILED); rc != 0)
    return rc;
  const double g3 = RoundHalfAway(g2 / p2);
  if (const std::int32_t rc = Check(std::fabs(g3) >= kTiny, __LINE__, ATS_ERR_FAILED); rc != 0) return rc;
  const double b = std::trunc(g3 / st.nPp2 * 2 * f.nMsigGain);
  if (const std::int32_t rc = Check(b >= 1 && b <= INT32_MAX, __LINE__, ATS_ERR_FAILED); rc != 0) return rc;
  const std::int32_t same = Nc(atsifIsEqualCCW, file, f.nSystem, f.nAxis, f.nPartnerAxis);
  *out = static_cast<std::int32_t>(same == 0 ? -b : b);
  return ATS_OK;
}

}  // namespace

double RoundHalfAway(double x) { return std::round(x); }

std::int32_t ProgramAxis(ATS_HANDLE file, std::int32_t system, std::int32_t axis, const MsigProgram& p,
                         std::int32_t channel, bool pause) {
  std::int32_t rc = Nc(atsifMsigSetRegNum, file, system, axis, p.regNum);
  if (rc == 0 && pause) atscWrapSleep(kRegisterPauseMs);
  if (rc == 0) rc = Nc(atsifMsigSetInitRegState, file, system, axis, p.initRegState);
  if (rc == 0) rc = Nc(atsifMsigSetGenTimeExp, file, system, axis, p.genTimeExp);
  if (rc == 0) rc = Nc(atsifMsigSetSmpTimeExp, file, system, axis, p.smpTimeExp);
  if (rc == 0) rc = Nc(atsifMsigSetNumOfData, file, system, axis, p.numOfData);
  if (rc == 0) rc = Nc(atsifMsigSetGain, file, system, axis, p.gain, 1);
  if (rc == 0) rc = Nc(atsifMsigSetAddPos, file, system, axis, p.addPos);
  if (rc == 0) rc = Nc(atsifMsigSetSmpAddress, file, system, axis, p.smpAddress, 2, channel);
  return rc == 0 ? ATS_OK : Engine(rc);
}

std::int32_t StartExcitation(ATS_HANDLE file, std::int32_t system, std::int32_t axis, std::int32_t other_serial) {
  if (const std::int32_t rc = Nc(atsifSmpReadyToStart, file, kReadyWait); rc != 0) return Engine(rc);
  // The first excitation of an adjustment is started by the operator (the
  // cycle start); the later ones start the cycle themselves.
  std::int32_t started = 0;
  if (const std::int32_t rc = Nc(atsifMsigAddStart, file, system, axis, other_serial, &started); rc != 0)
    return Engine(rc);
  return ATS_OK;
}

std::int32_t ConversionFactors(ATS_HANDLE file, std::int32_t system, std::int32_t axis, double* k, double* p) {
  std::int32_t e = 0, n = 0, u = 0, pit = 0, pc1 = 0, pc2 = 0;
  double t = 0, i21 = 0, i22 = 0;
  std::int32_t rc = Nc(atsifGetSVDrvInfo, file, system, axis, 27, &e, 2);
  if (rc == 0) rc = Nc(atsifGetSVDrvInfo, file, system, axis, 0, &t, 3);
  if (rc == 0) rc = Nc(atsifGetSVDrvInfo, file, system, axis, 26, &n, 2);
  if (rc == 0) rc = Nc(atsifGetUnitCnvParam, file, system, axis, 14, &u);
  if (rc == 0) rc = Nc(atsifGetSVParam, file, system, axis, "PIT", &pit);
  if (rc == 0) rc = Nc(atsifGetSVParam, file, system, axis, "PC1", &pc1);
  if (rc == 0) rc = Nc(atsifGetSVParam, file, system, axis, "PC2", &pc2);
  if (rc == 0) rc = Nc(atsifGetSVDrvInfo, file, system, axis, 21, &i21, 3);
  if (rc == 0) rc = Nc(atsifGetSVDrvInfo, file, system, axis, 22, &i22, 3);
  if (rc != 0) return Engine(rc);
  if (pc2 == 0) return Check(false, __LINE__, 61);
  if (const std::int32_t c = Check(n != 0 && u != 0 && t != 0 && i21 != 0 && i22 != 0, __LINE__, ATS_ERR_FAILED); c != 0)
    return c;
  const double position = 1 / (std::ldexp(1.0, e) * t / 1000) * (1.0 / n) * (1.0 / u) * (pit / 1000.0) *
                          (static_cast<double>(pc1) / pc2);
  if (const std::int32_t c = Check(std::fabs(position) >= kTiny, __LINE__, ATS_ERR_FAILED); c != 0) return c;
  *p = position;
  *k = i22 * i21 / position;
  return ATS_OK;
}

}  // namespace tunecmn

using namespace tunecmn;

extern "C" {

int atscSyncStartMeasurement(ATS_HANDLE file, std::int32_t phase) {
  const PluginFields* f = FieldsOf(file);
  const MeasureState* st = StateOf(file);
  if (f == nullptr || st == nullptr) return ATS_ERR_HANDLE;
  if (phase < 1 || phase > 2 || f->bTandemMode > 2) return ATS_ERR_PARAM;
  const PhaseSetting& ph = st->astPhase[phase - 1];
  MsigProgram mine{ph.nRegNum, ph.nInitRegState, ph.nGenTimeExp, ph.nSmpTimeExp, ph.nNumOfData, ph.nGainA, ph.nAddPos,
                   {st->anSmpAddress[0], st->anSmpAddress[1]}};
  MsigProgram partner = mine;
  partner.gain = ph.nGainB;
  struct Axis {
    std::int32_t system, axis;
    const MsigProgram* program;
  };
  const Axis own{f->nSystem, f->nAxis, &mine}, other{f->nPartnerSystem, f->nPartnerAxis, &partner};
  const bool pair = IsPair(*f);
  const Axis& lead = f->bTandemMode == 2 ? other : own;
  const Axis& follow = f->bTandemMode == 2 ? own : other;
  if (const std::int32_t rc = ProgramAxis(file, lead.system, lead.axis, *lead.program, 0, true); rc != 0) return rc;
  std::int32_t serial = 0;
  if (pair) {
    if (const std::int32_t rc = ProgramAxis(file, follow.system, follow.axis, *follow.program, 2, true); rc != 0)
      return rc;
    if (const std::int32_t rc = SerialOf(file, follow.system, follow.axis, &serial); rc != 0) return rc;
  }
  return StartExcitation(file, lead.system, lead.axis, serial);
}

int atscExecMeasurement(ATS_HANDLE file) {
  PluginFields* f = FieldsOf(file);
  if (file == 0 || f == nullptr) {
    if (file != 0) Nc(atsifSmpStop, file);
    return ATS_ERR_HANDLE;
  }
  const std::int32_t rc = ProcessPhase(file, 1);
  Nc(atsifSmpStop, file);
  if (rc != 0) return rc;
  f->nMeasureState = 2;
  return atscSyncStartMeasurement(file, 2);
}

int atscEndMeasurement(ATS_HANDLE file) {
  PluginFields* f = FieldsOf(file);
  if (file == 0 || f == nullptr) {
    if (file != 0) Nc(atsifSmpStop, file);
    return ATS_ERR_HANDLE;
  }
  std::int32_t rc = ProcessPhase(file, 2);
  f->nMeasureState = 3;
  // The phases are joined also after a weak second phase, so that its
  // caller finds the first phase's response and peaks.
  const std::int32_t joined = JoinPhases(file);
  const std::int32_t peaks = joined == 0 ? atscSyncGetFreqRspsMeasureInfo(file) : ATS_OK;
  Nc(atsifSmpStop, file);
  if (rc == 0) rc = joined;
  if (rc == 0) rc = peaks;
  return rc;
}

int atscSyncSaveServoParams(ATS_HANDLE file) {
  PluginFields* f = FieldsOf(file);
  if (f == nullptr) return ATS_ERR_HANDLE;
  std::int32_t rc = SaveAxis(file, f->nSystem, f->nAxis, &f->stSaved);
  if (rc == 0 && IsPair(*f)) rc = SaveAxis(file, f->nPartnerSystem, f->nPartnerAxis, &f->stPartnerSaved);
  if (rc == 0) return ATS_OK;
  // Whatever was lowered goes back, also when the partner could not be read.
  RestoreAxis(file, f->nSystem, f->nAxis, &f->stSaved);
  if (IsPair(*f)) RestoreAxis(file, f->nPartnerSystem, f->nPartnerAxis, &f->stPartnerSaved);
  if (rc == ATS_ERR_FAILED) atscErrorCheckLog(__FILE__, __LINE__, static_cast<std::uint32_t>(rc));
  return rc;
}

int atscSyncRestoreServoParams(ATS_HANDLE file) {
  if (file == 0) return ATS_ERR_HANDLE;
  // The excitation ends before the gains go back up.
  Nc(atsifSmpStop, file);
  PluginFields* f = FieldsOf(file);
  if (f == nullptr) return ATS_ERR_HANDLE;
  bool ok = RestoreAxis(file, f->nSystem, f->nAxis, &f->stSaved);
  if (IsPair(*f) && !RestoreAxis(file, f->nPartnerSystem, f->nPartnerAxis, &f->stPartnerSaved)) ok = false;
  return ok ? ATS_OK : ATS_ERR_FAILED;
}

int atscSyncSetFreqRspsMeasureInfo(ATS_HANDLE file) {
  const PluginFields* f = FieldsOf(file);
  MeasureState* st = StateOf(file);
  if (f == nullptr || st == nullptr) return 0;
  const double border = FreqRspsReal("BorderValue", 0.05);
  const std::int32_t data = SamplingNumber();
  std::int32_t vgn1 = 0;
  if (Nc(atsifGetSVParam, file, f->nSystem, f->nAxis, "VGN1", &vgn1) != 0 || vgn1 == 0 || st->nPp2 == 0) return 0;
  const double a = std::trunc(st->dTunedGain * 2 * f->nMsigGain / vgn1 / st->nPp2);
  if (!(std::fabs(a) <= INT32_MAX)) return 0;
  std::int32_t b = 0;
  if (IsPair(*f) && PartnerGain(file, *f, *st, st->dTunedGain, vgn1, &b) != 0) return 0;
  for (PhaseSetting& ph : st->astPhase) {
    ph.dMinAmplitude = border * st->dPp1;
    ph.nGainA = static_cast<std::int32_t>(a);
    ph.nGainB = b;
    ph.nNumOfData = data;
  }
  return 1;
}

}  // extern "C"
