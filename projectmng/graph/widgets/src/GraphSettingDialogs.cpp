// The container's setting-dialog commands: the dialog each command opens
// (graph/SettingDialogs.h), made by its factory and run modally.

#include "GraphSettingDialogs.h"

#include "KYR2ViewLogicGraphContainerDlg.h"

#include "KYR2ViewOneTimeAdjustData.h"
#include "MainFrameMessages.h"
#include "lang/BaseDialog.h"

#include <QAbstractButton>

namespace graphdialogs {

namespace {

using settingdialogs::Dialog;

struct FactoryRow {
  Dialog dialog;
  Factory make;
};

// Links each dialog kind to its factory. A kind without a row is found as null by FactoryOf, and
// its command then answers 0 without showing anything.
constexpr FactoryRow kFactories[] = {
    {Dialog::CurveSetting, &MakeCurveSettingDlg},
    {Dialog::TimeScale, &MakeTimeScaleSettingDlg},
    {Dialog::TorqueScale, &MakeTorqueScaleSettingDlg},
    {Dialog::RoundCoordinate, &MakeRoundCoordinateSettingDlg},
    {Dialog::AdjustCircleCoordinate, &MakeAdjustCircleCoordinateSettingDlg},
    {Dialog::RandomCoordinate, &MakeRandomCoordinateSettingDlg},
    {Dialog::RandomErrCoordinate, &MakeRandomErrCoordinateSettingDlg},
    {Dialog::GraphSetting, &MakeGraphSettingDlg},
    {Dialog::RandomCurveSetting, &MakeRandomCurveSettingDlg},
};

// A function-local static is built on first use, so the runner can be set during start-up
// regardless of the order in which other statics are built. It is one runner for the whole
// process.
Runner& CurrentRunner() {
  static Runner runner;
  return runner;
}

}  // namespace

Factory FactoryOf(Dialog dialog) {
  for (const FactoryRow& row : kFactories)
    if (row.dialog == dialog) return row.make;
  return nullptr;
}

// Replaces the runner for all containers; passing an empty one brings back the plain DoModal in
// Run.
void SetRunner(Runner runner) { CurrentRunner() = std::move(runner); }

// A set runner takes the place of DoModal entirely, and its answer is returned as the dialog's. It
// also receives the kind, since the base reference alone does not tell which dialog it is.
int Run(CBaseDialog& dialog, Dialog which) {
  if (CurrentRunner()) return CurrentRunner()(dialog, which);
  return dialog.DoModal();
}

}  // namespace graphdialogs

namespace {

// The dialog of a command on this container: 0 without a node or while the
// dialog does not exist, else 1 (whatever the dialog answered).
int RunSettingDialog(CKYR2ViewLogicGraphContainerDlg& container, unsigned int command) {
  CKYR2ViewOneTimeAdjustData* node = container.GetNode();
  // Checked before any factory runs, because the factories pass the node on to their dialogs
  // without testing it.
  if (!node) return 0;
  settingdialogs::Inputs in;
  in.graphType = container.GetGraphType();
  in.nodeType = node->GetNodeType();
  in.curveView = container.GetCurveChangeType();
  // The file path and project type are looked up only for commands whose choice depends on them;
  // otherwise `roz` keeps its initial value. It is true only when the node has an ATS file path
  // and the project is an ATS project.
  if (settingdialogs::NeedsRozAnswer(command, in.graphType, in.nodeType))
    in.roz = !node->GetAtsFilePath().isEmpty() && mainframe::IsAtsProject() == 1;
  const settingdialogs::Dialog which = settingdialogs::DialogOf(command, in);
  const graphdialogs::Factory make = graphdialogs::FactoryOf(which);
  std::unique_ptr<CBaseDialog> dialog = make ? make(container) : nullptr;
  // Covers both a kind without a factory and a factory that answers null.
  if (!dialog) return 0;
  graphdialogs::Run(*dialog, which);
  return 1;
}

}  // namespace

int CKYR2ViewLogicGraphContainerDlg::OnShowCurveSetDlg(unsigned int command) { return RunSettingDialog(*this, command); }
int CKYR2ViewLogicGraphContainerDlg::OnShowCurveScaleSetDlg(unsigned int command) {
  return RunSettingDialog(*this, command);
}
int CKYR2ViewLogicGraphContainerDlg::OnShowGraphSettingDlg(unsigned int command) {
  return RunSettingDialog(*this, command);
}
int CKYR2ViewLogicGraphContainerDlg::OnShowRandomCurveSetDlg(unsigned int command) {
  return RunSettingDialog(*this, command);
}

void CKYR2ViewLogicGraphContainerDlg::ConnectSettingButtons() {
  // Ids without a button in this container are skipped. Each call adds new connections, so calling
  // this twice would run a command twice per click.
  for (unsigned int id : {17485u, 17484u, 17781u, 17782u, 17876u, 17616u, 17655u}) {
    if (QAbstractButton* b = FuncButton(id)) connect(b, &QAbstractButton::clicked, this, [this, id] { OnMenuCommand(id); });
  }
}
