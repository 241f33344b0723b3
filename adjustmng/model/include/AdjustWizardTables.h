#pragma once
// The adjustment wizard's tables: the kinds with their radios and first
// steps, the page of each step, the command buttons of each step, the step
// labels and the hint line.

#include <QList>

#include <array>

namespace adjustmng {

// The steps.
enum AdjustStep : int {
  ADJSTEP_NONE = 0,
  ADJSTEP_VGN_SELECT = 10, ADJSTEP_VGN_READY = 20, ADJSTEP_VGN_RUNNING = 30,
  ADJSTEP_VGN_RESULT = 40, ADJSTEP_VGN_DONE = 50,
  ADJSTEP_LMC_SELECT = 210, ADJSTEP_LMC_READY = 220, ADJSTEP_LMC_RUNNING = 230,
  ADJSTEP_LMC_RESULT = 240, ADJSTEP_LMC_DONE = 250,
  ADJSTEP_G01_SELECT = 310, ADJSTEP_G01_READY = 320, ADJSTEP_G01_RUNNING = 330,
  ADJSTEP_G01_RESULT = 340, ADJSTEP_G01_DONE = 350,
  ADJSTEP_TRAVEL_SELECT = 410, ADJSTEP_TRAVEL_READY = 420, ADJSTEP_TRAVEL_RUNNING = 430,
  ADJSTEP_TRAVEL_RESULT = 440,
  ADJSTEP_CUTPAGE1_SELECT = 510, ADJSTEP_CUTPAGE1_READY = 520, ADJSTEP_CUTPAGE1_RUNNING = 530,
  ADJSTEP_CUTPAGE1_RESULT = 540, ADJSTEP_CUTPAGE1_DONE = 550,
  ADJSTEP_CUTPAGE2_SELECT = 610, ADJSTEP_CUTPAGE2_READY = 620, ADJSTEP_CUTPAGE2_RUNNING = 630,
  ADJSTEP_CUTPAGE2_RESULT = 640, ADJSTEP_CUTPAGE2_DONE = 650,
  ADJSTEP_TORQUE_SELECT = 710, ADJSTEP_TORQUE_READY = 720, ADJSTEP_TORQUE_RUNNING = 730,
  ADJSTEP_TORQUE_CONFIRM = 740,
};

// The command buttons, by control.
enum class WizardButton : int {
  Next = 13014, Back = 13026, Redo = 13006, Cancel = 13008,
  StartStop = 13029, NextAxis = 13015, Finish = 13009, NextKind = 13016,
};
inline constexpr std::array<WizardButton, 8> kAllWizardButtons = {
    WizardButton::Next, WizardButton::Back, WizardButton::Redo, WizardButton::Cancel,
    WizardButton::StartStop, WizardButton::NextAxis, WizardButton::Finish, WizardButton::NextKind};
// The word the shell uses for a button ("next", "start", "next-axis", ...).
const char* ButtonWord(WizardButton button);

inline constexpr int kIdButtonSlot = 13025;
inline constexpr int kIdPageFrame = 17098;
inline constexpr int kIdHint = 13027;
inline constexpr std::array<int, 3> kIdStepLabels = {13458, 13456, 13457};
// The current stage's label colour, 0x00BBGGRR: RGB(255, 111, 40).
inline constexpr unsigned int kCurrentLabelColor = 0x00286FFFu;
inline constexpr int kTextStart = 16498;
inline constexpr int kTextStop = 16592;
// The waiting dialog's text while Finish reads the NC's parameters.
inline constexpr int kReadingAllPrmString = 14149;

// The kinds by radio index.
enum AdjustKind : int { kKindVGN = 0, kKindG01, kKindCut1, kKindCut2, kKindTravel, kKindTorque, kKindLMC, kKindCount };
struct KindRow {
  int index;
  int control;
  int firstStep;
  int nodeType;  // 0: the kind has no data nodes
  const char* word;  // the shell's word
};
inline constexpr std::array<KindRow, kKindCount> kKinds = {{
    {kKindVGN, 13028, 10, 104, "vgn"},
    {kKindG01, 13012, 310, 113, "g01"},
    {kKindCut1, 13013, 510, 0, "cut1"},
    {kKindCut2, 13011, 610, 0, "cut2"},
    {kKindTravel, 13007, 410, 107, "travel"},
    {kKindTorque, 13030, 710, 0, "torque"},
    {kKindLMC, 13010, 210, 102, "lmc"},
}};
inline constexpr int kLmcNodeCount = 48;

// The marks between the kind radios (13017-13022) that show where Next kind
// leads: 13017 from VGN to the second place (LMC), 13018-13022 from G01,
// the two cutting-page kinds, travel-all and torque to the kind after it.
// Each is shown or hidden with the radios, by the frame layout's columns.
struct KindLinkRow {
  int control;
  bool hiddenNormally;
  bool hiddenDravik;
};
inline constexpr std::array<KindLinkRow, 6> kKindLinks = {{
    {13017, false, true},
    {13018, true, true},
    {13019, true, true},
    {13020, true, true},
    {13021, true, true},
    {13022, true, true},
}};

// The kind of a step (its hundreds), -1 for none.
int KindOfStep(int step);
// The kind a first-page code opens, -1 for any other code.
int KindOfFirstPage(int code);
// The kind of a radio control, -1 for none.
int KindOfControl(int control);

// The pages (one child each; the pages of issues still to come show their
// template number).
enum class WizardPage : int {
  None, VgnSelect, VgnAdjusting, VgnSingleResult, VgnWholeResult,
  LmcPlaneSelect, LmcAdjusting, LmcSingleResult, LmcWholeResult,
  TravelSelect, TravelAdjusting, TravelResult,
  TorqueSelect, TorqueProgram, TorqueRun, TorqueConfirm,
  G01Select, G01Adjusting, G01WholeResult, G01CommonResult,
  Cut1Select, Cut1Adjusting, Cut1WholeResult, Cut1CommonResult,
  Cut2Select, Cut2Adjusting, Cut2WholeResult, Cut2CommonResult,
};
WizardPage PageOfStep(int step);
// The page's dialog template.
int PageTemplate(WizardPage page);
bool IsAxisSelectPage(WizardPage page);
// The slot of a selection step's axis page (0-5: VGN, travel, torque,
// G01, cutting 1, cutting 2), -1 for any other page.
int AxisPageSlot(WizardPage page);

// One button of a step's row, with the text the row puts on it (0: keep).
struct RowButton {
  WizardButton button;
  int text;
};
// The row of `step` left to right; `axesLeft` decides the last button of
// 440 and 740 (Next axis while selected axes have not all run).
QList<RowButton> ButtonRow(int step, bool axesLeft);

bool IsRunningStep(int step);
bool IsSelectStep(int step);
// SC_CLOSE acts as Finish in the done steps, as Cancel before them; -1 in
// the running steps that do not close.
enum class CloseAction { Cancel, Finish, Ignore };
CloseAction CloseActionOfStep(int step);

// The three label texts set when a selection step is entered; all 0 for
// another step.
std::array<int, 3> StepLabelTexts(int step);
// 0, 1 or 2: which of the three labels is the current stage; -1 none.
int CurrentLabelOfStep(int step);
// The hint's string number for (step, item); 0 when none.
int HintOfStep(int step, int item);

}  // namespace adjustmng
