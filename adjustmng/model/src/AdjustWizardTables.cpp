/*
 * Maps the integer step codes of an adjustment wizard to what each step shows and allows: its
 * kind, page, dialog template, buttons, labels, hint and close behaviour. Above 99 the hundreds
 * digit picks the kind and the remainder the position within it, so 330 is position 30 of kind
 * G01. A caller goes from step to page with PageOfStep, then from page to template or slot; the
 * other step lookups take the code directly. Nothing is stored between calls, so order does not
 * matter. Unknown input yields a neutral value such as -1, 0, None or an empty row. A new step has
 * to be added to each switch separately.
 */
#include "AdjustWizardTables.h"

namespace adjustmng {

// The words are string literals, so callers must not free them. StartStop gives "start" whether or
// not a run is active, because the button is all this function sees.
const char* ButtonWord(WizardButton button) {
  switch (button) {
    case WizardButton::Next: return "next";
    case WizardButton::Back: return "back";
    case WizardButton::Redo: return "redo";
    case WizardButton::Cancel: return "cancel";
    case WizardButton::StartStop: return "start";
    case WizardButton::NextAxis: return "next-axis";
    case WizardButton::Finish: return "finish";
    case WizardButton::NextKind: return "next-kind";
  }
  // Reached when the value matches no enumerator above, for example after a cast from an integer.
  return "";
}

// The hundreds are checked more loosely than the position: 299 still counts as LMC although
// PageOfStep has no page for it. Codes 100 to 199 belong to no kind.
int KindOfStep(int step) {
  switch (step / 100) {
    // Division truncates toward zero, so -5 lands here as well as 0 to 99; the range test turns
    // both -5 and 60 into -1.
    case 0: return step >= 10 && step <= 50 ? kKindVGN : -1;
    case 2: return kKindLMC;
    case 3: return kKindG01;
    case 4: return kKindTravel;
    case 5: return kKindCut1;
    case 6: return kKindCut2;
    case 7: return kKindTorque;
    default: return -1;
  }
}

// Needs an exact match with a row's first step, unlike KindOfStep, which accepts later steps too.
// The result is the row's index field, not its position in the table.
int KindOfFirstPage(int code) {
  for (const auto& row : kKinds) {
    if (row.firstStep == code) return row.index;
  }
  return -1;
}

int KindOfControl(int control) {
  for (const auto& row : kKinds) {
    if (row.control == control) return row.index;
  }
  return -1;
}

// Positions 20 and 30 share one page except for torque, where 720 and 730 differ. The page alone
// therefore cannot tell a running step from a waiting one; IsRunningStep needs the step.
WizardPage PageOfStep(int step) {
  switch (step) {
    case 10: return WizardPage::VgnSelect;
    case 20: case 30: return WizardPage::VgnAdjusting;
    case 40: return WizardPage::VgnSingleResult;
    case 50: return WizardPage::VgnWholeResult;
    case 210: return WizardPage::LmcPlaneSelect;
    case 220: case 230: return WizardPage::LmcAdjusting;
    case 240: return WizardPage::LmcSingleResult;
    case 250: return WizardPage::LmcWholeResult;
    case 310: return WizardPage::G01Select;
    case 320: case 330: return WizardPage::G01Adjusting;
    case 340: return WizardPage::G01CommonResult;
    case 350: return WizardPage::G01WholeResult;
    case 410: return WizardPage::TravelSelect;
    case 420: case 430: return WizardPage::TravelAdjusting;
    case 440: return WizardPage::TravelResult;
    case 510: return WizardPage::Cut1Select;
    case 520: case 530: return WizardPage::Cut1Adjusting;
    case 540: return WizardPage::Cut1CommonResult;
    case 550: return WizardPage::Cut1WholeResult;
    case 610: return WizardPage::Cut2Select;
    case 620: case 630: return WizardPage::Cut2Adjusting;
    case 640: return WizardPage::Cut2CommonResult;
    case 650: return WizardPage::Cut2WholeResult;
    case 710: return WizardPage::TorqueSelect;
    case 720: return WizardPage::TorqueProgram;
    case 730: return WizardPage::TorqueRun;
    case 740: return WizardPage::TorqueConfirm;
    default: return WizardPage::None;
  }
}

int PageTemplate(WizardPage page) {
  switch (page) {
    case WizardPage::None: return 0;
    case WizardPage::VgnSelect: case WizardPage::TravelSelect: case WizardPage::TorqueSelect:
    case WizardPage::G01Select: case WizardPage::Cut1Select: case WizardPage::Cut2Select: return 16487;
    case WizardPage::VgnAdjusting: return 16481;
    case WizardPage::VgnSingleResult: return 16488;
    case WizardPage::VgnWholeResult: return 16489;
    case WizardPage::LmcPlaneSelect: return 16472;
    case WizardPage::LmcAdjusting: return 16470;
    case WizardPage::LmcSingleResult: return 16473;
    case WizardPage::LmcWholeResult: return 16474;
    case WizardPage::TravelAdjusting: case WizardPage::TorqueRun: return 16461;
    case WizardPage::TravelResult: case WizardPage::G01CommonResult: case WizardPage::Cut1CommonResult:
    case WizardPage::Cut2CommonResult: return 16463;
    case WizardPage::TorqueProgram: return 16480;
    case WizardPage::TorqueConfirm: return 16479;
    case WizardPage::G01Adjusting: case WizardPage::Cut1Adjusting: case WizardPage::Cut2Adjusting: return 16467;
    case WizardPage::G01WholeResult: case WizardPage::Cut1WholeResult: case WizardPage::Cut2WholeResult:
      return 16469;
  }
  return 0;
}

// Six select pages share this template. LmcPlaneSelect has its own, 16472, so it gives false here
// and -1 in AxisPageSlot.
bool IsAxisSelectPage(WizardPage page) { return PageTemplate(page) == 16487; }

// List order is part of the result. axesLeft matters just for 440 and 740; steps such as 40 and
// 340 offer NextAxis regardless.
QList<RowButton> ButtonRow(int step, bool axesLeft) {
  using B = WizardButton;
  switch (step) {
    case 10: case 210: case 310: case 410: case 510: case 610: case 710:
      return {{B::Next, 0}, {B::Cancel, 0}};
    case 20: case 30: case 220: case 230: case 320: case 330: case 420: case 430:
    case 520: case 530: case 620: case 630: case 720: case 730:
      return {{B::Back, 0}, {B::StartStop, 0}, {B::Cancel, 0}};
    case 40: return {{B::Redo, 16497}, {B::NextAxis, 16882}, {B::Next, 0}};
    case 240: return {{B::Redo, 16497}, {B::NextAxis, 16590}, {B::Next, 0}};
    case 340: case 540: case 640: return {{B::Redo, 16515}, {B::NextAxis, 16882}, {B::Next, 0}};
    case 50: return {{B::Back, 0}, {B::Finish, 0}, {B::NextKind, 0}};
    case 250: return {{B::Back, 0}, {B::Finish, 0}};
    case 350: case 550: case 650: return {{B::Finish, 0}, {B::NextKind, 0}};
    case 440: case 740:
      if (axesLeft) return {{B::Redo, 16515}, {B::Finish, 0}, {B::NextAxis, 16882}};
      return {{B::Redo, 16515}, {B::Finish, 0}, {B::NextKind, 0}};
    default: return {};
  }
}

bool IsRunningStep(int step) {
  switch (step) {
    case 30: case 230: case 330: case 430: case 530: case 630: case 730: return true;
    default: return false;
  }
}

// The kind test rejects codes such as 110, whose remainder is 10 but which belong to no kind.
bool IsSelectStep(int step) { return KindOfStep(step) >= 0 && step % 100 == 10; }

CloseAction CloseActionOfStep(int step) {
  switch (step) {
    // These steps must be caught before the range test below: 440 has remainder 40, above the
    // travel limit of 30, and would otherwise come out as Ignore.
    case 50: case 250: case 350: case 440: case 550: case 650: case 740: return CloseAction::Finish;
    default: break;
  }
  const int kind = KindOfStep(step);
  const int within = step % 100;
  if (kind < 0) return CloseAction::Ignore;
  // Travel and torque have their result at 40, already handled as Finish, so cancelling stops at
  // 30. For the other kinds 40 is an intermediate result and still cancels: 340 gives Cancel, 350
  // gives Finish.
  const int last = (kind == kKindTravel || kind == kKindTorque) ? 30 : 40;
  return within >= 10 && within <= last ? CloseAction::Cancel : CloseAction::Ignore;
}

std::array<int, 3> StepLabelTexts(int step) {
  if (step == 10 || step == 210) return {16495, 16496, 16494};
  if (step == 310 || step == 410 || step == 510 || step == 610 || step == 710) return {16517, 16518, 16516};
  return {0, 0, 0};
}

// Results 0 to 2 fit the three entries of StepLabelTexts; -1 must be checked before indexing.
// Position 40 maps to 1, except in travel and torque, where 440 and 740 are the last stage and map
// to 2.
int CurrentLabelOfStep(int step) {
  switch (step) {
    case 10: case 20: case 210: case 220: case 310: case 320: case 410: case 420:
    case 510: case 520: case 610: case 620: case 710: case 720: return 0;
    case 30: case 40: case 230: case 240: case 330: case 340: case 430: case 530:
    case 540: case 630: case 640: case 730: return 1;
    case 50: case 250: case 350: case 440: case 550: case 650: case 740: return 2;
    default: return -1;
  }
}

int HintOfStep(int step, int item) {
  struct Row { int step, item, text; };
  static constexpr Row rows[] = {
      {10, 0, 16501}, {30, 0, 16507}, {310, 0, 16514},
      {340, 0, 16508}, {340, 1, 16509}, {340, 2, 16510}, {340, 3, 16511},
      {510, 0, 16502},
      {540, 0, 16508}, {540, 1, 16509}, {540, 2, 16510}, {540, 3, 16511},
      {610, 0, 16503},
      {640, 0, 16512}, {640, 1, 16509}, {640, 2, 16513}, {640, 3, 16511},
      {210, 0, 16504}, {220, 0, 16505}, {410, 0, 16506},
  };
  // Both step and item must match, so (640, 2) gives 16513 while (640, 4) falls through to 0,
  // meaning no hint.
  for (const auto& row : rows) {
    if (row.step == step && row.item == item) return row.text;
  }
  return 0;
}

// Slots run from 0 to 5 without gaps, covering the same pages that IsAxisSelectPage accepts; keep
// the two in agreement when adding a select page.
int AxisPageSlot(WizardPage page) {
  switch (page) {
    case WizardPage::VgnSelect: return 0;
    case WizardPage::TravelSelect: return 1;
    case WizardPage::TorqueSelect: return 2;
    case WizardPage::G01Select: return 3;
    case WizardPage::Cut1Select: return 4;
    case WizardPage::Cut2Select: return 5;
    default: return -1;
  }
}

}  // namespace adjustmng
