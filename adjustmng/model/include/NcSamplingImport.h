#pragma once
// The background NC sampling's work without widgets: the NC's own sampling
// setting and data read through the core interface into a new data node of
// the project, named through the main window ("NCSAMP", node kind 4), with
// its default curves, handed to the project, saved, and its graph opened.
// Runs on a worker; its boxes and the graph open on the main window's (GUI)
// thread through the main window's messages.

#include <QString>

#include <optional>

#include "MainFrameMessages.h"

struct _stMeasurementCommonData;
class CKYR2ViewDataMng;
class CKYR2ViewOneTimeAdjustData;
class CKYR2ViewProjectData;
class IMeasureRunCore;

namespace adjustmng {

inline constexpr int kNcSamplingNodeKind = 4;
inline constexpr const char16_t* kNcSamplingBaseName = u"NCSAMP";

// The main window's messages of the NC sampling. Without a main window every
// call gives its "no answer" value.
class INcSamplingShell {
 public:
  virtual ~INcSamplingShell() = default;
  virtual bool HasMainWindow() = 0;
  virtual std::optional<mainframe::AddedNode> AddDataNode(int kind, const QString& baseName) = 0;  // WM_ADD_DATA_NODE
  // WM_MESSAGE_BOX; `stringNumber` names a text of the string table (0 for
  // a text of the core interface).
  virtual void MessageBox(const QString& text, unsigned int style, int stringNumber) = 0;
  virtual void ShowNodeGraph(const _stNodeMsg& node, const QString& name) = 0;                   // WM_SHOW_NODE_GRAPH
};

class MainFrameNcSamplingShell : public INcSamplingShell {
 public:
  bool HasMainWindow() override;
  std::optional<mainframe::AddedNode> AddDataNode(int kind, const QString& baseName) override;
  void MessageBox(const QString& text, unsigned int style, int stringNumber) override;
  void ShowNodeGraph(const _stNodeMsg& node, const QString& name) override;
};

// The name the graph opens with: the node's name cut before its last '('.
QString NcSamplingGraphName(const QString& nodeName);

class CNcSamplingImport {
 public:
  CNcSamplingImport(IMeasureRunCore* core, CKYR2ViewDataMng* dataMng, INcSamplingShell* shell)
      : m_core(core), m_dataMng(dataMng), m_shell(shell) {}

  // The whole work for the project: 1 when the node was stored, else 0.
  int NCSampling(int projectId);
  // The node's storing once its record holds the NC's sampling: name, curve
  // settings, hand-over to the project, save and graph. The project owns the
  // node afterwards (also when 0 comes back: then it was deleted).
  int StoreNode(CKYR2ViewProjectData& project, CKYR2ViewOneTimeAdjustData* node);
  // Every channel of the record gets its part system, axis name and
  // sub-system mark from the project's axis of that name.
  static void UpDataSysAxisInfo(const CKYR2ViewProjectData* project, _stMeasurementCommonData* record);

 private:
  IMeasureRunCore* m_core;
  CKYR2ViewDataMng* m_dataMng;
  INcSamplingShell* m_shell;
};

}  // namespace adjustmng
