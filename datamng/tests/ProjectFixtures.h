#pragma once
// Small fixtures of the project tests: a program folder with a
// configuration file of known versions, NC records of a given layout, and
// raw access to a project file's streams.

#include "KYR2VIEWStgDataFile.h"
#include "KYR2ViewProjectData.h"
#include "NcSysRecords.h"
#include "ProcessFixtures.h"

#include <testsupport/test_support.h>

#include <QString>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace projecttest {

// Points the program, user configuration, registry and fixed folders into
// fresh folders, with the shipped "KYR2Config.ini" beside the programs, for
// the life of the object: the folders of the build come back after it.
class ProgramFolder {
 public:
  explicit ProgramFolder(int zip = 0, const std::string& ui = "1.02", const std::string& core = "2.5") {
    WriteConfig(zip, ui, core);
  }
  // The shipped file; the user's goes, so that the next data manager starts
  // as at the first start.
  void WriteConfig(int zip, const std::string& ui, const std::string& core) {
    kyrtest::WriteText(program_ / "KYR2Config.ini", "[VERSION]\r\nKYR2=" + ui + "\r\nCORE=" + core +
                                                        "\r\n[COMMON]\r\nZIP=" + std::to_string(zip) + "\r\n");
    std::error_code ignored;
    std::filesystem::remove(userConfig(), ignored);
  }
  QString File(const std::string& name) const { return QString::fromStdString((work_ / name).string()); }
  const kyrtest::TempDir& program() const { return program_; }
  // $XDG_CONFIG_HOME/kyrolith/KYR2Config.ini, the user's configuration.
  std::filesystem::path userConfig() const { return configHome_ / "kyrolith" / "KYR2Config.ini"; }

 private:
  kyrtest::TempDir program_;
  kyrtest::TempDir configHome_;
  kyrtest::TempDir registry_;
  kyrtest::TempDir root_;
  kyrtest::TempDir work_;
  kyrtest::ScopedEnv programDir_{"KYR_PROGRAM_DIR", program_.path().string()};
  kyrtest::ScopedEnv configHomeDir_{"XDG_CONFIG_HOME", configHome_.path().string()};
  kyrtest::ScopedEnv registryDir_{"KYR_REGISTRY_DIR", registry_.path().string()};
  kyrtest::ScopedEnv rootDir_{"KYR_ROOT", root_.path().string()};
};

inline _stAxisBasicInfo Axis(const QString& name, const QString& express = QString(), int syncType = 0,
                             const QString& syncName = QString()) {
  _stAxisBasicInfo axis;
  axis.szAxisName = name;
  axis.ExpressAxis = express.isEmpty() ? name : express;
  axis.szDriver = QStringLiteral("KVD-20A");
  axis.szDriverSWVer = QStringLiteral("A1:B2");
  axis.szMotor = QStringLiteral("KVM-104");
  axis.SyncType = syncType;
  axis.SyncName = syncName;
  return axis;
}

// Part systems with the given axis counts (axes X, Y, Z, A, B, C...), spindles S1.. and PLC axes PLC1..
inline std::unique_ptr<_stNcSysInfo> MakeNc(const std::vector<int>& counts, int spindles = 0, int plc = 0) {
  auto info = std::make_unique<_stNcSysInfo>();
  info->NCIP = QStringLiteral("192.168.1.10");
  info->NCType = QStringLiteral("ZK50V");
  info->NCVer = QStringLiteral("ZK5-0150K000-D0");
  info->DeviceName = QStringLiteral("M01");
  info->DeviceType = 1;
  info->NCSysType = 7;
  info->NCModel = 3;
  info->NCSysNum = static_cast<int>(counts.size());
  const QString names = QStringLiteral("XYZABCUVW");
  for (int count : counts) {
    info->NCAxisNum.append(static_cast<std::uint32_t>(count));
    AxisBasicInfoList list;
    for (int a = 0; a < count; ++a) list.append(Axis(names.at(a % names.size())));
    info->SysAxisLists.append(list);
  }
  info->MainAxisNum = spindles;
  for (int i = 1; i <= spindles; ++i) {
    _stAxisBasicInfo s = Axis(QStringLiteral("S%1").arg(i));
    s.iAxisType = 1;
    s.iAxisMainType = 10;
    info->MainAxisList.append(s);
  }
  info->PLCAxisNum = plc;
  for (int i = 1; i <= plc; ++i) info->PLCAxisList.append(Axis(QStringLiteral("PLC%1").arg(i)));
  return info;
}

// Every stored field of two NC records, compared as their stored texts.
inline std::string NcText(const _stNcSysInfo& info) {
  QString text = QStringList{info.NCIP, info.NCType, info.NCVer, info.NCSN, info.NcKind, info.DeviceName}.join(u'|');
  for (int n : {info.DeviceType, info.NCModel, info.NCSysType, info.NCSysNum, info.NcSubSysInfo, info.PLCAxisNum,
                info.MainAxisNum}) {
    text += QStringLiteral("|%1").arg(n);
  }
  for (std::uint32_t n : info.NCAxisNum) text += QStringLiteral("|c%1").arg(n);
  auto axes = [&text](const AxisBasicInfoList& list) {
    QString axis;
    for (const _stAxisBasicInfo& a : list) {
      CKYR2ViewProjectData::BuildAxisBasicInfo(&a, axis);
      text += u'\n' + axis;
    }
  };
  for (const AxisBasicInfoList& list : info.SysAxisLists) axes(list);
  axes(info.PLCAxisList);
  axes(info.MainAxisList);
  return text.toStdString();
}

// The raw bytes of a stream ("Storage/Stream"), read without decoding.
inline std::string RawStream(const QString& file, const QString& storage, const QString& stream) {
  CKYR2VIEWStgDataFile stg;
  if (stg.Open(file) != 0) return "<no file>";
  _Node* parent = storage.isEmpty() ? nullptr : stg.GetChild(storage, nullptr);
  _Node* node = stg.GetChild(stream, parent);
  if (!node) return "<missing>";
  std::vector<std::uint8_t> buffer(1 << 16);
  std::uint32_t length = 0;
  if (stg.Read(node, buffer.data(), static_cast<std::uint32_t>(buffer.size()), &length) != 0) return "<unread>";
  return std::string(reinterpret_cast<const char*>(buffer.data()), length);
}

// Writes a project file from (storage, stream, bytes) triples; an empty
// storage means the root, an empty stream only makes the storage.
struct Element {
  QString storage;
  QString stream;
  std::string bytes;
};
inline bool WriteProject(const QString& file, const std::vector<Element>& elements) {
  CKYR2VIEWStgDataFile stg;
  if (stg.Create(file) != 0) return false;
  for (const Element& e : elements) {
    _Node* parent = nullptr;
    if (!e.storage.isEmpty()) {
      parent = stg.GetChild(e.storage, nullptr);
      if (!parent && stg.CreateChild(e.storage, 1, nullptr, &parent) != 0) return false;
    }
    if (e.stream.isEmpty()) continue;
    _Node* node = nullptr;
    if (stg.CreateChild(e.stream, 2, parent, &node) != 0 || !node) return false;
    if (stg.Write(node, reinterpret_cast<const std::uint8_t*>(e.bytes.data()),
                  static_cast<std::uint32_t>(e.bytes.size())) != 0) {
      return false;
    }
  }
  stg.SetDataCommit();
  stg.Close();
  return true;
}

inline std::string Text(const char* text) { return std::string(text) + '\0'; }

}  // namespace projecttest
