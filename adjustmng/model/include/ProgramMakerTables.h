#pragma once
// The program maker's tables: which template serves a node type under
// which conditions, the two-valued settings whose display texts it turns
// back into stored values, the plane codes of the arbitrary-path program
// and the names of the four lost-motion programs per controller class.

namespace adjustmng {

// Condition word of a template row: a value and the bit that demands it.
inline constexpr int kConditionSubKindMask = 0x7F;
inline constexpr int kConditionSubKind = 0x80;
inline constexpr int kConditionSystemTypeValue = 0x100;
inline constexpr int kConditionSystemType = 0x200;
inline constexpr int kConditionSpindleValue = 0x400;
inline constexpr int kConditionSpindle = 0x800;
inline constexpr int kConditionMainAxesValue = 0x1000;
inline constexpr int kConditionMainAxes = 0x2000;

struct ProgramTemplateRow {
  int nodeType;         // -1 ends the table
  int condition;        // 0 always matches
  const char* key;      // also the [TEMPLATENAME] key that overrides the file
  const char* fileName; // a template of the program folder's template folder
};

// Searched in order; the first row of the node type whose conditions hold wins.
inline constexpr int kProgramTemplateRows = 33;
inline constexpr ProgramTemplateRow ProgramTemplateTable[kProgramTemplateRows + 1] = {
    {106, 0, "BACKFORTH", "NCAxisRecip"},
    {113, 0, "CUTTING", "NCAxisRecip"},
    {114, 0, "HIGHCUTTING", "NCAxisRecip"},
    {115, 0, "QUICKCUTTING", "NCAxisRecip"},
    {101, 0x300, "CIRCLE", "CircleErrorL"},
    {101, 0x200, "CIRCLE", "CircleErrorM"},
    {117, 0x200, "TAPM", "SynTappingM"},
    {117, 0xF00, "TAPLPLC", "SynTappingL2"},
    {117, 0x2B00, "TAPLATHERNOMORE", "SynTappingL11"},
    {117, 0x3B00, "TAPLATHERMORE", "SynTappingL12"},
    {107, 0, "ALLTRAVEL", "AllStrobe"},
    {116, 0, "TORQUE", "NCAxisRecip"},
    {109, 0xB00, "SPAXISSPEEDLATHER", "SpRecip1"},
    {109, 0xF00, "SPAXISSPEEDMORLPLC", "SpRecip2"},
    {109, 0x200, "SPAXISSPEEDMORLPLC", "SpRecip2"},
    {108, 0x2085, "SPPOSROTATENOMORE", "Ori1"},
    {108, 0x3B85, "SPPOSROTATEMORELATHER", "Ori11"},
    {108, 0x3F85, "SPPOSROTATEMOREMORLPLC", "Ori12"},
    {108, 0x3285, "SPPOSROTATEMOREMORLPLC", "Ori12"},
    {108, 0xB86, "SPPOSSTOPLATHER", "Ori21"},
    {108, 0xF86, "SPPOSSTOPMORLPLC", "Ori22"},
    {108, 0x286, "SPPOSSTOPMORLPLC", "Ori22"},
    {102, 0x381, "LMCLOWSTANDARDYQ3", "LostmotionL1L"},
    {102, 0x382, "LMCLOWYQ3", "LostmotionL2L"},
    {102, 0x383, "LMCHIGHSTANDARDYQ3", "LostmotionH1L"},
    {102, 0x384, "LMCHIGHYQ3", "LostmotionH2L"},
    {102, 0x281, "LMCLOWSTANDARDYQ3", "LostmotionL1M"},
    {102, 0x282, "LMCLOWYQ3", "LostmotionL2M"},
    {102, 0x283, "LMCHIGHSTANDARDYQ3", "LostmotionH1M"},
    {102, 0x284, "LMCHIGHYQ3", "LostmotionH2M"},
    {110, 0, "SPC", "SPC"},
    {118, 0x88, "ArbitraryPathWithoutRad", "ArbitraryPathWithoutRad"},
    {118, 0x89, "ArbitraryPathWithRad", "ArbitraryPathWithRad"},
    {-1, 0, "", ""},
};

// The four facts a condition word tests, worked out once per lookup.
struct TemplateFacts {
  int subKind = -1;
  int systemType = -1;
  int spindleFlag = 0;
  int severalMainAxes = 0;
};

constexpr bool TemplateRowHolds(int condition, const TemplateFacts& facts) {
  if ((condition & kConditionSubKind) && facts.subKind != (condition & kConditionSubKindMask)) return false;
  if ((condition & kConditionSystemType) && facts.systemType != ((condition & kConditionSystemTypeValue) ? 1 : 0))
    return false;
  if ((condition & kConditionSpindle) && facts.spindleFlag != ((condition & kConditionSpindleValue) ? 1 : 0))
    return false;
  if ((condition & kConditionMainAxes) && facts.severalMainAxes != ((condition & kConditionMainAxesValue) ? 1 : 0))
    return false;
  return true;
}

// The two-valued settings the parameter builders turn from display text
// into stored value (rows of the shared SettingChoiceTable).
struct ProgramChoiceSetting {
  int nodeType;
  int settingNo;
};
inline constexpr ProgramChoiceSetting ProgramChoiceSettings[] = {
    {106, 5}, {106, 4}, {106, 6}, {101, 7}, {101, 8}, {102, 2}, {102, 3}, {108, 11}, {117, 9},
};

// The plane code of the arbitrary-path program: every row whose letters
// stand in the two axes' display names (after their first character) and
// whose direction is the node's sets the code; the last match wins.
struct PlaneCodeRow {
  char16_t axis1;
  char16_t axis2;
  char16_t direction;
  char16_t code;
};
inline constexpr PlaneCodeRow PlaneCodeTable[] = {
    {u'X', u'Y', u'0', u'0'}, {u'Z', u'X', u'0', u'0'}, {u'Y', u'Z', u'0', u'0'},
    {u'X', u'Y', u'1', u'1'}, {u'Z', u'X', u'1', u'1'}, {u'Y', u'Z', u'1', u'1'},
    {u'Y', u'X', u'1', u'0'}, {u'X', u'Z', u'1', u'0'}, {u'Z', u'Y', u'1', u'0'},
    {u'Y', u'X', u'0', u'1'}, {u'X', u'Z', u'0', u'1'}, {u'Z', u'Y', u'0', u'1'},
};

// The default program table: the number a numerically named controller
// gives a test program, and the name any other gives it, per node type and
// sub-kind. The lost-motion rows (102, sub-kinds 1-4) name programs 1-4;
// the measurement wizard's rows (sub-kind -1) carry the same texts as its
// default name rule. Searched in order; the end row has node type -1.
struct DefaultProgramRow {
  int nodeType;
  int subKind;
  const char* number;
  const char* name;
};
inline constexpr int kDefaultProgramRows = 14;
inline constexpr DefaultProgramRow DefaultProgramTable[kDefaultProgramRows + 1] = {
    {106, -1, "99999999", "KYROLITH"},   {113, -1, "99999999", "KYROLITH"},   {114, -1, "99999999", "KYROLITH"},
    {115, -1, "99999999", "KYROLITH"},   {101, -1, "99999999", "KYROLITH"},   {117, -1, "99999999", "KYROLITH"},
    {107, -1, "99999999", "KYROLITH"},   {116, -1, "99999999", "KYROLITH"},   {108, -1, "99999999", "KYROLITH"},
    {109, -1, "99999999", "KYROLITH"},   {102, 1, "99999996", "KYROLITHL1"},  {102, 2, "99999997", "KYROLITHL2"},
    {102, 3, "99999998", "KYROLITHH1"},  {102, 4, "99999999", "KYROLITHH2"},  {-1, -1, "", ""},
};

// The first row of the node type and sub-kind; null when none.
constexpr const DefaultProgramRow* FindDefaultProgram(int nodeType, int subKind) {
  for (const DefaultProgramRow* row = DefaultProgramTable; row->nodeType != -1; ++row) {
    if (row->nodeType == nodeType && row->subKind == subKind) return row;
  }
  return nullptr;
}

}  // namespace adjustmng
