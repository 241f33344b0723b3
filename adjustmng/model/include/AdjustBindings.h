/*
 * Each adapter implements one abstract port by holding a reference to a concrete object and
 * passing work on to it, so code written against the ports needs no knowledge of the concrete
 * classes. The adapters own none of those objects, which must outlive them. Projects are reached
 * in two steps: the data manager adapter takes a project id and hands out the port of a project
 * adapter that it owns itself. The main window adapter stores nothing.
 */
#pragma once
// The wizard's ports bound to the real parts: the core interface (also as
// the program maker uses it), the data manager's projects and the main
// window's messages.

#include "AdjustPorts.h"

// Forward declarations are enough while only references and pointers appear here; code that calls
// into these classes needs their full definitions.
class CKYR2ViewCoreIF;
class CKYR2ViewDataMng;
class CKYR2ViewProjectData;

class CoreIFAdjustCore : public IAdjustCore {
 public:
  explicit CoreIFAdjustCore(CKYR2ViewCoreIF& core) : m_core(core) {}
  std::uint32_t ReadAllPrm(QByteArray& text) override;
  std::uint32_t OpenFileHandle(const std::string& name) override;
  std::uint32_t FinishAdjust() override;
  std::uint32_t GetVGNAdjustInfo(const _stNcSysInfo* info, _stVGNSettings* settings) override;
  std::uint32_t GetG01AdjustInfo(const _stNcSysInfo* info, _stG01Setting* settings) override;
  std::uint32_t RecoverAdjustedParams() override;
  QString GetErrorMessage(std::uint32_t code, std::uint32_t* style) override;
  std::uint32_t WriteVGNSettings(_stVGNSettings* settings, int index) override;
  std::uint32_t WriteVGNParams(const _stVGNAxisInfo* axis, int withBase) override;
  std::uint32_t StartVGNAdjust() override;
  std::uint32_t GetVGNAdjustProgress(_stVGNAdjustProgress* progress) override;
  std::uint32_t ReadVGNAdjustedData(_stVGNSettings* settings, int partner) override;
  std::uint32_t GetAdjustedParams(CKYR2ViewOneTimeAdjustData* node, int syncAxis1, int syncAxis2) override;
  std::uint32_t SetVGNUpLimit(const _stVGNAxisInfo* axis) override;
  QString GetNCStatusMessage(std::uint32_t stage) override;

 private:
  CKYR2ViewCoreIF& m_core;
};

// May wrap the same core object as a CoreIFAdjustCore; since neither owns it, the two can be
// created and destroyed independently.
class CoreIFProgramMakerCore : public IProgramMakerCore {
 public:
  explicit CoreIFProgramMakerCore(CKYR2ViewCoreIF& core) : m_core(core) {}
  std::uint32_t CreatNCProgram(const QString& path, const QString& makerInput) override;
  std::uint32_t GetSPSelectMethod(const char* input, int& method) override;

 private:
  CKYR2ViewCoreIF& m_core;
};

class ProjectDataAdjustProject : public IAdjustProject {
 public:
  explicit ProjectDataAdjustProject(CKYR2ViewProjectData& project) : m_project(project) {}
  bool IsReadAllPrm() const override;
  bool IsShowAllPrm() const override;
  // Ownership moves in with the argument: the caller must use std::move and is left with a null
  // pointer.
  void AddAllPrm(std::unique_ptr<_stAllPRM> record) override;
  bool IsDravikProject() const override;
  QString DrivenAxisCommandAxisName(int system, const QString& syncName) const override;
  void AddAdjustNode(CKYR2ViewOneTimeAdjustData* node) override;
  bool SaveProject() override;
  bool GetAxisInfo(int system, int axis, _stSynAxisInfo& out) const override;
  int GetDrivenAxisNo(int system, const QString& axisName) const override;

 private:
  CKYR2ViewProjectData& m_project;
};

// Keeps one project adapter per asked project id.
class DataMngAdjustProjects : public IAdjustProjects {
 public:
  explicit DataMngAdjustProjects(CKYR2ViewDataMng& dataMng) : m_dataMng(dataMng) {}
  IAdjustProject* Project(int projectId) override;
  _stNcSysInfo* NcSysInfo(int projectId) override;

 private:
  CKYR2ViewDataMng& m_dataMng;
  // Not owned; a plain pointer that does not notice when the project is destroyed.
  CKYR2ViewProjectData* m_bound = nullptr;
  // One slot: putting in another adapter destroys the earlier one, so a port pointer taken from it
  // must not be kept across that change.
  std::unique_ptr<ProjectDataAdjustProject> m_adapter;
};

// No window pointer is kept as a member, so the main window has to be found at the time of a call.
class MainFrameAdjustShell : public IAdjustShell {
 public:
  bool HasMainWindow() const override;
  bool CheckNodeCount(int projectId) override;
  std::optional<AddedNode> AddDataNode(int kind, const QString& baseName) override;
  int GetAdjustLevel(int which) override;
  void UpdateParamPane(int kind, int dataId) override;
  void DeleteNode(const _stNodeMsg& node, CKYR2ViewOneTimeAdjustData* data) override;
  bool GetUnitInfo(int& inputUnit, int& displayUnit) override;
  void MarkComparedNode(const _stNodeMsg& node) override;
  void WizardFinished() override;
  QString ReadConfig(const QString& section, const QString& key) override;
  int GetSystemCount() override;
  // An empty result differs from a mask of 0; value_or(0) would merge the two cases.
  std::optional<int> GetSystemMask() override;
};
