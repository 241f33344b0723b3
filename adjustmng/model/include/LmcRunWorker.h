#pragma once
// The worker of one plane's lost-motion run: it writes the plane's settings
// and test programs through the core interface, starts the engine's
// adjustment, polls it every 500 ms, reads the adjusted data, names and
// stores the plane's data node and always ends with the run's result (the
// test program once it was parsed, so the wizard deletes what was written).

#include "AdjustProgressInfo.h"

#include <QString>

#include <atomic>
#include <cstdint>

struct _stCircleAdjustInfo;
struct _stLMCProgram;
class CKYR2ViewOneTimeAdjustData;
class IAdjustShell;
class ILmcCore;
namespace platform {
class Clock;
}

namespace adjustmng {

// The worker reports its progress as WM_LMC_PROGRESS carries it
// (_stAdjustProgressInfo: AxisCount the planes to do, CurrentAxis the
// 1-based plane being run).

// The worker's messages; each returns once the GUI has handled it.
class ILmcRunEvents {
 public:
  virtual ~ILmcRunEvents() = default;
  // False once the lost-motion page has no window.
  virtual bool PageAlive() = 0;
  virtual void Progress(const _stAdjustProgressInfo& progress) = 0;  // WM_LMC_PROGRESS
  virtual void Error(std::uint32_t code) = 0;                         // WM_ADJUST_ERROR
  virtual void Cancelled() = 0;                                       // WM_ADJUST_CANCELLED
  virtual void AxisData(CKYR2ViewOneTimeAdjustData* node) = 0;        // WM_ADJUST_AXIS_DATA
  // Stores the node in the project (the wizard's own store).
  virtual void StoreNode(CKYR2ViewOneTimeAdjustData* node) = 0;
  // WM_LMC_RESULT: the run's program, null before one was parsed.
  virtual void Result(_stLMCProgram* program) = 0;
};

// The driven-axis partners of the NC's axes.
class ILmcAxisPartners {
 public:
  virtual ~ILmcAxisPartners() = default;
  // The partner's axis number (1-based); -1 for none.
  virtual int PartnerAxisNo(int system, int axis) = 0;
  // The partner's name; empty for none.
  virtual QString PartnerName(int system, int axis) = 0;
};

class CLmcRunWorker {
 public:
  struct Ports {
    ILmcCore* core = nullptr;
    IAdjustShell* shell = nullptr;
    ILmcRunEvents* events = nullptr;
    ILmcAxisPartners* partners = nullptr;
    platform::Clock* clock = nullptr;
  };
  struct Run {
    _stCircleAdjustInfo* settings = nullptr;
    int plane = -1;
    CKYR2ViewOneTimeAdjustData* node = nullptr;
    int toDo = 0;
    int finished = 0;
    int projectId = 0;
    int systemCount = 0;
    int subMask = 0;
  };
  struct Flags {
    std::atomic<int>* cancel = nullptr;
    std::atomic<int>* runSuccess = nullptr;
    std::atomic<int>* paramsInForce = nullptr;
  };
  static constexpr std::uint32_t kPollMs = 500;
  static constexpr int kLmcNodeKind = 5;

  CLmcRunWorker(const Ports& ports, const Run& run, const Flags& flags) : m_ports(ports), m_run(run), m_flags(flags) {}
  void operator()();

 private:
  // Returns after the result was sent.
  void Body(_stLMCProgram& program, bool& parsed);
  void Finish(_stLMCProgram& program);
  void Fail(std::uint32_t code, _stLMCProgram* program);
  void SetFlags(int value);

  Ports m_ports;
  Run m_run;
  Flags m_flags;
};

}  // namespace adjustmng
