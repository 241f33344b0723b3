/*
 * Runs one circle adjustment through the core: it writes the settings and the test program, starts
 * the adjustment, polls its progress and reads the results back at 100 percent. Body steers the
 * run and leaves early through Fail, while a completed run goes on to Finish; both report a result
 * to the events object. The flags are shared with the caller by pointer, and setting cancel to 1
 * ends the polling loop.
 */
#include "LmcRunWorker.h"

#include "AdjustNodeNames.h"
#include "AdjustPorts.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "KindParamBlocks.h"
#include "LmcPorts.h"
#include "MeasureRecords.h"
#include "coreif/KYR2ViewCoreIF.h"
#include "coreif/Lm3Records.h"
#include "platform/clock.h"

namespace adjustmng {

namespace {

// Ends a run without an error report, for cases such as a closed page or a cancel.
constexpr std::uint32_t kSilentEnd = static_cast<std::uint32_t>(-1);

}  // namespace

void CLmcRunWorker::SetFlags(int value) {
  if (m_flags.runSuccess) *m_flags.runSuccess = value;
  if (m_flags.paramsInForce) *m_flags.paramsInForce = value;
}

void CLmcRunWorker::Fail(std::uint32_t code, _stLMCProgram* program) {
  if (code != kSilentEnd) m_ports.events->Error(code);
  // The flags are set before the result is reported, so that a receiver reading them sees the
  // failure. The program is null when the run ended before it was parsed.
  SetFlags(0);
  m_ports.events->Result(program);
}

void CLmcRunWorker::operator()() {
  // Without a receiver nothing could be reported, so the run does not start and the flags stay
  // untouched.
  if (!m_ports.events) return;
  _stLMCProgram program;
  bool parsed = false;
  Body(program, parsed);
}

void CLmcRunWorker::Body(_stLMCProgram& program, bool& parsed) {
  ILmcCore* core = m_ports.core;
  ILmcRunEvents* events = m_ports.events;
  _stCircleAdjustInfo* settings = m_run.settings;
  const bool planeKnown = settings && m_run.plane >= 0 && m_run.plane < settings->FlatList.size() &&
                          settings->FlatList[m_run.plane] != nullptr;
  if (!core || !m_ports.shell || !m_ports.shell->HasMainWindow() || !m_run.node || !planeKnown || !m_ports.clock) {
    Fail(kSilentEnd, nullptr);
    return;
  }
  const _stCircleFlatInfo& plane = *settings->FlatList[m_run.plane];
  _stAdjustProgressInfo progress;
  progress.AxisCount = m_run.toDo;
  // Shown counting from 1: with none finished yet, this is axis 1.
  progress.CurrentAxis = m_run.finished + 1;
  _stVGNAdjustProgress polled;
  const auto take = [&progress, &polled] {
    progress.Percent = polled.iPercent;
    progress.Stage = polled.iStage;
  };
  if (const auto code = core->WriteLM3Setting(settings, m_run.plane)) return Fail(code, nullptr);
  if (const auto code = core->GetLM3AdjustProgress(&polled)) return Fail(code, nullptr);
  take();
  if (!events->PageAlive()) return Fail(kSilentEnd, nullptr);
  events->Progress(progress);
  m_run.node->ParseLMCPrg(&program);
  parsed = true;
  // The code is held back until after the loop, so the program ends are written even when writing
  // the program failed.
  const std::uint32_t written = core->WriteLM3TestProgram(&program, settings, m_run.plane);
  _stMeasurementCommonData end;
  end.AxisSystemNo = plane.CircleSystemNo;
  end.TestProgramData = program.PrgAttachText;
  // One record serves the four programs; only the name changes between the calls.
  for (const QString* name : {&program.HighPrgNo2, &program.HighPrgNo1, &program.LowPrgNo2, &program.LowPrgNo1}) {
    end.TestPrgName = *name;
    core->WriteProgramEnd(&end);
  }
  if (written != 0) return Fail(written, &program);
  m_ports.clock->Sleep(kPollMs);
  if (const auto code = core->StartLM3Asjust()) return Fail(code, &program);
  // Only the value 1 stops the loop. Another value that is not zero keeps the polling going but
  // holds back the progress events.
  while (!m_flags.cancel || *m_flags.cancel != 1) {
    m_ports.clock->Sleep(kPollMs);
    if (const auto code = core->GetLM3AdjustProgress(&polled)) return Fail(code, &program);
    take();
    if (!events->PageAlive()) return Fail(kSilentEnd, &program);
    if (!m_flags.cancel || *m_flags.cancel == 0) events->Progress(progress);
    if (progress.Percent == 100) return Finish(program);
  }
  events->Cancelled();
  Fail(kSilentEnd, &program);
}

void CLmcRunWorker::Finish(_stLMCProgram& program) {
  ILmcCore* core = m_ports.core;
  ILmcRunEvents* events = m_ports.events;
  _stCircleFlatInfo& plane = *m_run.settings->FlatList[m_run.plane];
  if (const auto code = core->ReadLM3AdjustedData(m_run.settings)) return Fail(code, &program);
  ILmcAxisPartners* partners = m_ports.partners;
  const int partner1 = partners ? partners->PartnerAxisNo(plane.SystemNo, plane.AxisNo1) : -1;
  const int partner2 = partners ? partners->PartnerAxisNo(plane.SystemNo, plane.AxisNo2) : -1;
  // Success is set first and taken back for a real error. The silent code leaves it standing, and
  // in either case the node is still added below.
  SetFlags(1);
  const std::uint32_t code = core->GetAdjustedParams(m_run.node, partner1, partner2);
  if (code != 0 && code != kSilentEnd) {
    events->Error(code);
    SetFlags(0);
  }
  IAdjustShell* shell = m_ports.shell;
  if (shell->HasMainWindow()) {
    const NodeNameSystem at{m_run.systemCount, m_run.subMask, plane.SystemNo};
    const QString name = MakeLmcNodeName(
        at, plane.HorizonAxisName, partners ? partners->PartnerName(plane.SystemNo, plane.AxisNo1) : QString(),
        plane.VerticalAxisName, partners ? partners->PartnerName(plane.SystemNo, plane.AxisNo2) : QString(),
        plane.ArcRadius, plane.LowerSpeed, plane.UpperSpeed);
    if (const auto added = shell->AddDataNode(kLmcNodeKind, name)) {
      // The node takes its new ID and name before it is stored and announced, as the later steps
      // work with that ID.
      m_run.node->SetAdjustBasicInfo(added->DataID, added->Name);
      shell->MarkComparedNode(_stNodeMsg{added->DataID, kLmcNodeKind, m_run.projectId});
      events->StoreNode(m_run.node);
      events->AxisData(m_run.node);
      shell->UpdateParamPane(kLmcNodeKind, added->DataID);
    }
  }
  events->Result(&program);
}

}  // namespace adjustmng
