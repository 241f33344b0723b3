#pragma once
// The constant tables the GUI libraries share: interface fonts per
// language, defaults and limits of numeric settings, unit labels, the help
// manual of each function, the display texts of two-valued settings and the
// list separator. Each table ends with an end row; readers stop there.
// String numbers are those of the language resource library.

struct _stLanguageFont {
  int iLanguageID;  // Windows primary language: 9, 4, 17, 18, 31748
  int iFontKind;    // 0-4
  int iHeight;      // logical units
  int iWeight;
  const char16_t* szFaceName;        // Latin form
  const char16_t* szNativeFaceName;  // native form
};

// Face names are the product's names; the font manager maps them to
// installed fonts.
inline constexpr _stLanguageFont LanguageFontTable[] = {
    // language, font kind, height, weight, face name, native face name
    {9, 0, 18, 400, u"Microsoft Sans Serif", u"Microsoft Sans Serif"},
    {9, 1, 14, 400, u"Microsoft Sans Serif", u"Microsoft Sans Serif"},
    {9, 2, 17, 400, u"VESTRAMO CNC Gothic", u"VESTRAMO CNC Gothic"},
    {9, 3, 12, 400, u"VESTRAMO CNC Gothic", u"VESTRAMO CNC Gothic"},
    {9, 4, 12, 700, u"VESTRAMO CNC Gothic", u"VESTRAMO CNC Gothic"},
    {4, 0, 15, 400, u"SimSun", u"宋体"},
    {4, 1, 12, 400, u"SimSun", u"宋体"},
    {4, 2, 18, 400, u"SimSun", u"宋体"},
    {4, 3, 12, 400, u"SimSun", u"宋体"},
    {4, 4, 12, 700, u"SimSun", u"宋体"},
    {17, 0, 15, 400, u"MS UI Gothic", u"MS UI Gothic"},
    {17, 1, 12, 400, u"MS UI Gothic", u"MS UI Gothic"},
    {17, 2, 17, 400, u"MS Gothic", u"ＭＳ ゴシック"},
    {17, 3, 12, 400, u"MS Gothic", u"ＭＳ ゴシック"},
    {17, 4, 12, 700, u"MS Gothic", u"ＭＳ ゴシック"},
    {18, 0, 15, 400, u"Dotum", u"Gulim"},
    {18, 1, 12, 400, u"Dotum", u"Gulim"},
    {18, 2, 18, 400, u"DotumChe", u"GulimChe"},
    {18, 3, 12, 400, u"DotumChe", u"GulimChe"},
    {18, 4, 12, 700, u"DotumChe", u"GulimChe"},
    {31748, 0, 15, 400, u"MingLiU-ExtB", u"細明體"},
    {31748, 1, 12, 400, u"MingLiU-ExtB", u"細明體"},
    {31748, 2, 18, 400, u"MingLiU-ExtB", u"細明體"},
    {31748, 3, 12, 400, u"MingLiU-ExtB", u"細明體"},
    {31748, 4, 12, 700, u"MingLiU-ExtB", u"細明體"},
    {0, 0, 0, 0, u"", u""},
};

struct _stSettingDefaultLimit {
  int iNodeType;
  int iLabelID;
  int iInchLabelID;
  int iThirdLabelID;  // -1 none
  const char16_t* szMetricDefault;
  const char16_t* szInchDefault;
  double dMinimum;  // -1.0 none
  double dMaximum;  // -1.0 none
};

inline constexpr _stSettingDefaultLimit SettingDefaultLimitTable[] = {
    // node type, label, inch label, third label, metric default, inch default, minimum, maximum
    {106, 16796, 20738, -1, u"100", u"4", -1.0, -1.0},
    {106, 16807, 20739, -1, u"5000", u"200", -1.0, -1.0},
    {101, 16790, 20740, -1, u"100", u"4", 0.000001, 999999.999999},
    {101, 16799, 20741, -1, u"5000", u"200", 0.000001, 999999.999999},
    {117, 16841, 20742, -1, u"1", u"0.05", 0.000001, 100.0},
    {117, 16840, 20743, -1, u"-100", u"-4", -1.0, -1.0},
    {118, 16807, 20739, -1, u"5000", u"200", 0.000001, 999999.999999},
    {118, 16907, 20744, -1, u"100", u"4", 0.000001, 99999.999999},
    {118, 16908, 20745, -1, u"10", u"0.4", -1.0, -1.0},
    {102, 13544, 20746, 13114, u"5000", u"200", -1.0, -1.0},
    {102, 13545, 20747, 13115, u"3000", u"120", -1.0, -1.0},
    {102, 13546, 20748, 13112, u"100", u"4", -1.0, -1.0},
    {-1, -1, -1, -1, u"", u"", -1.0, -1.0},
};

