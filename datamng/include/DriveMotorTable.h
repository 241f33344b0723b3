#pragma once
// The drive and motor table "TorqChar.csv" beside the programs and the
// configured units. Each line of the file is kept as its comma-separated
// fields; a line of at least four fields names a drive (fields 1 and 2) and
// one of its motors (fields 3 and 4), and its further fields are the torque
// characteristic values that the data node reads. The data manager owns one
// table and one unit pair and forwards its members of these names here.

#include "NcSysRecords.h"

#include <QList>
#include <QString>
#include <QStringList>

class CKYR2IniDataFile;

// The table: every line's fields in file order, and the drives in order of
// their first line, each with its motors.
struct _stDirveMotorData {
  QList<QStringList> m_lines;
  QList<_stDirverMotorInfo> m_drives;
};

// Splits text at each separator into values (mode 1: each part split at its
// first key separator into keys and values). A separator at the end adds no
// empty part. 0 for an empty text or separator (lists untouched), and in
// mode 1 for a part without the key separator or no key list.
int SplitStringToArray(const QString& text, int mode, QStringList* keys, const QString& keySeparator,
                       const QString& separator, QStringList& values);

namespace datamng {

// Files larger than this (16 MiB) are not read.
inline constexpr qint64 kMaxTorqueTableSize = qint64{16} << 20;

// Appends the fields of every line of "<program folder>/TorqChar.csv"
// (single-byte text, CR LF or LF): 1, or 0 when it cannot be read.
int ReadDriveMotorData(QList<QStringList>& lines);
// Empties the table and builds it again from the file.
void InitDirverMotorData(_stDirveMotorData& table);
// The first drive with both name forms equal (letter case counts), or -1.
int GetDirverIndex(const QList<_stDirverMotorInfo>& drives, const QString& firstName, const QString& secondName);
// With searchDrives non-zero the first drive whose name in the chosen form
// equals name; otherwise the first motor of drive driveIndex. firstForm
// non-zero compares the first name forms. -1 when nothing matches.
int GetDirverMotorIndex(const QString& name, const QList<_stDirverMotorInfo>& drives, int searchDrives,
                        int driveIndex, int firstForm);

// [COMMON] INPUTUNIT (kind 0) or DISPLAYUNIT (kind 1): 0 or 1; 0 for any
// other kind or value, a missing key, or no configuration.
int GetUnitFromIni(CKYR2IniDataFile* ini, int kind);
// Sets the key in the configuration and saves the file.
void SetUnitToIni(CKYR2IniDataFile* ini, int kind, int unit);
// Both units from the configuration; without one the pair stays as it is.
void InitUnitInfo(CKYR2IniDataFile* ini, _stUnitInfo& units);

}  // namespace datamng
