#pragma once
// The shell's sampling settings: "sampling" fills a measurement record of
// a node kind on the selected project's NC as the measurement wizard's
// start does, sets the channel rows, mode, interval, start condition,
// sampling time and part system of the sampling setting dialog's logic,
// prints what it shows and presses OK (or Cancel); "watchdata" edits the
// watched parameters on the same record and presses OK.

#include <optional>
#include <string>
#include <vector>

class CKYR2ViewLogicControlMng;
class CKYR2ViewProjectData;
class CMeasureCommands;

namespace kyrshell {

struct SamplingChannelOption {
  int row = 0;         // 1-8
  bool off = false;
  std::string axis;    // the axis item's text
  std::string signal;  // the signal's curve type (string number), or a device's name
};

struct SamplingOptions {
  int kind = 106;
  std::vector<SamplingChannelOption> channels;
  bool high = false;
  int interval = -1;  // item index
  int condition = -1;
  std::optional<std::string> common;
  std::optional<std::string> device;
  std::optional<std::string> time;
  int system = 0;
  bool cancel = false;
};

struct WatchCellOption {
  int column = 0;
  int row = 0;
  std::string text;
};

struct WatchDataOptions {
  std::vector<WatchCellOption> cells;
  int page = 0;
  std::optional<std::pair<int, int>> select;  // column, row
};

// The options; an error text for a bad one.
std::optional<std::string> ParseSamplingOptions(const std::optional<std::string>& kind,
                                                const std::vector<std::string>& channels, bool high,
                                                const std::optional<std::string>& interval,
                                                const std::optional<std::string>& condition,
                                                const std::optional<std::string>& common,
                                                const std::optional<std::string>& device,
                                                const std::optional<std::string>& time,
                                                const std::optional<std::string>& system, bool cancel,
                                                SamplingOptions& out);
std::optional<std::string> ParseWatchDataOptions(const std::vector<std::string>& cells,
                                                 const std::optional<std::string>& page,
                                                 const std::optional<std::string>& select, WatchDataOptions& out);

// 1 when the dialog closed (OK written, or cancelled), 0 when it stays open
// or the record cannot be made (the reason printed).
int RunSampling(CKYR2ViewLogicControlMng& controller, CMeasureCommands& commands, CKYR2ViewProjectData& project,
                const SamplingOptions& options);
int RunWatchData(CKYR2ViewLogicControlMng& controller, CMeasureCommands& commands, CKYR2ViewProjectData& project,
                 const WatchDataOptions& options);

}  // namespace kyrshell
