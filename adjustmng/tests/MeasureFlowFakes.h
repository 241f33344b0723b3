/*
 * Lets a CMeasureWizardFlow run with fakes in place of the NC, the project and the dialog. The
 * fixture owns one CallLog, and core, maker, run, shell, project and view append to it by
 * reference, so a test can compare the order of calls across ports. The usual path is to set the
 * answers of the fakes, call Make to create and bind the flow, drive it, and then read the log and
 * the last values the fakes kept. Make comes before OldNode and Object, because they use the NC
 * record and the flow it sets up.
 */
#pragma once
// Fakes of the measurement wizard flow's ports, recording what the flow
// asked of them in one call log, and a fixture that binds a flow of a kind
// to an NC record of the test's (MeasureWizardFixture.h).

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "MeasureFlowPorts.h"
#include "MeasureFlowTexts.h"
#include "MeasureRecords.h"
#include "MeasureWizardFixture.h"
#include "MeasureWizardFlow.h"

namespace measuretest {

struct CallLog {
  std::vector<std::string> calls;
  void Add(std::string call) { calls.push_back(std::move(call)); }
  // The whole text is compared, so a call logged with arguments, such as "Make 2 1", is not found
  // by its name alone.
  bool Has(const std::string& call) const {
    for (const std::string& c : calls)
      if (c == call) return true;
    return false;
  }
  // Gives the first match and -1 for none. As -1 is less than any index, a test that one call came
  // before another must also make sure that both were made.
  int IndexOf(const std::string& call) const {
    for (std::size_t i = 0; i < calls.size(); ++i)
      if (calls[i] == call) return static_cast<int>(i);
    return -1;
  }
};

struct FlowCore : IMeasureFlowCore {
  explicit FlowCore(CallLog& log) : log(log) {}
  CallLog& log;
  int tapType = 0;
  // Handed back after the call is logged and its data kept, so a test can look at the program text
  // even with a nonzero result.
  std::uint32_t writeResult = 0;
  std::uint32_t watchResult = 0;
  QString writtenName, writtenText, endText;
  std::uint32_t GetNCTabType(_stMeasureTapData* tap) override {
    if (tap) tap->TapType = tapType;
    return 0;
  }
  std::uint32_t GetSPPLCAxisParams(int, int, int, QStringList&) override { return 1; }
  QString GetErrorMessage(std::uint32_t code, std::uint32_t*) override { return QStringLiteral("error %1").arg(code); }
  std::uint32_t GetWatchOutData(const _stNcSysInfo*, _stMeasurementCommonData*) override {
    log.Add("GetWatchOutData");
    return watchResult;
  }
  std::uint32_t GetMeasureHighSamplingStatus(_stMeasurementCommonData*) override { return 0; }
  std::uint32_t ReadMCPPeriod(_stMeasurementCommonData*) override { return log.Add("ReadMCPPeriod"), 0; }
  std::uint32_t GetAdjustSamplingInfo(_stMeasurementCommonData*) override { return log.Add("GetAdjustSamplingInfo"), 0; }
  std::uint32_t GetAdjustedParams(CKYR2ViewOneTimeAdjustData*) override { return log.Add("GetAdjustedParams"), 0; }
  QString GetMeasureMaxSmpTime(const _stMeasurementCommonData*) override { return QStringLiteral("60000"); }
  std::uint32_t WriteProgram(_stMeasurementCommonData* c) override {
    log.Add("WriteProgram");
    writtenName = c->TestPrgName;
    writtenText = c->TestProgramData;
    return writeResult;
  }
  std::uint32_t WriteProgramEnd(_stMeasurementCommonData* c) override {
    log.Add("WriteProgramEnd");
    // WriteProgram and WriteProgramEnd both read TestProgramData, so each text is copied at its
    // own call, before the field can change.
    endText = c->TestProgramData;
    return 0;
  }
  std::uint32_t FinishAdjust() override { return 0; }
  // Accepts letters, digits and hyphens in any order: "A-1" passes, "A.1" does not. An empty name
  // is refused.
  bool IsProgramName(const QString& name) override {
    if (name.isEmpty()) return false;
    for (const QChar c : name)
      if (!c.isLetterOrNumber() && c != u'-') return false;
    return true;
  }
};

struct FakeMaker : IMeasureProgramSource {
  explicit FakeMaker(CallLog& log) : log(log) {}
  CallLog& log;
  int error = 0;
  bool empty = false;
  void Init(CKYR2ViewOneTimeAdjustData*) override {}
  // The text repeats the arguments, so it shows which call made it: subKind 2 and mode 1 log "Make
  // 2 1" but return "G1 V2" and M30, with the mode first. error and empty are independent, so an
  // error can come with a full text.
  QString MakeNodeProgram(int& e, int subKind, int mode) override {
    log.Add("Make " + std::to_string(subKind) + " " + std::to_string(mode));
    e = error;
    if (empty) return {};
    return QStringLiteral("G%1 V%2\r\nM30\r\n").arg(mode).arg(subKind);
  }
  QString CreateProgramText() override { return QStringLiteral("M30\r\n"); }
};

struct FakeRun : IMeasureRun {
  explicit FakeRun(CallLog& log) : log(log) {}
  CallLog& log;
  int result = 1;
  MeasureRunRequest last;
  int runs = 0;
  int Run(const MeasureRunRequest& request) override {
    log.Add("Run");
    last = request;
    ++runs;
    return result;
  }
};

struct FakeShell : IMeasureFlowShell {
  explicit FakeShell(CallLog& log) : log(log) {}
  CallLog& log;
  int systemCount = 1;
  int nextId = 7;
  QString suffix = QStringLiteral("(2026-12-19)");
  QString addedName, graphName;
  _stNodeMsg graph, selected;
  void SelectNode(const _stNodeMsg& node) override {
    log.Add("SelectNode");
    selected = node;
  }
  // The returned name has the suffix added, so a test can tell whether the flow goes on with the
  // shell's name or its own. nextId is not advanced; a test that adds two nodes must change it to
  // get different numbers.
  std::optional<IAdjustShell::AddedNode> AddDataNode(int, const QString& name) override {
    log.Add("AddDataNode");
    addedName = name;
    return IAdjustShell::AddedNode{nextId, name + suffix};
  }
  void ShowNodeGraph(const _stNodeMsg& node, const QString& name) override {
    log.Add("ShowNodeGraph");
    graph = node;
    graphName = name;
  }
  int GetSystemCount() override { return systemCount; }
  std::optional<int> GetSystemMask() override { return 0; }
  QString ReadConfig(const QString&, const QString&) override { return {}; }
};

struct FlowProject : FakeProject {
  explicit FlowProject(CallLog& log) : log(log) {}
  CallLog& log;
  bool saves = true;
  std::vector<std::unique_ptr<CKYR2ViewOneTimeAdjustData>> nodes;
  // The raw pointer goes into a unique_ptr here, so the caller must give up the node and must not
  // delete it afterwards.
  void AddAdjustNode(CKYR2ViewOneTimeAdjustData* node) override {
    log.Add("AddAdjustNode");
    nodes.emplace_back(node);
  }
  bool SaveProject() override { return log.Add("SaveProject"), saves; }
};

struct FakeTemplates : IMeasureTemplates {
  std::unique_ptr<CKYR2ViewOneTimeAdjustData> node;
  IMeasureTemplates* real = nullptr;  // the data manager's, when set
  // The caller gets a borrowed pointer, null when neither real nor node is set; the type is
  // ignored for node.
  CKYR2ViewOneTimeAdjustData* Template(int type) override { return real ? real->Template(type) : node.get(); }
};

struct FakeView : IMeasureWizardView {
  explicit FakeView(CallLog& log) : log(log) {}
  CallLog& log;
  int ended = 0;
  int focus = 0;
  bool shown = true;
  int settingAnswer = 1;
  void Refresh() override {}
  void ShowWizard(bool show) override {
    shown = show;
    log.Add(show ? "Show" : "Hide");
  }
  void FocusControl(int id) override { focus = id; }
  void EndWizard(int result) override {
    ended = result;
    log.Add("End " + std::to_string(result));
  }
  int RunSettingDialog(const MeasureSettingHandover&) override { return settingAnswer; }
};

class MeasureFlowTest : public testing::Test {
 protected:
  void SetUp() override {
    setenv("KYR_PROGRAM_DIR", kyrtest::ProgramDir().c_str(), 1);
    ASSERT_TRUE(lang::LoadLanguageResource("437", nullptr));
  }

