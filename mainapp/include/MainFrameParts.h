#pragma once
// The parts of the GUI that the main frame's message protocol reaches
// through small interfaces: the project pane, the frame's windows (child
// windows and their records, the parameter pane, the waiting dialog), the
// project commands, the compare data, the prompts and the core interface.
// Each is implemented by the window layer; a part that is not there (a null
// pointer) is a missing object, and the message answers its table's value
// for that case.

#include "MeasureRecords.h"
#include "NcSysRecords.h"

#include <platform/message_router.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

// One child window of the frame: the node it shows and its window objects
// as opaque handles of the window layer; the graph container by its router id.
struct GraphWindowRecord {
  int DataID = -1;
  int FunctionKind = -1;
  int ProjectID = -1;
  std::uintptr_t ChildFrame = 0;
  std::uintptr_t NcBasicInfoDlg = 0;
  std::uintptr_t Document = 0;
  platform::WindowId GraphContainer = 0;

  bool SameNode(const GraphWindowRecord& other) const {
    return DataID == other.DataID && FunctionKind == other.FunctionKind && ProjectID == other.ProjectID;
  }
  bool Shows(const _stNodeMsg& node) const {
    return DataID == node.DataID && FunctionKind == node.FunctionKind && ProjectID == node.ProjectID;
  }
};

// The project tree pane.
class IFrameProjectPane {
 public:
  virtual ~IFrameProjectPane() = default;
  // False while the pane has no window.
  virtual bool HasWindow() const = 0;
  virtual int GetSelProjectID() const = 0;  // -1 when nothing is selected
  virtual _stNodeMsg GetSelectedNodeInfo() const = 0;
  virtual int SelectNode(int projectId, int kind, int dataId) = 0;
  // Adds a tree node; the new data ID or -1.
  virtual int AddDataNode(const QString& name, int kind, int showAllPrm, int timeDisp) = 0;
  // Data nodes of the project (kind -1: all kinds); -1 when it cannot count.
  virtual int GetProjectDataNodeCount(int projectId, int kind) const = 0;
  virtual QString GetProjectNodeName(int projectId) const = 0;
  virtual void SetItemImage(const _stNodeMsg& node, int image) = 0;
  // Deletes the selected node from the tree.
  virtual int DeleteNode(int flag) = 0;
  virtual void ShowNCBasicInfoDlg(int projectId) = 0;
};

// The frame's windows: child windows and their records, the parameter
// pane, the timers, the waiting dialog.
class IFrameWindows {
 public:
  virtual ~IFrameWindows() = default;
  // The records, oldest first.
  virtual std::vector<GraphWindowRecord> Records() const = 0;
  // The record of the active child frame; nothing without one.
  virtual std::optional<GraphWindowRecord> ActiveRecord() const = 0;
  virtual bool IsPopupMenuOpen() const = 0;
  virtual std::uintptr_t GetMdiClient() const = 0;
  virtual int OpenNodeWindow(const _stNodeMsg& node, int refresh) = 0;
  virtual int CloseGraphWindow(std::uintptr_t childFrame) = 0;
  virtual int CloseNodeWindow(const _stNodeMsg& node) = 0;
  virtual void ResetMdiTabs() = 0;
  virtual void CopyGraphImage() = 0;
  virtual void SetDocumentTitle(std::uintptr_t document, const QString& title) = 0;
  virtual int ShowParamPane(const _stNodeMsg& node) = 0;
  virtual void ShowParamPaneForActive() = 0;
  virtual bool IsActiveGraphDrawing() const = 0;
  virtual void StartRelayoutTimer() = 0;
  virtual void StopTopMostTimer() = 0;
  virtual void HideWaitingDialog() = 0;
  // The framework's close of the frame.
  virtual void CloseFrame() = 0;
  // A command of the frame's menus (WM_COMMAND from a pane).
  virtual void OnCommand(int) {}
};

// The project commands of the frame and the application object.
class IFrameProjectCommands {
 public:
  virtual ~IFrameProjectCommands() = default;
  virtual int NewProject() = 0;
  virtual int OpenProject() = 0;
  virtual int CloseProjectById(int projectId, int flags) = 0;
  virtual int OpenProjectFile(const QString& path) = 0;
  virtual int CloseAllProjects(bool exit) = 0;
  virtual void OpenDroppedFile() = 0;
  virtual void AddToRecentFileList(const QString& path) = 0;
  virtual void InstanceHandOver() = 0;
  virtual int DataImport() = 0;
  virtual int ModifyTimeCurveSetting(std::uintptr_t node) = 0;
};

// The compare data and the compare windows.
class IFrameCompare {
 public:
  virtual ~IFrameCompare() = default;
  // Kind 4, 5 or 7.
  virtual bool IsCompareWindowOpen(int kind) const = 0;
  // The compare messages 0x49D-0x4A6 (but 0x4A1, 0x4A5).
  virtual std::intptr_t Answer(std::uint32_t number, std::uintptr_t wParam, std::intptr_t lParam) = 0;
};

// The graph annex of two nodes a ROZ import made (WM_GRAPH_ANNEX).
class IFrameAtsAnnex {
 public:
  virtual ~IFrameAtsAnnex() = default;
  // The new node's result, 0 when refused.
  virtual std::intptr_t AnnexAtsGraphs(const _stNodeMsg& first, const _stNodeMsg& second) = 0;
};

// Message boxes on the GUI thread, always plain text; `style` is a
// message-box style (icon and buttons). The result is the button (IDOK...).
class IFramePrompts {
 public:
  virtual ~IFramePrompts() = default;
  virtual int ShowText(const QString& text, unsigned int style) = 0;
  // The language resource's text of a string number.
  virtual QString Text(unsigned int stringId) const = 0;
};

// What the messages use of the core interface.
class IFrameCore {
 public:
  virtual ~IFrameCore() = default;
  virtual std::intptr_t GetAdjustSamplingInfo(_stMeasurementCommonData* record) = 0;
  // 1 when it filled the channel array from the record.
  virtual int GetSamplingInfo(const _stMeasurementCommonData& record, QList<_stChannelSetting>& channels) = 0;
  virtual std::uint32_t GetMeasureMaxSmpTime(const QList<_stChannelSetting>& channels) = 0;
};

// Message-box styles the frame uses.
inline constexpr unsigned int kMbOk = 0x0;
inline constexpr unsigned int kMbOkCancel = 0x1;
inline constexpr unsigned int kMbIconError = 0x10;
inline constexpr unsigned int kMbIconWarning = 0x30;
inline constexpr unsigned int kMbIconInformation = 0x40;
