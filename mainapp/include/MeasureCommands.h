#pragma once
// CMeasureCommands: the main frame's measurement, adjustment and NC
// commands without widgets. Each measurement and adjustment command first
// prepares the selected project on a worker behind the preparation dialog
// (room for a node, its NC made the current one, the engine function file
// opened), then opens its wizard or dialog. Reading all parameters adds an
// ALL.PRM node; the log output copies the engine log into the user's log
// folder.
//
// Every message box opens on the GUI thread after the worker's modal loop:
// a worker only hands back what to show.

#include "MainFrameParts.h"
#include "MeasureCommandParts.h"
#include "ProjectCommandParts.h"

#include <QString>

#include <optional>

class CKYR2ViewDataMng;
class CMainFrameProtocol;

class CMeasureCommands {
 public:
  struct Parts {
    CKYR2ViewDataMng* dataMng = nullptr;
    CMainFrameProtocol* protocol = nullptr;  // WM_CHECK_NODE_COUNT, WM_ADD_DATA_NODE
    IFrameProjectPane* pane = nullptr;
    IFrameWindows* frameWindows = nullptr;   // the active child window
    IProjectWindows* windows = nullptr;      // the curve templates of the graph windows
    IProjectDialogs* waiting = nullptr;      // the waiting dialog
    IMeasureDialogs* dialogs = nullptr;
    IMeasureCore* core = nullptr;
    IFramePrompts* prompts = nullptr;
  };

  // A message box a worker hands back.
  struct Box {
    QString text;
    unsigned int style = 0;
  };

  explicit CMeasureCommands(const Parts& parts) : m_parts(parts) {}

  // A command of the tables, 14063/14064, 14147, 33007 or 33010: 1 when it
  // was carried out, 0 when not (also while its dialog is missing); -1 for
  // a command of another kind.
  int OnCommand(int command);
  // False while the dialog the command opens is not there.
  bool IsAvailable(int command) const;

  int OnAdjustWizard(int command);
  int OnMeasureWizard(int command);
  int OnFrequencyResponse();
  int OnResampling(int command);
  // Reads all NC parameters of the selected project into a new ALL.PRM
  // node behind the waiting dialog (text `textId`); the error and success
  // boxes only with their flags. 1 when a node was added.
  int StartReadAllPrm(unsigned int textId, bool errorBox, bool successBox);
  int OnNcSampling();
  // The engine log copied into `folder`, else into [LOG] LogOutput of the
  // UTF-8 configuration copy.
  int OnLogOutput(const std::optional<QString>& folder = std::nullopt);

  // The preparation of a command for the selected project: 1 when ready.
  int PrepareCommand(int command);
  int CurrentCommand() const { return m_currentCommand; }
  int PreparedFlag() const { return m_prepared; }

  // The worker's part: the project's NC made the current one by its device
  // name, else its address (nothing means success), with the box to show
  // otherwise; `routeBox` is the text of an NC behind a PLC route.
  static std::optional<Box> MakeNcCurrent(IMeasureCore& core, const _stNcSysInfo& nc, const Box& routeBox);
  Box RouteBox(const _stNcSysInfo& nc) const;
  // "ALL.PRM (YY-MM-DD hh:mm:ss)" -> "YYMMDDhhmmss".
  static QString AllPrmStorageName(const QString& nodeName);
  // The box of the node-count check, nothing when the project has room.
  std::optional<Box> NodeCountText(int projectId) const;

 private:
  int SelectedProjectId() const;
  void ShowBox(const std::optional<Box>& box);
  Box StringBox(unsigned int stringId, unsigned int style, const QStringList& args = {}) const;
  void ReadTemplateNode(int command);

  Parts m_parts;
  int m_currentCommand = 0;
  int m_resamplingNodeType = 0;
  int m_prepared = 0;
};
