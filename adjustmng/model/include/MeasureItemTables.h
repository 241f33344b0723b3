#pragma once
// The static tables of the measurement wizard: which items each measurement
// kind shows (main, multi-spindle and curve tables), how each is edited,
// its default, the choices of the combo items, the limit rows that give an
// edit item its value type and check, the window titles, the log separator
// lines and the two list columns. Numbers are string numbers of the
// language resource; every table ends with its end row.

#include <cstdint>
#include <iterator>

#include "MeasureWizardModel.h"

namespace measurewizard {

// Editors of a value cell (POPUP_CONTROL_TYPE).
inline constexpr int kEditorCombo = 0;
inline constexpr int kEditorEdit = 1;
inline constexpr int kEditorNone = 3;

// Default kinds: a string number, a text, a member function of the wizard.
inline constexpr int kDefaultStringId = 1;
inline constexpr int kDefaultText = 2;
inline constexpr int kDefaultMember = 3;

}  // namespace measurewizard

// One row of an item table.
struct stInitWizardType {
  int nNodeType;  // -1 ends the table
  int nLabel;
  int nEditor;
  int nDefaultKind;
  int nDefaultID;             // kDefaultStringId: the string number
  const char16_t* szDefault;  // kDefaultText
  CMeasureWizardModel::DefaultMember pDefault;  // kDefaultMember
  const char* szKey;
};

