/*
 * Replays the sampling setting and watched-parameter dialogs from command-line options. The two
 * Parse functions turn option texts into structs, and the two Run functions build a record, apply
 * the options to a dialog model as a user would, and print the outcome. MakeRecord serves both
 * runs: the model works on the record it returns, so the lines printed after OK are read back from
 * that record. Order matters: the NC is made current before the node is created, the axes are set
 * before the defaults, and the model gets its pointers before OnInitDialog. Results go to stdout,
 * failure reasons to stderr.
 */
#include "shell_sampling.h"

#include <QString>
#include <QStringList>

#include <cstdio>
#include <memory>

#include "KYR2ViewLogicControlMng.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "KYR2ViewProjectData.h"
#include "MeasureCommands.h"
#include "MeasureCoreLink.h"
#include "MeasureSettingModel.h"
#include "MeasureWatchDataModel.h"
#include "SamplingBindings.h"
#include "cli/command_line.h"
#include "cli/escape.h"
#include "lang/language_resource.h"

namespace kyrshell {

namespace {

// Converts to UTF-8 first, so the escaping works on the same bytes that printf writes.
std::string Plain(const QString& text) { return cli::EscapedText(text.toUtf8().toStdString()); }

// Returns nothing, so that callers can write "return Fail(...), value;": the comma operator prints
// the reason and then yields the value.
void Fail(const std::string& reason) { std::fprintf(stderr, "kyr2-shell: %s\n", reason.c_str()); }

// Message boxes as "message N: TEXT" (a text made by the caller without
// its number: "message: TEXT"); every box is answered with OK.
struct PrintingPrompter : IAdjustPrompter {
  int Ask(int number, unsigned int) override {
    // The message number is also the string's id in the loaded language.
    std::printf("message %d: %s\n", number,
                Plain(QString::fromStdString(lang::LoadString(static_cast<std::uint32_t>(number)))).c_str());
    return adjustmng::kIdOk;
  }
  int ShowText(const QString& text, unsigned int) override {
    std::printf("message: %s\n", Plain(text).c_str());
    return adjustmng::kIdOk;
  }
};

// The opener and main window of the shell: the NC's sub-system mask, no
// unit answer, the loaded language.
struct ShellHost : ISamplingHost {
  // Stays 0 in RunSampling; RunWatchData fills it from the NC before its model is created.
  int mask = 0;
  void SettingParam(int) override {}
  void UpdateMonitorText(int) override {}
  int SystemMask() override { return mask; }
  int UnitInfo() override { return -1; }
  int LanguageId() override { return lang::CurrentLanguageId(); }
};

// A node of the kind on the project's NC with the record the wizard's start
// fills: the node's default sampling settings on its first axes, the
// watched parameters read from the NC (the values to be written start as
// those read), the high-cycle status and the sampling cycle.
struct SamplingRecord {
  // Only the node is owned. The record is obtained from the node and the NC from the project, so
  // neither pointer may be used after its source is gone. Moving this struct leaves the node at
  // its address.
  std::unique_ptr<CKYR2ViewOneTimeAdjustData> node;
  _stMeasurementCommonData* record = nullptr;
  _stNcSysInfo* nc = nullptr;
};

// Closes the engine's function file the longest-time query and the write
// opened, as the wizard does at its end, while the NC link still stands.
struct FunctionFileCloser {
  CKYR2ViewCoreIF& core;
  // A destructor covers every early return of a run as well as its normal end.
  ~FunctionFileCloser() { core.FinishAdjust(); }
};

// Gives an empty result once the reason has been printed, so callers need only test it and leave.
std::optional<SamplingRecord> MakeRecord(CKYR2ViewLogicControlMng& controller, CMeasureCommands& commands,
                                         CKYR2ViewProjectData& project, int kind) {
  SamplingRecord made;
  made.nc = project.GetNcSysInfo();
  if (made.nc == nullptr) return Fail("the selected project holds no NC basic information"), std::nullopt;
  CMeasureCoreLink link(&controller);
  // A box in the answer means the NC did not become current. Its text is shown as a message and
  // the record is given up before anything is read from the NC.
  if (const auto box = CMeasureCommands::MakeNcCurrent(link, *made.nc, commands.RouteBox(*made.nc))) {
    std::printf("message: %s\n", Plain(box->text).c_str());
    return std::nullopt;
  }
  made.node = std::make_unique<CKYR2ViewOneTimeAdjustData>(made.nc);
  // ParseSamplingOptions checks only the range 100-127, so a number that passed there can still be
  // refused here.
  if (!made.node->CreateAdjustDataObject(kind))
    return Fail("node type " + std::to_string(kind) + " cannot be made"), std::nullopt;
  // The first axes of the NC, where the kind keeps axes.
  const _stNcSysInfo& nc = *made.nc;
  // Both levels are tested, the list of systems and the axes of the first one, because indexing an
  // empty list is not allowed.
  if (!nc.SysAxisLists.isEmpty() && !nc.SysAxisLists[0].isEmpty()) {
    // Both axes come from the first system, so both system numbers are 1.
    for (const char* key : {"SystemNo1", "SystemNo2"}) made.node->SetAdjustObjectValue(key, QStringLiteral("1"));
    made.node->SetAdjustObjectValue(QStringLiteral("AxisName1"), nc.SysAxisLists[0][0].szAxisName);
    // value(1) gives a default entry when the system has a single axis, where [1] would be out of
    // range.
    made.node->SetAdjustObjectValue(QStringLiteral("AxisName2"), nc.SysAxisLists[0].value(1).szAxisName);
  }
  // These axes are kept in a list of their own, so they may exist even when the first system has
  // none, and the other way round.
  if (!nc.MainAxisList.isEmpty())
    made.node->SetAdjustObjectValue(QStringLiteral("SPAxisName"), nc.MainAxisList[0].szAxisName);
  // Comes after the axis names, since the defaults are made for the axes set above.
  made.node->SetDefaultSamplingSettings(0);
  made.record = made.node->GetAdjMeasureCommonInfoPtr();
  if (made.record == nullptr)
    return Fail("node type " + std::to_string(kind) + " holds no sampling settings"), std::nullopt;
  CKYR2ViewCoreIF& core = controller;
  // The second query runs only if the first returned 0, so the code reported below belongs to the
  // first query that failed.
  std::uint32_t code = core.GetWatchOutData(made.nc, made.record);
  if (code == 0) code = core.GetAdjustSamplingInfo(made.record);
  if (code != 0) {
    std::uint32_t style = 0;
    std::printf("message: %s\n", Plain(CKYR2ViewCoreIF::GetErrorMessage(code, &style)).c_str());
    return std::nullopt;
  }
  // The four texts of this type hold parameter values here, whatever their names say. A value to
  // be written is filled only while empty: with "5" read and nothing to write it becomes "5", but
  // a "7" already there stays. An OK without edits therefore keeps the values read.
  for (_stWatchOutData& watch : made.record->WatchList) {
    _stVersionInfo& write = watch.WatchValues2;
    const _stVersionInfo& read = watch.WatchValues1;
    // The pairs hold pointers, so the assignment below reaches the record itself and not a copy.
    for (auto [to, from] : {std::pair{&write.UICreateVersion, &read.UICreateVersion},
                            {&write.UIChangeVersion, &read.UIChangeVersion},
                            {&write.CoreCreateVersion, &read.CoreCreateVersion},
                            {&write.CoreChangeVersion, &read.CoreChangeVersion}})
      if (to->isEmpty()) *to = *from;
  }
  return made;
}

// Prints "row N CHECKED AXIS SIGNAL", with N counted from 1 as in the '--channel' option.
void PrintRows(const adjustmng::CMeasureSettingModel& model) {
  for (int r = 0; r < adjustmng::kSamplingChannelRows; ++r) {
    const adjustmng::SamplingRowView& row = model.RowView(r);
    // A row shows either a device's name or a signal from the list; the one in use is printed.
    const QString signal = row.deviceShown ? row.deviceText : row.SignalText();
    std::printf("row %d %d %s %s\n", r + 1, row.checked ? 1 : 0, Plain(row.axisText).c_str(), Plain(signal).c_str());
  }
}

}  // namespace

// Stops at the first bad option and returns its text; the result is complete only when nothing is
// returned. Options not given keep the struct's defaults, which RunSampling reads as "leave the
// dialog's own value".
std::optional<std::string> ParseSamplingOptions(
    const std::optional<std::string>& kind, const std::vector<std::string>& channels, bool high,
    const std::optional<std::string>& interval, const std::optional<std::string>& condition,
    const std::optional<std::string>& common, const std::optional<std::string>& device,
    const std::optional<std::string>& time, const std::optional<std::string>& system, bool cancel,
    SamplingOptions& out) {
  out = SamplingOptions();
  if (kind) {
    const auto k = cli::ParseInteger(*kind, 100, 127);
    if (!k) return "option '--kind' of sampling needs a node type 100-127";
    out.kind = static_cast<int>(*k);
  }
  for (const std::string& text : channels) {
    // "3:X1:17" gives row 3 and the rest "X1:17". Without a colon the whole text is parsed as the
    // row, and the test for npos below still refuses it.
    const std::size_t first = text.find(':');
    const auto row = cli::ParseInteger(text.substr(0, first), 1, 8);
    if (first == std::string::npos || !row) return "option '--channel' needs ROW:AXIS:SIGNAL or ROW:off (row 1-8)";
    SamplingChannelOption channel;
    channel.row = static_cast<int>(*row);
    const std::string rest = text.substr(first + 1);
    if (rest == "off") {
      channel.off = true;
    } else {
      // Splits at the last colon, so an axis text may contain colons itself: "3:1:X:17" gives axis
      // "1:X" and signal "17". An empty axis or an empty signal is refused.
      const std::size_t second = rest.rfind(':');
      if (second == std::string::npos || second == 0 || second + 1 == rest.size())
        return "option '--channel' needs ROW:AXIS:SIGNAL (the signal's number, or a device's name)";
      channel.axis = rest.substr(0, second);
      channel.signal = rest.substr(second + 1);
    }
    out.channels.push_back(channel);
  }
  out.high = high;
  if (interval) {
    // The default of -1 lies outside this range, so item 0 can be told from an option that was not
    // given.
    const auto i = cli::ParseInteger(*interval, 0, 254);
    if (!i) return "option '--interval' needs an item 0-254";
    out.interval = static_cast<int>(*i);
  }
  if (condition) {
    const auto c = cli::ParseInteger(*condition, 0, 3);
    if (!c) return "option '--condition' needs 0-3";
    out.condition = static_cast<int>(*c);
  }
  // Both texts belong to a start condition, so giving one alone is an error and not silently
  // ignored.
  if ((common || device) && !condition) return "options '--common' and '--device' go with '--condition'";
  out.common = common;
  out.device = device;
  out.time = time;
  if (system) {
    // 0 is outside the range and remains the mark for "not given".
    const auto s = cli::ParseInteger(*system, 1, 64);
    if (!s) return "option '--system' needs a part system 1-64";
    out.system = static_cast<int>(*s);
  }
  out.cancel = cancel;
  return std::nullopt;
}

// Applies the options in dialog order: mode, channel rows, interval, start condition, time, part
// system. After each value is set its change handler is called, as a click or a selection would
// do. The first option that cannot be applied ends the run with 0, before OK is pressed.
int RunSampling(CKYR2ViewLogicControlMng& controller, CMeasureCommands& commands, CKYR2ViewProjectData& project,
                const SamplingOptions& options) {
  // Declared first and so destroyed last, after the model, the adapters and the record.
  FunctionFileCloser closer{controller};
  std::optional<SamplingRecord> made = MakeRecord(controller, commands, project, options.kind);
  if (!made) return 0;
  CoreIFSamplingCore core(controller);
  NodeSamplingNode node(*made->node);
  PrintingPrompter prompter;
  ShellHost host;
  adjustmng::CMeasureSettingModel model(core, prompter, host);
  // The kind, record, NC and node must be in place before OnInitDialog, the first call that works
  // with them.
  model.m_nMeasureKind = options.kind;
  model.m_pMeasureData = made->record;
  model.m_pNcSysInfo = made->nc;
  model.m_pNode = &node;
  if (!model.OnInitDialog()) return Fail("the record cannot be shown"), 0;
  // The mode comes before the rows, because the signals offered depend on it.
  if (options.high) model.OnModeChanged(1);
  // The signal of a row by its curve type among those of the mode.
  auto signalIndex = [&](int curveType) {
    int index = 0;
    for (const adjustmng::SamplingSignalRow& row : adjustmng::kSamplingSignals) {
      if (row.mode == -1) break;
      if (row.mode != model.Mode()) continue;
      if (row.curveType == curveType) return index;
      ++index;
    }
    return -1;
  };
  for (const SamplingChannelOption& channel : options.channels) {
    const int row = channel.row - 1;
    model.SetRowChecked(row, !channel.off);
    model.OnChannelChecked();
    // A row switched off needs no axis or signal.
    if (channel.off) continue;
    const QString axis = QString::fromStdString(channel.axis);
    // The axis must equal an item's text exactly; it is looked up before the row is changed.
    if (!model.AxisItems().contains(axis))
      return Fail("row " + std::to_string(channel.row) + ": no axis item '" + Plain(axis) + "'"), 0;
    model.SelectAxis(row, axis);
    model.OnAxisChanged(row);
    // Only after the axis change is it known whether the row takes a device name or a signal
    // number, so the text is not interpreted earlier.
    if (model.RowView(row).deviceShown) {
      model.SetDeviceText(row, QString::fromStdString(channel.signal));
    } else {
      // A text that is no number ends in the same message as a number missing from the mode.
      const auto curveType = cli::ParseInteger(channel.signal, 1, 65535);
      const int index = curveType ? signalIndex(static_cast<int>(*curveType)) : -1;
      if (index < 0)
        return Fail("row " + std::to_string(channel.row) + ": signal '" + cli::EscapedText(channel.signal, 32) +
                    "' is not offered in this mode"),
               0;
      model.SelectSignal(row, index);
      model.OnSignalChanged();
    }
  }
  if (options.interval >= 0) {
    model.SelectInterval(options.interval);
    model.OnIntervalChanged();
  }
  // The condition is set first, so that the two texts below are entered for the condition chosen.
  if (options.condition >= 0) model.OnConditionChanged(options.condition);
  if (options.common) model.SetCommonText(QString::fromStdString(*options.common));
  if (options.device) model.SetPlcDeviceText(QString::fromStdString(*options.device));
  if (options.time) {
    // Giving a time also ticks its check box, so one option does both steps.
    model.OnSamplingTimeChecked(true);
    model.SetSamplingTimeText(QString::fromStdString(*options.time));
  }
  if (options.system > 0)
    model.SelectSystem(static_cast<int>(model.Systems().indexOf(QString::number(options.system))));

  // The state is printed before a button is pressed, so it appears for Cancel and for a refused OK
  // too.
  std::printf("cycle %d\n", made->record->InSamplingCycle);
  for (int i = 0; i < model.Intervals().size(); ++i)
    std::printf("interval %d %s\n", i, Plain(model.Intervals()[i]).c_str());
  std::printf("longest %s\n", Plain(model.LongestTime()).c_str());
  PrintRows(model);
  // Flushed so that this output comes ahead of anything the buttons write to stderr.
  std::fflush(stdout);
  if (options.cancel) return model.OnCancel() == adjustmng::kIdCancel ? 1 : 0;
  // Another answer means the dialog stays open.
  if (model.OnBnClickedOK() != adjustmng::kIdOk) return 0;
  for (const _stChannelSetting& channel : made->record->ChannelSettings) {
    // A negative channel number marks an unused entry.
    if (channel.NCChannelNo < 0) continue;
    std::printf("channel %d %d %s %d\n", channel.NCChannelNo, channel.SysNo, Plain(channel.AxisName).c_str(),
                channel.CuverType);
  }
  std::fflush(stdout);
  return 1;
}

// "2,1=100" becomes column 2, row 1 and the text "100". As with the sampling options, the first
// bad text ends the parsing.
std::optional<std::string> ParseWatchDataOptions(const std::vector<std::string>& cells,
                                                 const std::optional<std::string>& page,
                                                 const std::optional<std::string>& select, WatchDataOptions& out) {
  out = WatchDataOptions();
  // Accepts column 0, which may be selected but not edited; '--set' adds its own test for that.
  auto cell = [](const std::string& text) -> std::optional<std::pair<int, int>> {
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos) return std::nullopt;
    const auto column = cli::ParseInteger(text.substr(0, comma), 0, 1024);
    const auto row = cli::ParseInteger(text.substr(comma + 1), 0, 3);
    if (!column || !row) return std::nullopt;
    return std::pair{static_cast<int>(*column), static_cast<int>(*row)};
  };
  for (const std::string& text : cells) {
    // Splits at the first equals sign, so the new text may contain more of them, or be empty to
    // clear the cell.
    const std::size_t equals = text.find('=');
    const auto at = equals == std::string::npos ? std::nullopt : cell(text.substr(0, equals));
    if (!at || at->first < 1) return "option '--set' of watchdata needs COL,ROW=TEXT (column from 1, row 0-3)";
    out.cells.push_back({at->first, at->second, text.substr(equals + 1)});
  }
  if (page) {
    const auto p = cli::ParseInteger(*page, 0, 1);
    if (!p) return "option '--page' needs 0 or 1";
    out.page = static_cast<int>(*p);
  }
  if (select) {
    out.select = cell(*select);
    if (!out.select) return "option '--select' needs COL,ROW (row 0-3)";
  }
  return std::nullopt;
}

