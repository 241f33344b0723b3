// The part of the project's node registry that opening a project needs
// while the project holds no data nodes: the check of a node-kind storage.

#include "KYR2ViewProjectData.h"

#include <array>
#include <cstring>

namespace {

constexpr std::uint32_t kSerialBufferSize = 256;
constexpr qsizetype kAdjustTimeLength = 12;

}  // namespace

int CKYR2ViewProjectData::ReadNodeSerialNumber(_Node* nodeStorage, QString& serial) {
  _Node* stream = m_stgFile.GetChild(QStringLiteral("NodeSerialNumber"), nodeStorage);
  if (!stream) return 0;
  std::array<std::uint8_t, kSerialBufferSize> buffer{};
  std::uint32_t length = 0;
  // The container refuses a stream that does not fit with its zero byte.
  if (m_stgFile.Read(stream, buffer.data(), kSerialBufferSize, &length) != 0) return 0;
  const char* text = reinterpret_cast<const char*>(buffer.data());
  serial = QString::fromLocal8Bit(text, static_cast<qsizetype>(strnlen(text, length)));
  return 1;
}

int CKYR2ViewProjectData::OpenAllAdjustNode(const QString& kindName) {
  if (GetDataType(kindName) == -1) return 0;
  _Node* kind = m_stgFile.GetChild(kindName, nullptr);
  if (!kind || !kind->pStg) return 0;
  QStringList nodes;
  m_stgFile.GetChildList(kind, nodes);
  if (nodes.isEmpty()) return 0;
  for (const QString& name : nodes) {
    _Node* node = m_stgFile.GetChild(name, kind);
    if (!node) {
      m_arrOpenFailNodes.append(kindName + u'-' + name);
      continue;
    }
    if (name.size() != kAdjustTimeLength) return 0;
    if (GetNodeData(QStringLiteral("AdjustAxisName"), node).isEmpty()) return 0;
    QString serial;
    if (m_stgFile.GetChild(QStringLiteral("NodeSerialNumber"), node) && !ReadNodeSerialNumber(node, serial)) {
      m_arrOpenFailNodes.append(kindName + u'-' + name);
    }
  }
  return 1;
}
