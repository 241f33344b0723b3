/*
 * Holds the ticks of axis boxes grouped by system, with the title number, labels and scroll
 * position that go with them. InitAxisList loads names and a flat list of states, and
 * GetAxisChecks gives the ticks back as a flat list in the same order. SetChecked and
 * OnBnClickedAll change ticks and then run UpdateAll, which keeps m_allChecked in step with the
 * boxes.
 */
#include "AxisSelectModel.h"

namespace adjustmng {

void CAxisSelectModel::InitAxisList(int systemCount, int checkMode, const QList<QStringList>& names,
                                    const QList<int>& states, int step, int systemMask) {
  // A count of zero or less leaves the earlier list and settings as they were.
  if (systemCount <= 0) return;
  m_systemCount = systemCount;
  m_checkMode = checkMode;
  m_step = step;
  m_systemMask = systemMask;
  m_names.clear();
  m_checks.clear();
  // The index runs on across the systems because states is one flat list: with 2 names in the
  // first system, the second starts at states[2]. A missing state counts as 1, which leaves the
  // box clear in either check mode.
  qsizetype index = 0;
  for (int s = 0; s < systemCount; ++s) {
    const QStringList list = s < names.size() ? names[s] : QStringList{};
    QList<bool> checks;
    for (qsizetype k = 0; k < list.size(); ++k, ++index) {
      const int state = index < states.size() ? states[index] : 1;
      checks.append(checkMode != 0 ? (state == 3 || state == 4) : state != 1);
    }
    m_names.append(list);
    m_checks.append(checks);
  }
  UpdateAll();
}

QList<int> CAxisSelectModel::GetAxisChecks() const {
  QList<int> out;
  for (const auto& system : m_checks) {
    for (const bool checked : system) out.append(checked ? 2 : 1);
  }
  return out;
}

int CAxisSelectModel::StepTitle() const {
  switch (m_step) {
    case 10: case 310: case 510: case 610: return 16871;
    case 410: return 16873;
    case 710: return 16872;
    default: return 0;
  }
}

QString CAxisSelectModel::SystemLabel(int system) const {
  const bool sub = system >= 0 && system < 32 && (m_systemMask & (1 << system)) != 0;
  return QStringLiteral("$%1%2").arg(system + 1).arg(sub ? QStringLiteral("(SUB)") : QString());
}

bool CAxisSelectModel::IsChecked(int system, int axis) const {
  return system >= 0 && system < m_checks.size() && axis >= 0 && axis < m_checks[system].size() &&
         m_checks[system][axis];
}

bool CAxisSelectModel::SetChecked(int system, int axis, bool checked) {
  if (system < 0 || system >= m_checks.size() || axis < 0 || axis >= m_checks[system].size()) return false;
  m_checks[system][axis] = checked;
  UpdateAll();
  return true;
}

void CAxisSelectModel::OnBnClickedAll(bool checked) {
  if (!AllVisible()) return;
  for (auto& system : m_checks) {
    for (auto& box : system) box = checked;
  }
  UpdateAll();
}

int CAxisSelectModel::BoxCount() const {
  int count = 0;
  for (const auto& system : m_checks) count += static_cast<int>(system.size());
  return count;
}

int CAxisSelectModel::ScrollPosition(int code, int position, int track, int height) const {
  const int maximum = ScrollMaximum(height);
  int next = position;
  switch (code) {
    case 0: next = position - height / 4; break;
    case 1: next = position + height / 4; break;
    case 2: next = position - height; break;
    case 3: next = position + height; break;
    case 5: next = track; break;
    case 6: return 0;
    case 7: next = maximum; break;
    default: break;
  }
  if (next < 0) next = 0;
  // Keeps a full page in view: with maximum 500 and height 200, a quarter page down from 280 gives
  // 330, which is cut back to 300. A page taller than the maximum makes this negative, so the
  // return raises it to 0.
  if (next + height > maximum) next = maximum - height;
  return next < 0 ? 0 : next;
}

void CAxisSelectModel::UpdateAll() {
  bool all = true;
  for (const auto& system : m_checks) {
    for (const bool box : system) all = all && box;
  }
  m_allChecked = AllVisible() && all;
}

}  // namespace adjustmng
