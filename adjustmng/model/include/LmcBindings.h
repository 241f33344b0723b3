#pragma once
// The lost-motion ports bound to the real parts: the core interface's LMC
// members, the project's driven-axis partners and the program maker on the
// current plane's node.

#include "LmcPorts.h"
#include "LmcRunWorker.h"

class AdjustProgramMaker;
class CKYR2ViewCoreIF;
class CKYR2ViewProjectData;

class CoreIFLmcCore : public ILmcCore {
 public:
  explicit CoreIFLmcCore(CKYR2ViewCoreIF& core) : m_core(core) {}
  std::uint32_t GetLM3AdjustInfo(const _stNcSysInfo* info, _stCircleAdjustInfo* settings) override;
  std::uint32_t WriteLM3Setting(_stCircleAdjustInfo* settings, int plane) override;
  std::uint32_t WriteLM3TestProgram(_stLMCProgram* programs, _stCircleAdjustInfo* settings, int plane) override;
  std::uint32_t WriteProgramEnd(_stMeasurementCommonData* data) override;
  std::uint32_t StartLM3Asjust() override;
  std::uint32_t GetLM3AdjustProgress(_stVGNAdjustProgress* progress) override;
  std::uint32_t ReadLM3AdjustedData(_stCircleAdjustInfo* settings) override;
  std::uint32_t GetAdjustedParams(CKYR2ViewOneTimeAdjustData* node, int syncAxis1, int syncAxis2) override;
  std::uint32_t DeleteLM3Program(_stLMCProgram* programs, int system, int systemCount, int perSystem) override;
  std::uint32_t RecoverLM3AdjustedParams() override;
  int IsMulSys() override;
  QString GetErrorMessage(std::uint32_t code, std::uint32_t* style) override;

 private:
  CKYR2ViewCoreIF& m_core;
};

class ProjectLmcPartners : public adjustmng::ILmcAxisPartners {
 public:
  explicit ProjectLmcPartners(const CKYR2ViewProjectData& project) : m_project(project) {}
  int PartnerAxisNo(int system, int axis) override;
  QString PartnerName(int system, int axis) override;

 private:
  const CKYR2ViewProjectData& m_project;
};

// The program maker bound to a node; the node changes with the plane.
class MakerLmcProgramSource : public ILmcProgramSource {
 public:
  MakerLmcProgramSource(AdjustProgramMaker& maker, CKYR2ViewOneTimeAdjustData* node) : m_maker(maker), m_node(node) {}
  int MakePrograms(_stLMCProgram& programs) override;
  void SavePrograms(const _stLMCProgram& programs) override;

 private:
  AdjustProgramMaker& m_maker;
  CKYR2ViewOneTimeAdjustData* m_node;
};
