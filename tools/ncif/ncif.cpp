// ncif: the engine NC interface (TUNEIF32) driven by hand: the system
// layout it reads when it connects, the NC lock as two plug-ins meet it, the
// communication settings, the NC files and program directories, the servo,
// spindle, acceleration and NC parameters, and what the NC is made of and
// in what state it is.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "DevMgr/devhub32.h"
#include "atsCommon/atsc_log.h"
#include "atsCommon/atsc_settings.h"
#include "atsif/atsif.h"
#include "atsif/shared_state.h"
#include "cli/command_line.h"
#include "enginecli/device_options.h"
#include "nc_files.h"
#include "nc_info.h"
#include "nc_run.h"
#include "nc_sampling.h"
#include "nc_params.h"
#include "result.h"
#include "tunemm/tunemm32.h"

namespace {

using ncif::Result;

// Looks the block up anew on each call and passes on whatever tmGetBlock returns, so a caller must
// test for null before reading a field. The cast fixes the layout: the block under
// kSharedBlockNumber is read as an atsif::Header, and through a const pointer, so this tool does
// not write to it.
const atsif::Header* SharedHeader() {
  return static_cast<const atsif::Header*>(tmGetBlock(atsif::kSharedBlockNumber));
}

// Connects through the given handle, then reads the result out of the shared header instead of
// asking the engine item by item. The order matters: the counts belong to the connection that
// atsifNcInit makes.
int Layout(const cli::CommandLine& line, ATS_HANDLE handle) {
  const std::int32_t rc = atsifNcInit(handle);
  if (rc != 0) return Result(rc);
  const atsif::Header* h = SharedHeader();
  // A missing block is not an engine result code, so it is reported as a plain failure and not as
  // an "atsif result N" line.
  if (h == nullptr) return line.Failure("the engine's shared state is not there");
  std::printf("systems %d\n", h->nSystemCount);
  // Systems are numbered from 1 but the array starts at 0, so system 1 prints anAxisCount[0]. The
  // second condition keeps the index below kMaxSystems whatever count the header holds; the
  // "systems" line above prints that count as it stands.
  for (int s = 1; s <= h->nSystemCount && s <= atsif::kMaxSystems; ++s)
    std::printf("system %d axes %d\n", s, h->anAxisCount[s - 1]);
  std::printf("plc-available %d\nspindle-available %d\n", h->bPlcAvailable, h->bSpindleAvailable);
  return cli::kExitOk;
}

// Lock by one handle, by a second one, unlock by the second, lock by it
// again, unlock by the first: each step and its result.
int Lock(ATS_HANDLE first, ATS_HANDLE second) {
  // Only the first handle connects, and a failure here ends the command before any lock is tried.
  // The second handle is used in the steps without an atsifNcInit of its own.
  const std::int32_t rc = atsifNcInit(first);
  if (rc != 0) return Result(rc);
  // Lock and unlock have the same signature, so one function pointer type serves both and the
  // sequence can be a table of name, call and handle.
  struct Step {
    const char* name;
    std::int32_t (*call)(ATS_HANDLE);
    ATS_HANDLE handle;
  };
  // The order is the test. The second handle asks while the first has already asked, then unlocks,
  // then asks again: comparing the two "lock-second" results shows whether an unlock by the second
  // handle changed anything. The last step returns what the first step took.
  const Step steps[] = {{"lock", atsifMutexLock, first},
                        {"lock-second", atsifMutexLock, second},
                        {"unlock-second", atsifMutexUnlock, second},
                        {"lock-second", atsifMutexLock, second},
                        {"unlock", atsifMutexUnlock, first}};
  // A step that is refused does not stop the sequence, because its result is the very thing to be
  // shown. The exit code is therefore success once all five lines are printed, and a script has to
  // read the numbers.
  for (const Step& step : steps) std::printf("%s %d\n", step.name, step.call(step.handle));
  return cli::kExitOk;
}

// Expects args as "comm", the word get or set, the type and, for set, the text. The caller must
// have made sure of at least three words, since args[2] is read before any count is checked.
// Unlike Layout and Lock it does not call atsifNcInit itself.
int Comm(const cli::CommandLine& line, ATS_HANDLE handle, const std::vector<std::string>& args) {
  // The type is parsed before the get or set word is looked at, so a bad number is reported first
  // even when the word is wrong too. The check lets through numbers up to 255: a type of 7 goes on
  // to the engine call, and a nonzero result from there is printed as its code.
  const auto type = cli::ParseInteger(args[2], 0, 255);
  if (!type) return line.UsageError("TYPE must be a number 0-3");
  if (args[1] == "get" && args.size() == 3) {
    // The call is not told the size of the buffer, so 33 bytes have to hold the longest setting
    // and its terminating zero, that is 32 characters. Clearing it first makes an untouched buffer
    // print as an empty line.
    char text[33] = {};
    const std::int32_t rc = atsifCommGetParam(handle, static_cast<std::int32_t>(*type), text);
    if (rc != 0) return Result(rc);
    std::printf("%s\n", text);
    return cli::kExitOk;
  }
  // The text is a single argument, so one with blanks must be quoted in the shell. A successful
  // set prints nothing; only the exit code tells.
  if (args[1] == "set" && args.size() == 4) {
    const std::int32_t rc = atsifCommSetParam(handle, static_cast<std::int32_t>(*type), args[3].c_str());
    if (rc != 0) return Result(rc);
    return cli::kExitOk;
  }
  // Reached for an unknown word and for a wrong count alike: "comm get 1 x" has four words and so
  // matches neither branch.
  return line.UsageError("comm get TYPE or comm set TYPE TEXT");
}

// Joins the device options shared through enginecli with ncif's own. The table only describes: a
// default named in a help text is not set here, so it has to agree with the code that reads the
// option.
std::vector<cli::Option> Options() {
  std::vector<cli::Option> options = enginecli::DeviceOptions();
  // An option that belongs only to some sampling or run commands must also be named in the loop in
  // Run and in the option list of each command that takes it. Left out of the loop, it would be
  // accepted and ignored by other commands; left out of the list, it would be refused.
  const std::vector<cli::Option> own = {
       {"plugin", "NAME", "layout, lock, comm: work through file handles of this plug-in (NCDataSampling, ...)"},
       {"form", "F", "nc-get, info, sv-info: the output form 0-4 (default 4, text)"},
       {"system", "S", "info: the system (default 0, the NC)"},
       {"period-code", "C", "smp-config, sample: the rate code (default 0, the NC's cycle)"},
       {"interval", "N", "smp-config, sample: the period in rate units (default 1)"},
       {"seconds", "T", "smp-config, lm3-config, sample: the sampling time in seconds (default 1)"},
       {"mode", "M", "smp-config: the sampling mode 0 or 1 (default 0)"},
       {"at", "", "smp-config: AT addresses"},
       {"regnum", "N", "msig-set, msig: the register count (default 11)"},
       {"init", "S", "msig-set: the initial register state (default 1)"},
       {"gen", "E", "msig-set: the generation time exponent (default 0)"},
       {"smp", "E", "msig-set: the sampling time exponent (default 0)"},
       {"data", "N", "msig-set, msig: the number of data (default 2048)"},
       {"gain", "G", "msig-set: the gain in 0.0001 % (default 0; msig 50000)"},
       {"point", "P", "msig-set, msig: the injection point (default 1)"},
       {"signals", "C,C", "msig-set, msig: the NC signal codes the drive samples"},
       {"trigger", "KIND", "sample: the start, none (default) or input (the trigger input of the first channel's system)"},
       {"program", "NCNAME", "sample, msig: the program to start once the run is armed"},
       {"out", "FILE", "sample, msig: the records' file (default standard output)"}};
  options.insert(options.end(), own.begin(), own.end());
  return options;
}

// Goes from parsing to sorting the command into a group, refusing options that do not fit, opening
// the device, running one command and closing. The option checks come before the device is opened,
// so a misplaced option is refused without touching it.
int Run(int argc, char** argv) {
  cli::CommandLine line(
      {"ncif",
       "ncif [OPTIONS] layout\n"
       "ncif [OPTIONS] lock\n"
       "ncif [OPTIONS] comm get TYPE\n"
       "ncif [OPTIONS] comm set TYPE TEXT\n"
       "ncif [OPTIONS] ls NCPRG/ | NCMDI/\n"
       "ncif [OPTIONS] put LOCAL NCNAME\n"
       "ncif [OPTIONS] get NCNAME LOCAL\n"
       "ncif [OPTIONS] cp NCNAME NEWNCNAME\n"
       "ncif [OPTIONS] rm NCNAME\n"
       "ncif [OPTIONS] protect\n"
       "ncif [OPTIONS] sv-get S A NAME\n"
       "ncif [OPTIONS] sv-set S A NAME VALUE\n"
       "ncif [OPTIONS] sv-limit NAME\n"
       "ncif [OPTIONS] sp-get SPINDLE NUMBER\n"
       "ncif [OPTIONS] sp-set SPINDLE NUMBER VALUE\n"
       "ncif [OPTIONS] nc-get S A NUMBER [--form F]\n"
       "ncif [OPTIONS] nc-set S A NUMBER TEXT\n"
       "ncif [OPTIONS] accel-get S A K1 K2 K3\n"
       "ncif [OPTIONS] param-name NUMBER\n"
       "ncif [OPTIONS] axes\n"
       "ncif [OPTIONS] info KIND [--system S] [--form F]\n"
       "ncif [OPTIONS] sv-info S A KIND [--form F]\n"
       "ncif [OPTIONS] sp-info SPINDLE KIND\n"
       "ncif [OPTIONS] plc-info AXIS KIND\n"
       "ncif [OPTIONS] state S\n"
       "ncif [OPTIONS] support KIND\n"
       "ncif [OPTIONS] find NAME\n"
       "ncif [OPTIONS] smp-config [--period-code C] [--interval N] [--seconds T] [--mode M] [--at] CHANNEL...\n"
       "ncif [OPTIONS] lm3-config --seconds T CHANNEL...\n"
       "ncif [OPTIONS] msig-set S A [--regnum N] [--init S] [--gen E] [--smp E] [--data N] [--gain G] [--point P]\n"
       "                         [--signals C,C]\n"
       "ncif [OPTIONS] drv-info S A KIND\n"
       "ncif [OPTIONS] unit-cnv S A SIGNAL\n"
       "ncif [OPTIONS] run S NCNAME\n"
       "ncif [OPTIONS] sample [--trigger none|input] [--program NCNAME] [--seconds T] [--period-code C]\n"
       "                       [--interval N] [--out FILE] CHANNEL...\n"
       "ncif [OPTIONS] msig S A [--signals C,C] [--regnum N] [--gain G] [--data N] [--point P] [--program NCNAME]\n"
       "                     [--out FILE]\n"
       "ncif [OPTIONS] comp off|on\n"
       "ncif [OPTIONS] trigger-get",
       "Drives the engine NC interface (TUNEIF32) over the device manager's device of --device: layout\n"
       "connects and prints \"systems N\", \"system S axes N\" for each system (the part systems, then the\n"
       "PLC-axis and spindle systems) and whether the two extra systems are available; lock takes the NC\n"
       "lock with one handle, tries it with a second, unlocks with the second, tries again and unlocks with\n"
       "the first, printing \"STEP RESULT\" (device handles without --plugin); comm reads or writes a\n"
       "communication setting (0 device, 1 baud rate, 2 TCP address, 3 controller) in ROZ.ini and\n"
       "atsifcom.ini under $KYR_ROOT/KYR2. The file commands work through the engine's NC file exports on\n"
       "a device manager file named after the NC name (NCPRG/NAME a program, NCMDI/NAME an MDI program,\n"
       "NCPRM/NAME a parameter file, /Sn after the name the program of part system n): ls lists a program\n"
       "directory as NAME, SIZE, DATE and COMMENT separated by tabs; put writes a local file to the NC file,\n"
       "created anew (a put that fails takes it off the NC again); get copies an NC file to LOCAL, which is\n"
       "replaced only by a complete copy; cp copies an NC file, rm deletes one; protect prints \"protect 1\"\n"
       "when the NC protects its programs, else \"protect 0\".\n"
       "The parameter commands connect the engine and work on the device handle, S the system and A the axis\n"
       "as the engine numbers them: sv-get prints the servo parameter NAME (\"VGN1\") of an axis, sv-set\n"
       "writes it (a value outside the parameter's 16 bits is refused), sv-limit prints \"MIN MAX FORMAT\" of\n"
       "NAME; sp-get and sp-set read and write spindle parameter SP NUMBER of SPINDLE; nc-get prints NC\n"
       "parameter NUMBER in the output form F (0 its first character, 1 short, 2 long, 3 double as \"%lf\",\n"
       "4 text, the default), nc-set writes TEXT to it (refused when it does not fit the parameter's type);\n"
       "accel-get prints the acceleration parameter of keys K1 K2 K3; param-name prints the NC name and the\n"
       "data type (0-6) of NC parameter NUMBER as \"NAME TYPE\" (a name may hold a space: the type is the\n"
       "last word), or the type alone for a parameter the NC gives no name. Numbers are whole decimal\n"
       "numbers; anything else is a usage error.\n"
       "The information commands connect the engine and work on the device handle: axes prints one line per\n"
       "axis of every system (the part systems, then the PLC axes and the spindles) with the system, the\n"
       "axis, the all-serial number, the display name and the drive, motor and detector texts, separated by\n"
       "tabs (\"-\" for an empty text); info prints NC information KIND (0-13) of --system S (default 0, the\n"
       "NC), sv-info servo information KIND of an axis, both in the output form F (as nc-get); sp-info and\n"
       "plc-info print spindle and PLC-axis information KIND as text; state prints \"mode MEM\", \"condition\n"
       "RDY\" and \"ready 0x...\" (the unconverted mode answer) of system S; support prints support KIND\n"
       "(0-7); find prints \"SYSTEM AXIS\" of a display axis name ($1-X, PLC1, S1 or the NC's own).\n"
       "The sampling commands: smp-config sets the NC sampling up for the channels SYSTEM:AXIS:ROZ-CODE (the\n"
       "engine's channel codes) with the rate code C (1-6 the rate exponents 3-8, else the NC's cycle), N rate\n"
       "units a period, T seconds, the mode M (0, 1) and AT addresses with --at; lm3-config makes the\n"
       "lost-motion set-up of T seconds and gives the NC back; both print \"period MS\", \"data-period MS\",\n"
       "\"channels N\" (NC channels), \"buffer-length L\" and \"row I axis A code C size W type T\" for each row\n"
       "of the channel list (axis the all-serial number, code the NC signal code, the data size in bytes and\n"
       "the unit conversion type). msig-set makes the M-sequence settings of an axis in the engine's order\n"
       "(register count, initial state, generation and sampling time exponents, number of data, gain in\n"
       "0.0001 %, injection point, and the drive's sampled signals) and prints each step and its result;\n"
       "drv-info prints the drive information KIND (0-27) of an axis, unit-cnv its unit conversion value\n"
       "of SIGNAL (4-17).\n"
       "The run commands: run selects the program NCNAME for system S, starts it (the adjustment's start, the\n"
       "program start and the cycle start) and waits until it has run, printing \"condition RDY\"; sample takes\n"
       "the NC lock with an NCDataSampling handle, ends and resets what an earlier run left, checks and sets the\n"
       "channels up (as smp-config, T seconds), starts at once (--trigger none, the default) or armed on the\n"
       "trigger input of the first channel's system (--trigger input), starts NCNAME when --program names it,\n"
       "waits for the NC to end the run and prints one line per record (its values as \"%.17g\" joined by \",\")\n"
       "to FILE or standard output; msig runs the drive's M-sequence on an axis with a FreqRsps handle (the\n"
       "settings of msig-set with the drive's signals C,C (default 17,0), the start armed on the trigger input,\n"
       "NCNAME started when given: the NC's trigger input follows its program) and writes its samples the same\n"
       "way (a trigger that does not come within 10 s fails the run); both then print \"period MS\" and\n"
       "\"records N\", and on any failure, SIGINT or SIGTERM stop the sampling and give the NC back. comp off\n"
       "switches the machine compensations off, prints \"comp off\", holds them off until standard input ends\n"
       "(or a line is entered, or SIGINT), switches them back on and prints \"comp on\"; comp on switches back\n"
       "what the engine keeps in this process (nothing in a new one). trigger-get prints the NC's sampling\n"
       "triggers: \"start KIND TEXT\", \"end KIND TEXT\", \"system S\", \"delay D\" and \"value V\".\n"
       "A failed export prints \"atsif result N\" and exits 1.",
       enginecli::DeviceEnvironment()},
      Options());
  // Parse returns a value only when the run is to end there. It is the presence that is tested,
  // not the number, so an exit code of 0 ends the run as well.
  if (auto rc = line.Parse(argc, argv)) return *rc;
  const auto& args = line.Positionals();
  // Must stay ahead of the lines below, which read args[0] unchecked.
  if (args.empty()) return line.UsageError("a command is required");
  // Each group's own module says whether it knows the word. layout, lock and comm are not asked
  // about here; the dispatch at the end matches them by name.
  const bool file_command = ncif::IsNcFileCommand(args[0]);
  const bool param_command = ncif::IsParamCommand(args[0]);
  const bool info_command = ncif::IsInfoCommand(args[0]);
  const bool sampling_command = ncif::IsSamplingCommand(args[0]);
  const bool run_command = ncif::IsRunCommand(args[0]);
  // Checks the options that belong to particular commands, one by one, against what the given
  // command takes. Both list functions must return a string for any command word, empty rather
  // than null, since the result is joined into a std::string.
  for (const char* option : {"period-code", "interval", "seconds", "mode", "at", "regnum", "init", "gen", "smp", "data",
                             "gain", "point", "signals", "trigger", "program", "out"}) {
    // The blanks at both ends and around the searched name make the search match whole words.
    // Without them "at" would be found inside "data", and a command that takes --data but not --at
    // would accept --at.
    const std::string words = std::string(" ") + ncif::SamplingOptionsOf(args[0]) + " " + ncif::RunOptionsOf(args[0]) + " ";
    if (line.Has(option) && words.find(std::string(" ") + option + " ") == std::string::npos)
      return line.UsageError(std::string("--") + option + " is not an option of " + args[0]);
  }
  // File commands are handed the device handle below, so a plug-in file opened for them would have
  // no effect; the option is refused instead.
  if (file_command && line.Has("plugin"))
    return line.UsageError("--plugin is for layout, lock and comm: " + args[0] + " works on a file of its NC name");
  // smp-config and lm3-config are let through because they can work on a plug-in's handle, which
  // the dispatch passes to sampling commands. With the other sampling commands --plugin is
  // refused, so the handle they get is the device itself.
  if ((param_command || info_command || run_command ||
       ((sampling_command && args[0] != "smp-config" && args[0] != "lm3-config"))) &&
      line.Has("plugin"))
    return line.UsageError("--plugin is for layout, lock and comm: " + args[0] + " works on the device");
  // nc-get is named here because it is checked apart from TakesForm, which answers for the other
  // commands.
  if (line.Has("form") && args[0] != "nc-get" && !ncif::TakesForm(args[0]))
    return line.UsageError("--form is for nc-get, info and sv-info");
  if (line.Has("system") && args[0] != "info") return line.UsageError("--system is for info");
  // The opening can end the run by itself; its exit code is then returned unchanged and no handle
  // is used.
  const enginecli::OpenedDevice opened = enginecli::OpenDevice(line);
  if (opened.exit) return *opened.exit;
  const ATS_HANDLE device = opened.handle;
  std::int32_t error = 0;
  // Without --plugin both names stand for the device handle, so lock then plays its steps with one
  // and the same handle.
  ATS_HANDLE first = device, second = device;
  if (const auto plugin = line.Value("plugin")) {
    // The same plug-in is opened twice to get two handles for lock; layout, comm and the sampling
    // commands use just the first. The second opening is skipped when the first fails and counts
    // as 0, so the one test below covers both.
    first = dvOpenFile(device, plugin->c_str(), nullptr, &error);
    second = first != 0 ? dvOpenFile(device, plugin->c_str(), nullptr, &error) : 0;
    if (first == 0 || second == 0) return line.Failure("cannot open the plug-in file " + *plugin);
  }

  int rc = cli::kExitUsage;
  // One branch runs, and the order decides if a word belonged to two groups. The counts guard the
  // callees: "comm get" has two words and falls through to the usage error, so Comm can rely on
  // args[2]. The exact count for get and set is left to Comm.
  if (file_command) rc = ncif::RunNcFileCommand(line, device, args);
  else if (param_command) rc = ncif::RunParamCommand(line, device, args);
  else if (info_command) rc = ncif::RunInfoCommand(line, device, args);
  else if (sampling_command) rc = ncif::RunSamplingCommand(line, first, args);
  else if (run_command) rc = ncif::RunRunCommand(line, device, args);
  else if (args[0] == "layout" && args.size() == 1) rc = Layout(line, first);
  else if (args[0] == "lock" && args.size() == 1) rc = Lock(first, second);
  else if (args[0] == "comm" && args.size() >= 3) rc = Comm(line, first, args);
  else rc = line.UsageError("unknown command or wrong number of arguments: \"" + args[0] + "\"");
  // Quit comes before the close because it still needs the device handle. Both run whatever the
  // command returned, which is why the branches above assign rc and do not return; a new command
  // has to do the same.
  atsifNcQuit(device);
  dvCloseDevice(device);
  return rc;
}

}  // namespace

// The lambda may capture argc and argv by reference because RunMain hands back its exit code
// before main, which owns them, returns.
int main(int argc, char** argv) {
  return cli::RunMain("ncif", [&] { return Run(argc, argv); });
}
