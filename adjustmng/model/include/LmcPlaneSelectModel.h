#pragma once
// The plane selection page of the lost-motion adjustment over its control
// table: per main part system three fixed planes of its first three axes
// and up to three free planes whose axes the user picks. The model holds
// what every row shows (visible, ticked, texts, combo items) and where each
// system's block stands in lines of the page; the page's widgets only place
// and read the rows. The choice becomes the plane records of the settings.

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

struct _stCircleAdjustInfo;
class IAdjustShell;
class IAdjustPrompter;

namespace adjustmng {

// One row of the page's controls; -1 where a fixed row has no combo or
// separator. The table ends with a row whose part-system index is -1.
struct PlaneControlRow {
  int system;  // part-system index 0..7
  int kind;    // 0 fixed plane, 1 free plane
  int checkId;
  int firstComboId;
  int separatorId;
  int secondComboId;
};
inline constexpr int kPlaneRowCount = 48;
inline constexpr int kPlaneSystemCount = 8;
inline constexpr int kPlaneRowsPerSystem = 6;
extern const std::array<PlaneControlRow, kPlaneRowCount + 1> PlaneControlTable;
inline constexpr int kPlaneLabelFirstId = 13179;
inline constexpr int kPlaneAddFirstId = 13171;
inline constexpr int kPlaneLinePixels = 31;
inline constexpr int kPlaneVisibleLines = 11;
inline constexpr int kPlaneMsgSameAxis = 20507;
inline constexpr int kPlaneMsgSamePlane = 20509;

class CLmcPlaneSelectModel {
 public:
  struct Row {
    bool visible = false;
    bool checked = false;
    QString checkText;     // a fixed row's plane
    QString firstAxis;     // a free row's combo texts
    QString secondAxis;
    QStringList comboItems;
  };
  struct Block {
    bool labelVisible = false;
    bool addVisible = false;
    bool addEnabled = true;
    bool freeShown = false;
    int shiftLines = 0;  // moved down (+) or up (-) from its own place
  };

  CLmcPlaneSelectModel(IAdjustShell* shell, IAdjustPrompter* prompter) : m_shell(shell), m_prompter(prompter) {}

  // The page's client height in pixels, for the scroll bar.
  void SetClientHeight(int height) { m_clientHeight = height; }

  void FillPlaneList(int systemCount, const QList<QStringList>& names, const QList<int>& axisCounts, int revisit,
                     int firstVisit);
  void ResetPlaneChecks(int revisit, int firstVisit);
  // One value per table row: 0 not offered (hidden, or a free row without
  // both axes), 1 offered, 2 chosen.
  void GetPlaneChecks(QList<int>& checks) const;
  // 0 the choice equals the stored one, 2 it differs, 1 an error was shown
  // or a record is missing (1 also without settings).
  int CheckPlaneChoice(const QList<int>& checks, _stCircleAdjustInfo* settings);
  // Every row is checked before any record changes: 1 applied, 0 refused
  // (the message was shown) or no settings. With `keepStates` an adjusted
  // or failed plane keeps its state.
  int ApplyPlaneSelection(_stCircleAdjustInfo* settings, const QList<int>& checks, int keepStates);
  // The add button `id` shows its system's free row.
  void OnBnClickedAddPlane(int id);
  // The vertical scroll bar: a scroll code (SB_LINEUP 0 ... SB_BOTTOM 7),
  // the thumb's position for SB_THUMBTRACK (5). Returns how far the
  // contents move (old position - new).
  int OnVScroll(int code, int track);

  void SetFixedPlaneTexts(const QStringList& names, int system);
  // Moves a system's block by `lines`, down for direction 1, else up.
  void ShiftSystemBlock(int system, int direction, int lines);

  // What the widgets show.
  Row& RowAt(int row) { return m_rows[static_cast<std::size_t>(row)]; }
  const Row& RowAt(int row) const { return m_rows[static_cast<std::size_t>(row)]; }
  const Block& BlockAt(int system) const { return m_blocks[static_cast<std::size_t>(system)]; }
  // The line a system's block starts on (two lines per system, the free
  // row a third).
  int BlockTopLine(int system) const { return 2 * system + BlockAt(system).shiftLines; }
  int Lines() const { return m_lines; }
  int SystemCount() const { return m_systemCount; }
  bool ScrollBarShown() const { return m_scrollBar; }
  int ScrollPosition() const { return m_scrollPos; }
  int ScrollMaximum() const { return m_clientHeight * m_lines / kPlaneVisibleLines; }
  const _stCircleAdjustInfo* Settings() const { return m_settings; }

 private:
  void ShowScrollBar(int position);
  void ShowFreeRow(int system, bool shown);

  IAdjustShell* m_shell;
  IAdjustPrompter* m_prompter;
  _stCircleAdjustInfo* m_settings = nullptr;
  QList<QStringList> m_names;
  std::array<Row, kPlaneRowCount> m_rows;
  std::array<Block, kPlaneSystemCount> m_blocks;
  int m_lines = 0;
  int m_systemCount = 0;
  bool m_scrollBar = false;
  int m_scrollPos = 0;
  int m_clientHeight = kPlaneLinePixels * kPlaneVisibleLines;
};

}  // namespace adjustmng
