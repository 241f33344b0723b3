#pragma once
// A main window of the test's own for the project tree: it records every
// message the pane sends (number and, for node messages, the node) and
// answers from a table the test fills; and a pane UI that answers message
// boxes and save dialogs as told and records what it showed.

#include "MainFrameMessages.h"
#include "navigator/PaneMessages.h"
#include "navigator/ProjectPaneLogic.h"

#include <platform/message_router.h>

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <vector>

namespace navtest {

struct SentMessage {
  std::uint32_t number = 0;
  _stNodeMsg node;       // for messages whose wParam is a node
  _stNodeMsg second;     // WM_GRAPH_ANNEX's second node
  QString text;          // WM_RENAME_NODE's name
};

inline bool IsNodeMessage(std::uint32_t number) {
  switch (number) {
    case WM_OPEN_NODE_DATA: case WM_OPEN_NODE_WINDOW: case WM_CLOSE_NODE_WINDOW: case WM_DELETE_NODE_DATA:
    case WM_IS_COMPARE_FULL: case WM_IS_SINGLE_COMPARE_NODE: case WM_ADD_TO_COMPARE_BY_KIND:
    case WM_REMOVE_FROM_COMPARE_BY_KIND: case WM_ADD_TO_COMPARE: case WM_REMOVE_FROM_COMPARE:
    case WM_IS_NODE_COMPARING: case WM_IS_WINDOW_LIMIT: case WM_GRAPH_ANNEX: case WM_GET_ALLPRM_DATA:
    case WM_GET_NODE_TYPE: case WM_RENAME_NODE:
      return true;
    default:
      return false;
  }
}

class FakeMainWindow {
 public:
  static constexpr platform::WindowId kId = 0x4E41;

  FakeMainWindow() {
    platform::RegisterReceiver(kId, &context_, [this](platform::Message& m) { return Handle(m); });
    platform::SetMainWindow(kId);
  }
  ~FakeMainWindow() {
    platform::UnregisterReceiver(kId);
    platform::ClearMainWindow();
  }

  // The answer to a number (0 when not set).
  std::map<std::uint32_t, std::intptr_t> answers;
  // WM_GET_NODE_TYPE's answer for a node (-1 for others).
  void SetNodeType(int projectId, int dataId, int type) { nodeTypes[{projectId, dataId}] = type; }
  // The ALL.PRM text WM_GET_ALLPRM_DATA hands out (null: none found).
  QByteArray allPrm;
  std::vector<SentMessage> sent;

  std::vector<SentMessage> Of(std::uint32_t number) const {
    std::vector<SentMessage> out;
    for (const SentMessage& m : sent) {
      if (m.number == number) out.push_back(m);
    }
    return out;
  }
  // The numbers sent, queries of the mode and node types left out.
  std::vector<std::uint32_t> Actions() const {
    std::vector<std::uint32_t> out;
    for (const SentMessage& m : sent) {
      if (m.number != WM_IS_COMPARE_MODE && m.number != WM_GET_NODE_TYPE && m.number != WM_IS_GRAPH_DRAWING)
        out.push_back(m.number);
    }
    return out;
  }

 private:
  std::intptr_t Handle(platform::Message& m) {
    SentMessage record;
    record.number = m.number;
    if (IsNodeMessage(m.number) && m.wParam) record.node = *reinterpret_cast<const _stNodeMsg*>(m.wParam);
    if (m.number == WM_GRAPH_ANNEX && m.lParam) record.second = *reinterpret_cast<const _stNodeMsg*>(m.lParam);
    if (m.number == WM_RENAME_NODE && m.lParam) record.text = *reinterpret_cast<const QString*>(m.lParam);
    sent.push_back(record);
    if (m.number == WM_GET_NODE_TYPE) {
      const auto found = nodeTypes.find({record.node.ProjectID, record.node.DataID});
      return found == nodeTypes.end() ? -1 : found->second;
    }
    if (m.number == WM_GET_ALLPRM_DATA) {
      if (allPrm.isNull()) return 0;
      auto* out = reinterpret_cast<_stAllPRM*>(m.lParam);
      out->Data = allPrm;
      out->DataLength = static_cast<int>(allPrm.size());
      return 1;
    }
    const auto found = answers.find(m.number);
    return found == answers.end() ? 0 : found->second;
  }

  std::map<std::pair<int, int>, int> nodeTypes;
  QObject context_;
};

class FakePaneUi : public navigator::IPaneUi {
 public:
  int button = navigator::kIdOk;
  QString savePath;  // the save dialogs' answer
  QStringList shown;
  std::vector<unsigned int> styles;
  QString lastDefaultName;
  QString lastSuffix;

  int MessageBox(const QString& text, unsigned int style) override {
    shown.append(text);
    styles.push_back(style);
    return button;
  }
  QString SaveFileName(const QString&, const QString&, const QString& defaultName, const QString& suffix,
                       bool) override {
    lastDefaultName = defaultName;
    lastSuffix = suffix;
    return savePath;
  }
  int ShowAttributeDialog(CKYR2ViewOneTimeAdjustData&) override { return navigator::kIdOk; }
};

// The tree as lines "depth image [P/K/D] text", for comparing shapes.
inline QStringList TreeLines(navigator::CNavigatorTreeModel& model) {
  QStringList lines;
  std::function<void(navigator::HTREEITEM, int)> add = [&](navigator::HTREEITEM item, int depth) {
    lines.append(QStringLiteral("%1 %2 %3/%4/%5 %6")
                     .arg(depth)
                     .arg(item->Image)
                     .arg(item->ProjectID)
                     .arg(item->Kind)
                     .arg(item->DataID)
                     .arg(item->Text));
    for (auto& child : item->Children) add(child.get(), depth + 1);
  };
  for (auto& root : model.Roots()) add(root.get(), 0);
  return lines;
}

}  // namespace navtest
