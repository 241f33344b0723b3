#pragma once
// The setting dialogs the graph container opens, one factory each. A
// factory makes its dialog with the container as parent and gives it what
// it needs of the container (node, identity, project, view, initial
// scales); the container runs it modally and destroys it. A factory answers
// null while its dialog does not exist yet: the command then shows nothing
// and answers 0. Each dialog's own file defines its factory and deletes its
// line from GraphSettingDialogStubs.cpp.

#include "graph/SettingDialogs.h"

#include <functional>
#include <memory>

class CBaseDialog;
class CKYR2ViewLogicGraphContainerDlg;

namespace graphdialogs {

using Factory = std::unique_ptr<CBaseDialog> (*)(CKYR2ViewLogicGraphContainerDlg& container);

// The curve setting dialog: the node identity, the node and the project.
std::unique_ptr<CBaseDialog> MakeCurveSettingDlg(CKYR2ViewLogicGraphContainerDlg& container);
// The time and torque scale dialogs: the node and the container.
std::unique_ptr<CBaseDialog> MakeTimeScaleSettingDlg(CKYR2ViewLogicGraphContainerDlg& container);
std::unique_ptr<CBaseDialog> MakeTorqueScaleSettingDlg(CKYR2ViewLogicGraphContainerDlg& container);
// The circle coordinate dialogs: the node and GetRoundCurveInitScale.
std::unique_ptr<CBaseDialog> MakeRoundCoordinateSettingDlg(CKYR2ViewLogicGraphContainerDlg& container);
std::unique_ptr<CBaseDialog> MakeAdjustCircleCoordinateSettingDlg(CKYR2ViewLogicGraphContainerDlg& container);
// The arbitrary-path coordinate dialogs: node and container, for the error
// view also GetErrCurveInitScale.
std::unique_ptr<CBaseDialog> MakeRandomCoordinateSettingDlg(CKYR2ViewLogicGraphContainerDlg& container);
std::unique_ptr<CBaseDialog> MakeRandomErrCoordinateSettingDlg(CKYR2ViewLogicGraphContainerDlg& container);
// The graph setting dialog: the node, the container and the curve view.
std::unique_ptr<CBaseDialog> MakeGraphSettingDlg(CKYR2ViewLogicGraphContainerDlg& container);
// The arbitrary-curve setting dialog: the curve view, the node identity,
// the node and the project.
std::unique_ptr<CBaseDialog> MakeRandomCurveSettingDlg(CKYR2ViewLogicGraphContainerDlg& container);

// The factory of a dialog (null for Dialog::None).
Factory FactoryOf(settingdialogs::Dialog dialog);

// How a made dialog runs: DoModal unless a runner is set (tests and the
// shell, which cannot wait in a modal loop).
using Runner = std::function<int(CBaseDialog& dialog, settingdialogs::Dialog which)>;
void SetRunner(Runner runner);
int Run(CBaseDialog& dialog, settingdialogs::Dialog which);

}  // namespace graphdialogs
