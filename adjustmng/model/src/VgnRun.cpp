/*
 * Runs the velocity-loop adjustment of the wizard's current axis and reports to the wizard and
 * page by window messages. Run checks its inputs, sends the settings to the core, starts the
 * adjustment and then polls it, reading adjusted data whenever the evaluation stage is left. It
 * ends through a result message after success or failure, or through a cancel message. Progress
 * and outcome flags live in the wizard. MergeVgnSyncPairs is a separate step that joins the texts
 * of paired axes.
 */
#include "VgnRun.h"

#include <QtGlobal>

#include "AdjustWizardModel.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "coreif/KYR2ViewCoreIF.h"
#include "platform/clock.h"

namespace adjustmng {

namespace {

// Core codes are unsigned, so -1 appears as the largest 32-bit value. It marks a failure that ends
// the run without an error message.
constexpr std::uint32_t kSilent = static_cast<std::uint32_t>(-1);

// The stage of the engine's pass evaluation: leaving it ends a pass.
constexpr int kStageEvaluating = 5;
// Going from 5 to 4 counts a further pass; leaving 5 for any other stage reads the data without
// counting.
constexpr int kStageNextPass = 4;

// The 26 texts of a record's adjusted-value block.
constexpr QString _stVGNFRSCommonParam::*kPairTexts[] = {
    &_stVGNFRSCommonParam::SV037Adjusted, &_stVGNFRSCommonParam::SV043Adjusted,
    &_stVGNFRSCommonParam::SV044Adjusted, &_stVGNFRSCommonParam::SV005Adjusted,
    &_stVGNFRSCommonParam::SV017Adjusted, &_stVGNFRSCommonParam::SV007Adjusted,
    &_stVGNFRSCommonParam::SV008Adjusted, &_stVGNFRSCommonParam::SV033Adjusted,
    &_stVGNFRSCommonParam::SV017Adjbit3,  &_stVGNFRSCommonParam::SV033Adjbit13,
    &_stVGNFRSCommonParam::SV033Adjbit4,  &_stVGNFRSCommonParam::SV033Adjbit57,
    &_stVGNFRSCommonParam::SV038Adjusted, &_stVGNFRSCommonParam::SV046Adjusted,
    &_stVGNFRSCommonParam::SV083Adjusted, &_stVGNFRSCommonParam::SV115Adjusted,
    &_stVGNFRSCommonParam::SV119Adjusted, &_stVGNFRSCommonParam::SV120Adjusted,
    &_stVGNFRSCommonParam::SV083Adjbit13, &_stVGNFRSCommonParam::SV083Adjbit57,
    &_stVGNFRSCommonParam::SV087Adjusted, &_stVGNFRSCommonParam::SV088Adjusted,
    &_stVGNFRSCommonParam::GainMargin,    &_stVGNFRSCommonParam::PhaseMargin,
    &_stVGNFRSCommonParam::CrossFreq,     &_stVGNFRSCommonParam::ResponsePoint,
};
// The count catches a dropped entry but not one listed twice. A field missing from the list would
// keep only the record's own value when pairs are merged.
static_assert(std::size(kPairTexts) == 26);

// One run of the worker body over the wizard's fields.
class VgnRun {
 public:
  // The targets are held by reference and must outlive the run; RunVgnWorker uses the object only
  // within a single statement.
  VgnRun(CAdjustWizardModel& wizard, const VgnRunTargets& targets)
      : m_w(wizard), m_t(targets), m_clock(targets.clock ? *targets.clock : platform::CurrentClock()) {}

  void Run();

