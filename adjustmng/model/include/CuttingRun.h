#pragma once
// The cutting (G01) and travel-all adjustment runs of one axis: one worker
// over the engine's sampled-measurement road (the node's sampling settings,
// the kind's settings or program written, the start, a poll every 500 ms,
// the adjusted data read, the node named, stored or taken back) that the
// two kinds share with their own core calls, pages and messages
// (kCuttingRunKinds).
//
// Every way out ends with the kind's end message, so the wizard never stays
// in its running step; a successful run of either kind sets both success
// flags.

#include <QString>

#include <atomic>
#include <cstdint>

#include "AdjustProgressInfo.h"

struct _stALLTData;
struct _stG01Setting;
class CKYR2ViewOneTimeAdjustData;
class IAdjustShell;
class ICuttingCore;
namespace platform {
class Clock;
}

namespace adjustmng {

// To the run's page, lParam the progress record (WM_TRAVEL_PROGRESS with
// the record in AdjustProgressInfo.h).
inline constexpr std::uint32_t WM_CUTTING_PROGRESS = 0x4E0;

enum class CuttingRunKind { G01 = 0, TravelAll = 1 };

// What differs between the two runs.
struct CuttingRunKindRow {
  CuttingRunKind kind;
  int runningStep;
  std::uint32_t progressMessage;  // to the run page
  std::uint32_t resultMessage;    // to the wizard
  bool pageChecked;               // the page must have a window before each progress
};
inline constexpr CuttingRunKindRow kCuttingRunKinds[] = {
    {CuttingRunKind::G01, 330, WM_CUTTING_PROGRESS, 0x4E1, true},
    {CuttingRunKind::TravelAll, 430, WM_TRAVEL_PROGRESS, 0x4E4, false},
};
const CuttingRunKindRow& CuttingRunKindOf(CuttingRunKind kind);

// The worker's messages; each returns once the GUI has handled it.
class ICuttingRunEvents {
 public:
  virtual ~ICuttingRunEvents() = default;
  // False once the kind's run page has no window.
  virtual bool PageAlive(CuttingRunKind kind) = 0;
  virtual void Progress(CuttingRunKind kind, const _stAdjustProgressInfo& progress) = 0;
  virtual void Error(std::uint32_t code) = 0;                   // WM_ADJUST_ERROR
  virtual void AxisData(CKYR2ViewOneTimeAdjustData* node) = 0;  // WM_ADJUST_AXIS_DATA
  // Adds the node to the project (the wizard's own store, on the GUI
  // thread); true when the project holds it now.
  virtual bool StoreNode(CKYR2ViewOneTimeAdjustData* node, int dataId) = 0;
  // The kind's end message to the wizard.
  virtual void Result(CuttingRunKind kind) = 0;
};

class CCuttingRunWorker {
 public:
  struct Ports {
    ICuttingCore* core = nullptr;
    IAdjustShell* shell = nullptr;
    ICuttingRunEvents* events = nullptr;
    platform::Clock* clock = nullptr;
  };
  struct Run {
    CuttingRunKind kind = CuttingRunKind::G01;
    _stG01Setting* g01 = nullptr;
    _stALLTData* travel = nullptr;
    int index = -1;  // the current axis index (record and node)
    CKYR2ViewOneTimeAdjustData* node = nullptr;
    _stAdjustProgressInfo* progress = nullptr;  // the wizard's record
    int selected = 0;
    int finished = 0;
    int projectId = 0;
    int systemCount = 0;
  };
  struct Flags {
    std::atomic<int>* cancel = nullptr;
    std::atomic<int>* runSuccess = nullptr;
    std::atomic<int>* paramsInForce = nullptr;
  };
  static constexpr std::uint32_t kPollMs = 500;
  static constexpr int kNodeKind = 4;

  CCuttingRunWorker(const Ports& ports, const Run& run, const Flags& flags)
      : m_ports(ports), m_run(run), m_flags(flags) {}
  void operator()();

 private:
  // The kind's record at the index: system, axis name, F text.
  struct Record {
    int system = 0;
    QString axisName;
    QString feedText;
    void* settings = nullptr;
  };
  bool FindRecord(Record& record) const;
  void Body();
  void Finish(const Record& record);
  void Fail(std::uint32_t code);
  void SetFlags(int value);
  void SendProgress();
  std::uint32_t Write(void* settings);
  std::uint32_t Start(void* settings);
  std::uint32_t Read(void* settings);

  Ports m_ports;
  Run m_run;
  Flags m_flags;
  _stAdjustProgressInfo m_ownProgress;
};

}  // namespace adjustmng
