/*
 * Adapters that let the measurement flow work on the live program: each class implements one port
 * and passes its calls to the object it was built with or to the main window. The core interface,
 * project and data manager are borrowed by reference or pointer and never deleted here, so they
 * must outlive the adapters. The program source also needs an order of calls: a node is bound
 * first, then its programs are made.
 */
#pragma once
// The measurement wizard flow's ports bound to the real parts: the core
// interface, the program maker on the project, the main window's node
// messages and the data manager's template nodes.

#include <memory>

#include "AdjustProgramMaker.h"
#include "MeasureBindings.h"
#include "MeasureFlowPorts.h"

class CKYR2ViewCoreIF;
class CKYR2ViewDataMng;
class CKYR2ViewProjectData;

class CoreIFMeasureFlowCore : public IMeasureFlowCore {
 public:
  // Both members refer to the same core, so the three calls inherited from the wizard's item port
  // run through CoreIFMeasureWizardCore and have one implementation for both ports.
  explicit CoreIFMeasureFlowCore(CKYR2ViewCoreIF& core) : m_core(core), m_items(core) {}
  std::uint32_t GetNCTabType(_stMeasureTapData* tap) override { return m_items.GetNCTabType(tap); }
  std::uint32_t GetSPPLCAxisParams(int number, int count, int kind, QStringList& values) override {
    return m_items.GetSPPLCAxisParams(number, count, kind, values);
  }
  QString GetErrorMessage(std::uint32_t code, std::uint32_t* style) override {
    return m_items.GetErrorMessage(code, style);
  }
  std::uint32_t GetWatchOutData(const _stNcSysInfo* nc, _stMeasurementCommonData* common) override;
  std::uint32_t GetMeasureHighSamplingStatus(_stMeasurementCommonData* common) override;
  std::uint32_t ReadMCPPeriod(_stMeasurementCommonData* common) override;
  std::uint32_t GetAdjustSamplingInfo(_stMeasurementCommonData* common) override;
  std::uint32_t GetAdjustedParams(CKYR2ViewOneTimeAdjustData* node) override;
  QString GetMeasureMaxSmpTime(const _stMeasurementCommonData* common) override;
  std::uint32_t WriteProgram(_stMeasurementCommonData* common) override;
  std::uint32_t WriteProgramEnd(_stMeasurementCommonData* common) override;
  std::uint32_t FinishAdjust() override;
  bool IsProgramName(const QString& name) override;

 private:
  CKYR2ViewCoreIF& m_core;
  CoreIFMeasureWizardCore m_items;
};

// AdjustProgramMaker on the project and the core interface.
class MakerMeasureProgramSource : public IMeasureProgramSource {
 public:
  MakerMeasureProgramSource(CKYR2ViewDataMng* dataMng, CKYR2ViewProjectData& project, CKYR2ViewCoreIF& core)
      : m_maker(dataMng), m_project(project), m_core(core) {}
  // The constructor hands the maker only the data manager. Node, project and core reach it here,
  // so this must run before a program is made, and again when another node is measured.
  void Init(CKYR2ViewOneTimeAdjustData* node) override { m_maker.Init(node, &m_project, &m_core); }
  // The error variable goes straight to the maker and is not cleared here; set it to 0 before the
  // call, or an old value can look like a new failure.
  QString MakeNodeProgram(int& error, int subKind, int mode) override {
    return m_maker.MakeNodeProgram(error, subKind, mode);
  }
  QString CreateProgramText() override { return m_maker.CreateProgramText(); }

 private:
  AdjustProgramMaker m_maker;
  CKYR2ViewProjectData& m_project;
  CKYR2ViewCoreIF& m_core;
};

// The messages to the main window of the process.
class MainFrameMeasureFlowShell : public IMeasureFlowShell {
 public:
  void SelectNode(const _stNodeMsg& node) override;
  std::optional<IAdjustShell::AddedNode> AddDataNode(int functionKind, const QString& name) override;
  void ShowNodeGraph(const _stNodeMsg& node, const QString& name) override;
  int GetSystemCount() override;
  std::optional<int> GetSystemMask() override;
  QString ReadConfig(const QString& section, const QString& key) override;
};

class DataMngMeasureTemplates : public IMeasureTemplates {
 public:
  explicit DataMngMeasureTemplates(CKYR2ViewDataMng& dataMng) : m_dataMng(dataMng) {}
  // Null means the template is not usable, so test the result before reading from it.
  CKYR2ViewOneTimeAdjustData* Template(int nodeType) override;

 private:
  CKYR2ViewDataMng& m_dataMng;
};
