#pragma once
// The NC parameter blocks of the spindle, spindle-synchronisation, tap and
// arbitrary-program kinds, and the lost-motion test program record. Every
// block is a row of texts, one per key of its key table (same order); the
// stored key of a field is its key as written in the table.

#include <QString>

// Field names of the circle and lost-motion block (_stCircleAdjustedParamData);
// stored with "Fir" or "Sec" appended.
inline constexpr int kCircleParamCount = 25;
inline constexpr const char16_t* kCircleParamNames[kCircleParamCount] = {
    u"PGN",  u"PGN2", u"SHGC", u"VGN",  u"VIA",      u"FFC",  u"SSF5", u"LMC1", u"LMC2",
    u"LMCk", u"LMCc", u"LMCD", u"LMC4G", u"JL",      u"OBS1", u"OBS2", u"omrffoff",
    u"SSF8", u"TMA1", u"TMA2", u"FFR0", u"FFR1",     u"PGM",  u"IFF",  u"PGMSP",
};
// The NC parameters of those fields: the lost-motion keys are these with
// "LowAdjusted" or "HigAdjusted" appended.
inline constexpr const char16_t* kCircleParamNumbers[kCircleParamCount] = {
    u"SV003", u"SV004", u"SV057", u"SV005", u"SV008", u"SV015", u"SV082", u"SV016", u"SV041",
    u"SV085", u"SV086", u"SV039", u"SV091", u"SV037", u"SV043", u"SV044", u"2139",
    u"SV113", u"SV101", u"SV102", u"SV104", u"SV105", u"SV106", u"SV112", u"SV197",
};

// 108 spindle position: 18 parameter texts.
struct _stSPAxisPosParam {
  static constexpr int kCount = 18;
  QString Values[kCount];
};
inline constexpr const char16_t* kSPAxisPosParamKeys[_stSPAxisPosParam::kCount] = {
    u"3106 zrn_typ", u"3106 bit6-5", u"3106 bitE",  u"3107 ori_spd", u"SP001 PGV",  u"SP002 PGV",
    u"SP016 DDT",    u"SP035 SFNC3", u"SP035 bit1", u"SP005 VGN1",   u"SP006 VIA1", u"SP007 VIL1",
    u"SP008 VGN2",   u"SP009 VIA2",  u"SP010 VIL2", u"SP035 bit2",   u"SP014 PY1",  u"SP015 PY2",
};
// The stored order of the entries ("SP035 SFNC3" fourth).
inline constexpr int kSPAxisPosParamOrder[_stSPAxisPosParam::kCount] = {0, 1, 2, 7, 3, 4, 5, 6, 8,
                                                                         9, 10, 11, 12, 13, 14, 15, 16, 17};

// 109 spindle speed: 39 parameter texts; four keys begin with a blank.
struct _stSPAxisSpeedParam {
  static constexpr int kCount = 39;
  QString Values[kCount];
};
inline constexpr const char16_t* kSPAxisSpeedParamKeys[_stSPAxisSpeedParam::kCount] = {
    u"SP001 PGV",      u"SP005 VGN1",     u"SP006 VIA1",     u"SP007 VIL1",     u"SP014 PY1",
    u"SP071 DIQM",     u"SP072 DIQN",     u"SP152 TMLR",     u"SP184 TMLRL",    u"SP077 IQA",
    u"SP078 IDA",      u"SP079 IQG",      u"SP080 IDG",      u"SP081 IQAL",     u"SP082 IDAL",
    u"SP083 IQGL",     u"SP084 IDGL",     u"SP057 GRA1",     u"SP058 GRA2",     u"SP059 GRA3",
    u"SP060 GRA4",     u"SP061 GRB1",     u"SP062 GRB2",     u"SP063 GRB3",     u"SP064 GRB4",
    u"SP117 SETM",     u"#3001 slimt 1",  u"#3002 slimt 2",  u"#3003 slimt 3",  u"#3004 slimt 4",
    u" #3005 smax 1",  u" #3006 smax 2",  u" #3007 smax 3",  u" #3008 smax 4",  u"#3023 smini",
    u"#3101 sp_t 1",   u"#3102 sp_t 2",   u"#3103 sp_t 3",   u"#3104 sp_t 4",
};

// 110 spindle C axis: 19 parameter texts.
struct _stMainCAxisParams {
  static constexpr int kCount = 19;
  QString Values[kCount];
};
inline constexpr const char16_t* kMainCAxisParamKeys[_stMainCAxisParams::kCount] = {
    u"SP002PGN",  u"SV003PGN",  u"SV004PGN2", u"SV057SHGC", u"SP035SFNC3", u"SP035bitC", u"SV049PGN1sp",
    u"SV050PGN2sp", u"SV058SHGCsp", u"SP035bit9", u"SP005VGN1", u"SP006VIA1", u"SP007VIL1", u"SP008VGN2",
    u"SP009VIA2", u"SP010VIL2", u"SP035bitA", u"SP014PY1",  u"SP015PY2",
};

