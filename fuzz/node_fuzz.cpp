// libFuzzer target for the data-node reader: a project file whose node
// storage holds streams made from the input is opened as a node of one of
// the stored types, with or without the zip rule, and read
// back like the navigator and the parameter pane do. A crash here becomes
// a case of datamng/tests/OneTimeNodeStorageTest.cpp.
//
// Input: one flag byte (bit 0 the zip flag when reading, bits 1-4 the node
// type: 0 velocity loop gain, 1 frequency response, then the other stored
// types in order, counted round), then records separated by the two bytes FF FE; each
// record is a stream name, a 0 byte and the stream's bytes. A name starting
// with "M/" goes under "MeasureCommonData"; "K/" under "ExternalNodeDataMap",
// "E/" under its "ExternalNodeNo1" and "C/" under that set's
// "ExternalNodeCurveSetting" (the imported sets). Read with the zip flag, a
// stream's first four bytes are the decoded length; it is held to 64 KiB,
// since the decoder turns garbage into as many bytes as that length asks
// for, which is slow rather than wrong.

#include "KYR2VIEWStgDataFile.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "KYR2ViewProjectData.h"

#include <platform/folders.h>

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t kMaxRecords = 48;
constexpr std::size_t kMaxName = 31;
const QString kTime = QStringLiteral("240102030405");

constexpr std::uint32_t kMaxDecodedLength = 1u << 16;

bool WriteNode(CKYR2VIEWStgDataFile& stg, const QString& kindName, std::string_view records, bool zip) {
  _Node* kind = nullptr;
  _Node* node = nullptr;
  _Node* common = nullptr;
  if (stg.CreateChild(kindName, 1, nullptr, &kind) != 0 || stg.CreateChild(kTime, 1, kind, &node) != 0 ||
      stg.CreateChild(QStringLiteral("MeasureCommonData"), 1, node, &common) != 0) {
    return false;
  }
  _Node* map = nullptr;
  _Node* set = nullptr;
  _Node* curves = nullptr;
  std::size_t count = 0;
  while (!records.empty() && count++ < kMaxRecords) {
    const std::size_t end = records.find("\xFF\xFE");
    const std::string_view record = records.substr(0, end);
    records = end == std::string_view::npos ? std::string_view() : records.substr(end + 2);
    const std::size_t zero = record.find('\0');
    if (zero == std::string_view::npos || zero == 0 || zero > kMaxName) continue;
    QString name = QString::fromLatin1(record.data(), static_cast<qsizetype>(zero));
    _Node* parent = node;
    if (name.startsWith(QLatin1String("M/"))) {
      name = name.mid(2);
      parent = common;
    } else if (name.size() > 2 && name[1] == u'/' && QStringLiteral("KEC").contains(name[0])) {
      // The imported sets' tree, made on first use.
      if (!map && stg.CreateChild(QStringLiteral("ExternalNodeDataMap"), 1, node, &map) != 0) return false;
      if (name[0] != u'K' && !set && stg.CreateChild(QStringLiteral("ExternalNodeNo1"), 1, map, &set) != 0) return false;
      if (name[0] == u'C' && !curves &&
          stg.CreateChild(QStringLiteral("ExternalNodeCurveSetting"), 1, set, &curves) != 0) {
        return false;
      }
      parent = name[0] == u'K' ? map : name[0] == u'E' ? set : curves;
      name = name.mid(2);
    }
    if (name.isEmpty()) continue;
    _Node* stream = nullptr;
    if (stg.CreateChild(name, 2, parent, &stream) != 0 || !stream) continue;
    std::string bytes(record.substr(zero + 1));
    if (zip && bytes.size() >= 4) {
      std::uint32_t length = 0;
      for (int i = 0; i < 4; ++i) length |= std::uint32_t{static_cast<std::uint8_t>(bytes[i])} << (8 * i);
      length = std::min(length, kMaxDecodedLength);
      for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((length >> (8 * i)) & 0xFF);
    }
    stg.Write(stream, reinterpret_cast<const std::uint8_t*>(bytes.data()), static_cast<std::uint32_t>(bytes.size()));
  }
  return true;
}

void ReadNode(CKYR2VIEWStgDataFile& stg, int type, std::vector<char>& buffer) {
  _stNcSysInfo nc;
  CKYR2ViewOneTimeAdjustData node(&nc);
  node.SetProjectFileOperateObject(&stg);
  node.SetBuffer(buffer.data());
  node.SetOpenDataMap(NodeKindCodeTable);
  node.SetOnetimeBasicInfo(1, type, QStringLiteral("X_001(") + kTime + u')', nullptr);
  node.OpenAdjustData(1);
  node.GetProgram();
  node.ParseVGNparams();
  QStringList names{QStringLiteral("SV005Adjusted"), QStringLiteral("SV033Adjbit13"), QStringLiteral("Nothing"),
                    QStringLiteral("PGNFir"),        QStringLiteral("SV003"),         QStringLiteral("SP002PGNSEC"),
                    QStringLiteral("#3039 taps22"),  QStringLiteral("#1206"),         QStringLiteral(" #3005 smax 1")};
  QStringList values;
  node.GetParamsValue(names, &values);
  node.GetAxisName(1);
  QStringList axes;
  node.GetAxisInfo(&axes);
  node.GetSampleAxisName(axes);
  _stLMCProgram programs;
  node.ParseLMCPrg(&programs);
  node.GetUnitLineData();
  for (int channel = -1; channel < 4; ++channel) node.GetChannelUnit(channel);
  // Saving again what was read must not fail on the stored data's account.
  node.InitSaveDataStatus();
  node.SaveAdjustData(nullptr, 0, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const int flags = data[0];
  static constexpr int kTypes[] = {104, 103, 101, 102, 106, 107, 108, 109, 110, 111, 112, 113, 117, 118};
  const int type = kTypes[((flags >> 1) & 0xF) % std::size(kTypes)];
  static std::vector<char> buffer(kSharedBufferSize);
  auto file = platform::CreateTempFile("node-fuzz");
  if (!file) return 0;
  ::close(file->fd);
  const QString path = QString::fromStdString(file->path.string());
  {
    CKYR2VIEWStgDataFile stg;
    if (stg.Create(path) == 0 &&
        WriteNode(stg, CKYR2ViewOneTimeAdjustData::GetKindStorageName(type),
                  std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1), (flags & 1) != 0)) {
      stg.SetDataCommit();
      stg.Close();
      if (stg.Open(path) == 0) {
        stg.SetZipFlag(flags & 1);
        ReadNode(stg, type, buffer);
      }
    }
  }
  std::error_code ec;
  std::filesystem::remove(file->path, ec);
  return 0;
}
