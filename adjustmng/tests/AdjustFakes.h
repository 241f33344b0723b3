/*
 * Plain structs whose public fields serve as both script and record: a test sets the answers
 * beforehand and reads the counters and lists afterwards. The result fields default to success, so
 * a test changes just what it is about. Projects, NC data and adjustment nodes are held by bare
 * pointer and must outlive their use by the fakes. FakeLauncher decides when work runs: at once on
 * the calling thread, or later through RunHeld().
 */
#pragma once
// Fakes of the wizard's ports: a core interface, projects, a main window,
// a prompter with scripted answers and a launcher that holds or runs its
// work, and an NC with a given axis layout.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "AdjustPorts.h"
#include "AdjustWizardMngModel.h"
#include "AdjustWizardModel.h"

namespace adjustfake {

struct FakeCore : IAdjustCore {
  std::uint32_t readResult = 0;
  QByteArray allPrm = "NAME1 1\nNAME2 2\n";
  std::uint32_t vgnInfo = 0;
  std::uint32_t g01Info = 0;
  int finishCalls = 0;
  int readCalls = 0;
  QStringList opened;
  std::uint32_t ReadAllPrm(QByteArray& text) override {
    ++readCalls;
    // The text is filled even when readResult reports a failure, so a caller that ignored the code
    // would be seen to use the data.
    text = allPrm;
    return readResult;
  }
  std::uint32_t OpenFileHandle(const std::string& name) override {
    opened.append(QString::fromStdString(name));
    return 0;
  }
  std::uint32_t FinishAdjust() override { return ++finishCalls, 0; }
  std::uint32_t GetVGNAdjustInfo(const _stNcSysInfo*, _stVGNSettings*) override { return vgnInfo; }
  std::uint32_t GetG01AdjustInfo(const _stNcSysInfo*, _stG01Setting*) override { return g01Info; }
  std::uint32_t RecoverAdjustedParams() override { return 0; }
  // Puts the code into the text, so that a prompt can be matched to the failing call: 77 gives
  // "E77".
  QString GetErrorMessage(std::uint32_t code, std::uint32_t*) override { return QStringLiteral("E%1").arg(code); }
  // The velocity-loop road; the VGN run's tests script it.
  std::uint32_t WriteVGNSettings(_stVGNSettings*, int) override { return 0; }
  std::uint32_t WriteVGNParams(const _stVGNAxisInfo*, int) override { return 0; }
  std::uint32_t StartVGNAdjust() override { return 0; }
  std::uint32_t GetVGNAdjustProgress(_stVGNAdjustProgress*) override { return 0; }
  std::uint32_t ReadVGNAdjustedData(_stVGNSettings*, int) override { return 0; }
  std::uint32_t GetAdjustedParams(CKYR2ViewOneTimeAdjustData*, int, int) override { return 0; }
  std::uint32_t SetVGNUpLimit(const _stVGNAxisInfo*) override { return 0; }
  QString GetNCStatusMessage(std::uint32_t stage) override { return QStringLiteral("S%1").arg(stage); }
};

struct FakeProject : IAdjustProject {
  bool readAllPrm = true;
  bool showAllPrm = false;
  bool dravik = false;
  // Records handed to AddAllPrm() are owned here and go with the fake, unlike the nodes below.
  std::vector<std::unique_ptr<_stAllPRM>> allPrm;
  bool IsReadAllPrm() const override { return readAllPrm; }
  bool IsShowAllPrm() const override { return showAllPrm; }
  void AddAllPrm(std::unique_ptr<_stAllPRM> record) override { allPrm.push_back(std::move(record)); }
  bool IsDravikProject() const override { return dravik; }
  // A sync name "S" becomes "SC", which the axis list then shows as "Z(SC)".
  QString DrivenAxisCommandAxisName(int, const QString& syncName) const override { return syncName + "C"; }
  std::vector<CKYR2ViewOneTimeAdjustData*> nodes;  // owned by the test
  bool saves = true;
  void AddAdjustNode(CKYR2ViewOneTimeAdjustData* node) override { nodes.push_back(node); }
  bool SaveProject() override { return saves; }
  // The synchronisation of each axis from the NC the test gives.
  _stNcSysInfo* nc = nullptr;
  // Systems and axes count from 1 and the lists from 0, so system 1, axis 2 reads
  // SysAxisLists[0][1]. Without an NC or outside the ranges it returns false and leaves out
  // untouched.
  bool GetAxisInfo(int system, int axis, _stSynAxisInfo& out) const override {
    if (!nc || system < 1 || system > nc->SysAxisLists.size()) return false;
    const auto& list = nc->SysAxisLists[system - 1];
    if (axis < 1 || axis > list.size()) return false;
    out.SyncType = list[axis - 1].SyncType;
    out.CommandAxisName = list[axis - 1].SyncName;
    return true;
  }
  int GetDrivenAxisNo(int system, const QString& axisName) const override {
    // An empty name is refused up front, since it would otherwise match an axis that has no name.
    if (!nc || system < 1 || system > nc->SysAxisLists.size() || axisName.isEmpty()) return -1;
    const auto& list = nc->SysAxisLists[system - 1];
    for (int i = 0; i < list.size(); ++i)
      if (list[i].szAxisName == axisName) return i + 1;
    return -1;
  }
};

// An NC: `axes[s]` names the axes of system s+1.
inline _stNcSysInfo MakeNc(const QList<QStringList>& axes, int subMask = 0) {
  // Names and counts are filled together, so they agree: {{"X", "Y"}, {"B"}} gives two systems
  // with counts 2 and 1, and axis X gets driver "DRVX" and motor "MOTX". A subMask of 0b10 marks
  // the second system.
  _stNcSysInfo info;
  info.NCSysNum = static_cast<int>(axes.size());
  info.NcSubSysInfo = subMask;
  for (const auto& names : axes) {
    AxisBasicInfoList list;
    for (const auto& name : names) {
      _stAxisBasicInfo axis;
      axis.szAxisName = name;
      axis.szDriver = QStringLiteral("DRV") + name;
      axis.szMotor = QStringLiteral("MOT") + name;
      list.append(axis);
    }
    info.SysAxisLists.append(list);
    info.NCAxisNum.append(static_cast<std::uint32_t>(names.size()));
  }
  return info;
}

struct FakeProjects : IAdjustProjects {
  std::map<int, FakeProject*> projects;
  std::map<int, _stNcSysInfo*> infos;
  IAdjustProject* Project(int id) override {
    // find() leaves the map alone for an unknown id, where operator[] would insert a null entry.
    auto it = projects.find(id);
    return it == projects.end() ? nullptr : it->second;
  }
  _stNcSysInfo* NcSysInfo(int id) override {
    auto it = infos.find(id);
    return it == infos.end() ? nullptr : it->second;
  }
};

struct FakeShell : IAdjustShell {
  bool mainWindow = true;
  bool nodeCountOk = true;
  int nodeCountChecks = 0;
  // The first node of a fresh shell gets 7, the id the tests expect; each further node gets the
  // next number.
  int nextId = 7;
  // Returned whatever name was asked for, so a test can see whether the caller takes over the
  // answered name.
  QString addedName = QStringLiteral("ALL.PRM (21-03-04 10:25:30)");
  QList<int> addedKinds;
  int finished = 0;
  bool HasMainWindow() const override { return mainWindow; }
  // The call is counted before the answer is formed, so refused checks count too.
  bool CheckNodeCount(int) override { return ++nodeCountChecks, mainWindow && nodeCountOk; }
  std::optional<AddedNode> AddDataNode(int kind, const QString&) override {
    addedKinds.append(kind);
    return AddedNode{nextId++, addedName};
  }
  int GetAdjustLevel(int) override { return 0; }
  // "pane KIND ID" and "delete ID KIND PROJECT" in the order sent.
  QStringList paneCalls;
  void UpdateParamPane(int kind, int id) override { paneCalls.append(QStringLiteral("pane %1 %2").arg(kind).arg(id)); }
  void DeleteNode(const _stNodeMsg& node, CKYR2ViewOneTimeAdjustData*) override {
    paneCalls.append(QStringLiteral("delete %1 %2 %3").arg(node.DataID).arg(node.FunctionKind).arg(node.ProjectID));
  }
  bool GetUnitInfo(int&, int&) override { return false; }
  void MarkComparedNode(const _stNodeMsg&) override {}
  void WizardFinished() override { ++finished; }
  QString ReadConfig(const QString&, const QString&) override { return {}; }
  int GetSystemCount() override { return 0; }
  std::optional<int> GetSystemMask() override { return std::nullopt; }
};

// Records every prompt as "number|style" and answers from a queue (OK
// when it is empty).
struct FakePrompter : IAdjustPrompter {
  QStringList asked;
  QList<int> answers;
  int Ask(int number, unsigned int style) override {
    asked.append(QStringLiteral("%1|%2").arg(number).arg(style));
    return answers.isEmpty() ? adjustmng::kIdOk : answers.takeFirst();
  }
  // Recorded in the same list as the questions, but takes nothing from the scripted answers, which
  // stay in order for the next Ask().
  int ShowText(const QString& text, unsigned int style) override {
    asked.append(QStringLiteral("%1|%2").arg(text).arg(style));
    return adjustmng::kIdOk;
  }
  QStringList Numbers() const {
    QStringList out;
    // Keeps the part before the first bar: "20633|68" gives "20633".
    for (const auto& entry : asked) out.append(entry.section('|', 0, 0));
    return out;
  }
};

// Holds the work until Run(); `immediate` runs it at once.
struct FakeLauncher : IAdjustRunLauncher {
  bool immediate = true;
  std::vector<std::function<void()>> held;
  int joins = 0;
  void Start(std::function<void()> work) override {
    if (immediate)
      work();
    else
      held.push_back(std::move(work));
  }
  void JoinAll() override {
    ++joins;
    // Work still held is run here, so after the join none of it is left over, as with real
    // threads.
    RunHeld();
  }
  void RunHeld() {
    // The list is moved out first, so work that calls Start() while it runs adds to a new list and
    // not to the one being walked. Such work waits for the next RunHeld().
    auto work = std::move(held);
    held.clear();
    for (auto& w : work) w();
  }
};

struct FakeWizardView : adjustmng::IAdjustWizardView {
  int refreshes = 0;
  int ended = 0;
  int curveCloses = 0;
  void Refresh(const adjustmng::WizardFrame&) override { ++refreshes; }
  void EndDialog() override { ++ended; }
  void CloseCurveContainer() override { ++curveCloses; }
};

struct FakeHooks : adjustmng::IAdjustKindHooks {
  int workers = 0;
  std::function<void()> MakeWorker(int) override {
    // Counts when the worker runs, not when it is made. It captures this, so the hooks must
    // outlive it.
    return [this] { ++workers; };
  }
};

}  // namespace adjustfake