 private:
  std::intptr_t ToWizard(std::uint32_t number, std::uintptr_t wParam = 0, std::intptr_t lParam = 0) {
    return m_t.wizard ? platform::Send(m_t.wizard, number, wParam, lParam) : 0;
  }
  void ToPage(std::uint32_t number, std::uintptr_t wParam, std::intptr_t lParam) {
    if (m_t.page) platform::Send(m_t.page, number, wParam, lParam);
  }
  void SendProgress() {
    // The message carries the address of this record, so it is the wizard's own and not a local of
    // the worker.
    _stAdjustProgressInfo& record = m_w.VgnProgress();
    record.Percent = m_progress.iPercent;
    record.Stage = m_progress.iStage;
    ToPage(WM_ADJUST_PROGRESS, 0, reinterpret_cast<std::intptr_t>(&record));
  }
  void End() { ToWizard(WM_ADJUST_RESULT); }
  // A failed call: its code as a message (none for -1), the flags cleared
  // and the run's end.
  void Fail(std::uint32_t code) {
    if (code != kSilent) ToWizard(WM_ADJUST_ERROR, 0, static_cast<std::intptr_t>(code));
    m_w.m_runSuccess = 0;
    m_w.m_paramsInForce = 0;
    End();
  }
  void ShowPass() { ToWizard(WM_ADJUST_AXIS_DATA, reinterpret_cast<std::uintptr_t>(m_node)); }
  void StoreNode();

