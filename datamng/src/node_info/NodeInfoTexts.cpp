// Node information texts: the kind name of a node type, the text of a
// compared node and the display names of the test axes of a
// spindle-synchronisation node.

#include "KYR2ViewOneTimeAdjustData.h"

#include <lang/language_resource.h>

QString CKYR2ViewOneTimeAdjustData::GetAdjustDataType(int nodeType) const {
  if (!m_pOpenDataMap) return {};
  for (const OpenDataMap* row = m_pOpenDataMap; row->Code != -1; ++row) {
    if (row->Code == nodeType) return QString::fromUtf16(row->Name);
  }
  return {};
}

QString CKYR2ViewOneTimeAdjustData::GetNodeInfo(const _stNodeMsg& node) const {
  const int key = ChangeNodeInfoToKey(node);
  if (key == -1) return {};
  const auto found = m_mapCompare.constFind(key);
  if (found == m_mapCompare.constEnd() || !found->SampledData) return {};
  // String 14144 holds two "%s" fields: the text given when the node was
  // added, then its name.
  QString text = QString::fromStdString(lang::LoadString(14144));
  if (text.isEmpty()) text = QStringLiteral("%s %s");
  for (const QString& value : {found->ProjectName, found->NodeName}) {
    const qsizetype at = text.indexOf(QLatin1String("%s"));
    if (at < 0) break;
    text.replace(at, 2, value);
  }
  return text;
}

QString CKYR2ViewOneTimeAdjustData::GetTestName(int n) const {
  if (!m_pSPAxisSynInfo) return {};
  return n == 2 ? m_pSPAxisSynInfo->Header.DlgAxisNameSec : m_pSPAxisSynInfo->Header.DlgAxisNameFir;
}