// 111 spindle synchronisation: the 49 parameter texts of one spindle. The
// second spindle's keys are the same with "SEC" appended.
struct _stSPSynParam {
  static constexpr int kCount = 49;
  QString Values[kCount];
};
inline constexpr const char16_t* kSPSynParamKeys[_stSPSynParam::kCount] = {
    u"SP002PGN",   u"SP003PGS",   u"SP036SFNC4", u"SP036bit4",  u"SP036bit1",  u"SP005VGN1",  u"SP006VIA1",
    u"SP007VIL1",  u"SP008VGN2",  u"SP009VIA2",  u"SP010VIL2",  u"SP036bit2",  u"SP014PY1",   u"SP015PY2",
    u"SP153TMLD",  u"SP185TMLRL", u"SP152TMLR",  u"SP186TMLSL", u"3049spt",    u"3050sprlv",  u"3051spplv",
    u"3052spplr",  u"3053sppst",  u"3054sptc1",  u"3055sptc2",  u"3056sptc3",  u"3057sptc4",  u"3058sptc5",
    u"3059sptc6",  u"3060sptc7",  u"3061spdiv1", u"3062spdiv2", u"3063spdiv3", u"3064spdiv4", u"3065spdiv5",
    u"3066spdiv6", u"3067spdiv7", u"3068symtm1", u"3069symtm2", u"3070syprt",  u"3130bit0",   u"3133spherr",
    u"3134sphtc",  u"3135sfwd_g", u"SV003PGN",   u"SV004PGN2",  u"SV057SHGC",  u"SV015FFC",   u"SP049FFC",
};
inline constexpr const char16_t* kSPSynSecondSuffix = u"SEC";

// 117 tap: 48 parameter texts.
struct _stTabParam {
  static constexpr int kCount = 48;
  QString Values[kCount];
};
inline constexpr const char16_t* kTabParamKeys[_stTabParam::kCount] = {
    u"#3106 zrn_typ", u"#3106 bit4",  u"#3106 bit7",   u"SP002 PGN",    u"SP035 SFNC3",  u"SP035 bitC",
    u"#2017 tap_g",   u"SV049 PGN1sp", u"SV050 PGN2sp", u"SV058 SHGCsp", u"SP035 bit9",  u"SP005 VGN1",
    u"SP006 VIA1",    u"SP007 VIL1",  u"SP008 VGN2",   u"SP009 VIA2",   u"SP010 VIL2",   u"SP035 bitA",
    u"SP014 PY1",     u"SP015 PY2",   u"#1281 bit5",   u"SV037 JL",     u"SV129 Kwf",    u"#3120 staptr",
    u"#3013 stap1",   u"#3017 stapt1", u"#3037 taps21", u"#3041 tapt21", u"#3005 smax 1", u"#3045 tapt31",
    u"#3014 stap2",   u"#3018 stapt2", u"#3038 taps22", u"#3042 tapt22", u"#3006 smax 2", u"#3046 tapt32",
    u"#3015 stap3",   u"#3019 stapt3", u"#3039 taps22", u"#3043 tapt22", u"#3007 smax 3", u"#3047 tapt32",
    u"#3016 stap4",   u"#3020 stapt4", u"#3040 taps24", u"#3044 tapt24", u"#3008 smax 4", u"#3048 tapt32",
};
// The stored order: fields 0, 3, 4, ..., 47, then 1 and 2.
inline constexpr int kTabParamOrder[_stTabParam::kCount] = {
    0,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25,
    26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 1,  2};

// 118 arbitrary program: 26 texts, then six per axis (first axis "FIR",
// second "SEC"), 38 in all.
struct _stArbitraryPrgParams {
  static constexpr int kCount = 38;
  QString Values[kCount];
};
inline constexpr const char16_t* kArbitraryPrgParamKeys[_stArbitraryPrgParams::kCount] = {
    u"#1267bit0", u"#1206",    u"#1207",    u"#1568",    u"#1570",    u"#8021",    u"#8019",
    u"#8022",     u"#8023",    u"#8020",    u"#8025",    u"#8026",    u"#8027",    u"#8028",
    u"#8030",     u"#8033",    u"#8029",    u"#8037",    u"#8090",    u"#8091",    u"#8093",
    u"#12070Sfilt2tol", u"#12066", u"#12067", u"#1442", u"#12056",
    u"#2010FIR",  u"#2110FIR", u"#2659FIR", u"#2631FIR", u"#2632FIR", u"#2633FIR",
    u"#2010SEC",  u"#2110SEC", u"#2659SEC", u"#2631SEC", u"#2632SEC", u"#2633SEC",
};

// The lost-motion test programs of one adjustment: number and text of two
// lower-speed and two upper-speed programs, and a text kept beside them.
struct _stLMCProgram {
  QString LowPrgNo1;
  QString LowPrgText1;
  QString LowPrgNo2;
  QString LowPrgText2;
  QString HighPrgNo1;
  QString HighPrgText1;
  QString HighPrgNo2;
  QString HighPrgText2;
  QString PrgAttachText;
};

// The display text of a stored bit-parameter value: key, value and the
// string number of its text. The table ends at a row with ID -1.
struct _stParamValueName {
  const char16_t* Key;
  const char16_t* Value;
  int StringID;
};
extern const _stParamValueName ParamValueNameTable[];