  CAdjustWizardModel& m_w;
  const VgnRunTargets& m_t;
  platform::Clock& m_clock;
  IAdjustCore* m_core = nullptr;
  _stVGNSettings* m_settings = nullptr;
  CKYR2ViewOneTimeAdjustData* m_node = nullptr;
  _stSynAxisInfo m_sync;
  int m_partner = -1;  // 1-based axis number of the driven partner
  _stVGNAdjustProgress m_progress;
  bool m_passRead = false;
};

// Both flags are set first and taken back if the adjusted parameters cannot be fetched. A code of
// -1 leaves them set and shows no message. The node is passed on for storing in either case.
void VgnRun::StoreNode() {
  m_w.m_runSuccess = 1;
  m_w.m_paramsInForce = 1;
  const std::uint32_t code = m_core->GetAdjustedParams(m_node, m_partner, -1);
  if (code != 0 && code != kSilent) {
    ToWizard(WM_ADJUST_ERROR, 0, static_cast<std::intptr_t>(code));
    m_w.m_runSuccess = 0;
    m_w.m_paramsInForce = 0;
  }
  m_w.StoreVgnNode(m_node, m_sync.SyncType, m_sync.CommandAxisName);
}

void VgnRun::Run() {
  m_core = m_w.Core();
  m_settings = m_w.VgnSettings();
  IAdjustProject* project = m_w.Project();
  const int index = m_w.CurrentAxisIndex();
  if (!m_core || !project || !m_settings || index < 0 || index >= m_settings->AxisList.size())
    return Fail(kSilent);
  m_node = m_w.Node(index);
  _stVGNAxisInfo* record = m_settings->AxisList[index];
  if (!m_node || !record) return Fail(kSilent);
  if (!project->GetAxisInfo(record->SystemNo1, record->AxisNo1, m_sync)) return Fail(kSilent);
  _stVGNAxisInfo* partner = nullptr;
  // For other sync types m_partner stays -1, and that value goes to the later read calls to say
  // there is no partner.
  if (m_sync.SyncType == 1) {
    m_partner = project->GetDrivenAxisNo(record->SystemNo1, m_sync.CommandAxisName);
    // The partner's record: same system, that axis number.
    for (_stVGNAxisInfo* other : m_settings->AxisList) {
      if (other && other->SystemNo1 == record->SystemNo1 && other->AxisNo1 == m_partner) partner = other;
    }
    if (m_partner == -1 || !partner) return Fail(kSilent);
  }
  // The node is given its type and parsed before the core is started, so a failed lookup above
  // leaves it untouched.
  m_node->SetAxisType(m_sync.SyncType);
  m_node->ParseVGNparams();

  _stAdjustProgressInfo& progress = m_w.VgnProgress();
  progress = _stAdjustProgressInfo{};
  progress.AxisCount = m_w.SelectedAxes();
  progress.CurrentAxis = m_w.FinishedAxes() + 1;
  m_progress = _stVGNAdjustProgress{};
  // Fetched once before starting, so the page gets a first state and the loop has a stage to
  // compare with.
  if (const auto code = m_core->GetVGNAdjustProgress(&m_progress)) return Fail(code);
  SendProgress();
  if (const auto code = m_core->WriteVGNSettings(m_settings, index)) return Fail(code);
  if (partner) {
    // The partner's record takes over this setting before its parameters are written, so both axes
    // start with the same choice.
    partner->PartnerTakeOver = record->PartnerTakeOver;
    if (const auto code = m_core->WriteVGNParams(partner, 0)) return Fail(code);
  }
  if (const auto code = m_core->StartVGNAdjust()) return Fail(code);

  // Cancelling is noticed only here, so a request made during the sleep takes effect after that
  // round's work. Since the other exits return, falling out of the loop means cancelled.
  while (m_w.m_cancel.load() != 1) {
    m_clock.Sleep(kVgnPollMs);
    // The call below overwrites m_progress, so the old stage has to be saved to detect a change.
    const int before = m_progress.iStage;
    const std::uint32_t code = m_core->GetVGNAdjustProgress(&m_progress);
    // An error code ends the run at once unless the progress already stands at 100 percent, where
    // results may still be readable.
    if (code != 0 && m_progress.iPercent != 100) return Fail(code);
    if (code != 0) {
      // Finished with a warning: the result is read, shown and stored, then
      // the warning is shown and the axis counts as not adjusted.
      if (m_core->ReadVGNAdjustedData(m_settings, m_partner) == 0) {
        ShowPass();
        // StoreNode may set the success flags, so it must come before Fail, which clears them
        // again.
        StoreNode();
      }
      return Fail(code);
    }
    SendProgress();
    if (before == kStageEvaluating && m_progress.iStage == kStageNextPass) {
      m_w.SetVgnPasses(m_w.VgnPasses() + 1);
      ToPage(WM_ADJUST_PASS_COUNT, static_cast<std::uintptr_t>(m_w.VgnPasses()), 0);
    }
    if (before == kStageEvaluating && m_progress.iStage != kStageEvaluating) {
      const std::uint32_t read = m_core->ReadVGNAdjustedData(m_settings, m_partner);
      // The engine's last pass may leave no text of its own: the values of
      // the pass read before stand.
      if (read != 0 && !(read == kCoreNoAdjustedData && m_passRead)) return Fail(read);
      if (read == 0) {
        m_passRead = true;
        ShowPass();
      }
    }
    // Tested after the read above, so values of a pass that ends in this same round are in place
    // before the node is stored.
    if (m_progress.iPercent == 100) {
      StoreNode();
      return End();
    }
  }
  ToWizard(WM_ADJUST_CANCELLED);
}

}  // namespace

void RunVgnWorker(CAdjustWizardModel& wizard, const VgnRunTargets& targets) {
  VgnRun(wizard, targets).Run();
  // Sent after Run has returned, whichever way it ended, so the waiting window hears of it after
  // the run's own messages.
  if (targets.waiting) platform::Send(targets.waiting, WM_ADJUST_THREAD_END);
}

// Joins each pair's texts in the record of the SyncType 1 axis: "45" and the partner's "50" become
// "45@@50". The partner's record is only read. Call it once per set of results, since a second
// call would append the partner's text again.
bool MergeVgnSyncPairs(CAdjustWizardModel& wizard) {
  _stVGNSettings* settings = wizard.VgnSettings();
  IAdjustProject* project = wizard.Project();
  if (!settings || !project) return false;
  for (_stVGNAxisInfo* record : settings->AxisList) {
    if (!record) return false;
    _stSynAxisInfo sync;
    if (!project->GetAxisInfo(record->SystemNo1, record->AxisNo1, sync)) return false;
    if (sync.SyncType != 1) continue;
    const _stVGNAxisInfo* partner = nullptr;
    for (const _stVGNAxisInfo* other : settings->AxisList) {
      if (other && other != record && other->SystemNo1 == record->SystemNo1 &&
          other->AxisName1 == sync.CommandAxisName) {
        partner = other;
        break;
      }
    }
    // A partner not in the list is no error; the record keeps its single values.
    if (!partner) continue;
    for (const auto field : kPairTexts) {
      QString& own = record->CommonParam.*field;
      own = own + QStringLiteral("@@") + partner->CommonParam.*field;
    }
  }
  return true;
}

}  // namespace adjustmng