struct _stUnitLabel {
  const char16_t* szMetric;
  const char16_t* szInch;
};

inline constexpr _stUnitLabel UnitLabelTable[] = {
    {u"[mm]", u"[inch]"},
    {u"[um]", u"[minch]"},
    {u"[mm/min]", u"[inch/min]"},
    {u"[mm/s2]", u"[inch/s2]"},
    {u"", u""},
};

struct _stHelpPdf {
  int iNodeType;  // 0 the connection setup
  int iSubKind;   // -1 any
  const char16_t* szFunctionKey;
  const char16_t* szManual;
};

// The row 118, 1 stands twice, as the product has it.
inline constexpr _stHelpPdf HelpPdfTable[] = {
    // node type, sub-kind, function key, manual
    {103, -1, u"FUNFRS", u"Frequency response.pdf"},
    {104, -1, u"FUNFRS", u"Frequency response.pdf"},
    {101, 3, u"FUNCIR", u"Circle error.pdf"},
    {102, 3, u"FUNCIR", u"Circle error.pdf"},
    {101, 0, u"FUNRECIP", u"Circle error.pdf"},
    {102, 0, u"FUNRECIP", u"Circle error.pdf"},
    {106, -1, u"FUNRECIP", u"Recip(NC axis).pdf"},
    {107, -1, u"FUNRECIP", u"Recip(NC axis).pdf"},
    {113, -1, u"FUNRECIP", u"Recip(NC axis).pdf"},
    {114, -1, u"FUNRECIP", u"Recip(NC axis).pdf"},
    {115, -1, u"FUNRECIP", u"Recip(NC axis).pdf"},
    {116, -1, u"FUNRECIP", u"Recip(NC axis).pdf"},
    {108, -1, u"FUNSPPOS", u"Orientation.pdf"},
    {109, -1, u"FUNSPSPEED", u"Recip(SP).pdf"},
    {110, -1, u"FUNSPC", u"Spindle-C.pdf"},
    {111, -1, u"FUNSPSYN", u"Sync(SP).pdf"},
    {112, -1, u"FUNPLC", u"Recip(NC axis).pdf"},
    {117, -1, u"FUNTAP", u"Sync tapping.pdf"},
    {118, 1, u"FUNOPTION", u"Arbitrary program.pdf"},
    {118, 1, u"FUNOPTION", u"Arbitrary program.pdf"},
    {118, 0, u"FUNRECIP", u"Arbitrary program.pdf"},
    {0, -1, u"COMMNG", u"Communication setup.pdf"},
    {-1, -1, u"", u""},
};

struct _stSettingChoice {
  int iNodeType;
  int iSettingNo;
  int iStringID;
  const char16_t* szStoredValue;
};

// For each setting the row of "0" first, except setting 5 of types 106,
// 110 and 118, whose row of "1" comes first.
inline constexpr _stSettingChoice SettingChoiceTable[] = {
    // node type, setting, display string, stored value
    {113, 0, 16811, u"0"},
    {113, 0, 16810, u"1"},
    {114, 12, 16811, u"0"},
    {114, 12, 16810, u"1"},
    {115, 13, 16811, u"0"},
    {115, 13, 16810, u"1"},
    {107, 1, 16811, u"0"},
    {107, 1, 16810, u"1"},
    {116, 14, 16811, u"0"},
    {116, 14, 16810, u"1"},
    {102, 2, 16794, u"0"},
    {102, 2, 16792, u"1"},
    {102, 3, 16584, u"0"},
    {102, 3, 16797, u"1"},
    {106, 5, 16802, u"1"},
    {106, 5, 16801, u"0"},
    {106, 4, 16798, u"0"},
    {106, 4, 16797, u"1"},
    {106, 6, 16811, u"0"},
    {106, 6, 16810, u"1"},
    {101, 7, 16798, u"0"},
    {101, 7, 16797, u"1"},
    {101, 8, 16794, u"0"},
    {101, 8, 16792, u"1"},
    {117, 9, 16788, u"0"},
    {117, 9, 16787, u"1"},
    {117, 10, 16839, u"0"},
    {117, 10, 16837, u"1"},
    {108, 11, 16795, u"0"},
    {108, 11, 16793, u"1"},
    {110, 5, 16802, u"1"},
    {110, 5, 16801, u"0"},
    {110, 4, 16798, u"0"},
    {110, 4, 16797, u"1"},
    {118, 5, 16802, u"1"},
    {118, 5, 16801, u"0"},
    {118, 4, 16798, u"0"},
    {118, 4, 16797, u"1"},
    {118, 15, 16794, u"0"},
    {118, 15, 16792, u"1"},
    {-1, -1, -1, u""},
};

inline constexpr const char16_t* ListSeparator = u"; ";