namespace measurewizard {

constexpr stInitWizardType Str(int type, const char* key, int label, int editor, int id) {
  return {type, label, editor, kDefaultStringId, id, u"", nullptr, key};
}
constexpr stInitWizardType Txt(int type, const char* key, int label, int editor, const char16_t* text) {
  return {type, label, editor, kDefaultText, 0, text, nullptr, key};
}
constexpr stInitWizardType Fn(int type, const char* key, int label, int editor, CMeasureWizardModel::DefaultMember f) {
  return {type, label, editor, kDefaultMember, 0, u"", f, key};
}
inline constexpr stInitWizardType kItemTableEnd{-1, -1, 3, 0, 0, u"", nullptr, ""};

inline constexpr int kCombo = kEditorCombo;
inline constexpr int kEdit = kEditorEdit;

inline constexpr stInitWizardType MainItemTable[] = {
    Str(106, "InputType", 16800, kCombo, 16802),
    Fn(106, "CutType", 16791, kCombo, &CMeasureWizardModel::SetCutTypeIndex),
    Txt(106, "Distance", 16796, kEdit, u"100"),
    Txt(106, "Speed", 16807, kEdit, u"5000"),
    Txt(106, "PauseTime", 16803, kEdit, u"0.5"),
    Str(106, "RunDirection", 16812, kCombo, 16811),
    Txt(106, "ProgramEnd", 19013, kEdit, u"30"),
    Fn(101, "CutType", 16791, kCombo, &CMeasureWizardModel::SetCutTypeIndex),
    Txt(101, "ArcRadius", 16790, kEdit, u"100"),
    Txt(101, "Speed", 16799, kEdit, u"5000"),
    Str(101, "WhirlDirection", 16808, kCombo, 16794),
    Txt(101, "RepeateTime", 16804, kEdit, u"2"),
    Txt(101, "ProgramEnd", 19013, kEdit, u"30"),
    Txt(117, "Pitch", 16841, kEdit, u"1.0"),
    Txt(117, "Deep", 16840, kEdit, u"-100"),
    Str(117, "TapDirection", 16845, kCombo, 16788),
    Txt(117, "SPSpeed", 16846, kEdit, u"3000"),
    Txt(117, "RepeateTime", 16843, kEdit, u"1"),
    Txt(117, "SPPos", 16842, kEdit, u"0.5"),
    Txt(117, "ProgramEnd", 19013, kEdit, u"30"),
    Txt(108, "SPSpeed", 16822, kEdit, u"500"),
    Str(108, "SPDirection", 16823, kCombo, 16795),
    Txt(108, "RepeateTime", 16824, kEdit, u"3"),
    Txt(108, "ProgramEnd", 19013, kEdit, u"30"),
    Txt(109, "SPSpeed", 16827, kEdit, u"500"),
    Txt(109, "RunTime", 16825, kEdit, u"3"),
    Txt(109, "ProgramEnd", 19013, kEdit, u"30"),
    Str(110, "InputType", 16800, kCombo, 16802),
    Fn(110, "CutType", 16791, kCombo, &CMeasureWizardModel::SetCutTypeIndex),
    Txt(110, "AngleDegree", 16909, kEdit, u"100"),
    Txt(110, "Speed", 16911, kEdit, u"5000"),
    Txt(110, "PauseTime", 16912, kEdit, u"0.5"),
    Txt(110, "ProgramEnd", 19013, kEdit, u"30"),
    Str(118, "InputType", 16800, kCombo, 16802),
    Fn(118, "CutType", 16791, kCombo, &CMeasureWizardModel::SetCutTypeIndex),
    Txt(118, "Speed", 16807, kEdit, u"5000"),
    Txt(118, "SideLength", 16907, kEdit, u"100"),
    Txt(118, "Radius", 16908, kEdit, u"10"),
    Txt(118, "PauseTime", 16912, kEdit, u"0.5"),
    Str(118, "RunDirection", 16910, kCombo, 16794),
    Txt(118, "RepeateTime", 16804, kEdit, u"1"),
    Txt(118, "ProgramEnd", 19013, kEdit, u"30"),
    kItemTableEnd,
};
static_assert(std::size(MainItemTable) == 43, "42 rows and the end row");

inline constexpr stInitWizardType MultiSPItemTable[] = {
    Txt(108, "SPSpeed", 16822, kEdit, u"500"),
    Txt(108, "RepeateTime", 16824, kEdit, u"3"),
    Txt(108, "SPRotateCommandM", 16902, kEdit, u"3"),
    Txt(108, "SPPositionCommandM", 16903, kEdit, u"19"),
    Txt(108, "SPStopCommandM", 16904, kEdit, u"5"),
    Txt(108, "ProgramEnd", 19013, kEdit, u"30"),
    Txt(109, "SPSpeed", 16827, kEdit, u"500"),
    Txt(109, "RunTime", 16825, kEdit, u"3"),
    Txt(109, "SPRotateCommandM", 16902, kEdit, u"3"),
    Txt(109, "SPStopCommandM", 16904, kEdit, u"5"),
    Txt(109, "ProgramEnd", 19013, kEdit, u"30"),
    kItemTableEnd,
};
static_assert(std::size(MultiSPItemTable) == 12, "11 rows and the end row");

inline constexpr stInitWizardType CurveItemTable[] = {
    Txt(117, "CurvePitch", 16841, kEdit, u"1.0"),
    Fn(117, "CurveReDirection", 16838, kCombo, &CMeasureWizardModel::GetDefItemInfo),
    Txt(111, "SPWhileRateFir", 16828, kEdit, u"1"),
    Txt(111, "SPWhileRateSec", 16829, kEdit, u"1"),
    Txt(101, "CurveArcRadius", 16790, kEdit, u"100"),
    Txt(101, "CurveSpeed", 16799, kEdit, u"5000"),
    kItemTableEnd,
};
static_assert(std::size(CurveItemTable) == 7, "6 rows and the end row");

// The keys spindle orientation from stop stores its items under.
struct StopModeKey {
  const char* szKey;
  const char* szStopKey;
};
inline constexpr StopModeKey StopModeKeyTable[] = {
    {"SPSpeed", "STOPSpeed"},
    {"SPRotateCommandM", "StopSPRotateCommandM"},
    {"SPPositionCommandM", "StopSPPositionCommandM"},
    {"ProgramEnd", "Stop_ProgramEnd"},
    {nullptr, nullptr},
};

// The choices of a combo item, by its label; 0 ends a row's choices.
struct ItemChoices {
  int nLabel;
  int nChoices[2];
};
inline constexpr ItemChoices ItemChoiceTable[] = {
    {16800, {16801, 16802}}, {16791, {16798, 16797}}, {16812, {16811, 16810}}, {16808, {16794, 16792}},
    {16845, {16788, 16787}}, {16823, {16795, 16793}}, {16838, {16839, 16837}}, {16910, {16794, 16792}},
    {-1, {0, 0}},
};

// The setting number a choice of an item is stored with
// (SettingChoiceTable), by kind and label. The main C axis stores its
// choices under the arbitrary program's rows, which are the same.
struct ItemChoiceSetting {
  int nNodeType;
  int nLabel;
  int nChoiceNodeType;
  int nSettingNo;
};
inline constexpr ItemChoiceSetting ItemChoiceSettingTable[] = {
    {106, 16800, 106, 5}, {106, 16791, 106, 4}, {106, 16812, 106, 6}, {101, 16791, 101, 7},
    {101, 16808, 101, 8}, {117, 16845, 117, 9}, {117, 16838, 117, 10}, {108, 16823, 108, 11},
    {110, 16800, 118, 5}, {110, 16791, 118, 4}, {118, 16800, 118, 5}, {118, 16791, 118, 4},
    {118, 16910, 118, 15}, {-1, -1, -1, -1},
};

// Check kinds of a limit row.
inline constexpr int kCheckNotEmpty = 0;
inline constexpr int kCheckNumber = 1;  // not empty, not "0", matching the value type
inline constexpr int kCheckAny = 2;
inline constexpr int kCheckSignedNumber = 4;  // not empty, matching the value type ("0" too)

}  // namespace measurewizard

