#pragma once
// Records of a project's NC controller and its axes, of a project-tree
// node's identity, of ALL.PRM nodes, units, versions and torque settings,
// with the lookups over the NC system record.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

// One axis.
struct _stAxisBasicInfo {
  QString szAxisName;
  QString szDriver;
  QString szDriverSWVer;
  QString szMotor;
  QString szCoder;
  int iAdjust = 2;
  int iAxisType = 0;
  int iAxisMainType = 12;  // 12 NC axis, 10 main (spindle) axis, 13 PLC axis
  QString ExpressAxis;
  QString IncreaseAxis;
  int SyncType = 0;  // 0 none; other values as the NC reports them
  QString SyncName;
  int iAxisExtInfo = 0;  // from the engine's axis information; not stored
};

using AxisBasicInfoList = QList<_stAxisBasicInfo>;

// The NC system information of one project.
struct _stNcSysInfo {
  QString NCIP;
  QString NCType;
  QString NCVer;
  QString NCSN;
  QString DeviceName;
  QString ConnectEntryText;  // filled by the connection dialog; not stored
  int DeviceType = 0;
  int NCSysNum = 0;
  QList<std::uint32_t> NCAxisNum;  // axis count of each part system
  int PLCAxisNum = 0;
  int MainAxisNum = 0;
  int NCSysType = 0;
  int NCModel = 0;
  QString NcKind;
  int NcSubSysInfo = 0;  // bit n: part system n+1 is a sub-system
  // Element s-1 is the axis list of part system s; empty until filled. The
  // record owns the lists, so a copy never shares them.
  QList<AxisBasicInfoList> SysAxisLists;
  AxisBasicInfoList MainAxisList;
  AxisBasicInfoList PLCAxisList;
};

struct _stAxisInfo {
  QString ExpressAxis;
  QString IncreaseAxis;
};

struct _stSynAxisInfo {
  int SyncType = 0;
  QString CommandAxisName;
};

// Identity of a project-tree node; -1 means unset.
struct _stNodeMsg {
  int DataID = -1;
  int FunctionKind = -1;
  int ProjectID = -1;
};

// Project ID in bits 24-31, function kind in bits 16-23, data ID in bits
// 0-15; -1 when any part is unset.
inline int ChangeNodeInfoToKey(const _stNodeMsg& node) {
  if (node.DataID == -1 || node.FunctionKind == -1 || node.ProjectID == -1) return -1;
  const auto kind = static_cast<std::uint32_t>(node.FunctionKind);
  const auto project = static_cast<std::uint32_t>(node.ProjectID);
  return static_cast<int>(static_cast<std::uint32_t>(node.DataID) | ((kind | (project << 8)) << 16));
}

struct _stUnitInfo {
  int InputUnit = -1;
  int DisplayUnit = -1;
};

// One ALL.PRM parameter node of a project.
struct _stAllPRM {
  int ID = -1;
  QByteArray Data;  // the parameter text bytes; null while not loaded
  int DataLength = 0;  // up to and including the text's last "%", or the whole text without one
  QString AllPrmNodeName;
  QString StorageName;  // the node's adjust time, YYMMDDhhmmss
};

struct _stALLNodeInfo {
  QString Name;
  int ID = -1;
};

// Versions of a project: user interface and core, creation and change.
struct _stVersionInfo {
  QString UICreateVersion;
  QString UIChangeVersion;
  QString CoreCreateVersion;
  QString CoreChangeVersion;
};

// One motor of a drive, in the two name forms of the drive and motor table.
struct _stNameRule {
  QString FirstName;
  QString SecondName;
};

// One drive of the drive and motor table with its motors.
struct _stDirverMotorInfo {
  QString FirstName;
  QString SecondName;
  QList<_stNameRule> Motors;
};

struct _stTorqueSettingData {
  QStringList Texts;
  QList<_stDirverMotorInfo> Drivers;
  QList<int> Values;
};

// Copies the axis (system, axis), both from 1, into `out`: 1, or 0 when out
// of range.
int GetSystemAxisBasicInfo(const _stNcSysInfo* info, int system, int axis, _stAxisBasicInfo* out);
// Position (from 1) of the first axis of part system `system` (from 1) with
// that name; -1 when none.
int FindSystemAxisIndex(const QString& name, const _stNcSysInfo* info, int system);
// Running index (from 0) of a named axis over the NC axes of every part
// system, then the PLC axes, then the main axes; only the NC axes of
// `system` (from 0) are compared. -1 when none.
int GetAxisSerialIndex(const _stNcSysInfo* info, const QString& name, int system);
