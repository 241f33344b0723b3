/*
 * Lets the import code work against the IAtsEngine interface while the calls end at the
 * controller. The link keeps no state but the controller pointer given at construction.
 */
#pragma once
// The ROZ import's calls on the real controller: its virtual NC and its
// core interface.

#include "AtsImportCommands.h"

class CKYR2ViewLogicControlMng;

class CAtsEngineLink : public IAtsEngine {
 public:
  explicit CAtsEngineLink(CKYR2ViewLogicControlMng* controller) : m_controller(controller) {}

  int CreateVirtualDev(std::unique_ptr<_stNcSysInfo>& out) override;
  std::uint32_t GetAtsGraphKind(const QString& rozPath, const QString& iniPath, int* kind) override;
  std::uint32_t LoadAtsFile(const char* first, const char* second) override;
  void GetAtsIniFileInfo(const QString& iniPath, _stAtsIniInfo* info) override;
  std::uint32_t ReadMeasureAdjustedData(_stMeasurementCommonData* data, int nodeType) override;
  std::uint32_t ReadAtsLM3AdjustedData(_stMeasurementCommonData* data) override;
  std::uint32_t GetFRSAdjustedInfo(_stFreRespondData* data, int partner) override;
  QString GetErrorMessage(std::uint32_t code, std::uint32_t* style) override;

 private:
  // Not owned and may be null. A controller given here must outlive the link, which never deletes
  // it or checks whether it still exists.
  CKYR2ViewLogicControlMng* m_controller;
};
