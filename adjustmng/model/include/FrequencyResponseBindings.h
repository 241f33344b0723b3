/*
 * Adapters that let the frequency-response dialog work through abstract ports while the real
 * objects stay behind them. FrequencyResponsePorts carries them to the model as plain pointers, so
 * each adapter must outlive the model that uses it.
 */
#pragma once
// The frequency-response dialog's ports bound to the real parts: the core
// interface, the project of the data manager and the main window.

#include "FrequencyResponsePorts.h"

// Forward declarations are enough here because the adapters store only references.
class CKYR2ViewCoreIF;
class CKYR2ViewProjectData;

namespace adjustmng {

class CoreIFFrequencyResponseCore : public IFrequencyResponseCore {
 public:
  explicit CoreIFFrequencyResponseCore(CKYR2ViewCoreIF& core) : m_core(core) {}
  std::uint32_t GetFRSSetting(_stFreRespondData* record) override;
  std::uint32_t GetAdjustedParams(CKYR2ViewOneTimeAdjustData* node, int syncAxis1, int syncAxis2) override;
  QString GetErrorMessage(std::uint32_t code, std::uint32_t* style) override;
  std::uint32_t FinishAdjust() override;

 private:
  // Not owned: the core must outlive this adapter. A reference cannot be null, so a missing
  // controller is expressed by a null `core` port instead.
  CKYR2ViewCoreIF& m_core;
};

class ProjectDataFrequencyResponseProject : public IFrequencyResponseProject {
 public:
  explicit ProjectDataFrequencyResponseProject(CKYR2ViewProjectData& project) : m_project(project) {}
  _stNcSysInfo* NcSysInfo() override;
  QString DrivenAxisCommandAxisName(int system, const QString& syncName) const override;
  bool GetAxisInfo(int system, int axis, _stSynAxisInfo& out) const override;
  int GetDrivenAxisNo(int system, const QString& axisName) const override;
  QString LastAxisText() const override;
  void SetLastAxisText(const QString& text) override;
  // Ownership passes through a raw pointer, so a caller holding the node in a unique_ptr must
  // release it, or it would be deleted twice.
  void AddNode(CKYR2ViewOneTimeAdjustData* node) override;
  bool SaveProject() override;

 private:
  CKYR2ViewProjectData& m_project;
};

class MainFrameFrequencyResponseShell : public IFrequencyResponseShell {
 public:
  std::optional<AddedNode> AddDataNode(int kind, const QString& baseName) override;
  void ShowNodeGraph(const _stNodeMsg& node, const QString& name) override;
};

}  // namespace adjustmng
