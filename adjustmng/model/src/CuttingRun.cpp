/*
 * Runs the adjustment of one axis from its settings to the stored result, for G01 or for travel.
 * Body fetches the sampling settings, writes the run's settings through the core, starts the run
 * and then polls until it is done, stopped or failed. Finish reads the result and hands the node
 * to the project and its pane. Each way out of Body sends exactly one Result event, and Fail and
 * Finish set the flags that are shared through pointers.
 */
#include "CuttingRun.h"

#include "AdjustNodeNames.h"
#include "AdjustPorts.h"
#include "CuttingPorts.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "MeasureRecords.h"
#include "coreif/KYR2ViewCoreIF.h"
#include "coreif/MeasureTypes.h"
#include "platform/clock.h"

namespace adjustmng {

namespace {

constexpr std::uint32_t kSilentEnd = static_cast<std::uint32_t>(-1);

}  // namespace

const CuttingRunKindRow& CuttingRunKindOf(CuttingRunKind kind) {
  for (const auto& row : kCuttingRunKinds)
    if (row.kind == kind) return row;
  // A kind that is not in the table falls back to the first row.
  return kCuttingRunKinds[0];
}

void CCuttingRunWorker::SetFlags(int value) {
  if (m_flags.runSuccess) *m_flags.runSuccess = value;
  if (m_flags.paramsInForce) *m_flags.paramsInForce = value;
}

void CCuttingRunWorker::Fail(std::uint32_t code) {
  // The code kSilentEnd ends a run without an error message, for example when its page has gone;
  // the flags are cleared and the result is sent all the same.
  if (code != kSilentEnd) m_ports.events->Error(code);
  SetFlags(0);
  m_ports.events->Result(m_run.kind);
}

void CCuttingRunWorker::SendProgress() {
  m_ports.events->Progress(m_run.kind, m_run.progress ? *m_run.progress : m_ownProgress);
}

bool CCuttingRunWorker::FindRecord(Record& record) const {
  const int i = m_run.index;
  if (m_run.kind == CuttingRunKind::G01) {
    if (!m_run.g01 || i < 0 || i >= m_run.g01->AxisList.size() || !m_run.g01->AxisList[i]) return false;
    const _stCuttingG01Info& entry = *m_run.g01->AxisList[i];
    // The F text, if there is one, takes the place of the speed in the node's name.
    record = {entry.SystemNo1, entry.AxisName1,
              entry.CuttingFText.isEmpty() ? entry.CuttingSpeed : entry.CuttingFText, m_run.g01};
    return true;
  }
  if (!m_run.travel || i < 0 || i >= m_run.travel->AxisList.size() || !m_run.travel->AxisList[i]) return false;
  const _stALLTAxisInfo& entry = *m_run.travel->AxisList[i];
  record = {entry.SystemNo1, entry.AxisName1, QString(), m_run.travel};
  return true;
}

// The settings must be the object FindRecord chose for the same kind, because the cast back from
// void* checks nothing. The same holds for Start and Read.
std::uint32_t CCuttingRunWorker::Write(void* settings) {
  return m_run.kind == CuttingRunKind::G01 ? m_ports.core->WriteG01Prg(static_cast<_stG01Setting*>(settings))
                                           : m_ports.core->WriteTravelAllSettings(static_cast<_stALLTData*>(settings));
}

std::uint32_t CCuttingRunWorker::Start(void* settings) {
  return m_run.kind == CuttingRunKind::G01 ? m_ports.core->StartG01Adjust(static_cast<_stG01Setting*>(settings))
                                           : m_ports.core->StartTravelAllAdjust(static_cast<_stALLTData*>(settings));
}

std::uint32_t CCuttingRunWorker::Read(void* settings) {
  return m_run.kind == CuttingRunKind::G01
             ? m_ports.core->ReadG01AdjustedData(static_cast<_stG01Setting*>(settings))
             : m_ports.core->ReadTravelAllAdjustedData(static_cast<_stALLTData*>(settings));
}

void CCuttingRunWorker::operator()() {
  // The end of a run is reported through events, so without them nothing is started.
  if (!m_ports.events) return;
  Body();
}

void CCuttingRunWorker::Body() {
  const CuttingRunKindRow& kind = CuttingRunKindOf(m_run.kind);
  ICuttingCore* core = m_ports.core;
  ICuttingRunEvents* events = m_ports.events;
  Record record;
  if (!core || !m_ports.clock || !FindRecord(record) || !m_run.node) return Fail(kSilentEnd);
  _stAdjustProgressInfo& progress = m_run.progress ? *m_run.progress : m_ownProgress;
  progress = _stAdjustProgressInfo{};
  progress.AxisCount = m_run.selected;
  // With 2 axes finished out of 5 selected, this gives axis 3 of 5.
  progress.CurrentAxis = m_run.finished + 1;
  _stVGNAdjustProgress polled;
  const auto take = [&progress, &polled] {
    progress.Percent = polled.iPercent;
    progress.Stage = polled.iStage;
  };
  // The node's sampling settings come first: nothing reaches the NC
  // before they are known.
  if (const auto code = core->GetAdjustSamplingInfo(m_run.node->GetAdjMeasureCommonInfoPtr())) return Fail(code);
  m_run.node->SetAdjustCommonDefaultSettings(record.system, record.axisName);
  if (const auto code = core->GetAdjustProgress(&polled)) return Fail(code);
  take();
  // For kinds with pageChecked, the page is looked up after each poll and before progress is sent,
  // so a closed page ends the run silently.
  if (kind.pageChecked && !events->PageAlive(m_run.kind)) return Fail(kSilentEnd);
  SendProgress();
  if (const auto code = Write(record.settings)) return Fail(code);
  m_ports.clock->Sleep(kPollMs);
  if (const auto code = Start(record.settings)) return Fail(code);
  m_ports.clock->Sleep(kPollMs);
  while (true) {
    if (const auto code = core->GetAdjustProgress(&polled)) return Fail(code);
    take();
    if (kind.pageChecked && !events->PageAlive(m_run.kind)) return Fail(kSilentEnd);
    SendProgress();
    // Tested before the stop flag, so a run that reaches 100 in the same poll as a stop still
    // counts as finished.
    if (progress.Percent == 100) return Finish(record);
    // A stop before the end: no result, the flags the stop cleared stay.
    if (m_flags.cancel && *m_flags.cancel == 1) return events->Result(m_run.kind);
    m_ports.clock->Sleep(kPollMs);
  }
}

void CCuttingRunWorker::Finish(const Record& record) {
  ICuttingRunEvents* events = m_ports.events;
  if (const auto code = Read(record.settings)) return Fail(code);
  SetFlags(1);
  IAdjustShell* shell = m_ports.shell;
  // Without a shell or main window the result has still been read and the flags stay at 1, but no
  // node is added or stored.
  if (shell && shell->HasMainWindow()) {
    const NodeNameSystem at{m_run.systemCount, 0, record.system};
    const QString name = m_run.kind == CuttingRunKind::G01 ? MakeG01NodeName(at, record.axisName, record.feedText)
                                                           : MakeTravelNodeName(at, record.axisName);
    if (const auto added = shell->AddDataNode(kNodeKind, name)) {
      const std::uint32_t code = m_ports.core->GetAdjustedParams(m_run.node, -1, -1);
      if (code != 0 && code != kSilentEnd) {
        events->Error(code);
        SetFlags(0);
      }
      // The DataID that AddDataNode returned ties the node, the project and the pane entry
      // together, so the node gets it before StoreNode is asked to take it.
      m_run.node->SetAdjustBasicInfo(added->DataID, added->Name);
      m_run.node->SetDefaultCurveSettings(1);
      if (events->StoreNode(m_run.node, added->DataID)) {
        events->AxisData(m_run.node);
        shell->UpdateParamPane(kNodeKind, added->DataID);
      } else {
        // The pane's entry of a node the project did not take goes again.
        shell->DeleteNode(_stNodeMsg{added->DataID, kNodeKind, m_run.projectId}, m_run.node);
      }
    }
  }
  events->Result(m_run.kind);
}

}  // namespace adjustmng
