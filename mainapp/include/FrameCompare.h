#pragma once
// Compare mode and the compare windows of the main frame: one compare node
// and at most one compare window per compare kind (4 time curves, shared by
// node kinds 4 and 6; 5 circles; 7 arbitrary paths). It switches compare
// mode (14151), adds and removes nodes on the project pane's messages,
// keeps the three window slots and clears the compare state when windows
// or projects close. Windows are made and closed by the frame through
// ICompareWindowHost; the pane's check marks through IComparePane.

#include "MainFrameParts.h"

#include <QList>

#include <array>
#include <cstdint>
#include <optional>

class CKYR2ViewDataMng;
class CKYR2ViewOneTimeAdjustData;

// What compare mode needs of the frame's windows.
class ICompareWindowHost {
 public:
  virtual ~ICompareWindowHost() = default;
  // Makes room (the oldest non-compare window closes at 16 records), then a
  // child window with a graph container showing the compare node, titled
  // `title`, shown, on top and focused, its record appended to the frame's
  // records. The record filled, or nothing when the container could not be
  // made (the caller shows 20582).
  virtual std::optional<GraphWindowRecord> CreateCompareWindow(const GraphWindowRecord& identity,
                                                               CKYR2ViewOneTimeAdjustData* compareNode,
                                                               const QString& title) = 0;
  // ActivateFrame(-1) of a child window.
  virtual void ActivateFrame(std::uintptr_t childFrame) = 0;
  // WM_RESET_GRAPH_DATA (0x516) to a graph container.
  virtual void ResetGraphData(platform::WindowId container) = 0;
  // Closes a child window as the frame's RemoveWindowOfFrame does; the frame
  // then tells OnCompareWindowClosed.
  virtual void CloseChildFrame(std::uintptr_t childFrame) = 0;
  // WM_GET_COMPARE_PROJECT_MSG (0x543) to a compare container: its
  // non-zero answer and the identities it listed.
  virtual std::intptr_t GetCompareProjectMsgs(platform::WindowId container, QList<_stNodeMsg>& nodes) = 0;
  // Timer 3.
  virtual void StopTopMostTimer() = 0;
};

// The project tree pane's check marks.
class IComparePane {
 public:
  virtual ~IComparePane() = default;
  // Function kinds packed four bits each (0x6475: 5, 7, 4, 6), state 2 or 3.
  virtual void SetDataCheckStatus(std::int64_t kinds, int state) = 0;
  virtual void GetCheckedNodeMsgs(int projectId, QList<_stNodeMsg>& nodes) const = 0;
};

// One slot: a GraphWindowRecord of a compare window; -1 IDs and null
// pointers when empty.
struct CompareWindowRecord : GraphWindowRecord {
  bool IsEmpty() const { return ChildFrame == 0; }
};

class CFrameCompare : public IFrameCompare {
 public:
  struct Parts {
    CKYR2ViewDataMng* dataMng = nullptr;
    ICompareWindowHost* host = nullptr;
    IComparePane* pane = nullptr;
    IFramePrompts* prompts = nullptr;
    int* compareMode = nullptr;  // the frame's CompareMode
  };
  static constexpr int kMaxComparedNodes = 8;
  static constexpr int kMaxComparedCurves = 32;

  explicit CFrameCompare(const Parts& parts);

  // Node kind to compare kind: 4 and 6 → 4, 5, 7; -1 for any other.
  static int CompareKindOf(int functionKind);
  // The window identity of a node's compare window ({-1, -1, project} for
  // a kind that has none).
  static GraphWindowRecord CompareWindowIdentity(const _stNodeMsg& node);
  // The pane's packed kinds of a compare kind (4: 0x60004).
  static std::int64_t CheckKindsOf(int compareKind);

  // IFrameCompare
  bool IsCompareWindowOpen(int kind) const override;
  std::intptr_t Answer(std::uint32_t number, std::uintptr_t wParam, std::intptr_t lParam) override;

  // Command 14151.
  void OnCompareMode();
  // The compare node of the node's kind (made from its project when
  // missing) and the node with its data read; false when a step fails.
  bool GetCompareData(const _stNodeMsg& node, CKYR2ViewOneTimeAdjustData*& compareNode,
                      CKYR2ViewOneTimeAdjustData*& data) const;
  int OpenCompareWindow(const GraphWindowRecord& identity, CKYR2ViewOneTimeAdjustData* compareNode);
  void CloseCompareWindow(int compareKind);
  void ResetCompareRecord(int compareKind);
  int IsCompareWindowOfProject(int projectId);
  void ResetCompareOfProject(int projectId);
  void RemoveProjectFromCompare(int projectId);
  int CreateCompareWindow(int compareKind, const GraphWindowRecord& identity, CKYR2ViewOneTimeAdjustData* compareNode);
  // The frame closed a child window: a compare window's slot is reset.
  void OnCompareWindowClosed(std::uintptr_t childFrame);
  // The child frames of the open compare windows.
  std::vector<std::uintptr_t> CompareFrames() const;
  const CompareWindowRecord& Slot(int compareKind) const;

  // The messages.
  int AddToCompare(const _stNodeMsg* node);
  int RemoveFromCompare(const _stNodeMsg* node);
  int IsNodeComparing(const _stNodeMsg* node) const;
  int AddToCompareByKind(const _stNodeMsg* node);
  int RemoveFromCompareByKind(const _stNodeMsg* node, bool quiet);
  int IsCompareFull(const _stNodeMsg* node);
  int IsSingleCompareNode(const _stNodeMsg* node) const;

 private:
  // 0 fits, 1 full (timer 3 stopped), -1 not found.
  int CompareRoom(const _stNodeMsg& node);
  bool Fits(CKYR2ViewOneTimeAdjustData& compareNode, CKYR2ViewOneTimeAdjustData& data, int functionKind) const;
  CompareWindowRecord* SlotOf(int compareKind);
  bool InCompareMode() const { return m_parts.compareMode && *m_parts.compareMode == 1; }
  int Ask(unsigned int stringId, unsigned int style) const;
  QString ProjectName(int projectId) const;
  void RefreshWindow(int compareKind);

  Parts m_parts;
  // Kinds 4, 5 and 7.
  std::array<CompareWindowRecord, 3> m_slots{};
};
