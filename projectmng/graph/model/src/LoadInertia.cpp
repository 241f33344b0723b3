// The load inertia box of the time graph: line 2 of the sampled data names
// each axis with the load inertia ratio the engine estimated for it
// ("Axis:$1-X;Load inertia R.(Calc.):300%;..."); the box shows one line
// per axis of the project, the ratio or "Err".

#include "graph/GraphContainerLogic.h"

#include "DriveMotorTable.h"
#include "KYR2ViewDataMng.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "KYR2ViewProjectData.h"
#include "TextValueUtils.h"

namespace {

const QString kInertiaName = QStringLiteral("Load inertia R.(Calc.)");
const QString kAxisName = QStringLiteral("Axis");
// Four axes: an axis value and its ratio each.
constexpr int kMaxInertiaValues = 8;
constexpr int kMaxShownRatio = 5000;
constexpr int kCompareTimeNode = 120;

QString RatioText(const QString& ratio) {
  const qsizetype percent = ratio.indexOf(u'%', 1);
  if (percent < 0) return ratio == QLatin1String("-3") ? QStringLiteral(">5000%") : QStringLiteral("Err");
  const int value = TextWtoi(ratio.left(percent));
  return value > kMaxShownRatio || value < 0 ? QStringLiteral("Err") : ratio;
}

}  // namespace

void CGraphContainerLogic::ParseLoadInertiaData(const std::string& line) {
  m_strLoadInertia.clear();
  const QString text = QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())).trimmed();
  if (text.isEmpty() || !text.contains(kInertiaName) || !m_pNode || m_pNode->GetNodeType() == kCompareTimeNode) return;
  QStringList names, values;
  if (!SplitStringToArray(text, 1, &names, QStringLiteral(":"), QStringLiteral(";"), values) ||
      names.size() != values.size()) {
    return;
  }
  // An axis counts only with its ratio right after it, and a ratio only
  // right after its axis.
  QStringList kept;
  for (qsizetype i = 0; i < names.size(); ++i) {
    const bool axis = names[i] == kAxisName;
    const bool ratio = names[i] == kInertiaName;
    if (axis && (i + 1 >= names.size() || names[i + 1] != kInertiaName)) continue;
    if (ratio && (i == 0 || names[i - 1] != kAxisName)) continue;
    kept.append(values[i]);
  }
  TransferLoadInertiaDataToShowInfo(kept.mid(0, kMaxInertiaValues));
}

void CGraphContainerLogic::TransferLoadInertiaDataToShowInfo(const QStringList& values) {
  const CKYR2ViewProjectData* project = m_pNode ? GetNodeProject() : nullptr;
  if (!project || values.size() < 2) return;
  QStringList lines;
  for (qsizetype i = 0; i + 1 < values.size(); i += 2) {
    const QString axis = project->GetAxisName(values[i]);
    if (axis.isEmpty()) continue;  // an axis this project does not have
    lines.append(axis + u':' + RatioText(values[i + 1]));
  }
  m_strLoadInertia = kInertiaName + u'\r' + lines.join(u'\r');
}
