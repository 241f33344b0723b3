/*
 * Moves the adjusted parameters between the NC and two places in the module data: the saved sets,
 * which hold the values to put back, and the current values, which spare unneeded writes. Writes
 * pass through WriteParam, which reads and journals the NC's value first, so a write-back is
 * journaled like the adjustment itself. The run's writes reach the synchronous partner through
 * WriteBoth, while WriteSet serves one axis at a time.
 */
#include "vla_params.h"

#include "atsCommon/ats_codes.h"
#include "atsCommon/atsc_run_journal.h"
#include "atsif/atsif.h"

namespace vlaopt {

namespace {

constexpr std::int32_t kVgn1Min = 1, kVgn1Max = 9999;
constexpr std::int32_t kFrequencyMax = 2250;

// Slots 0 to 3 take bits 1 to 4 of the read mask: slot 3 gives 2 << 3 = 16, just below kReadSsf2
// at 32. A fifth slot would collide with it.
std::uint32_t FrequencyBit(int slot) { return kReadFrequency0 << slot; }
std::uint32_t SettingBit(int slot) { return slot < 2 ? kReadSsf2 : kReadSsf6; }

std::int32_t Read(ATS_HANDLE file, std::int32_t system, std::int32_t axis, const char* name, std::int32_t* value) {
  const std::int32_t rc = atsifGetSVParam(file, system, axis, name, value);
  return rc == 0 ? 0 : atscConvertAtsifErr(rc);
}

std::int32_t Write(ATS_HANDLE file, std::int32_t system, std::int32_t axis, const char* name, std::int32_t value) {
  return WriteParam(file, system, axis, name, value);
}

// The value written to the adjusted axis goes to its synchronous partner too.
std::int32_t WriteBoth(ATS_HANDLE file, const char* name, std::int32_t value) {
  const VlaPluginState* state = StateOf(file);
  if (state == nullptr) return 2;
  if (const std::int32_t rc = Write(file, state->system, state->axis, name, value); rc != 0) return rc;
  // Set before the partner is written, because the adjusted axis has already changed even if the
  // partner's write then fails. TakeResults clears the flag; the measurement steps skip starting
  // and executing while it is false.
  Module().run.params_changed = true;
  if (state->synchronous == 0) return 0;
  return Write(file, state->partner_system, state->partner_axis, name, value);
}

std::int32_t& SettingOf(CurrentValues& c, int slot) { return slot < 2 ? c.ssf2 : c.ssf6; }

}  // namespace

std::int32_t WriteParam(ATS_HANDLE file, std::int32_t system, std::int32_t axis, const char* name,
                        std::int32_t value) {
  // The value before the run is the NC's at the parameter's first write of
  // the run; the journal keeps that one.
  std::int32_t now = 0;
  if (const std::int32_t rc = Read(file, system, axis, name, &now); rc != 0) return rc;
  // The journal entry must exist before the NC changes, otherwise a run killed between the two
  // steps would leave a change nobody can put back. If journaling fails, the parameter is not
  // written.
  if (!tunecmn::JournalParamWrite(file, system, axis, name, now, value)) return LogFailure(kSrcCommand, __LINE__, 1);
  const std::int32_t rc = atsifSetSVParam(file, system, axis, name, value);
  return rc == 0 ? 0 : atscConvertAtsifErr(rc);
}

std::int32_t DepthIndexOf(int slot, std::int32_t setting) {
  const NotchFilterSlot& s = kSlots[static_cast<std::size_t>(slot)];
  // Inverting the keep mask leaves just the slot's three depth bits. For slot 1 a setting of 100
  // gives 100 & 0xE0 = 96, which is code 3.
  const std::int32_t field = setting & ~s.keep_mask;
  for (int i = 0; i < kDepthCount; ++i)
    if (s.codes[static_cast<std::size_t>(i)] == field) return i;
  return 0;  // the three bits always match one code
}

// Changes one slot's bits and keeps the rest, including the other slot's depth in the same
// parameter. Slot 1 with setting 100 and depth 5 gives 4 | 160 = 164. The depth indexes the code
// table unchecked, so it must be 0 to 7.
std::int32_t WithDepth(int slot, std::int32_t setting, std::int32_t depth) {
  const NotchFilterSlot& s = kSlots[static_cast<std::size_t>(slot)];
  return (setting & s.keep_mask) | s.codes[static_cast<std::size_t>(depth)];
}

std::int32_t ReadSet(ATS_HANDLE file, std::int32_t system, std::int32_t axis, VlaParamSet* set) {
  *set = VlaParamSet{};
  // Whatever was read before a failure may be written back.
  set->valid = true;
  if (const std::int32_t rc = Read(file, system, axis, "VGN1", &set->vgn1); rc != 0) return rc;
  // Marked before the range check, so a value that is out of range still counts as read and is put
  // back unchanged.
  set->read |= kReadVgn1;
  if (set->vgn1 < kVgn1Min || set->vgn1 > kVgn1Max) return LogFailure(kSrcCommand, __LINE__, 1);
  for (int k = 0; k < kSlotCount; ++k) {
    const NotchFilterSlot& slot = kSlots[static_cast<std::size_t>(k)];
    std::int32_t& f = set->frequency[static_cast<std::size_t>(k)];
    if (const std::int32_t rc = Read(file, system, axis, slot.frequency, &f); rc != 0) return rc;
    set->read |= FrequencyBit(k);
    if (f < 0 || f > kFrequencyMax) return LogFailure(kSrcCommand, __LINE__, 1);
    std::int32_t& setting = k < 2 ? set->ssf2 : set->ssf6;
    // Slots 0 and 1 share SSF2, slots 2 and 3 share SSF6. The second slot of a pair finds the bit
    // set and takes its depth from the value already read.
    if ((set->read & SettingBit(k)) == 0) {
      if (const std::int32_t rc = Read(file, system, axis, slot.setting, &setting); rc != 0) return rc;
      set->read |= SettingBit(k);
    }
    set->depth[static_cast<std::size_t>(k)] = DepthIndexOf(k, setting);
  }
  return 0;
}

std::int32_t WriteSet(ATS_HANDLE file, std::int32_t system, std::int32_t axis, const VlaParamSet& set) {
  if (!set.valid) return 0;
  if ((set.read & kReadVgn1) != 0) {
    if (const std::int32_t rc = Write(file, system, axis, "VGN1", set.vgn1); rc != 0) return rc;
  }
  for (int k = 0; k < kSlotCount; ++k) {
    const NotchFilterSlot& slot = kSlots[static_cast<std::size_t>(k)];
    if ((set.read & FrequencyBit(k)) != 0) {
      const std::int32_t rc = Write(file, system, axis, slot.frequency, set.frequency[static_cast<std::size_t>(k)]);
      if (rc != 0) return rc;
    }
    if ((set.read & SettingBit(k)) != 0) {
      if (const std::int32_t rc = Write(file, system, axis, slot.setting, k < 2 ? set.ssf2 : set.ssf6); rc != 0)
        return rc;
    }
  }
  return 0;
}

std::int32_t WriteSavedSets(ATS_HANDLE file) {
  const VlaPluginState* state = StateOf(file);
  if (state == nullptr) return 2;
  VlaModule& m = Module();
  // A failure here or at the partner returns before the journal is cleared, so its entries remain
  // for a later write-back.
  if (const std::int32_t rc = WriteSet(file, state->system, state->axis, m.saved_axis); rc != 0) return rc;
  if (state->synchronous != 0) {
    if (const std::int32_t rc = WriteSet(file, state->partner_system, state->partner_axis, m.saved_partner); rc != 0)
      return rc;
  }
  // Everything is back: the journal has nothing left to settle.
  tunecmn::ForgetParamWrites(file);
  return 0;
}

std::int32_t WriteVgn1(ATS_HANDLE file, std::int32_t value) {
  CurrentValues& c = Module().current;
  if (value == c.vgn1) return 0;
  if (const std::int32_t rc = WriteBoth(file, "VGN1", value); rc != 0) return rc;
  // Noted after both axes accepted the value. If the partner's write fails, the old value stays
  // here and a repeated call writes both axes again instead of returning early.
  c.vgn1 = value;
  return 0;
}

std::int32_t WriteFrequency(ATS_HANDLE file, int slot, std::int32_t value) {
  std::int32_t& current = Module().current.frequency[static_cast<std::size_t>(slot)];
  if (value == current) return 0;
  if (const std::int32_t rc = WriteBoth(file, kSlots[static_cast<std::size_t>(slot)].frequency, value); rc != 0)
    return rc;
  current = value;
  return 0;
}

std::int32_t WriteDepth(ATS_HANDLE file, int slot, std::int32_t depth) {
  CurrentValues& c = Module().current;
  // A reference to the value shared by two slots, so a later depth change of the neighbouring slot
  // builds on this one instead of undoing it.
  std::int32_t& setting = SettingOf(c, slot);
  const std::int32_t value = WithDepth(slot, setting, depth);
  if (value != setting) {
    if (const std::int32_t rc = WriteBoth(file, kSlots[static_cast<std::size_t>(slot)].setting, value); rc != 0)
      return rc;
    setting = value;
  }
  // Noted even when nothing was written, since the setting then already holds this depth.
  c.depth[static_cast<std::size_t>(slot)] = depth;
  return 0;
}

}  // namespace vlaopt
