#pragma once
// The lost-motion result pages' logic: the single plane's grid of the six
// parameters of its axes (and their synchronous partners) before and after
// the adjustment with Recover, and the list of all planes with their icons.
// The grid is the control's own model, so the page's grid is filled here.

#include <QList>
#include <QString>

#include <functional>

class CGridModel;
class IAdjustShell;
class IAdjustPrompter;
class ILmcCore;
struct _stCircleAdjustInfo;
struct _stCircleFlatInfo;

namespace adjustmng {

inline constexpr const char16_t* LMCParamNameTable[] = {
    u"SV082 bit1", u"SV016(LMC1)", u"SV041(LMC2)", u"SV085(LMCk)", u"SV086(LMCc)", u"SV039(LMCD)", u"",
};
inline constexpr int kLmcIconAdjusted = 16492;
inline constexpr int kLmcIconNotAdjusted = 16493;
inline constexpr int kLmcResultPlanes = 48;

// "$1-XY": a plane's title from its system, the system's sub-system suffix
// and its axis names.
QString LmcPlaneTitle(int subSystemMask, const _stCircleFlatInfo& plane);

class CLmcSingleResultModel {
 public:
  // The synchronous partner of an axis (system and axis 1-based); empty
  // when it has none.
  using PartnerLookup = std::function<QString(int system, int axis)>;

  CLmcSingleResultModel(IAdjustShell* shell, IAdjustPrompter* prompter) : m_shell(shell), m_prompter(prompter) {}
  void SetCore(ILmcCore* core) { m_core = core; }
  // Told when the parameters from before the adjustment are in force again.
  void SetRestoredHandler(std::function<void()> handler) { m_restored = std::move(handler); }

  void InitResultGrid(CGridModel& grid);
  // Shows a plane's result; without settings, partners or with an index
  // beyond the planes nothing changes. After a failed run, shown for the
  // first time, the parameters are restored at once.
  void ShowAxisResult(CGridModel& grid, _stCircleAdjustInfo* settings, int plane, PartnerLookup partners,
                      int runSucceeded, int paramsInForce, int shownAgain);
  void OnBnClickedRecover();
  // The tool tip's string number for a point `y` pixels below the grid's
  // top, rows `rowHeight` high; 0 outside the parameter rows.
  static int ToolTipStringAt(int y, int rowHeight);

  static QString GetBitText(const QString& value);
  void FillAxisResult(CGridModel& grid);
  void SetupResultColumns(CGridModel& grid, const QString& partner1, const QString& partner2);
  static void FillParamColumn(CGridModel& grid, int column, int partnerColumn, const QString* block);
  static void MarkChangedValues(CGridModel& grid);

  QString title;
  bool recoverEnabled = false;
  int runSucceeded = 0;

 private:
  IAdjustShell* m_shell;
  IAdjustPrompter* m_prompter;
  ILmcCore* m_core = nullptr;
  std::function<void()> m_restored;
  const _stCircleFlatInfo* m_plane = nullptr;
  PartnerLookup m_partners;
};

class CLmcWholeResultModel {
 public:
  struct Line {
    QString title;
    int icon = 0;
  };
  explicit CLmcWholeResultModel(IAdjustShell* shell) : m_shell(shell) {}
  // One line per plane with a name and a state other than 0, at most 48.
  void ShowResults(const _stCircleAdjustInfo* settings);
  QList<Line> lines;

 private:
  IAdjustShell* m_shell;
};

}  // namespace adjustmng
