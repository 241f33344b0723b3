#pragma once
// Fixtures of the data node tests: a project container on disk with the
// node read buffer, nodes bound to it, and a node whose frame members the
// tests call directly.

#include "KYR2VIEWStgDataFile.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "KYR2ViewProjectData.h"

#include <testsupport/test_support.h>

#include <QString>

#include <memory>
#include <string>
#include <vector>

namespace nodetest {

// The frame members are protected; the tests reach them through this.
class TestNode : public CKYR2ViewOneTimeAdjustData {
 public:
  using CKYR2ViewOneTimeAdjustData::CKYR2ViewOneTimeAdjustData;
  using CKYR2ViewOneTimeAdjustData::GetPValueExceptParams;
  using CKYR2ViewOneTimeAdjustData::GetVGNFRSParamPValue;
  using CKYR2ViewOneTimeAdjustData::OpenCommonData;
  using CKYR2ViewOneTimeAdjustData::SaveAdjustedInfo;
  using CKYR2ViewOneTimeAdjustData::SaveMeasureSettingInfo;
  using CKYR2ViewOneTimeAdjustData::SetCommonFormData;
  using CKYR2ViewOneTimeAdjustData::SetChannelSetting;
};

// A checked channel of a part system (-1: no system) on an axis.
inline _stChannelSetting Channel(int system, const char* axis, int curveType) {
  _stChannelSetting c;
  c.Check = 1;
  c.SysNo = system;
  c.AxisName = QString::fromLatin1(axis);
  c.CuverType = curveType;
  return c;
}

inline constexpr const char* kDisplayName = "X_001(11-03-04 12:34:56)";
inline constexpr const char* kAdjustTime = "110304123456";

// A project container in a private folder with the shared read buffer.
class NodeFile {
 public:
  NodeFile() : buffer_(kSharedBufferSize) { Create(); }
  void Create() { file_.Create(Path()); }
  // Commits, closes and opens the file again, as a later session would.
  bool Reopen() {
    file_.SetDataCommit();
    file_.Close();
    return file_.Open(Path()) == 0;
  }
  QString Path() const { return QString::fromStdString((dir_ / "p.kyr").string()); }
  CKYR2VIEWStgDataFile& file() { return file_; }
  char* buffer() { return buffer_.data(); }

  // A node of the type bound to this file, named by kDisplayName.
  std::unique_ptr<TestNode> MakeNode(int nodeType, const char* displayName = kDisplayName) {
    auto node = std::make_unique<TestNode>(&nc_);
    node->SetProjectFileOperateObject(&file_);
    node->SetBuffer(buffer_.data());
    node->SetOpenDataMap(NodeKindCodeTable);
    node->SetOnetimeBasicInfo(1, nodeType, QString::fromLatin1(displayName), nullptr);
    return node;
  }

  // The raw bytes of an element path ("VGN/110304123456/AxisInfo"), read
  // through the container (decoded); "<missing>" when it is not there.
  std::string Stream(const QString& path) {
    _Node* node = nullptr;
    for (const QString& part : path.split(u'/')) {
      node = file_.GetChild(part, node);
      if (!node) return "<missing>";
    }
    std::vector<std::uint8_t> bytes(1 << 20);
    std::uint32_t length = 0;
    if (file_.Read(node, bytes.data(), static_cast<std::uint32_t>(bytes.size()), &length) != 0) return "<unread>";
    return std::string(reinterpret_cast<const char*>(bytes.data()), length);
  }
  // Overwrites a stream's bytes (to see whether a save writes it again).
  bool Poke(const QString& path, const std::string& bytes) {
    _Node* node = nullptr;
    for (const QString& part : path.split(u'/')) {
      node = file_.GetChild(part, node);
      if (!node) return false;
    }
    return file_.Write(node, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                       static_cast<std::uint32_t>(bytes.size())) == 0;
  }

  _stNcSysInfo nc_;

