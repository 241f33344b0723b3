#pragma once
// What the lost-motion adjustment asks of the core interface and of the
// program maker, as small interfaces the tests fake. 0 is success.

#include <QString>

#include <cstdint>

struct _stCircleAdjustInfo;
struct _stLMCProgram;
struct _stMeasurementCommonData;
struct _stNcSysInfo;
struct _stVGNAdjustProgress;
class CKYR2ViewOneTimeAdjustData;

class ILmcCore {
 public:
  virtual ~ILmcCore() = default;
  virtual std::uint32_t GetLM3AdjustInfo(const _stNcSysInfo* info, _stCircleAdjustInfo* settings) = 0;
  virtual std::uint32_t WriteLM3Setting(_stCircleAdjustInfo* settings, int plane) = 0;
  virtual std::uint32_t WriteLM3TestProgram(_stLMCProgram* programs, _stCircleAdjustInfo* settings, int plane) = 0;
  virtual std::uint32_t WriteProgramEnd(_stMeasurementCommonData* data) = 0;
  virtual std::uint32_t StartLM3Asjust() = 0;
  virtual std::uint32_t GetLM3AdjustProgress(_stVGNAdjustProgress* progress) = 0;
  virtual std::uint32_t ReadLM3AdjustedData(_stCircleAdjustInfo* settings) = 0;
  virtual std::uint32_t GetAdjustedParams(CKYR2ViewOneTimeAdjustData* node, int syncAxis1, int syncAxis2) = 0;
  virtual std::uint32_t DeleteLM3Program(_stLMCProgram* programs, int system, int systemCount, int perSystem) = 0;
  virtual std::uint32_t RecoverLM3AdjustedParams() = 0;
  virtual int IsMulSys() = 0;
  virtual QString GetErrorMessage(std::uint32_t code, std::uint32_t* style) = 0;
};

// The four lost-motion test programs and the end program of the current
// plane's node: made from the node's settings by the program maker and
// read back, and kept in the node.
class ILmcProgramSource {
 public:
  virtual ~ILmcProgramSource() = default;
  // Makes the set, stores it in the node and reads it back into `programs`;
  // the maker's error output.
  virtual int MakePrograms(_stLMCProgram& programs) = 0;
  virtual void SavePrograms(const _stLMCProgram& programs) = 0;
};