  // A flow of `kind` bound to the fakes; `nc` stays the test's.
  CMeasureWizardFlow& Make(int kind, std::unique_ptr<_stNcSysInfo> nc = nullptr) {
    nc_ = nc ? std::move(nc) : Nc({{"X", "Y", "Z"}}, 1);
    flow_ = std::make_unique<CMeasureWizardFlow>(3, kind);
    CMeasureWizardFlow::Binding b;
    b.projectId = 3;
    b.nc = nc_.get();
    b.project = &project_;
    b.core = &core_;
    b.prompter = &prompter_;
    b.maker = &maker_;
    b.run = &run_;
    b.shell = &shell_;
    b.templates = &templates_;
    b.view = &view_;
    b.units.InputUnit = 0;
    b.units.DisplayUnit = 0;
    b.connectionType = QStringLiteral("ETHER");
    flow_->SetBinding(b);
    return *flow_;
  }

  // A node of `kind` as an earlier measurement left it.
  std::unique_ptr<CKYR2ViewOneTimeAdjustData> OldNode(int kind) {
    auto node = std::make_unique<CKYR2ViewOneTimeAdjustData>(nc_.get());
    node->CreateAdjustDataObject(kind);
    return node;
  }

  template <typename T>
  T* Object() {
    // An unchecked cast: T must be the object type of the kind passed to Make.
    return static_cast<T*>(flow_->Node()->GetAdjustDataObject());
  }

  kyrtest::ScopedEnv programs_{"KYR_PROGRAM_DIR"};
  CallLog log_;
  FlowProject project_{log_};
  FlowCore core_{log_};
  RecordingPrompter prompter_;
  FakeMaker maker_{log_};
  FakeRun run_{log_};
  FakeShell shell_{log_};
  FakeTemplates templates_;
  FakeView view_{log_};
  std::unique_ptr<_stNcSysInfo> nc_;
  // Declared last and so destroyed first, while the NC record and the fakes that the flow points
  // to still exist.
  std::unique_ptr<CMeasureWizardFlow> flow_;
};

}  // namespace measuretest