 private:
  kyrtest::TempDir dir_;
  std::vector<char> buffer_;
  CKYR2VIEWStgDataFile file_;
};

// A node whose storage members the import and engine tests call directly,
// with its node storage made on demand.
class StorageNode : public CKYR2ViewOneTimeAdjustData {
 public:
  using CKYR2ViewOneTimeAdjustData::CKYR2ViewOneTimeAdjustData;
  using CKYR2ViewOneTimeAdjustData::FindNodeStorage;
  using CKYR2ViewOneTimeAdjustData::MakeKindStorage;
  using CKYR2ViewOneTimeAdjustData::OpenNCSAMPFileSrcData;
  using CKYR2ViewOneTimeAdjustData::SaveAtsInfo;
  using CKYR2ViewOneTimeAdjustData::SaveExternalNodeDataToDisk;
  using CKYR2ViewOneTimeAdjustData::SaveNCSAMPFileSrcData;

  // With a count of 0 or more, the text write after that many writes fails.
  int writesLeft = -1;

  _Node* Storage() {
    CKYR2VIEWStgDataFile& file = *GetProjectFileOperateObject();
    _Node* kind = MakeKindStorage();
    _Node* node = file.GetChild(QString::fromLatin1(kAdjustTime), kind);
    if (!node) file.CreateChild(QString::fromLatin1(kAdjustTime), 1, kind, &node);
    return node;
  }

 protected:
  int WriteNodeStream(_Node* stream, const QByteArray& bytes) override {
    if (writesLeft == 0) return 0;
    if (writesLeft > 0) --writesLeft;
    return CKYR2ViewOneTimeAdjustData::WriteNodeStream(stream, bytes);
  }
};

// A StorageNode of the type bound to the file, with its adjustment object
// when `create` is set.
inline std::unique_ptr<StorageNode> MakeStorageNode(NodeFile& f, int nodeType, bool create) {
  auto node = std::make_unique<StorageNode>(&f.nc_);
  node->SetProjectFileOperateObject(&f.file());
  node->SetBuffer(f.buffer());
  node->SetOpenDataMap(NodeKindCodeTable);
  node->SetOnetimeBasicInfo(1, nodeType, QString::fromLatin1(kDisplayName), nullptr);
  if (create) node->CreateAdjustDataObject(nodeType);
  return node;
}

// A VGN node of axis X in part system 1 with some adjusted values.
inline void FillVGN(CKYR2ViewOneTimeAdjustData& node) {
  auto* vgn = static_cast<_stVGNAxisInfo*>(node.GetAdjustDataObject());
  vgn->SystemNo1 = 1;
  vgn->AxisNo1 = 2;
  vgn->AxisName1 = QStringLiteral("X");
  vgn->ShakeDegree = -1;
  vgn->PreciousDegree = 3;
  vgn->UpLimitOrg = QStringLiteral("1200");
  vgn->WriteStandardParam = 1;
  vgn->CommonParam.SV005Adjusted = QStringLiteral("150");
  vgn->CommonParam.SV033Adjbit13 = QStringLiteral("101");
  vgn->CommonParam.SV037Adjusted = QStringLiteral("280");
  vgn->CommonParam.SV120Adjusted = QStringLiteral("7");
  vgn->CommonParam.GainMargin = QStringLiteral("12.5");
  vgn->CommonParam.PhaseMargin = QStringLiteral("45.1");
  vgn->CommonParam.CrossFreq = QStringLiteral("88");
  vgn->CommonParam.ResponsePoint = QStringLiteral("3");
}

inline void FillFreRespond(CKYR2ViewOneTimeAdjustData& node) {
  auto* fr = static_cast<_stFreRespondData*>(node.GetAdjustDataObject());
  fr->SystemNo1 = 2;
  fr->AxisNo1 = 1;
  fr->AxisName1 = QStringLiteral("Z");
  fr->ShakeLevel = 4;
  fr->ShakeIntensive = 250;
  fr->CommonParam.SV044Adjusted = QStringLiteral("60");
  fr->CommonParam.SV087Adjusted = QStringLiteral("2");
  fr->CommonParam.CrossFreq = QStringLiteral("41.5");
}

}  // namespace nodetest
