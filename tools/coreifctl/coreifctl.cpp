// coreifctl: the core interface by hand, as the GUI drives it.
#include <QCoreApplication>

#include <clocale>
#include <cstdlib>

#include "ZWDebugger.h"
#include "cli/command_line.h"
#include "commands.h"
#include "main_window.h"

// Parses the command line, sets up the environment, application object, log and window, and then
// rebuilds one argument list for Session::Run. Options were taken out of the positional words by
// the parser, so they are put back behind the command's name in the form that the command itself
// reads. Misplaced options end in a usage error before Run is called, so no NC has been contacted
// by then.
int main(int argc, char** argv) {
  return cli::RunMain("coreifctl", [&]() -> int {
    // An option with an empty second field is a flag without a value; the others name their value
    // there. A new option needs its entry here and also a way into `args` further down, or it
    // would be parsed and never reach the command.
    cli::CommandLine line(
        {"coreifctl",
         "coreifctl [OPTIONS] COMMAND [ARGS]\n"
         "list | test | connect | sysinfo | virtual NAME | log PATH LEVEL | run [FILE]\n"
         "vgn --axis '$S-NAME' [--level N] [--excitation N] [--uplimit N] [--defaults] [--undo]\n"
         "frs --axis '$S-NAME' [--level N] [--amplitude N] [--two-step] [--out FILE]\n"
         "measure --channel SYS:AXIS:CODE... [--samples N] [--interval N] [--program NAME --text FILE] [--watch]"
         " [--out FILE]\n"
         "ncs-read [--out FILE] | watch | ats FILE\n"
         "rows --kind K --system S --axis A [--axis2 B] [--spindle N] | allprm --out FILE\n"
         "lm3 --system S --axes X,Y --radius R --feeds L,H --programs DIR [--level N] [--undo]\n"
         "program write NAME FILE | select NAME SYS | end NAME FILE SYS | delete NAME [SYS] | make PATH INPUT\n"
         "message [--comm NAME SERIAL | --nc-status | --measure-status | --sub-error] CODE...",
         "list prints the controllers that answer discovery (address, type, version, serial, state, tab-separated);\n"
         "test opens DEVICE and runs the device test; connect makes DEVICE the current NC (with --serial the\n"
         "serial must match); sysinfo connects and prints the NC's part systems, axes, spindles and PLC axes;\n"
         "virtual opens a virtual NC and prints its layout; message prints code, string number, style and text\n"
         "of each CODE (decimal or 0x hexadecimal); log switches the engine log; run runs one operation a line\n"
         "of FILE (standard input without FILE or with \"-\"), a line starting with \"-\" goes on after a failure.\n"
         "vgn adjusts the axis's velocity loop gain as the wizard does (each poll as \"percent P stage S\", then the\n"
         "26 adjusted fields as NAME=VALUE; --uplimit first sets the axis's VGN1 upper limit, as the settings\n"
         "dialog does; --undo then writes the parameters from before back; \"waiting for the cycle start\" once as\n"
         "the run begins to wait for the operator's cycle start, in lm3 too); frs measures the\n"
         "axis's frequency response (the fields, the result text into FILE); SIGINT or SIGTERM closes the run.\n"
         "measure samples the channels (CODE a data code of NC data sampling) as the sampling run dialog does,\n"
         "with NAME written, selected and, after the run, deleted (the sampling waits for the program's start);\n"
         "each poll as \"percent P stage S\", the sampled text into FILE; ncs-read prints the NC's sampling\n"
         "settings (\"channel N CODE AXIS\" per channel) and its data into FILE; watch prints the watched\n"
         "parameters of every axis; program runs one test-program operation; ats loads a legacy ROZ file on a\n"
         "virtual NC and prints its graph information (kind, title, labels, memo, channels).\n"
         "rows prints the result rows of parameter kind K (0-10) as KEY=VALUE, read from the NC as the kind's\n"
         "node reads them (B the second axis, for kind 1 the synchronised one, for kind 6 the second spindle);\n"
         "allprm writes the NC's parameter file NCPRM/ALL.PRM into FILE; lm3 adjusts the lost motion of the\n"
         "plane X,Y with DIR's circle programs L1, L2, H1 and H2 (ASCII), each poll as \"percent P stage S\",\n"
         "then the result text's head and the plane's 50 rows (--undo then puts the parameters back, --out FILE\n"
         "keeps the whole text); it ends with"
         " the function file closed and the programs deleted, also on SIGINT or SIGTERM.\n"
         "A failed operation exits 1 naming its code in decimal and hexadecimal and the code's message.",
         {{"KYR_NCWIRE", "the simulated NC's socket (as --ncwire sets it)"},
          {"KYR_KVOCFG", "the NC configuration kvocfg.ini of NCLINK32"},
          {"KYR_ROOT", "the fixed folders of the engine"},
          {"KYR_DISCOVERY_ADDRESS", "the address discovery asks (ROZ.ini [DevMgr] DiscoveryAddress; empty: broadcast)"},
          {"KYR_DISCOVERY_QUERY_PORT", "the UDP port discovery asks (default 43815)"},
          {"KYR_DISCOVERY_REPLY_PORT", "the TCP port the answers come to (default 43816)"},
          {"KYR_PROGRAM_DIR", "the program folder (libTUNECTL32.so, the language tables)"}}},
        {{"ncwire", "PATH", "the NCWIRE socket of a kyr-ncsim (as it prints it)"},
         {"device", "NAME", "the device: an IPv4 address, a route text or PCI0 (default 127.0.0.1)"},
         {"serial", "TEXT", "the NC's serial number: connect with SetCurrentNC instead of OpenNC"},
         {"config", "FILE", "the configuration file the tool's main window answers from"},
         {"log", "DIR", "write the application log into DIR"},
         {"comm", "", "message: the connection messages, NAME SERIAL before the codes"},
         {"nc-status", "", "message: the texts of NC states"},
         {"measure-status", "", "message: the texts of measurement states"},
         {"sub-error", "", "message: the texts of sub-errors"},
         {"axis", "$S-NAME", "vgn, frs: the axis, its part system and name; rows: the axis number A"},
         {"level", "N", "vgn: the adjustment level 0-7 (default 0); frs: the shake level 0-3; lm3: 0-4"},
         {"excitation", "N", "vgn: the excitation choice 0-4 (default 0)"},
         {"uplimit", "N", "vgn: the axis's VGN1 upper limit 1-32767 (default the motor's in ROZ.ini, else 100)"},
         {"defaults", "", "vgn: default base parameters when 2243 and 2244 read 0"},
         {"undo", "", "vgn, lm3: write the parameters from before the adjustment back at the end"},
         {"amplitude", "N", "frs: the shake amplitude 0-150"},
         {"two-step", "", "frs: set the shake level first, then the amplitude"},
         {"out", "FILE", "frs: write the result text into FILE; measure, ncs-read: the sampled text; allprm: the file; lm3: the result text"},
         {"channel", "SYS:AXIS:CODE", "measure: one sampling channel (repeat for more, at most eight)"},
         {"samples", "N", "measure: the sample count (default 4000)"},
         {"interval", "N", "measure: the sampling interval 1-255 (default 1)"},
         {"program", "NAME", "measure: the test program's name (with --text)"},
         {"text", "FILE", "measure: the test program's text"},
         {"watch", "", "measure: read the watched parameters and write them before the run"},
         {"kind", "K", "rows: the parameter kind 0-10"},
         {"system", "S", "rows, lm3: the part system"},
         {"axis2", "B", "rows: the second (or synchronised) axis, for kind 6 the second spindle"},
         {"spindle", "N", "rows: the spindle 1-9"},
         {"axes", "X,Y", "lm3: the plane's two axes by name"},
         {"radius", "R", "lm3: the circle's radius"},
         {"feeds", "L,H", "lm3: the lower and the upper feed (length per minute)"},
         {"programs", "DIR", "lm3: the folder of the circle programs L1, L2, H1, H2"}});
    // A returned value means that parsing has already settled the outcome, and the program ends
    // with it.
    if (const auto exit = line.Parse(argc, argv)) return *exit;
    if (line.Positionals().empty()) return line.UsageError("a command is needed");
    // Replaces a KYR_NCWIRE already in the environment, as the last argument of setenv is 1. It
    // comes before the application, window and session are built, so that whatever reads the
    // variable later sees the option's value.
    if (const auto wire = line.Value("ncwire")) setenv("KYR_NCWIRE", wire->c_str(), 1);
    QCoreApplication app(argc, argv);
    // Must follow the QCoreApplication, whose constructor on Unix takes the locale from the
    // environment. Under a locale with a decimal comma, the C library would otherwise read and
    // print "1.5" differently.
    std::setlocale(LC_NUMERIC, "C");
    // Comes before the window and the session so that the log is already set up when they are
    // constructed. Without the option InitInstance is not called here.
    if (const auto dir = line.Value("log"))
      CZWDebugger::InitInstance(2, QString::fromStdString(*dir) + QStringLiteral("/KYR2Log.log"));
    // Declared before the session, which keeps a plain pointer to it; locals are destroyed in
    // reverse order, so the window outlives its user.
    coreifctl::MainWindow window(line.Value("config"));
    // An empty serial number stands for "none given" and makes Connect use OpenNC.
    coreifctl::Session session(line.Value("device").value_or("127.0.0.1"), line.Value("serial").value_or(""),
                               &window);
    std::vector<std::string> args = line.Positionals();
    // Message expects its kind directly after the command's name and the name, serial and codes
    // behind it. The words "message A B 8" with --comm set become "message --comm A B 8".
    for (const char* kind : {"comm", "nc-status", "measure-status", "sub-error"}) {
      if (!line.Has(kind)) continue;
      if (args[0] != "message") return line.UsageError(std::string("--") + kind + " is for message");
      args.insert(args.begin() + 1, std::string("--") + kind);
    }
    // The options of vgn and frs go to the command as its arguments.
    const bool measuring = args[0] == "measure" || args[0] == "ncs-read";
    // rows, allprm and lm3 also count as `adjusting` below, so they may use the shared options
    // such as --axis, --level and --out in addition to their own.
    const bool lostMotion = args[0] == "rows" || args[0] == "allprm" || args[0] == "lm3";
    // Only a coarse filter for the shared options. "allprm --level 2" passes it, and the command's
    // own option parsing then refuses --level.
    const bool adjusting = args[0] == "vgn" || args[0] == "frs" || measuring || lostMotion;
    // These options are only checked here. They are not copied from `line`, as the measure branch
    // below gathers them from the raw arguments.
    for (const char* name : {"channel", "samples", "interval", "program", "text", "watch"})
      if (line.Has(name) && args[0] != "measure") return line.UsageError(std::string("--") + name + " is for measure");
    // Value gives a single value for an option, which cannot carry several --channel entries, so
    // the original argv is gone through again for measure.
    if (args[0] == "measure") {
      const std::vector<std::string> more = coreifctl::MeasureOptionArgs(argc, argv);
      args.insert(args.end(), more.begin(), more.end());
    }
    // Each option found is appended as two words, its name and its value. "rows" with --axis 2
    // becomes "rows --axis 2", as though the words had been typed after the command. The order
    // follows this list and not the command line, so a command must not depend on it.
    for (const char* name : {"axis", "level", "excitation", "uplimit", "amplitude", "out"}) {
      const auto value = line.Value(name);
      if (!value) continue;
      if (!adjusting) return line.UsageError(std::string("--") + name + " is for vgn and frs");
      args.push_back(std::string("--") + name);
      args.push_back(*value);
    }
    // The test admits the three commands as a group. Which of them takes which option is decided
    // by the command: lm3 refuses --kind, and rows refuses --radius.
    for (const char* name : {"kind", "system", "axis2", "spindle", "axes", "radius", "feeds", "programs"}) {
      const auto value = line.Value(name);
      if (!value) continue;
      if (!lostMotion) return line.UsageError(std::string("--") + name + " is for rows and lm3");
      args.push_back(std::string("--") + name);
      args.push_back(*value);
    }
    // Flags are appended by name alone. A value behind them would be read as the next option and
    // refused.
    for (const char* name : {"defaults", "undo", "two-step"}) {
      if (!line.Has(name)) continue;
      if (!adjusting) return line.UsageError(std::string("--") + name + " is for vgn and frs");
      args.push_back(std::string("--") + name);
    }
    return session.Run(args);
  });
}
