/*
 * Builds a table of drives and their motors from a comma-separated file in the program folder, and
 * keeps the input and display units in the ini file. InitDirverMotorData gets the split rows from
 * ReadDriveMotorData, then groups them by drive with the help of the two index searches. The unit
 * functions do not touch that table; they share only the mapping from kind to ini key.
 */
#include "DriveMotorTable.h"

#include "KYR2IniDataFile.h"

#include <platform/folders.h>

#include <QFile>

namespace {

const QString kComma = QStringLiteral(",");

const QString* UnitKey(int kind) {
  static const QString input = QStringLiteral("INPUTUNIT");
  static const QString display = QStringLiteral("DISPLAYUNIT");
  if (kind == 0) return &input;
  if (kind == 1) return &display;
  return nullptr;
}

QStringList SplitLines(const QByteArray& bytes) {
  QStringList lines = QString::fromLatin1(bytes).split(u'\n');
  // A final line feed ends the last line; it starts no empty one.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  // Lines ending in CR LF still carry the CR here; left in, it would become part of the last field
  // and spoil name comparisons.
  for (QString& line : lines) {
    if (line.endsWith(u'\r')) line.chop(1);
  }
  return lines;
}

}  // namespace

// Mode 1 cuts each part into key and value at the first keySeparator and returns 0 at the first
// part without one, keeping what was gathered before it. Empty text returns 0 before the lists are
// cleared.
int SplitStringToArray(const QString& text, int mode, QStringList* keys, const QString& keySeparator,
                       const QString& separator, QStringList& values) {
  if (text.isEmpty() || separator.isEmpty()) return 0;
  values.clear();
  if (keys) keys->clear();
  // The loop takes a part only when a separator follows it, so a missing last one is added: "a,b"
  // and "a,b," both give two parts, while "a,b,," gives a third, empty one.
  QString rest = text.endsWith(separator) ? text : text + separator;
  for (qsizetype at = rest.indexOf(separator); at >= 0; at = rest.indexOf(separator)) {
    QString part = rest.left(at);
    rest.remove(0, at + separator.size());
    if (mode != 1) {
      values.append(part);
      continue;
    }
    qsizetype split = keySeparator.isEmpty() ? -1 : part.indexOf(keySeparator);
    if (!keys || split < 0) return 0;
    keys->append(part.left(split));
    values.append(part.mid(split + keySeparator.size()));
  }
  return 1;
}

namespace datamng {

int ReadDriveMotorData(QList<QStringList>& lines) {
  QFile file(QString::fromStdString((platform::ProgramFolder() / "TorqChar.csv").string()));
  if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxTorqueTableSize) return 0;
  // Sized by the file: read() sets aside as many bytes as it is asked for.
  const QByteArray bytes = file.read(file.size());
  for (const QString& line : SplitLines(bytes)) {
    QStringList fields;
    SplitStringToArray(line, 0, nullptr, QString(), kComma, fields);
    lines.append(fields);
  }
  return 1;
}

void InitDirverMotorData(_stDirveMotorData& table) {
  table.m_lines.clear();
  table.m_drives.clear();
  ReadDriveMotorData(table.m_lines);
  for (const QStringList& fields : table.m_lines) {
    // Short rows stay in m_lines but make no drive. Fields 0 and 1 name the drive, fields 2 and 3
    // the motor.
    if (fields.size() < 4) continue;
    int drive = GetDirverIndex(table.m_drives, fields[0], fields[1]);
    if (drive < 0) {
      table.m_drives.append(_stDirverMotorInfo{fields[0], fields[1], {_stNameRule{fields[2], fields[3]}}});
      continue;
    }
    QList<_stNameRule>& motors = table.m_drives[drive].Motors;
    // Within one drive a motor is known by its second name alone, so a row that differs only in
    // field 2 adds nothing.
    if (GetDirverMotorIndex(fields[3], table.m_drives, 0, drive, 0) < 0) motors.append(_stNameRule{fields[2], fields[3]});
  }
}

int GetDirverIndex(const QList<_stDirverMotorInfo>& drives, const QString& firstName, const QString& secondName) {
  for (qsizetype i = 0; i < drives.size(); ++i) {
    if (drives[i].FirstName == firstName && drives[i].SecondName == secondName) return static_cast<int>(i);
  }
  return -1;
}

// With searchDrives set, the result is an index into drives and driveIndex is ignored; otherwise
// it is an index into that drive's Motors. No match, or a driveIndex out of range, gives -1.
int GetDirverMotorIndex(const QString& name, const QList<_stDirverMotorInfo>& drives, int searchDrives,
                        int driveIndex, int firstForm) {
  if (searchDrives) {
    for (qsizetype i = 0; i < drives.size(); ++i) {
      if ((firstForm ? drives[i].FirstName : drives[i].SecondName) == name) return static_cast<int>(i);
    }
    return -1;
  }
  if (driveIndex < 0 || driveIndex >= drives.size()) return -1;
  const QList<_stNameRule>& motors = drives[driveIndex].Motors;
  for (qsizetype i = 0; i < motors.size(); ++i) {
    if ((firstForm ? motors[i].FirstName : motors[i].SecondName) == name) return static_cast<int>(i);
  }
  return -1;
}

int GetUnitFromIni(CKYR2IniDataFile* ini, int kind) {
  const QString* key = UnitKey(kind);
  if (!ini || !key) return 0;
  int unit = DecimalValue(ini->GetKeyValue(QStringLiteral("COMMON"), *key));
  // Any number but 1 reads as 0, so a stored 2 comes back as 0.
  return unit == 1 ? 1 : 0;
}

void SetUnitToIni(CKYR2IniDataFile* ini, int kind, int unit) {
  const QString* key = UnitKey(kind);
  if (!ini || !key) return;
  ini->SetKeyValue(QStringLiteral("COMMON"), *key, QString::number(unit));
  // Saved at once, as the other display switches are, so the unit survives a restart.
  ini->Save();
}

void InitUnitInfo(CKYR2IniDataFile* ini, _stUnitInfo& units) {
  if (!ini) return;
  units.InputUnit = GetUnitFromIni(ini, 0);
  units.DisplayUnit = GetUnitFromIni(ini, 1);
}

}  // namespace datamng