// Always uses node type 106, the default of the sampling options. Edits, help page and selection
// are applied first, then the table is printed, and OK comes last.
int RunWatchData(CKYR2ViewLogicControlMng& controller, CMeasureCommands& commands, CKYR2ViewProjectData& project,
                 const WatchDataOptions& options) {
  FunctionFileCloser closer{controller};
  std::optional<SamplingRecord> made = MakeRecord(controller, commands, project, 106);
  if (!made) return 0;
  ShellHost host;
  host.mask = made->nc->NcSubSysInfo;
  adjustmng::CMeasureWatchDataModel model(host);
  model.m_pMeasureData = made->record;
  model.OnInitDialog();
  for (const WatchCellOption& cell : options.cells) {
    // The number of columns is known only once OnInitDialog has built them, so the parser could
    // not check this limit.
    if (cell.column >= model.Columns().size())
      return Fail("no watched axis in column " + std::to_string(cell.column)), 0;
    model.OnCellEdited(cell.row, cell.column, QString::fromStdString(cell.text));
  }
  if (options.page != 0) model.OnHelpPageChanged(options.page);
  // The option holds column then row while the model takes row then column, hence second before
  // first.
  if (options.select) model.OnCellSelected(options.select->second, options.select->first);
  for (int c = 0; c < model.Columns().size(); ++c)
    std::printf("column %d %s\n", c, Plain(model.Columns()[c].title).c_str());
  for (int r = 0; r < adjustmng::kWatchRows; ++r) {
    // Starts at 1 because the watched axes begin there.
    for (int c = 1; c < model.Columns().size(); ++c) {
      // Any colour other than that of a changed value is printed as black.
      const bool red = model.CellColour(r, c) == adjustmng::kWatchChangedColour;
      std::printf("cell %d %d %s %s\n", r, c, Plain(model.CellText(r, c)).c_str(), red ? "red" : "black");
    }
  }
  // Blank lines of the help text are dropped.
  for (const QString& line : model.HelpText().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
    std::printf("help %s\n", Plain(line).c_str());
  model.OnOK();
  // Read from the record after OK, so these are the values stored for writing and not the table's
  // texts.
  for (const _stWatchOutData& watch : made->record->WatchList) {
    const _stVersionInfo& v = watch.WatchValues2;
    std::printf("watch %d %s %s %s %s %s\n", watch.WatchSysNo, Plain(watch.WatchAxisName).c_str(),
                Plain(v.UICreateVersion).c_str(), Plain(v.UIChangeVersion).c_str(), Plain(v.CoreCreateVersion).c_str(),
                Plain(v.CoreChangeVersion).c_str());
  }
  std::fflush(stdout);
  return 1;
}

}  // namespace kyrshell
