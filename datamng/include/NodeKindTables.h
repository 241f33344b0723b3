/*
 * Two constant tables, each ended by a row with an empty name so that a reader can walk it without
 * a count. They number their entries independently: VGN is 104 in the first table and 0x40000 in
 * the second, so only the name links the two. The second table is a tree laid flat, where a
 * storage row comes first and the rows of its streams follow it.
 */
#pragma once
// The tables that tie the root elements of a project file to their codes
// (NodeKindCodeTable) and the storage-name tree that the data manager's
// GetNodes answers from (StorageNodeNameTable), in their stored order.

#include <cstdint>

// Compare whole names: G01 (113) and G01H (114) are separate entries, so a prefix match would
// confuse them.
struct OpenDataMap {
  const char16_t* Name;
  // Not in ascending order (VGN 104 stands before G01 113), so a lookup has to scan rather than
  // bisect.
  int Code;
};

// Project-level codes 200-203, node types 101-118; ended by an empty name and -1.
inline constexpr OpenDataMap NodeKindCodeTable[] = {
    {u"SWVer", 200},         {u"ZIP", 201},          {u"NCBasicInfo", 202},  {u"AllPrm", 203},
    {u"VGN", 104},           {u"G01", 113},          {u"ALLT", 107},         {u"LMC", 102},
    {u"ForthSpeed", 106},    {u"MeasureCircle", 101}, {u"MeasureTap", 117},  {u"SPMeasureSpeed", 109},
    {u"SPMeasurePos", 108},  {u"PLC", 112},          {u"SPAxisCAxis", 110},  {u"SPAxisSYN", 111},
    {u"TQRUE", 116},         {u"OptionOrg", 118},    {u"G01H", 114},         {u"G00", 115},
    {u"FreRespond", 103},    {u"", -1},
};

struct _stStorageNodeName {
  // A storage has its low 16 bits zero. IDs such as 0x10000003 (CurveData) occur under both
  // 0x40000 and 0x50000, so they identify a stream only together with ParentID.
  std::uint32_t ID;
  const char16_t* Name;
  // Equal to ID in a storage row, which marks it as a root; a climb to the parent must stop there
  // or it loops.
  std::uint32_t ParentID;
  int ElementType;  // 1 storage, 2 "List" entry, 3 other stream
  // 1 in the storage rows directly followed by a List row, 0 in the others.
  int Flag;
  int Reserved[6];
};

// The List rows are identical wherever they stand, so only their position tells which storage they
// follow.
inline constexpr _stStorageNodeName StorageNodeNameTable[] = {
    {0x10000, u"SWVer", 0x10000, 1, 0, {}},
    {0x20000, u"NCBasicInfo", 0x20000, 1, 1, {}},
    {0x20001, u"List", 0x20000, 2, 0, {}},
    {0x30000, u"AllPrm", 0x30000, 1, 1, {}},
    {0x20001, u"List", 0x20000, 2, 0, {}},
    {0x40000, u"VGN", 0x40000, 1, 1, {}},
    {0x20001, u"List", 0x20000, 2, 0, {}},
    {0x10000001, u"AdjustListOrg", 0x40000, 3, 0, {}},
    {0x10000002, u"AdjustParamsNew", 0x40000, 3, 0, {}},
    {0x10000003, u"CurveData", 0x40000, 3, 0, {}},
    {0x10000004, u"CurveTitle", 0x40000, 3, 0, {}},
    {0x10000005, u"CurveComment", 0x40000, 3, 0, {}},
    {0x10000006, u"LogInfo", 0x40000, 3, 0, {}},
    {0x40001, u"StandardParamOrg", 0x40000, 3, 0, {}},
    {0x40002, u"StandardParamNew", 0x40000, 3, 0, {}},
    {0x40003, u"ShakeDegree", 0x40000, 3, 0, {}},
    {0x40004, u"PreciousDegree", 0x40000, 3, 0, {}},
    {0x40005, u"UpLimitOrg", 0x40000, 3, 0, {}},
    {0x40006, u"UpLimitNew", 0x40000, 3, 0, {}},
    {0x50000, u"Line", 0x50000, 1, 1, {}},
    {0x20001, u"List", 0x20000, 2, 0, {}},
    {0x10000001, u"AdjustListOrg", 0x50000, 3, 0, {}},
    {0x10000002, u"AdjustParamsNew", 0x50000, 3, 0, {}},
    {0x10000003, u"CurveData", 0x50000, 3, 0, {}},
    {0x10000004, u"CurveTitle", 0x50000, 3, 0, {}},
    {0x10000005, u"CurveComment", 0x50000, 3, 0, {}},
    {0x10000006, u"LogInfo", 0x50000, 3, 0, {}},
    {0x50001, u"UseExistPrg", 0x50000, 3, 0, {}},
    {0x50002, u"FeedMode", 0x50000, 3, 0, {}},
    {0x50003, u"CutMode", 0x50000, 3, 0, {}},
    {0x50004, u"MoveLength", 0x50000, 3, 0, {}},
    {0x50005, u"FeedTime", 0x50000, 3, 0, {}},
    {0x50006, u"PauseTime", 0x50000, 3, 0, {}},
    {0x50007, u"StartEndCondition", 0x50000, 3, 0, {}},
    {0x50008, u"ModeSelect", 0x50000, 3, 0, {}},
    {0x50009, u"ChannelSettings", 0x50000, 3, 0, {}},
    {0x5000a, u"SamplingTime", 0x50000, 3, 0, {}},
    {0x5000b, u"MaxSamplingTime", 0x50000, 3, 0, {}},
    {0, u"", 0, 0, 0, {}},
};
