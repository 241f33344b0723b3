#pragma once
// The axis selection page's logic: one check box per listed axis, grouped
// by part system, the All box, the system labels, the step title and the
// scrolling beyond four systems. The page only shows and reads checks; the
// axes and their states are the wizard's.

#include <QList>
#include <QString>
#include <QStringList>

namespace adjustmng {

class CAxisSelectModel {
 public:
  // `names` holds one list per system, `states` one state per listed axis,
  // system after system (1 not chosen, 2 chosen, 3 adjusted, 4 failed).
  // Mode 0 checks every state but 1; another mode checks 3 and 4 only.
  // `systemMask` marks the sub-systems ("(SUB)" on their labels).
  void InitAxisList(int systemCount, int checkMode, const QList<QStringList>& names, const QList<int>& states,
                    int step, int systemMask);
  // One value per box, system after system: 2 checked, 1 not.
  QList<int> GetAxisChecks() const;

  int SystemCount() const { return m_systemCount; }
  int Step() const { return m_step; }
  int CheckMode() const { return m_checkMode; }
  // The string number of the page's title; 0 for none.
  int StepTitle() const;
  QString SystemLabel(int system) const;  // "$1", "$2(SUB)"
  const QList<QStringList>& Names() const { return m_names; }
  bool IsChecked(int system, int axis) const;
  // The box of an axis, by its flat index over all systems; false when out of range.
  bool SetChecked(int system, int axis, bool checked);
  bool AllVisible() const { return m_step != 710; }
  bool AllChecked() const { return m_allChecked; }
  void OnBnClickedAll(bool checked);
  int BoxCount() const;
  // Beyond four systems the content scrolls: four systems fill the height.
  bool HasScrollBar() const { return m_systemCount > 4; }
  int ScrollMaximum(int height) const { return height * m_systemCount / 4; }
  // The new position for a scroll code (SB_LINEUP 0 ... SB_BOTTOM 7) from
  // `position`; `track` is the thumb's position for SB_THUMBTRACK (5).
  int ScrollPosition(int code, int position, int track, int height) const;

 private:
  void UpdateAll();

  int m_systemCount = 0;
  int m_checkMode = 0;
  int m_step = 0;
  int m_systemMask = 0;
  QList<QStringList> m_names;
  QList<QList<bool>> m_checks;
  bool m_allChecked = false;
};

}  // namespace adjustmng
