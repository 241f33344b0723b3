// The parameter tables, built at compile time from the rows below: the
// servo parameter definitions (the mnemonic rows listed, "SVnnn" for the
// others), the acceleration parameters, the NC parameter item map and the NC
// parameter table of each family (the servo numbers 2201-2456 and the
// spindle numbers 13001-13244 follow their rules, the others are listed).

#include <array>
#include <cstring>

#include "atsif/shared_state.h"
#include "param_tables.h"

namespace atsif {
namespace {

// One row of the mnemonic list. BuildSv copies it over the default row of the same number, so the
// number must lie within 1 to kSvParamCount. The maximum comes before the minimum, as in
// SvParamDef but not as in AccelParamDef.
struct SvNamed {
  std::int16_t number;
  const char* name;
  std::int16_t format;
  std::int32_t maximum, minimum;
};

// The servo parameters that have a mnemonic; every other SV number is
// "SVnnn" with format 0 and the limits 0.
constexpr SvNamed kSvNamed[] = {
    {1, "PC1", 2, 32767, 1},
    {2, "PC2", 2, 32767, 1},
    {3, "PGN1", 0, 200, 1},
    {4, "PGN2", 0, 999, 0},
    {5, "VGN1", 0, 9999, 1},
    {6, "VGN2", 0, 9999, -1000},
    {7, "VIL", 0, 32767, 0},
    {8, "VIA", 0, 9999, 1},
    {9, "IQA", 0, 20480, 1},
    {10, "IDA", 0, 20480, 1},
    {11, "IQG", 0, 8192, 1},
    {12, "IDG", 0, 8192, 1},
    {13, "ILMT", 0, 999, 0},
    {14, "ILMTsp", 0, 999, 0},
    {15, "FFC", 0, 999, 0},
    {16, "LMC1", 0, 200, -1},
    {17, "SPEC1", 3, 65535, 0},
    {18, "PIT", 2, 32767, 1},
    {19, "RNG1", 2, 32767, 0},
    {20, "RNG2", 2, 32767, 1},
    {21, "OLT", 0, 999, 1},
    {22, "OLL", 0, 500, 110},
    {23, "OD1", 0, 32767, 0},
    {24, "INP", 0, 32767, 0},
    {25, "MTYP", 3, 65535, 0},
    {26, "OD2", 0, 32767, 0},
    {27, "SSF1", 1, 65535, 0},
    {28, "MSFT", 2, 0, 0},
    {29, "VCS", 0, 9999, 0},
    {30, "IVC/Icx", 0, 32767, -32768},
    {31, "OVS1", 0, 100, -1},
    {32, "TOF", 0, 100, -100},
    {33, "SSF2", 1, 65535, 0},
    {34, "SSF3", 1, 65535, 0},
    {35, "SSF4", 1, 65535, 0},
    {36, "PTYP", 3, 65535, 0},
    {37, "JL", 0, 5000, 0},
    {38, "FHz1", 0, 2250, 0},
    {39, "LMCD", 0, 2000, 0},
    {40, "LMCT/Icy", 0, 32767, -32768},
    {41, "LMC2", 0, 200, -1},
    {42, "OVS2", 0, 100, -1},
    {43, "OBS1", 0, 1000, 0},
    {44, "OBS2", 0, 500, 0},
    {45, "TRUB/Ib1", 0, 32767, -32768},
    {46, "FHz2", 0, 2250, 0},
    {47, "EC", 0, 200, 0},
    {48, "EMGrt", 0, 20000, 0},
    {49, "PGN1sp", 0, 200, 1},
    {50, "PGN2sp", 0, 999, 0},
    {51, "DFBT", 0, 9999, 0},
    {52, "DFBN", 0, 9999, 0},
    {53, "OD3", 0, 32767, 0},
    {54, "ORE", 0, 32767, -32768},
    {55, "EMGx", 0, 20000, 0},
    {56, "EMGt", 0, 20000, -20000},
    {57, "SHGC", 0, 1200, 0},
    {58, "SHGCsp", 0, 1200, 0},
    {59, "TCNV", 0, 32767, -32767},
    {60, "TLMT", 0, 999, 0},
    {61, "DA1NO", 0, 32767, -32768},
    {62, "DA2NO", 0, 32767, -32768},
    {63, "DA1MPY", 0, 32767, -32768},
    {64, "DA2MPY", 0, 32767, -32768},
    {65, "TLC", 0, 32767, -32768},
    {66, "OPTION", 3, 65535, 0},
    {67, "IUNIT", 2, 2000, 0},
    {68, "TRANS", 2, 0, 0},
    {69, "RAPID H", 2, 31, 0},
    {70, "RAPID L", 2, 32767, -32768},
    {71, "CLAMP H", 2, 31, 0},
    {72, "CLAMP L", 2, 32767, -32768},
    {73, "FEEDout", 2, 0, 0},
    {74, "J", 0, 0, 0},
    {75, "C", 0, 0, 0},
    {76, "F", 0, 0, 0},
    {77, "En0", 2, 0, 0},
    {78, "Rn0", 2, 32767, -32768},
    {79, "Pn0 H", 2, 32767, -32768},
    {80, "Pn0 L", 2, 32767, -32768},
    {81, "SPEC2", 3, 65535, 0},
    {82, "SSF5", 1, 65535, 0},
    {83, "SSF6", 1, 65535, 0},
    {84, "SSF7", 1, 65535, 0},
    {85, "LMCk", 0, 32767, 0},
    {86, "LMCc", 0, 32767, 0},
    {87, "FHz4", 0, 2250, 0},
    {88, "FHz5", 0, 2250, 0},
    {89, "TQMAX Kq", 0, 32767, 0},
    {90, "TQMAX Kd", 0, 32767, 0},
    {91, "LMC4G", 0, 32767, 0},
    {92, "LMC4D", 0, 30000, 0},
    {93, "LMC4T", 0, 2000, 0},
    {101, "TMA1", 0, 71, 0},
    {102, "TMA2", 0, 71, 0},
    {103, "TRES", 0, 32767, 0},
    {104, "FFR0", 0, 200, 0},
    {105, "FFR1", 0, 200, 0},
    {106, "RGM", 0, 4500, 0},
    {107, "FR", 0, 100, 0},
    {108, "FA", 0, 100, 0},
    {109, "ZR", 0, 100, 0},
    {110, "ZA", 0, 100, 0},
    {111, "TDM", 0, 142, 0},
    {112, "IFF", 0, 100, 0},
    {113, "SSF8", 1, 65535, 0},
    {114, "SSF9", 1, 65535, 0},
    {115, "SSF10", 1, 65535, 0},
    {116, "SSF11", 1, 65535, 0},
    {117, "RNG1ex", 0, 0, 0},
    {118, "RNG2ex", 0, 0, 0},
    {119, "FSP4", 0, 32767, 0},
    {120, "FSP5", 0, 32767, 0},
    {121, "MPKpp", 0, 0, 0},
    {122, "MPKvp", 0, 0, 0},
    {123, "MPKvi", 0, 0, 0},
    {129, "Kwf", 0, 32767, 0},
    {130, "RPITS", 0, 32767, 0},
    {131, "DPITS", 0, 32767, 0},
    {134, "RRn0", 0, 32767, -32768},
    {135, "RPn0H", 0, 32767, -32768},
    {136, "RPn0L", 0, 32767, -32768},
    {137, "RAER", 0, 32767, -1},
    {198, "NSE", 0, 32767, 0},
    {238, "SSCFEED", 0, 32767, -32768},
    {239, "SSCRPM", 0, 32767, 0},
    {244, "DUNIT", 0, 2000, 0},
};
// Stops the build when a row is lost or added by accident; change the count together with the
// list.
static_assert(std::size(kSvNamed) == 127);

// Wraps the array because a function cannot return a plain array, and BuildSv has to return the
// whole table by value.
struct SvTable {
  SvParamDef rows[kSvParamCount] = {};
};

// Works in two passes: first every number gets its "SVnnn" name with format and limits left at 0,
// then the mnemonic rows overwrite theirs. The passes cannot be swapped, since the first would
// write over the mnemonics.
constexpr SvTable BuildSv() {
  SvTable t{};
  for (int n = 1; n <= kSvParamCount; ++n) {
    // Row n - 1 holds number n. FindSvParamByNo and BuildTable index the table by this rule
    // without searching.
    SvParamDef& r = t.rows[n - 1];
    r.number = static_cast<std::int16_t>(n);
    // Three digits with leading zeros: 94 gives 0, 9 and 4, so "SV094".
    const char digits[] = {'S', 'V', static_cast<char>('0' + n / 100), static_cast<char>('0' + n / 10 % 10),
                           static_cast<char>('0' + n % 10), '\0'};
    // Six characters include the terminator; the other ten bytes are already zero from the
    // initialization of t.
    for (int i = 0; i < 6; ++i) r.name[i] = digits[i];
  }
  for (const SvNamed& n : kSvNamed) {
    // A number outside the table would index past the array, which a constant expression does not
    // allow, so such a row fails to compile.
    SvParamDef& r = t.rows[n.number - 1];
    int i = 0;
    for (; n.name[i] != '\0'; ++i) r.name[i] = n.name[i];
    // Clears what the default name left behind: "PC1" over "SV001" would otherwise keep the last
    // two digits and read "PC101". A mnemonic may have at most 15 characters, so that at least one
    // zero byte ends it.
    for (; i < 16; ++i) r.name[i] = '\0';
    r.format = n.format;
    r.maximum = n.maximum;
    r.minimum = n.minimum;
  }
  return t;
}

// Lives for the whole run. The NC parameter tables keep pointers to the names in these rows, so
// they need this one static object and not a copy.
constexpr SvTable kSv = BuildSv();

// Each row holds the three keys, the NC data item, the minimum, the maximum and the name. The
// items agree with the item map: "rapid" has 56, the item of NC parameter 2001. Names must stay
// within 7 characters, because FindAccelParam copies them into an 8-byte buffer.
constexpr AccelParamDef kAccel[kAccelParamCount] = {
    {0, 0, 0, 56, 1, 1000000, "rapid"}, {0, 0, 1, 58, 1, 4000, "G0tL"},    {0, 0, 2, 50, 0, 200, "SfiltG0"},
    {0, 1, 0, 47, 1, 999999, "G1bF"},   {0, 1, 1, 48, 1, 5000, "G1btL"},   {0, 1, 2, 49, 0, 200, "SfiltG1"},
    {1, 0, 0, 56, 1, 1000000, "rapid"}, {1, 0, 1, 58, 1, 4000, "G0tL"},    {1, 0, 2, 59, 1, 5000, "G0t1"},
    {1, 1, 0, 57, 1, 1000000, "clamp"}, {1, 1, 1, 60, 1, 4000, "G1tL"},    {1, 1, 2, 61, 1, 5000, "G1t1"},
};



// An NC parameter number is the base plus the servo or spindle number: SV017 is 2217 and spindle
// parameter 17 is 13017.
constexpr std::int32_t kServoBase = 2200, kSpindleBase = 13000, kLastSpindle = 244;
// All servo numbers share one item and all spindle numbers another. BuildTable tells the three
// groups apart by these items, so no row of kPairs may use 40 or 129.
constexpr std::int32_t kServoItem = 40, kSpindleItem = 129;

// Not NC parameters: SV066-SV072 and SV074-SV080.
constexpr bool ServoInMap(std::int32_t sv) { return !(sv >= 66 && sv <= 72) && !(sv >= 74 && sv <= 80); }

// The other NC parameters and their items.
constexpr NcParamItem kPairs[] = {
    {1001, 42}, {1003, 89}, {1026, 43}, {1027, 44}, {1028, 45}, {1037, 87},
    {1076, 88}, {1200, 150}, {1201, 232}, {1205, 233}, {1206, 47}, {1207, 48},
    {1568, 49}, {1569, 50}, {1570, 154}, {12056, 251}, {12070, 252}, {1021, 124},
    {1041, 46}, {1219, 152}, {1265, 253}, {1267, 153}, {1281, 125}, {1285, 249},
    {1300, 254}, {1442, 255}, {2001, 56}, {2002, 57}, {2003, 92}, {2004, 58},
    {2005, 59}, {2007, 60}, {2008, 61}, {2010, 62}, {2013, 256}, {2014, 257},
    {2017, 157}, {2068, 65}, {2109, 156}, {2110, 158}, {2139, 66}, {2157, 258},
    {2158, 259}, {2631, 260}, {2632, 261}, {2633, 262}, {2659, 263}, {3001, 159},
    {3002, 160}, {3003, 161}, {3004, 162}, {3005, 163}, {3006, 164}, {3007, 165},
    {3008, 166}, {3013, 167}, {3014, 168}, {3015, 169}, {3016, 170}, {3017, 171},
    {3018, 172}, {3019, 173}, {3031, 124}, {3020, 174}, {3037, 175}, {3038, 176},
    {3039, 177}, {3040, 178}, {3041, 179}, {3042, 180}, {3043, 181}, {3044, 182},
    {3045, 183}, {3046, 184}, {3047, 185}, {3048, 186}, {3049, 187}, {3050, 188},
    {3051, 189}, {3052, 190}, {3053, 191}, {3054, 192}, {3055, 193}, {3056, 194},
    {3057, 195}, {3058, 196}, {3059, 197}, {3060, 198}, {3061, 199}, {3062, 200},
    {3063, 201}, {3064, 202}, {3065, 203}, {3066, 204}, {3067, 205}, {3068, 206},
    {3069, 207}, {3070, 208}, {3071, 209}, {3101, 210}, {3102, 211}, {3103, 212},
    {3104, 213}, {3106, 214}, {3107, 215}, {3120, 234}, {3130, 235}, {3133, 236},
    {3134, 237}, {3135, 241}, {8019, 216}, {8020, 217}, {8021, 218}, {8022, 219},
    {8023, 220}, {8025, 221}, {8026, 222}, {8027, 223}, {8028, 224}, {8029, 225},
    {8030, 226}, {8033, 227}, {8037, 228}, {8090, 229}, {8091, 230}, {8093, 231},
    {12066, 264}, {12067, 265},
};
// The 128 listed pairs, 242 servo numbers (256 less the two gaps of 7) and 244 spindle numbers
// make up the 614 entries of kNcParamItemCount.
static_assert(std::size(kPairs) == 128);

// Name and type of one listed NC parameter; the type is one of the kParam constants, such as 2 for
// kParamLong.
struct Typed {
  std::int32_t number;
  const char* name;
  std::int16_t type;
};

// Names and types of those parameters (the ZK5 table).
constexpr Typed kNamed[] = {
    {1001, "SYS_ON", 0}, {1003, "iunit", 4}, {1026, "base_I", 4}, {1027, "base_J", 4},
    {1028, "base_K", 4}, {1037, "cmdtyp", 0}, {1076, "AbsInc", 2}, {1200, "G0_acc", 0},
    {1201, "G1_acc", 0}, {1205, "G0bdcc", 0}, {1206, "G1bF", 2}, {1207, "G1btL", 2},
    {1568, "SfiltG1", 2}, {1569, "SfiltG0", 2}, {1570, "Sfilt2", 2}, {12056, "I_G0o1", 1},
    {12070, "Sfilt2_tol", 2}, {1021, "mcp_no", 4}, {1041, "I_inch", 2}, {1219, "aux03", 4},
    {1265, "ext01", 4}, {1267, "ext03", 4}, {1281, "ext17", 4}, {1285, "ext21", 4},
    {1300, "ext36", 4}, {1442, "G0ol", 0}, {2001, "rapid", 2}, {2002, "clamp", 2},
    {2003, "smgst", 4}, {2004, "G0tL", 1}, {2005, "G0t1", 1}, {2007, "G1tL", 1},
    {2008, "G1t1", 1}, {2010, "fwd_g", 1}, {2013, "OT-", 4}, {2014, "OT+", 4},
    {2017, "tap_g", 4}, {2068, "G0fwdg G00", 1}, {2109, "Rapid(Hprecision)", 2}, {2110, "Clamp(Hprecision)", 2},
    {2139, "omrff_off", 0}, {2157, "G1bFx", 4}, {2158, "G1btLx", 1}, {2631, "G0olinps", 4},
    {2632, "G1olinps", 4}, {2633, "G28olinps", 4}, {2659, "tolerance", 4}, {3001, "slimt1", 2},
    {3002, "slimt2", 2}, {3003, "slimt3", 2}, {3004, "slimt4", 2}, {3005, "smax1", 2},
    {3006, "smax2", 2}, {3007, "smax3", 2}, {3008, "smax4", 2}, {3013, "stap1", 2},
    {3014, "stap2", 2}, {3015, "stap3", 2}, {3016, "stap4", 2}, {3017, "stapt1", 1},
    {3018, "stapt2", 1}, {3019, "stapt3", 1}, {3020, "stapt4", 1}, {3031, "smcp_no", 4},
    {3037, "taps21", 2}, {3038, "taps22", 2}, {3039, "taps23", 2}, {3040, "taps24", 2},
    {3041, "tapt21", 1}, {3042, "tapt22", 1}, {3043, "tapt23", 1}, {3044, "tapt24", 1},
    {3045, "tapt31", 1}, {3046, "tapt32", 1}, {3047, "tapt33", 1}, {3048, "tapt34", 1},
    {3049, "spt", 1}, {3050, "sprlv", 1}, {3051, "spplv", 1}, {3052, "spplr", 0},
    {3053, "sppst", 2}, {3054, "sptc1", 2}, {3055, "sptc2", 2}, {3056, "sptc3", 2},
    {3057, "sptc4", 2}, {3058, "sptc5", 2}, {3059, "sptc6", 2}, {3060, "sptc7", 2},
    {3061, "spdiv1", 0}, {3062, "spdiv2", 0}, {3063, "spdiv3", 0}, {3064, "spdiv4", 0},
    {3065, "spdiv5", 0}, {3066, "spdiv6", 0}, {3067, "spdiv7", 0}, {3068, "symtm1", 1},
    {3069, "symtm2", 1}, {3070, "symtm3", 0}, {3071, "symtm4", 4}, {3101, "sp_t1", 1},
    {3102, "sp_t2", 1}, {3103, "sp_t3", 1}, {3104, "sp_t4", 1}, {3106, "zrn_typ", 4},
    {3107, "ori_spd", 2}, {3120, "staptr", 2}, {3130, "syn_spec", 4}, {3133, "spherr", 2},
    {3134, "sphtc", 2}, {3135, "sfwd_g", 2},
};

// A listed NC parameter that has a type but no name; its row keeps the empty name.
struct Unnamed {
  std::int32_t number;
  std::int16_t type;
};

// BuildTable takes only the type from here. A number belongs either in this list or in kNamed, not
// in both.
constexpr Unnamed kUnnamed[] = {
    {8019, 0}, {8020, 0}, {8021, 2}, {8022, 2}, {8023, 2}, {8025, 0}, {8026, 1}, {8027, 4},
    {8028, 4}, {8029, 4}, {8030, 0}, {8033, 2}, {8037, 4}, {8090, 2}, {8091, 4}, {8093, 4},
    {12066, 2}, {12067, 2},
};
// Compares the sizes, not the numbers themselves. A new pair needs an entry in one of the two
// lists; with none its row would stay an unnamed kParamShort.
static_assert(std::size(kNamed) + std::size(kUnnamed) == std::size(kPairs));

// Name of one spindle parameter, by its number without the base of 13000.
struct SpName {
  std::int16_t number;
  const char* name;
};

// Numbers left out here, such as 4 or 11 to 13, still get a row in each table, with an empty name.
constexpr SpName kSpindleNames[] = {
    {1, "PGV"}, {2, "PGN"}, {3, "PGS"}, {5, "VGN1"}, {6, "VIA1"}, {7, "VIL1"},
    {8, "VGN2"}, {9, "VIA2"}, {10, "VIL2"}, {14, "PY1"}, {15, "PY2"}, {16, "DDT"},
    {17, "SPEC1"}, {18, "SPEC2"}, {19, "RNG1"}, {20, "RNG2"}, {21, "OLT"}, {22, "OLL"},
    {23, "OD1"}, {24, "INP"}, {25, "INP2"}, {26, "TSP"}, {27, "ZSP"}, {28, "SDTS"},
    {29, "SDTR"}, {30, "SDT2"}, {31, "MTYP"}, {32, "PTYP"}, {33, "SFNC1"}, {34, "SFNC2"},
    {35, "SFNC3"}, {36, "SFNC4"}, {37, "JL"}, {38, "FHz1"}, {39, "LMCD"}, {40, "LMCT"},
    {41, "LMC2"}, {42, "OVS2"}, {43, "OVS1"}, {44, "OBS2"}, {45, "OBS1"}, {46, "FHz2"},
    {47, "EC"}, {48, "LMC1"}, {49, "FFC"}, {50, "TOF"}, {51, "DFBT"}, {52, "DFBN"},
    {53, "ODS"}, {54, "ORE"}, {55, "EMGx"}, {56, "EMGt"}, {57, "GRA1"}, {58, "GRA2"},
    {59, "GRA3"}, {60, "GRA4"}, {61, "GRB1"}, {62, "GRB2"}, {63, "GRB3"}, {64, "GRB4"},
    {65, "TLM1"}, {66, "TLM2"}, {67, "TLM3"}, {68, "TLM4"}, {69, "PCMP"}, {70, "KDDT"},
    {71, "DIQM"}, {72, "DIQN"}, {73, "VGVN"}, {74, "VGVS"}, {75, "DWSH"}, {76, "DWSL"},
    {77, "IQA"}, {78, "IDA"}, {79, "IQG"}, {80, "IDG"}, {81, "IQAL"}, {82, "IDAL"},
    {83, "IQGL"}, {84, "IDGL"}, {87, "FHz4"}, {88, "FHz5"}, {89, "TMKQ"}, {90, "TMKD"},
    {94, "MPV"}, {95, "VIAX"}, {96, "SDW"}, {97, "RNG1ex"}, {98, "RNG2ex"}, {101, "TMA1"},
    {102, "TMA2"}, {104, "FFR0"}, {105, "FFR1"}, {106, "PGM"}, {112, "IFF"}, {113, "OPLP"},
    {114, "MKT"}, {115, "MKT2"}, {116, "MKIL"}, {117, "SETM"}, {118, "MSFT"}, {121, "Kpp"},
    {122, "Kvp"}, {123, "Kvi"}, {124, "ILMTsp"}, {125, "DA1NO"}, {126, "DA2NO"}, {127, "DA1MPY"},
    {128, "DA2MPY"}, {193, "LMR"}, {194, "LMN"}, {195, "LMRL"}, {196, "LMNL"}, {225, "SFNC5"},
    {226, "SFNC6"}, {227, "SFNC7"}, {228, "SFNC8"}, {229, "SFNC9"}, {230, "SFNC10"}, {233, "IVC"},
    {235, "R2H"}, {236, "WIH"}, {237, "TCF"}, {238, "SSCFEED"}, {239, "SSCRPM"},
};

// What the ZK3 table lacks of the ZK5 table, and what the YQ30 table lacks
// besides.
constexpr std::int32_t kNotOnZk3[] = {1442, 2157, 2158, 2631, 2632, 2633, 2659, 12056, 12066, 12067, 12070};
// These 20 numbers go in addition to the 11 of kNotOnZk3: 614 - 11 gives the 603 rows of ZK3, and
// 603 - 20 the 583 rows of YQ30. A change to either list must be matched in the row counts of the
// header.
constexpr std::int32_t kNotOnYq30[] = {2109, 2110, 2139, 3133, 3134, 3135, 8021, 8022, 8023, 8025,
                                       8026, 8027, 8028, 8029, 8030, 8033, 8037, 8090, 8091, 8093};

// Takes the list by reference to an array, so its length comes from the type and no count has to
// be passed.
template <std::size_t N>
constexpr bool Contains(const std::int32_t (&list)[N], std::int32_t number) {
  for (std::int32_t n : list)
    if (n == number) return true;
  return false;
}

// Joins the three groups in a fixed order: servo, spindle, then the listed pairs. An entry too
// many would index past the array and fail to compile; one too few would leave a zero number,
// which the Full checks find.
constexpr std::array<NcParamItem, kNcParamItemCount> BuildMap() {
  std::array<NcParamItem, kNcParamItemCount> map{};
  std::size_t at = 0;
  for (std::int32_t sv = 1; sv <= kSvParamCount; ++sv)
    if (ServoInMap(sv)) map[at++] = {kServoBase + sv, kServoItem};
  // Spindle numbers run without gaps, unlike the servo numbers above.
  for (std::int32_t sp = 1; sp <= kLastSpindle; ++sp) map[at++] = {kSpindleBase + sp, kSpindleItem};
  for (const NcParamItem& p : kPairs) map[at++] = p;
  return map;
}

// Its order is also the row order of each family table, because BuildTable walks it from front to
// back. The listed part is not sorted by number, so a binary search would not work here.
constexpr auto kMap = BuildMap();

// The same numbers have the maximum 65535 in kSvNamed, apart from SV066, which is not in the map.
// The two places are not linked: a servo parameter that changes its sign has to be changed in
// both.
constexpr bool IsUnsignedServoRow(std::int32_t sv) {
  return sv == 17 || sv == 25 || sv == 27 || (sv >= 33 && sv <= 36) || (sv >= 81 && sv <= 84) ||
         (sv >= 113 && sv <= 116);
}

// Decides the type in the family tables and also answers IsUnsignedSp, so both agree.
constexpr bool IsUnsignedSpindleRow(std::int32_t sp) {
  return sp == 17 || sp == 18 || (sp >= 31 && sp <= 36) || (sp >= 225 && sp <= 232);
}

// A servo row carries the mnemonic of its definition; SV119-SV123 and the
// "SVnnn" rows are unnamed.
constexpr const char* ServoName(std::int32_t sv, const char* definition) {
  // These five do have mnemonics in the definitions, "FSP4" to "MPKvi", but the NC table leaves
  // them without a name.
  if (sv >= 119 && sv <= 123) return "";
  // Recognizes a default name by "SV" and a digit. No mnemonic may start that way, or it would be
  // dropped here.
  if (definition[0] == 'S' && definition[1] == 'V' && definition[2] >= '0' && definition[2] <= '9') return "";
  return definition;
}

// Gives an empty text and not null for a number without a name, so the name of a row can be used
// without a null test.
constexpr const char* SpindleName(std::int32_t sp) {
  for (const SpName& n : kSpindleNames)
    if (n.number == sp) return n.name;
  return "";
}

// family: 0 ZK3, 1 YQ30, 2 ZK5 (and ZK5Y).
template <std::size_t N>
constexpr std::array<NcParamRow, N> BuildTable(int family, std::span<const SvParamDef> servo) {
  // Starts with every number at 0, the mark by which Full recognizes a row that was not written.
  std::array<NcParamRow, N> rows{};
  std::size_t at = 0;
  for (const NcParamItem& p : kMap) {
    const std::int32_t n = p.number;
    // Both ZK3 and YQ30 lose the first list; only YQ30 also loses the second one below.
    if (family != kFamilyZk5 && Contains(kNotOnZk3, n)) continue;
    if (family == kFamilyYq30 && Contains(kNotOnYq30, n)) continue;
    // Index and number are the same value. Short and unnamed is the starting point that the
    // branches below refine.
    NcParamRow r{n, n, kParamShort, ""};
    if (p.item == kServoItem) {
      // Undoes the base, so 2217 becomes 17 and reads servo[16]. The index is valid because item
      // 40 appears only on numbers 2201 to 2456.
      const std::int32_t sv = n - kServoBase;
      r.type = IsUnsignedServoRow(sv) ? kParamUShort : kParamShort;
      r.name = ServoName(sv, servo[sv - 1].name);
    } else if (p.item == kSpindleItem) {
      const std::int32_t sp = n - kSpindleBase;
      r.type = IsUnsignedSpindleRow(sp) ? kParamUShort : kParamShort;
      r.name = SpindleName(sp);
    } else {
      // A hit replaces the whole row: 1026 becomes "base_I" with kParamText.
      for (const Typed& t : kNamed)
        if (t.number == n) r = NcParamRow{n, n, t.type, t.name};
      // Sets just the type, so the empty name from the starting row remains.
      for (const Unnamed& u : kUnnamed)
        if (u.number == n) r.type = u.type;
      // These corrections must follow the lookup, which would otherwise put the common type back.
      // Names stay: "I_inch" and "AbsInc" change from kParamLong to kParamChar.
      if (family == kFamilyYq30 && (n == 1041 || n == 1076)) r.type = kParamChar;
      // "G1btL" and "staptr" are kParamLong in the common list and kParamShort on YQ30.
      if (family == kFamilyYq30 && (n == 1207 || n == 3120)) r.type = kParamShort;
    }
    // The position moves only for numbers that were kept, so skipped ones leave no hole. A row
    // beyond N would fail to compile.
    rows[at++] = r;
  }
  return rows;
}

// Every row filled: a table with fewer numbers than its size would end in
// empty rows.
template <std::size_t N>
constexpr bool Full(const std::array<NcParamRow, N>& rows) {
  // Zero can serve as the mark for an empty row because no NC parameter in the map has that
  // number.
  for (const NcParamRow& r : rows)
    if (r.number == 0) return false;
  return true;
}
// Together with the array bounds these checks tie each row count to the lists: too many rows do
// not compile, too few fail here.
static_assert(Full(BuildTable<kZk3ParamCount>(kFamilyZk3, kSv.rows)));
static_assert(Full(BuildTable<kZk5ParamCount>(kFamilyZk5, kSv.rows)));
static_assert(Full(BuildTable<kYq30ParamCount>(kFamilyYq30, kSv.rows)));

}  // namespace

// The span views static data and stays valid for the whole run.
std::span<const NcParamItem> NcParamItemMap() { return kMap; }

// Searches from the front: 2201 gives 40 and 13001 gives 129. SV066 is not in the map, so 2266
// gives kUnknownParamItem. The way back is not unique, as 1021 and 3031 share item 124.
std::int32_t GetNcParamItem(std::int32_t number) {
  for (const NcParamItem& p : kMap)
    if (p.number == number) return p.item;
  return kUnknownParamItem;
}

// The tables are static constants, so the span returned and the rows it shows outlive the call.
std::span<const NcParamRow> NcParamTable(std::int32_t family) {
  static constexpr auto kZk3 = BuildTable<kZk3ParamCount>(kFamilyZk3, kSv.rows);
  static constexpr auto kZk5 = BuildTable<kZk5ParamCount>(kFamilyZk5, kSv.rows);
  static constexpr auto kYq30 = BuildTable<kYq30ParamCount>(kFamilyYq30, kSv.rows);
  switch (family) {
    case kFamilyZk3: return kZk3;
    case kFamilyYq30: return kYq30;
    // ZK5Y has no table of its own and shares the one of ZK5.
    case kFamilyZk5:
    case kFamilyZk5y: return kZk5;
    default: return {};
  }
}

// An unknown family gives an empty span, so the loop does not run and the answer is null, the same
// as for an unknown index.
const NcParamRow* FindNcParamByIndex(std::int32_t family, std::int32_t index) {
  for (const NcParamRow& r : NcParamTable(family))
    if (r.index == index) return &r;
  return nullptr;
}

// Gives the same row as FindNcParamByIndex, since index and number are equal in every row.
const NcParamRow* FindNcParamByNumber(std::int32_t family, std::int32_t number) {
  for (const NcParamRow& r : NcParamTable(family))
    if (r.number == number) return &r;
  return nullptr;
}


std::span<const SvParamDef> SvParamDefs() { return kSv.rows; }

// A parameter with a mnemonic is found only by that: "PC1" finds number 1 and "SV001" finds
// nothing, while "SV094" is a valid name because 94 has no mnemonic.
const SvParamDef* FindSvParamByName(const char* name) {
  if (name == nullptr) return nullptr;
  // The comparison stops at the 16 bytes of the field; the length test refuses a longer name that
  // merely begins like a full field.
  for (const SvParamDef& r : kSv.rows)
    if (std::strncmp(r.name, name, sizeof r.name) == 0 && std::strlen(name) < sizeof r.name) return &r;
  return nullptr;
}

// No search is needed, as BuildSv puts number n at index n - 1; 0 and 257 are refused before the
// table is touched.
const SvParamDef* FindSvParamByNo(std::int32_t number) {
  if (number < 1 || number > kSvParamCount) return nullptr;
  return &kSv.rows[number - 1];
}

// Has no range check: a number outside the spindle range simply gives false.
bool IsUnsignedSp(std::int32_t number) { return IsUnsignedSpindleRow(number); }

std::span<const AccelParamDef> AccelParamDefs() { return kAccel; }

std::int32_t FindAccelParam(std::int32_t* minimum, std::int32_t* maximum, std::int32_t key1, std::int32_t key2,
                            std::int32_t key3, std::int32_t* item, char* name) {
  // The buffer is both input and output. After a key search it holds a name, so a caller must
  // empty it before the next key search, or the keys are ignored.
  const bool by_name = name != nullptr && name[0] != '\0';
  for (const AccelParamDef& r : kAccel) {
    // Eight characters cover the longest name with its terminator, so only whole names match.
    // "rapid" and "G0tL" appear under key1 0 and 1 with equal items and limits, so taking the
    // first match makes no difference.
    const bool match = by_name ? std::strncmp(r.name, name, 8) == 0
                               : r.key1 == key1 && r.key2 == key2 && r.key3 == key3;
    if (!match) continue;
    // The keys 1, 0, 1 give item 58 with the limits 1 and 4000.
    if (item != nullptr) *item = r.item;
    if (minimum != nullptr) *minimum = r.minimum;
    if (maximum != nullptr) *maximum = r.maximum;
    if (!by_name && name != nullptr) std::memcpy(name, r.name, std::strlen(r.name) + 1);  // at most 7 characters
    return 0;
  }
  // Nothing was written: the outputs keep what the caller had in them.
  return 2;
}

}  // namespace atsif