// One limit row: the value type, text limit and check of an edit item.
struct stLimitCondition {
  int nNodeType;
  int nLabel;
  std::uint32_t nValueType;
  int nLimit;
  int nCheck;
};

namespace measurewizard {

// Distance and speed of the back-and-forth travel and the tapping depth are
// signed decimals, not any text: they go into the engine's parameter string.
inline constexpr stLimitCondition LimitConditionTable[] = {
    {106, 19013, 8, 8, 0},
    {106, 16796, 0x4000000C, 14, 4},
    {106, 16807, 0x40000013, 14, 1},
    {101, 16790, 0x40000013, 14, 1},
    {101, 16799, 0x40000013, 14, 1},
    {101, 19013, 8, 8, 0},
    {109, 19013, 8, 8, 0},
    {108, 19013, 8, 8, 0},
    {117, 16841, 0x40000015, 14, 1},
    {117, 16840, 0x4000000C, 14, 4},
    {117, 19013, 8, 8, 0},
    {111, 16828, 0x40000013, 14, 1},
    {111, 16829, 0x40000013, 14, 1},
    {110, 16909, 0x4000001A, 14, 0},
    {110, 16911, 0x40000013, 14, 1},
    {110, 16912, 0x40000016, 14, 0},
    {110, 19013, 8, 8, 0},
    {118, 16799, 0x40000013, 14, 1},
    {118, 16907, 0x4000000F, 14, 1},
    {118, 16908, 0x4000000F, 14, 0},
    {118, 16912, 0x40000016, 14, 0},
    {118, 16804, 0x40000017, 14, 1},
    {118, 19013, 8, 8, 0},
    {-1, -1, 0, -1, 3},
};
static_assert(std::size(LimitConditionTable) == 24, "23 rows and the end row");

// Labels that take the limit row of another label of the same kind: the
// speed of the arbitrary program (16807) is checked as its feed rate row.
struct LimitLabelAlias {
  int nNodeType;
  int nLabel;
  int nLimitLabel;
};
inline constexpr LimitLabelAlias LimitLabelAliasTable[] = {{118, 16807, 16799}, {-1, -1, -1}};

struct KindTitle {
  int nNodeType;
  int nTitle;
};
inline constexpr KindTitle KindTitleTable[] = {
    {106, 16809}, {112, 16814}, {117, 16848}, {101, 16783}, {108, 16831},
    {109, 16832}, {111, 16836}, {110, 16830}, {118, 16813}, {-1, -1},
};

struct KindSeparator {
  int nNodeType;
  const char* szLine;
};
inline constexpr KindSeparator KindSeparatorTable[] = {
    {101, "---------------------------------- Circle error ----------------------------------"},
    {106, "---------------------------------- Recip(NC axis)(Forthspeed) ----------------------------------"},
    {108, "---------------------------------- Orientation(SP Pos) ----------------------------------"},
    {109, "---------------------------------- Recip(SP)(SP Speed) ----------------------------------"},
    {110, "---------------------------------- Spindle-C ----------------------------------"},
    {111, "---------------------------------- Sync(SP) ----------------------------------"},
    {112, "---------------------------------- Recip(PLC axis) ----------------------------------"},
    {117, "---------------------------------- Sync tapping ----------------------------------"},
    {118, "---------------------------------- Arbitrary program ----------------------------------"},
    {-1, nullptr},
};

// The two list columns: title string and width in pixels.
struct ListColumn {
  int nTitle;
  int nWidth;
};
inline constexpr ListColumn ItemListColumns[] = {{16806, 170}, {16805, 105}};

}  // namespace measurewizard
