// kyr2-shell: the GUI's project and connection commands without a window,
// on the controller's data manager and core interface. Every dialog is
// answered from the command line, every message box is printed as
// "message N: TEXT", and the project tree is printed after each project
// command, as the project pane would show it.
//   exit 0 done, 1 a command could not be done, 2 wrong command line

#include "shell_comm.h"
#include "MeasureCommandTables.h"
#include "shell_measurewizard.h"
#include "shell_ncsampling.h"
#include "shell_compare.h"
#include "shell_container.h"
#include "shell_curveinfo.h"
#include "shell_options.h"
#include "shell_frame.h"
#include "shell_graph.h"
#include "shell_adjust.h"
#include "shell_frs.h"
#include "shell_measure.h"
#include "shell_params.h"
#include "shell_makeprg.h"
#include "shell_sampling.h"

#include "MeasureCommands.h"
#include "shell_ats.h"
#include "shell_import.h"
#include "shell_scales.h"
#include "shell_curvesetting.h"
#include "shell_scaledlg.h"
#include "shell_items.h"

#include "../projtool/nc_layout.h"

#include "KYR2ViewDataMng.h"
#include "KYR2ViewLogicControlMng.h"
#include "KYR2ViewLogicNCBasicInfoDlg.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "KYR2ViewProjectData.h"
#include "NcBasicInfoText.h"
#include "cli/command_line.h"
#include "cli/escape.h"
#include "lang/language_resource.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QThread>

#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The one command line of the process, built at the first call and shared by main, the step parser
// and the Shell methods. main parses it before the first step, so the options hold for the whole
// run: two steps that read the same option get the same value.
cli::CommandLine& Line() {
  static cli::CommandLine line(
      {"kyr2-shell",
       "kyr2-shell [OPTIONS] COMMAND [ARG] [COMMAND [ARG]]...\n"
       "  open FILE | close | close-all | save | save-all | recent\n"
       "  saveas --nodes ID,... --to FILE\n"
       "  new (--nc-axes N,N,... | --connect ADDRESS | --route UNIT,ADDRESS | --pci0) --to FILE\n"
       "  nclist | nctest ADDRESS | ncinfo FILE\n"
       "  columns ID | curves ID [--format tsv|json] [--deal TYPE --channels A[,B[,C]] [--scale TEXT] [--formula TEXT]]\n"
       "    [--graph-type 0|4]\n"
       "  scales ID\n"
       "  prepare COMMAND | readprm | logout [--folder DIR]\n"
       "  adjust KIND [--axes LIST] [--planes LIST] [--press LIST] [--timeout S]   (KIND vgn lmc g01 cut1 cut2 travel torque)\n"
       "  frs --axis TEXT [--level N] [--value N]\n"
       "  params ID [--out FILE] | attrs ID [--out FILE]\n"
       "  graph ID | capture --to FILE | press ID | command ID | key NAME | menu | tips | info\n"
       "    | check ROW IMAGE | theme 0|1 | comment TEXT | offset left|right\n"
       "  import FILE --node ID [--name-row N] [--unit-row N] [--data-row N] [--columns N,...]\n"
       "              [--frequency HZ | --period MS] [--radius R] [--preview [--top LINE]]\n"
       "  ncsamp FILE [--check] | ncsamp\n"
       "  makeprg TYPE [--axes LIST] [--set KEY=VALUE]... [--query] [--mode 0|1] [--subkind N]\n"
       "  ats FILE [--kind 0|5|6|cancel] | annex ID,ID\n"
       "  compare-mode on|off | compare ID | uncompare ID [--quiet] | compare-curves | offsets | offset ROW SECONDS\n"
       "  reverse ID [--states 0|1,...] | curve-type T\n"
       "  curvesetting ID | offer ID ROW | curvecell ID ROW COLUMN TEXT | formula ID ROW TEXT | formulas\n"
       "  xy ID | xycell ID ROW X Y\n"
       "  scale ID [FIELD=TEXT]... | graph-setting ID | stdcurve ID FILE | progoffset ID DX DY\n"
       "  curves ID --view time|track|error|circle|torque | curves ID --boxes | cycle ID | torque A,M,D,V\n"
       "  curveinfo ID [--size W,H] [--area I,J] [--measure I,J] [--search I] [--select ROW]\n"
       "  options [--start-wizard 0|1] [--detail K,ON] [--input-unit mm|inch] [--display-unit mm|inch]\n"
       "          [--engine-log 0|1] [--log-folder DIR] [--cancel]\n"
       "  measure --kind K [--axes A[,B]] [--set ROW=TEXT]... [--curve-set ROW=TEXT]... [--system N]\n"
       "          [--again ID | --again-changes ID] [--no-run]\n"
       "  items --kind K [--inch] [--axis1 TEXT] [--axis2 TEXT] [--stop] [--set ROW=TEXT|ROW=#N]...\n"
       "        [--curve-set ROW=TEXT]... [--check] [--store]\n"
       "  sampling [--kind K] [--channel ROW:AXIS:SIGNAL | --channel ROW:off]... [--high] [--interval N]\n"
       "    [--condition C [--common N | --device NAME]] [--time N] [--system N] [--cancel]\n"
       "  watchdata [--set COL,ROW=TEXT]... [--page 0|1] [--select COL,ROW]",
       "Runs the main frame's project commands and the connection dialog without a window, one command\n"
       "after the other in one process. open opens a project as the open dialog does, close closes the\n"
       "selected project (saving it first), close-all every project, save the selected project, save-all\n"
       "every one, saveas copies the nodes of the selected project with the data IDs of --nodes into the\n"
       "new project --to (the save-as dialog's checks apply) and closes the old one, recent prints the\n"
       "recent-file list. new makes a project --to for an NC record: --nc-axes a record as projtool makes\n"
       "it, --connect the NC at ADDRESS through the connection dialog, --route the NC behind the PLC route\n"
       "of UNIT (its last digit the machine) at ADDRESS, --pci0 the PC-card NC. nclist prints the\n"
       "connection dialog's rows (the controllers that answer discovery), nctest tests ADDRESS, ncinfo\n"
       "opens FILE and prints its NC basic information. Every message box is printed as \"message N: TEXT\"\n"
       "(\"message code 0x...\" for an NC code) and answered with its first button; after each project\n"
       "command the project tree follows. --screenshot saves the window the last command showed (the NC\n"
       "basic information, the connection dialog or the graph container) as a PNG. graph opens node ID of\n"
       "the selected project in its graph container as the main frame does, waits for the drawing and\n"
       "prints \"type T\", \"windows N\", \"curve I POINTS UNIT\" per drawn curve and \"button ID\" per shown\n"
       "button; after it press ID clicks function button ID (a hidden or disabled one is refused), command\n"
       "ID runs a menu command, key NAME sends a key (Ctrl+W, Tab, Shift+Left), each then printing the\n"
       "state with \"view V\", \"axis A\" and \"button ID shown|hidden enabled|disabled checked|-\"; menu\n"
       "prints \"item COMMAND TEXT [grey]\" for the context menu, tips \"tip ID<TAB>TITLE<TAB>TEXT\" per button,\n"
       "info what the curve-information table asks (per curve, per checked channel, the droop channels and the\n"
       "path graph's stored area); a setting dialog a step opens prints \"dialog KIND TEMPLATE\" and is cancelled;\n"
       "check ROW IMAGE clicks the check box of a curve-information row (image 2 shows, 1 hides), theme N\n"
       "switches the frame's colour theme, comment TEXT types the curve comment and leaves the edit (it is\n"
       "saved), offset left|right moves the selected compared curve one sampling period; the state adds\n"
       "\"colour I 0xBBGGRR\" and \"shown I 0|1\" per curve of the first graph window and \"grid 0xBBGGRR\";\n"
       "capture saves that container's picture as the save-as-picture command does, the dialog\n"
       "answered with --to FILE and the filter of its extension (BMP for .bmp, else PNG). columns prints the source columns of node ID\n"
       "of the selected project after the parse of its sampled data and import sets, curves the draw\n"
       "records of its graph after conversion, units and padding (a time graph; --deal, --channels and\n"
       "--scale set time curve 0 for that run only, --formula its formula for --deal 2147483647;\n"
       "--graph-type 4 gives the spectra in dB of the largest power-of-two area of each curve); scales\n"
       "prints the common automatic scale of a node's circles and the circle scale setting stored after\n"
       "the rebuild with it (for an arbitrary-path node also those of its error curves); --format tsv\n"
       "(the default) prints a header line and\n"
       "tab-separated values, json one object on one line with numbers to 17 digits. prepare runs the\n"
       "measurement or adjustment command COMMAND (its number, as 14041) for the selected project: its\n"
       "preparation (room for a node, the project's NC made current, the engine function file opened),\n"
       "then \"prepared COMMAND FUNCTIONFILE\" and \"opens DIALOG\" with the wizard's step or node type;\n"
       "readprm reads all NC parameters into a new ALL.PRM node (new does so for a new project); logout\n"
       "copies the engine log into --folder, else into [LOG] LogOutput of the UTF-8 configuration copy.\n"
       "frs measures the frequency response of the selected project's axis --axis (as the list shows it,\n"
       "$1-X) after the preparation of command 14042: --level and --value are set in the shake dialog; it\n"
       "prints \"percent P stage S\" for every progress update, \"message N: TEXT\" for every box (answered\n"
       "with its first button) and \"graph ID 3 NAME\" for the stored node; SIGINT or SIGTERM presses Cancel.\n"
       "params prints the\n"
       "parameter pane as the main frame fills it for node ID of the selected project (one line per grid\n"
       "row, tab-separated cells, row 0 the header; then a line \"changed\" and each blue cell as ROW:COLUMN),\n"
       "attrs the node attribute dialog's copy text; --out writes either into FILE, and --screenshot saves\n"
       "the pane or the dialog. import runs the data\n"
       "import of the File menu on a copy of node ID of the selected project, which is added and saved as\n"
       "a new node: the options answer the import wizard (rows from 1, the columns to take, the sampling\n"
       "frequency or period, the radius of a circle node), the rest stays as the wizard starts (the\n"
       "settings of the last import; a .csv file takes the user's list separator); --preview prints the\n"
       "wizard's preview rows (line number and fields, tab-separated) from --top LINE instead. ncsamp\n"
       "imports an NC sampling file as an NCSAMP node into the selected project, or into a new project\n"
       "beside the file when none is open; --check prints \"code C detail D\" of the file's header check\n"
       "only. ncsamp without FILE (last, or before a word with no '.' or '/' that names no file) reads the\n"
       "sampling the selected project's NC recorded itself into a new NCSAMP node (the NC made current\n"
       "first), saves the project and prints the opened graph as \"graph ID KIND NAME\". ats imports a ROZ result file as a new project beside it on the engine's virtual NC (--kind\n"
       "answers the curve type question of a time file, default cancel; the question is printed as\n"
       "\"curvetype T\", the project as \"project FILE\"); annex joins the graphs of two nodes of the\n"
       "selected ROZ-import project into a new node. A file dialog opened again gets Cancel. The options\n"
       "hold for every command that takes them.\n"
       "makeprg makes a node of TYPE (101, 102, 106, 108-110, 117, 118) on the selected project with the axes of\n"
       "--axes ($1-X,$1-Y; a spindle by its name) and the stored keys of --set, makes its NC test program from its\n"
       "template on the project's NC and prints it as \"line TEXT\" lines, for 102 the lost-motion set as \"text N\n"
       "TEXT\" of its nine texts, with --query only \"query TEXT\", the engine's parameter string; then \"code N\".\n"
       "compare-mode on|off switches compare mode (command 14151) when it differs and prints \"compare-mode M\";\n"
       "compare ID clicks unchecked node ID of the selected project in the project pane in compare mode: it\n"
       "joins its kind's compare window (made on the first); uncompare ID clicks a checked one, which leaves\n"
       "it (--quiet: without a question); then \"checked ID,...\" and \"window KIND nodes PROJECT:ID,... curves\n"
       "N title TITLE\" per compare window. compare-curves prints \"curve I ROW POINTS PERIOD SHIFT\" per curve\n"
       "of the last compare window (the time offset dialog's row of its data set, the set's period and the\n"
       "applied shift in seconds, \"%.17g\"), offsets the time compare window's time offset dialog (its header\n"
       "and rows, tab-separated), offset ROW SECONDS types SECONDS into the offset cell of row ROW (from 1)\n"
       "and presses Apply, then prints the rows and the compare curves. reverse ID opens the channel reversal dialog\n"
       "on node ID's reverse flags (\"row I LABEL STATE\" per row, \"flags ...\"); --states sets the rows'\n"
       "boxes and presses OK. curve-type T shows the curve type dialog preset with T (\"type T\"). After\n"
       "each, --screenshot saves the window or dialog it showed.\n"
       "curvesetting opens the curve setting dialog of node ID of the selected project and prints its rows\n"
       "(header line, tab-separated) and \"mended N\" (rows the linkage check mended and saved); offer prints\n"
       "the processing combo of row ROW as NUMBER<TAB>TEXT; curvecell chooses the entry TEXT (its text or\n"
       "number) in cell ROW,COLUMN (1 name, 2 data 1, 3 processing, 4 data 2, 5 data 3, 6 rate; 1 and 6\n"
       "take TEXT as typed), then OK; formula chooses the arbitrary calculation in row ROW, types TEXT\n"
       "into the formula dialog and OKs both; formulas prints the formula history; xy prints the arbitrary\n"
       "(X-Y) curve rows and the X choices (x<TAB>CHANNEL<TAB>TEXT), xycell chooses the entries X and Y (text\n"
       "or number) in row ROW and OKs. With node ID open by graph, the dialogs' saved changes redraw it (\"graph\n"
       "updated\" and its curve lines); --screenshot saves the last dialog (the formula dialog after formula).\n"
       "scale opens node ID in its graph container and runs the scale dialog of its graph type: each\n"
       "FIELD, a control number or ROW,COL of the time list (from 0), gets TEXT (a check box 0 or 1), then\n"
       "Apply; every field is printed as \"control<TAB>text\" (\"<TAB>(off)\" when disabled). stdcurve lays the NC program FILE over node\n"
       "ID's graph as its standard curve (\"points N\", then \"x<TAB>y\" per point); progoffset types DX and\n"
       "DY into the program command offset dialog and clicks OK (\"offsets X Y Z\" as stored, \"applied DX\n"
       "DY\" per standard curve). graph-setting prints the graph setting dialog's rows (number, curve colour,\n"
       "point check, point colour; colours as 0x and six hex digits; then the grid). --screenshot then saves\n"
       "that dialog, after stdcurve the container.\n"
       "curves --view draws the node in another view (its curve-change command; torque needs the drive/motor\n"
       "rows of TorqChar.csv); --boxes prints the time graph's overshoot box as \"overshoot CURVE\" and its eight\n"
       "texts (tab-separated) per curve and the load inertia box as \"inertia LINE\" per line instead of the\n"
       "curves; cycle prints \"cycle\" and the commands the curve-change button goes through from 17122.\n"
       "torque, after graph on the torque view, chooses the panel's axis, motor, drive and vertical axis\n"
       "(empty keeps one) and confirms each, then prints \"panel A|M|D|V\" and the state lines.\n"
       "options shows the options dialog's pages the options\n"
       "touch, sets them, presses OK (--cancel: Cancel) and prints \"saved SECTION KEY VALUE\" per key\n"
       "written.\n"
       "items builds the measurement wizard's lists of kind K on the selected project (kind 117 reads the NC):\n"
       "\"axis1 TEXT\" and \"axis2 TEXT\" per axis entry, then commits each --set (item list) and --curve-set\n"
       "(curve list) as the cell's editor does (#N the N-th choice), --check runs the empty-item and corner\n"
       "radius checks, --store stores with both checks; prints \"item\" and \"curve\" lines ROW NAME VALUE\n"
       "EDITOR VALUETYPE(hex) LIMIT, tab-separated, and after --store \"stored KEY VALUE\" per row.\n"
       "measure opens the measurement wizard of kind K on the selected project as the Measure menu does\n"
       "(the NC made current; mode 1 from the kind's template when it holds a measurement), or node ID\n"
       "again (--again: at once with its settings, --again-changes: its settings open), chooses --axes,\n"
       "commits the edits as items does and remakes the program, chooses --system, prints \"wizard KIND\n"
       "MODE\", the item and curve lines, \"program NAME\" and \"line TEXT\" per program line, presses\n"
       "Measure (not with --no-run) and prints \"percent P stage S\" per progress update, boxes as\n"
       "\"message N: TEXT\" (answered OK) and the stored node's \"graph ID KIND NAME\".\n"
       "sampling fills the sampling settings of a measurement of node type K (default 106) on the selected\n"
       "project's NC as the measurement wizard does, sets the rows (SIGNAL the signal's number, or a device's\n"
       "name), mode, interval item, start condition, sampling time and part system, prints \"cycle C\", every\n"
       "\"interval I TEXT\", \"longest T\" and \"row N CHECK AXIS SIGNAL\", presses OK and prints the channels\n"
       "written as \"channel NCCH SYS AXIS CURVETYPE\"; it exits 1 when the dialog stays open. watchdata edits\n"
       "the watched parameters (column from 1, row 0-3), prints \"column C TITLE\", \"cell ROW C TEXT red|black\",\n"
       "the selected cell's \"help TEXT\" lines, presses OK and prints \"watch SYS AXIS V1 V2 V3 V4\".",
       {{"KYR_PROGRAM_DIR", "the program folder: the shipped KYR2Config.ini, the string tables, the engine libraries"},
        {"XDG_CONFIG_HOME", "the user's configuration's base (kyrolith/KYR2Config.ini, made from the shipped one)"},
        {"KYR_REGISTRY_DIR", "the registry stores (the recent-file list, KVOSEC)"},
        {"KYR_NCWIRE", "the simulated NC's socket"},
        {"KYR_ROOT", "the engine's fixed folders (ROZ.ini with [DevMgr] DiscoveryAddress)"},
        {"KYR_DISCOVERY_ADDRESS", "the address discovery asks (overrides ROZ.ini; empty: every local network)"},
        {"KYR_DISCOVERY_QUERY_PORT", "the UDP port discovery asks (default 43815)"},
        {"KYR_DISCOVERY_REPLY_PORT", "the TCP port the answers come to (default 43816)"},
        {"XDG_DATA_HOME", "the data folder's base"},
        {"QT_QPA_PLATFORM", "the Qt platform; offscreen when unset"}}},
      {{"nodes", "ID,...", "saveas: the data IDs of the nodes to copy"},
       {"to", "FILE", "new, saveas: the new project file; capture: the picture file"},
       {"nc-axes", "N,N,...", "new: a record of part systems with these axis counts"},
       {"connect", "ADDRESS", "new: the NC at this IPv4 address"},
       {"route", "UNIT,ADDRESS", "new: the NC behind the PLC route unit UNIT at ADDRESS"},
       {"pci0", "", "new: the PC-card NC"},
       {"screenshot", "FILE", "save the window the last command showed as a PNG"},
       {"format", "tsv|json", "columns, curves: tab-separated columns (default) or one JSON object"},
       {"deal", "TYPE", "curves: the conversion number of time curve 0"},
       {"channels", "A[,B[,C]]", "curves: the channels of time curve 0 (with --deal)"},
       {"scale", "TEXT", "curves: the Scale text of time curve 0 (with --deal)"},
       {"graph-type", "0|4", "curves: 4 builds the FFT graph of a time node with the default areas"},
       {"folder", "DIR", "logout: the folder the engine log is copied into"},
       {"out", "FILE", "params, attrs: write the text into FILE instead of standard output"},
       {"node", "ID", "import: the data node that gets the file"},
       {"name-row", "N", "import: the line of the column names (empty: none)"},
       {"unit-row", "N", "import: the line of the units (empty: none)"},
       {"data-row", "N", "import: the first data line"},
       {"columns", "N,...", "import: the columns to take, from 1 (default all)"},
       {"frequency", "HZ", "import: the sampling frequency"},
       {"period", "MS", "import: the sampling period"},
       {"radius", "R", "import: the radius of a circle node"},
       {"preview", "", "import: print the preview rows instead of importing"},
       {"top", "LINE", "import: the first preview line (default 1)"},
       {"check", "", "ncsamp: check the header only; items: run the checks before a program is made"},
       {"formula", "TEXT", "curves: the Formula text of time curve 0 (with --deal 2147483647)"},
       {"axes", "LIST", "adjust: the axes to tick on each axis page (X, or $2B for one system; empty: none); makeprg: the node's axes; measure: the entries of the two axis boxes (A or A,B: the entry, or its name after the \"-\")"},
       {"press", "LIST", "adjust: the buttons to press in order (next, back, start, stop, redo, next-axis, next-kind, finish, cancel, wait; vgn also recover, and settings followed by ID and ID=TEXT words up to ok or close; lmc also recover, a button number as 13113 and an edit as 13112=10; g01, cut1 and cut2 also a button or edit of the cutting page as 13094 or 13079=O7100, \\n a line end, and tick:N a check-list column; on a common result page item:N selects row N)"},
       {"timeout", "S", "adjust: how long wait waits for a run's end (default 30)"},
       {"planes", "LIST", "adjust lmc: the planes to tick ($1-X-Y a fixed plane, $1+X-Z a free one)"},
       {"axis", "TEXT", "frs: the axis as the list shows it, as $1-X"},
       {"level", "N", "frs: the shake level 0-3 chosen in the shake dialog"},
       {"value", "N", "frs: the shake value 0-150 typed in the shake dialog"},
       {"set", "KEY=VALUE", "makeprg: a stored key of the node's adjustment object (repeatable); items, measure: ROW=TEXT or ROW=#N, an edit of the item list"},
       {"query", "", "makeprg: print the engine's parameter string instead of making the program"},
       {"mode", "0|1", "makeprg: 0 the node's program (default), 1 its end program"},
       {"subkind", "N", "makeprg: the template's sub-kind (default -1)"},
       {"kind", "0|5|6|cancel", "ats: the answer to the curve type question of a time file (default cancel); items, measure: the measurement kind; sampling: the node type"},
       {"states", "0|1,...", "reverse: the check state of each row, then OK"},
       {"quiet", "", "uncompare: take the node out without a question"},
       {"view", "NAME", "curves: draw in the view time, track, error, circle or torque"},
       {"boxes", "", "curves: print the overshoot and load inertia boxes instead of the curves"},
       {"size", "W,H", "curveinfo: the container's size in pixels (default 1200,800)"},
       {"area", "I,J", "curveinfo: area cursors A and B at these point indexes"},
       {"measure", "I,J", "curveinfo: the two measured points at these point indexes of the current curve"},
       {"search", "I", "curveinfo: the search point shown at this point index"},
       {"select", "ROW|COL,ROW", "curveinfo: a press on this row of the table whose blocks select curves; watchdata: the cell whose help is printed"},
       {"start-wizard", "0|1", "options: the start-up page's start wizard box"},
       {"detail", "K,ON", "options: curve detail information kind K (0 or 1) on or off"},
       {"input-unit", "mm|inch", "options: the input unit"},
       {"display-unit", "mm|inch", "options: the display unit"},
       {"engine-log", "0|1", "options: the log page's engine log box"},
       {"log-folder", "DIR", "options: the log page's folder"},
       {"cancel", "", "options: Cancel instead of OK; sampling: press Cancel instead of OK"},
       {"inch", "", "items: the input unit is inch"},
       {"axis1", "TEXT", "items: the entry of the first axis box"},
       {"axis2", "TEXT", "items: the entry of the second axis box"},
       {"stop", "", "items: spindle orientation from stop"},
       {"curve-set", "ROW=TEXT", "items, measure: an edit of the curve list (repeatable)"},
       {"store", "", "items: store the items with both checks and print the stored fields"},
       {"channel", "ROW:AXIS:SIGNAL", "sampling: a channel row (1-8) with its axis and signal, or ROW:off (repeatable)"},
       {"high", "", "sampling: high-cycle mode"},
       {"interval", "N", "sampling: the interval item (from 0)"},
       {"condition", "C", "sampling: the start condition 0-3"},
       {"common", "N", "sampling: the common variable of condition 2"},
       {"device", "NAME", "sampling: the PLC device of condition 3"},
       {"time", "N", "sampling: the sampling time (checks its box)"},
       {"system", "N", "sampling: the part system; measure: the part system that runs the program"},
       {"again", "ID", "measure: measure node ID of the selected project again at once with its settings"},
       {"again-changes", "ID", "measure: measure node ID again with its settings open for changes"},
       {"no-run", "", "measure: close the wizard before the measure button"},
       {"page", "0|1", "watchdata: the help page"}});
  return line;
}

// For output only: the text passes through EscapedText and may no longer equal the original. Paths
// that are to be opened go through Absolute or are used as they are.
std::string Utf8(const QString& text) { return cli::EscapedText(text.toUtf8().toStdString()); }

// Completes a relative path from the current directory of the process. The file need not exist, so
// it also serves for files still to be written.
QString Absolute(const std::string& path) { return QFileInfo(QString::fromStdString(path)).absoluteFilePath(); }

// One command as typed, with its words already separated from the commands around it. For "check"
// and for "offset" with a row, argument holds two words joined by a space, which the methods of
// Shell split again; commands that take no word leave it empty.
struct Step {
  std::string command;
  std::string argument;
  std::vector<std::string> more = {};  // the further arguments of a command that takes several
};

// The command words and their arguments; a usage error names the wrong one.
std::optional<std::vector<Step>> Steps(const std::vector<std::string>& words) {
  // Cuts the words into steps, each branch moving i past the words it takes. The whole line is cut
  // before the first command runs, so a misspelt word at the end means that nothing has been
  // opened or changed.
  std::vector<Step> steps;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (word == "open" || word == "nctest" || word == "ncinfo" || word == "columns" || word == "curves" ||
        word == "prepare" || word == "params" || word == "attrs" || word == "graph" || word == "import" ||
        word == "scales" || word == "adjust" || word == "press" || word == "command" ||
        word == "key" || word == "makeprg" || word == "ats" || word == "annex" || word == "curveinfo") {
      // The comma expression prints the message, drops the code UsageError returns and gives back
      // an empty optional, which main turns into the usage exit code. The same form is used in the
      // branches below.
      if (i + 1 >= words.size()) return Line().UsageError(word + " needs an argument"), std::nullopt;
      // The next word is taken whatever it is, even a command name: "open save" opens a file named
      // save.
      steps.push_back({word, words[++i]});
    } else if (word == "ncsamp") {
      // ncsamp FILE imports a file; ncsamp alone (last, or before a word
      // that names no file) reads the NC's own sampling.
      const bool file = i + 1 < words.size() &&
                        (words[i + 1].find_first_of("./") != std::string::npos || QFileInfo::exists(QString::fromStdString(words[i + 1])));
      // "ncsamp a.csv" takes the file because of the dot. "ncsamp save" leaves save to be the next
      // command, unless a file of that name exists in the current directory.
      steps.push_back({word, file ? words[++i] : std::string()});
    } else if (word == "scale" || word == "graph-setting" || word == "stdcurve" || word == "progoffset") {
      // scale and graph-setting need one word, stdcurve two, progoffset three. The test below
      // compares the index of the last needed word with the size: progoffset at word 0 needs words
      // 1 to 3, so four words are enough.
      const std::size_t needed = word == "scale" || word == "graph-setting" ? 1 : word == "stdcurve" ? 2 : 3;
      if (i + needed >= words.size()) return Line().UsageError(word + " needs " + std::to_string(needed) + " arguments"), std::nullopt;
      Step step{word, words[++i], {}};
      // The first word went into argument, so this loop starts at 1. scale then also takes the
      // following words as long as they contain "=", and the first one without it is read as the
      // next command.
      for (std::size_t k = 1; k < needed; ++k) step.more.push_back(words[++i]);
      while (word == "scale" && i + 1 < words.size() && words[i + 1].find('=') != std::string::npos) step.more.push_back(words[++i]);
      steps.push_back(std::move(step));
    } else if (const int count = kyrshell::ShellCurveSetting::ArgumentCount(word); count >= 0) {
      // ArgumentCount gives a negative number for a word that is none of the curve setting
      // commands, which is how the chain goes on to the branches below. Zero is valid and means a
      // command without words.
      if (i + static_cast<std::size_t>(count) >= words.size()) {
        return Line().UsageError(word + " needs " + std::to_string(count) + " arguments"), std::nullopt;
      }
      // The words are read relative to an unchanged i, and i moves by count only at the end of the
      // branch. With count 4 at word 0, word 1 becomes argument and words 2 to 4 go into more.
      Step step{word, count > 0 ? words[i + 1] : std::string()};
      for (int k = 2; k <= count; ++k) step.more.push_back(words[i + static_cast<std::size_t>(k)]);
      steps.push_back(step);
      i += static_cast<std::size_t>(count);
    } else if (word == "close" || word == "close-all" || word == "save" || word == "save-all" || word == "recent" ||
               word == "saveas" || word == "new" || word == "nclist" || word == "readprm" || word == "logout" ||
               word == "capture" || word == "menu" || word == "tips" || word == "info" || word == "options" ||
               word == "items" || word == "frs" || word == "measure") {
      // These commands take no word of their own; what they need beyond that comes from the
      // options.
      steps.push_back({word, {}});
    } else if (word == "compare-mode" || word == "compare" || word == "uncompare" || word == "reverse" ||
               word == "curve-type") {
      if (i + 1 >= words.size()) return Line().UsageError(word + " needs an argument"), std::nullopt;
      steps.push_back({word, words[++i]});
    } else if (word == "offset" && i + 1 < words.size() && cli::ParseInteger(words[i + 1], 1, 65535)) {
      // offset ROW SECONDS of the time offset dialog.
      if (i + 2 >= words.size()) return Line().UsageError("offset needs a row and seconds"), std::nullopt;
      // A number after offset selects the form with a row and seconds. "offset 2 0.5" becomes the
      // argument "2 0.5", and Compare later knows this form by the space; "offset left" fails the
      // number test and is taken by the branch with theme and comment below.
      steps.push_back({word, words[i + 1] + " " + words[i + 2]});
      i += 2;
    } else if (word == "sampling" || word == "watchdata") {
      steps.push_back({word, {}});
    } else if (word == "offsets" || word == "compare-curves") {
      steps.push_back({word, {}});
    } else if (word == "theme" || word == "comment" || word == "offset") {
      if (i + 1 >= words.size()) return Line().UsageError(word + " needs an argument"), std::nullopt;
      steps.push_back({word, words[++i], {}});
    } else if (word == "check") {
      if (i + 2 >= words.size()) return Line().UsageError("check needs ROW and IMAGE"), std::nullopt;
      // Joined with a space for Dispatch, which splits it there again: "check 3 2" becomes "3 2",
      // row 3 and image 2.
      steps.push_back({word, words[i + 1] + " " + words[i + 2], {}});
      i += 2;
    } else if (word == "cycle" || word == "torque") {
      if (i + 1 >= words.size()) return Line().UsageError(word + " needs an argument"), std::nullopt;
      steps.push_back({word, words[++i]});
    } else {
      return Line().UsageError("unknown command \"" + cli::EscapedText(word, 32) + "\""), std::nullopt;
    }
  }
  // Reached with an empty vector only when there were no words, since a word either adds a step or
  // ends the function.
  if (steps.empty()) return Line().UsageError("a command is required"), std::nullopt;
  return steps;
}

// One part that is no number from 1 to 65535 rejects the whole list. The order is kept and a
// repeated ID stays in twice; the caller judges the number of IDs.
std::optional<QList<int>> NodeIds(const std::string& text) {
  QList<int> ids;
  for (const QString& part : QString::fromStdString(text).split(u',')) {
    const auto id = cli::ParseInteger(part.toStdString(), 1, 65535);
    if (!id) return std::nullopt;
    ids.push_back(static_cast<int>(*id));
  }
  return ids;
}

// Runs the steps on one frame that lives for the whole process, so a step finds the projects and
// the graph the steps before it left. The calls are Start once, Run per step, Screenshot if
// wanted, then Finish. The members ending in Shown and the frame's shown() record which helper
// holds the window of the last step, and Screenshot reads them.
class Shell {
 public:
  explicit Shell(CKYR2ViewLogicControlMng& controller)
      : m_controller(controller),
        m_frame(controller),
        m_comm(controller, controller.GetDataMng()->GetIniDataFile()),
        m_import(m_frame, controller),
        m_ats(m_frame, controller),
        m_adjust(controller),
        m_compare(m_frame) {}

  // The compare part is started and handed to the frame only after the frame itself has started.
  // False leaves the object unusable, and main ends without running a step.
  bool Start() {
    if (!m_frame.Start()) return false;
    m_compare.Start();
    m_frame.SetCompare(&m_compare);
    return true;
  }

  // 1 done, 0 not done (the reason printed), 2 a usage error.
  int Run(const Step& step) {
    // The pictures of these three dialogs outrank the others in Screenshot, so any other step has
    // to drop them first. stdcurve is not in the list because its picture is the graph container,
    // not a dialog.
    if (step.command != "scale" && step.command != "progoffset" && step.command != "graph-setting")
      m_scaleDialogs.ForgetPicture();
    const int result = Dispatch(step);
    // Runs after a failed step as well, so that the saves it may have begun are over before the
    // next step or the end of the process.
    Settle();
    return result;
  }

  int Screenshot(const QString& file) {
    // The order of the tests below is the rule. shown() keeps its value until a later step sets
    // it, so the helpers with a picture of their own are asked first; otherwise a graph opened
    // earlier would win over the dialog shown last.
    const kyrshell::ShownWindow shown = m_frame.shown();
    bool saved = false;
    if (m_scaleDialogs.HasPicture()) {
      saved = m_scaleDialogs.SavePicture(file);
    } else if (m_adjustShown) {
      saved = m_adjust.SavePicture(file);
    } else if (m_frsShown) {
      saved = m_frs.SavePicture(file);
    } else if (m_compare.HasPicture()) {
      saved = m_compare.SavePicture(file);
    } else if (m_curveSettingShown) {
      saved = m_curveSetting.SavePicture(file);
    } else if (m_optionsShown) {
      saved = m_options.SavePicture(file);
    } else if (shown.kind == kyrshell::ShownWindow::kConnectionDialog) {
      saved = m_comm.SaveScreenshot(file);
    } else if (shown.kind == kyrshell::ShownWindow::kGraphContainer) {
      saved = m_graph.Screenshot(file);
    } else if (shown.kind == kyrshell::ShownWindow::kNcBasicInfo) {
      // Only the project's ID was kept, not a pointer, because a later close may have removed the
      // project. It is looked up again, and a project that is gone gives a failure.
      CKYR2ViewProjectData* project = m_frame.DataMng().GetProjectDataPointer(shown.projectId);
      if (!project) return Line().Failure("no window to save: the project of the last window is closed");
      // The step printed its information without a window, so the dialog is built here for the
      // picture alone, at a fixed size of 640 by 420 pixels.
      CKYR2ViewLogicNCBasicInfoDlg dialog;
      dialog.SetProjectDataPointer(project);
      dialog.Create();
      dialog.resize(640, 420);
      dialog.show();
      saved = dialog.grab().toImage().save(file, "PNG");
    } else if (shown.kind == kyrshell::ShownWindow::kParamPane || shown.kind == kyrshell::ShownWindow::kNodeAttributes) {
      const kyrshell::NodeOfPane node{shown.projectId, shown.functionKind, shown.dataId};
      // Project and node are looked up afresh from the stored IDs, as either may have gone since
      // the step that showed them. The function kind found by Params travels along in node.
      CKYR2ViewProjectData* project = m_frame.DataMng().GetProjectDataPointer(shown.projectId);
      CKYR2ViewOneTimeAdjustData* data = project ? project->GetOneTimeAdjustData(shown.dataId) : nullptr;
      if (!data) return Line().Failure("no window to save: the node of the last window is gone");
      saved = shown.kind == kyrshell::ShownWindow::kParamPane ? kyrshell::SaveParamPaneShot(m_frame.DataMng(), node, file)
                                                              : kyrshell::SaveNodeAttributeShot(*data, file);
    } else if (shown.kind == kyrshell::ShownWindow::kDataImportWizard) {
      saved = m_import.SaveWizardScreenshot(file);
    } else {
      // Reached when no helper has a picture and the window kind is none of those above, for
      // example when the run only saved a project.
      return Line().Failure("no window to save: the last command showed none");
    }
    if (!saved) return Line().Failure("cannot write " + Utf8(file) + " as a PNG picture");
    return cli::kExitOk;
  }

  // Every save a project thread still runs ends before the process does.
  void Finish() {
    // The saves have to be over before the project data are deleted, because a running one still
    // works on them.
    Settle();
    m_frame.DataMng().DeleteProData(1, -1);
  }

 private:
  // Waits until no save is running, handling events meanwhile so that work meant for this thread
  // still gets done. A round takes events for up to 10 ms and then sleeps 5 ms, which keeps the
  // wait from using a full processor core. The frame is settled before the wait and again with the
  // saves finished.
  void Settle() {
    m_frame.Settle();
    while (m_frame.DataMng().IsDataSaveing(-1)) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      QThread::msleep(5);
    }
    m_frame.Settle();
  }

  // Returns 1 for done, 0 for not done and 2 for a usage error. A branch that sets result runs on
  // to the end, where the project tree is printed; a branch that returns directly prints no tree.
  // A new command has to pick one of the two ways.
  int Dispatch(const Step& step) {
    cli::CommandLine& line = Line();
    CProjectCommands& commands = m_frame.Commands();
    kyrshell::Answers& answers = m_frame.answers();
    const std::string& c = step.command;
    int result = 0;
    // Cleared before the step runs, so that a picture from an earlier step is not taken for this
    // one's.
    m_adjustShown = false;
    m_frsShown = false;
    m_compare.ClearPicture();
    // Must come before the chain below, because "offset" belongs to both: the form with a row is
    // handled in Compare, while "offset left" gets -1 there and reaches the graph's branch.
    if (const int compare = Compare(step); compare >= 0) return compare;
    m_curveSettingShown = false;
    if (kyrshell::ShellCurveSetting::ArgumentCount(c) >= 0) {
      std::vector<std::string> args;
      // An empty first word is kept when others follow, so the later ones do not slide forward: an
      // empty word followed by 2 and 1 stays a list of three. A command without words gives an
      // empty list.
      if (!step.argument.empty() || !step.more.empty()) args.push_back(step.argument);
      args.insert(args.end(), step.more.begin(), step.more.end());
      const int done = m_curveSetting.Run(c, args, m_frame.DataMng(), m_frame.GetSelProjectID(), m_graph);
      m_curveSettingShown = m_curveSetting.HasPicture();
      return done;
    }
    m_optionsShown = false;
    if (c == "open" || c == "ncinfo") {
      // answers.file is what the file dialog will be given. It is cleared right after the command
      // so that a later dialog does not receive this file again.
      answers.file = Absolute(step.argument);
      result = commands.OnOpenProject();
      answers.file.reset();
      // ncinfo opens the project like open does but prints the NC information in place of the
      // tree.
      if (c == "ncinfo") return result ? NcInfo(Absolute(step.argument)) : 0;
    } else if (c == "close") {
      result = commands.CloseProjectById(0, -1);  // every flag bit, as command 14053
    } else if (c == "close-all") {
      result = commands.CloseAllProjects(false);
    } else if (c == "save") {
      result = commands.SaveProject();
    } else if (c == "save-all") {
      result = commands.SaveAllProjects();
    } else if (c == "recent") {
      const QStringList& entries = m_frame.RecentFiles();
      // The entries are numbered from 1. An empty list prints nothing and still counts as done.
      for (qsizetype i = 0; i < entries.size(); ++i) std::printf("recent %lld %s\n", static_cast<long long>(i + 1), Utf8(entries[i]).c_str());
      return 1;
    } else if (c == "saveas") {
      const auto to = line.Value("to");
      const auto nodes = line.Value("nodes");
      // Usage problems print their message and return 2, which makes main stop with the usage
      // code. The options are checked before an answer is stored.
      if (!to || !nodes) return line.UsageError("saveas needs --nodes ID,... and --to FILE"), 2;
      const auto ids = NodeIds(*nodes);
      if (!ids) return line.UsageError("option '--nodes' needs data IDs 1 to 65535, as 1,2, not '" + *nodes + "'"), 2;
      answers.file = Absolute(*to);
      answers.nodes = *ids;
      result = commands.SaveProjectAs();
      answers.file.reset();
    } else if (c == "new") {
      // PrepareNew returns 0 when the answers are ready, unlike the steps, where 0 means not done.
      // The answers it stores are used by OnNewProject and removed again below.
      if (int usage = PrepareNew(); usage != 0) return usage;
      result = commands.OnNewProject();
      answers.file.reset();
      answers.connect = nullptr;
    } else if (c == "nclist") {
      m_comm.List();
      // The connection dialog belongs to no project, hence the -1 in place of a project ID.
      m_frame.shown() = {kyrshell::ShownWindow::kConnectionDialog, -1};
      return 1;
    } else if (c == "columns" || c == "curves" || c == "scales") {
      return Graph(step);
    } else if (c == "cycle") {
      return Graph(step);
    } else if (c == "prepare") {
      const auto command = cli::ParseInteger(step.argument, 1, 65535);
      // -1 stands for two cases, a text that is no number and a number OnCommand does not take;
      // both are reported as the same usage error. Other results are passed on.
      const int done = command ? m_frame.Measure().OnCommand(static_cast<int>(*command)) : -1;
      if (done == -1) return line.UsageError("prepare needs a measurement or adjustment command, not '" + step.argument + "'"), 2;
      return done;
    } else if (c == "adjust") {
      const int command = kyrshell::ShellAdjust::CommandOf(step.argument);
      // CommandOf gives 0 for an unknown kind, so the kind is settled before the options are read.
      if (command == 0) return line.UsageError("adjust needs vgn, lmc, g01, cut1, cut2, travel or torque, not '" + cli::EscapedText(step.argument, 32) + "'"), 2;
      double timeout = 30;
      if (const auto t = line.Value("timeout")) {
        const auto seconds = cli::ParseInteger(*t, 1, 3600);
        if (!seconds) return line.UsageError("option '--timeout' needs seconds 1 to 3600"), 2;
        timeout = static_cast<double>(*seconds);
      }
      if (const auto error = m_adjust.Configure(line.Value("axes"), line.Value("press"), timeout)) return line.UsageError(*error), 2;
      if (const auto error = m_adjust.Lmc().Configure(line.Value("planes"))) return line.UsageError(*error), 2;
      // The wizard is opened from inside OnCommand, so the handler is installed just before that
      // call and removed right after it. Left in place, it would also answer a wizard opened by a
      // later step such as prepare.
      m_frame.MeasureDialogs().SetAdjustWizard([this](int wizardStep, int projectId) { m_adjust.Show(wizardStep, projectId); });
      result = m_frame.Measure().OnCommand(command);
      m_frame.MeasureDialogs().SetAdjustWizard(nullptr);
      m_adjustShown = m_adjust.HasPicture();
    } else if (c == "frs") {
      if (const auto error = m_frs.Configure(line.Value("axis"), line.Value("level"), line.Value("value")))
        return line.UsageError(*error), 2;
      m_frame.MeasureDialogs().SetFrequencyResponse([this](int projectId) { m_frs.Show(projectId); });
      // Done needs both: the command ran and a response was stored. A run that was cancelled after
      // a successful preparation therefore counts as not done.
      result = m_frame.Measure().OnCommand(14042) != 0 && m_frs.Stored() ? 1 : 0;
      m_frame.MeasureDialogs().SetFrequencyResponse(nullptr);
      m_frsShown = m_frs.HasPicture();
    } else if (c == "readprm") {
      result = m_frame.Measure().StartReadAllPrm(14149, true, true);
    } else if (c == "logout") {
      const auto folder = line.Value("folder");
      // Without --folder an empty optional is passed, which leaves the choice of the folder to
      // OnLogOutput.
      return m_frame.Measure().OnLogOutput(folder ? std::optional<QString>(Absolute(*folder)) : std::nullopt);
    } else if (c == "params" || c == "attrs") {
      return Params(step);
    } else if (c == "graph") {
      const auto id = cli::ParseInteger(step.argument, 1, 65535);
      if (!id) return line.UsageError("graph needs a data ID 1 to 65535, not '" + step.argument + "'"), 2;
      const int selected = m_frame.GetSelProjectID();
      // The active graph is dropped before the new one is opened, so a failed open leaves no
      // active graph instead of a record of the former one. The record and the shown window are
      // set once the container exists.
      m_frame.SetActiveGraph(std::nullopt);
      if (!m_graph.Open(m_frame.DataMng(), selected, static_cast<int>(*id), selected)) return 0;
      m_frame.SetActiveGraph(GraphWindowRecord{static_cast<int>(*id), -1, selected, 1, 0, 0, m_graph.WindowId()});
      m_frame.shown() = {kyrshell::ShownWindow::kGraphContainer, selected};
      return 1;
    } else if (c == "curveinfo") {
      return CurveInfo(step);
    } else if (c == "options") {
      // The options helper gets two lookups instead of the command line itself, one for values and
      // one for flags. Both refer to the static object behind Line().
      const int done = m_options.Run(
          m_controller, [&line](const char* name) { return line.Value(name); },
          [&line](const char* name) { return line.Has(name); });
      m_optionsShown = m_options.HasPicture();
      return done;
    } else if (c == "press" || c == "command") {
      const auto id = cli::ParseInteger(step.argument, 1, 65535);
      if (!id) return line.UsageError(c + " needs an ID 1 to 65535, not '" + step.argument + "'"), 2;
      return c == "press" ? m_graph.Press(static_cast<unsigned int>(*id)) : m_graph.Command(static_cast<unsigned int>(*id));
    } else if (c == "torque") {
      // split keeps empty parts, so an empty field holds its place: "X,,D,V" gives four parts with
      // an empty second one, and the drive stays in third place.
      return m_graph.SelectTorque(QString::fromStdString(step.argument).split(u','));
    } else if (c == "key") {
      return m_graph.Key(QString::fromStdString(step.argument));
    } else if (c == "check") {
      // Steps joined the two words with a space, so the text before it is the row and the text
      // after it the image. Rows count from 0 here.
      const std::size_t space = step.argument.find(' ');
      const auto row = cli::ParseInteger(step.argument.substr(0, space), 0, 65535);
      const auto image = cli::ParseInteger(step.argument.substr(space + 1), 1, 4);
      if (!row || !image) return line.UsageError("check needs a row 0 to 65535 and an image 1 to 4"), 2;
      return m_graph.Check(static_cast<int>(*row), static_cast<int>(*image));
    } else if (c == "theme") {
      const auto theme = cli::ParseInteger(step.argument, 0, 1);
      if (!theme) return line.UsageError("theme needs 0 or 1, not '" + cli::EscapedText(step.argument, 32) + "'"), 2;
      // Without an open container the frame's colour is left as it is, and the graph helper's own
      // result is returned.
      if (!m_graph.HasContainer()) return m_graph.Theme(0);
      m_frame.Protocol()->ThemeColor = static_cast<int>(*theme);
      return m_graph.Theme(static_cast<int>(*theme));
    } else if (c == "comment") {
      return m_graph.Comment(QString::fromUtf8(step.argument.c_str()));
    } else if (c == "offset") {
      // The form with a row and seconds was taken by Compare before this point, so just the two
      // directions are left.
      if (step.argument != "left" && step.argument != "right") return line.UsageError("offset needs left or right"), 2;
      return m_graph.Offset(step.argument == "left");
    } else if (c == "scale" || c == "graph-setting" || c == "stdcurve" || c == "progoffset") {
      return ScaleDialogs(step);
    } else if (c == "menu") {
      return m_graph.Menu();
    } else if (c == "tips") {
      return m_graph.Tips();
    } else if (c == "info") {
      return m_graph.Info();
    } else if (c == "capture") {
      const auto to = line.Value("to");
      if (!to) return line.UsageError("capture needs --to FILE"), 2;
      return m_graph.Capture(m_frame.DataMng(), Absolute(*to));
    } else if (c == "import") {
      const int done = Import(step);
      // The last line of this function turns every result other than 0 into 1, so a usage error
      // has to leave here or it would be reported as done. ats below does the same.
      if (done == 2) return 2;
      result = done;
    } else if (c == "ncsamp" && step.argument.empty()) {
      int stored = 0;
      // stored is a local captured by reference, so the handler is removed again before the branch
      // ends. Two results are kept apart: done says whether the command could run for the
      // project's NC, stored whether a node came out of it.
      m_frame.MeasureDialogs().SetNcSampling([&stored](int projectId) { stored = kyrshell::RunNcSampling(projectId); });
      const int done = m_frame.Measure().OnCommand(mainframe::kCmdNcSampling);
      m_frame.MeasureDialogs().SetNcSampling(nullptr);
      if (done != 1) return line.Failure("ncsamp needs an open project whose NC answers"), 0;
      result = stored;
    } else if (c == "ncsamp") {
      // The header check needs no project and prints no tree, so it returns at once.
      if (line.Has("check")) return kyrshell::ShellImport::CheckNcSamp(Absolute(step.argument));
      result = m_import.NcSamp(Absolute(step.argument));
    } else if (c == "makeprg") {
      kyrshell::MakePrgOptions options;
      // The options are parsed before the project is looked up, so a wrong option is reported as a
      // usage error even when no project is open.
      if (const auto error = kyrshell::ParseMakePrgOptions(step.argument, line.Value("axes"), line.Values("set"),
                                                           line.Has("query"), line.Value("mode"), line.Value("subkind"),
                                                           options)) {
        return line.UsageError(*error), 2;
      }
      CKYR2ViewProjectData* project = m_frame.DataMng().GetProjectDataPointer(m_frame.GetSelProjectID());
      if (!project) return line.Failure("makeprg needs an open project"), 0;
      return kyrshell::MakeProgram(m_controller, m_frame.Measure(), *project, options);
    } else if (c == "sampling" || c == "watchdata") {
      // Looked up for both commands but tested only after the options are parsed, so that a wrong
      // option takes precedence over a missing project.
      CKYR2ViewProjectData* project = m_frame.DataMng().GetProjectDataPointer(m_frame.GetSelProjectID());
      if (c == "sampling") {
        kyrshell::SamplingOptions options;
        const std::optional<std::string> kind = line.Value("kind");
        if (const auto error = kyrshell::ParseSamplingOptions(kind, line.Values("channel"), line.Has("high"),
                                                              line.Value("interval"), line.Value("condition"),
                                                              line.Value("common"), line.Value("device"),
                                                              line.Value("time"), line.Value("system"),
                                                              line.Has("cancel"), options)) {
          return line.UsageError(*error), 2;
        }
        if (!project) return line.Failure("sampling needs an open project"), 0;
        return kyrshell::RunSampling(m_controller, m_frame.Measure(), *project, options);
      }
      kyrshell::WatchDataOptions options;
      if (const auto error =
              kyrshell::ParseWatchDataOptions(line.Values("set"), line.Value("page"), line.Value("select"), options)) {
        return line.UsageError(*error), 2;
      }
      if (!project) return line.Failure("watchdata needs an open project"), 0;
      return kyrshell::RunWatchData(m_controller, m_frame.Measure(), *project, options);
    } else if (c == "ats") {
      const int done = Ats(step);
      if (done == 2) return 2;
      result = done;
    } else if (c == "annex") {
      const std::optional<QList<int>> ids = NodeIds(step.argument);
      // The IDs themselves may be valid and still be refused: "3" and "3,4,5" are lists of one and
      // three, and joining takes exactly two.
      if (!ids || ids->size() != 2) return line.UsageError("annex needs two data IDs, as 3,4, not '" + step.argument + "'"), 2;
      result = m_ats.Annex(ids->at(0), ids->at(1));
    } else if (c == "measure") {
      kyrshell::MeasureOptions options;
      if (const auto error = kyrshell::ParseMeasureOptions(line.Value("kind"), line.Value("axes"), line.Values("set"),
                                                           line.Values("curve-set"), line.Value("system"),
                                                           line.Value("again"), line.Value("again-changes"),
                                                           line.Has("no-run"), options)) {
        return line.UsageError(*error), 2;
      }
      CKYR2ViewProjectData* project = m_frame.DataMng().GetProjectDataPointer(m_frame.GetSelProjectID());
      if (!project) return line.Failure("measure needs an open project"), 0;
      // The result goes through the common end, so the tree with the node the measurement may have
      // added is printed. items, which returns directly, prints none.
      result = kyrshell::RunMeasure(m_frame.Measure(), m_frame.MeasureDialogs(), *project, options);
    } else if (c == "items") {
      kyrshell::ItemsOptions options;
      if (const auto error = kyrshell::ParseItemsOptions(line.Value("kind"), line.Has("inch"), line.Value("axis1"),
                                                         line.Value("axis2"), line.Has("stop"), line.Values("set"),
                                                         line.Values("curve-set"), line.Has("check"), line.Has("store"),
                                                         options)) {
        return line.UsageError(*error), 2;
      }
      CKYR2ViewProjectData* project = m_frame.DataMng().GetProjectDataPointer(m_frame.GetSelProjectID());
      if (!project) return line.Failure("items needs an open project"), 0;
      return kyrshell::ShowItems(m_controller, m_frame.Measure(), *project, options);
    } else if (c == "nctest") {
      // Set before the test runs, so that the connection dialog counts as the window shown also
      // when the address does not answer.
      m_frame.shown() = {kyrshell::ShownWindow::kConnectionDialog, -1};
      return m_comm.Test(QString::fromStdString(step.argument)) ? 1 : 0;
    }
    // Pending work of the frame is finished before the tree is printed, so the lines show the
    // state after the command. The tree is printed for a failed command too.
    m_frame.Settle();
    m_frame.PrintTree();
    return result != 0 ? 1 : 0;
  }

  // The compare steps; -1 for any other step.
  int Compare(const Step& step) {
    cli::CommandLine& line = Line();
    const std::string& c = step.command;
    if (c == "compare-mode") {
      // Mode reports a word other than on and off with 2, which needs its message here; 0 and 1
      // are already results of a step.
      const int done = m_compare.Mode(step.argument);
      if (done == 2) return line.UsageError("compare-mode needs on or off, not '" + cli::EscapedText(step.argument, 32) + "'"), 2;
      return done;
    }
    if (c == "compare" || c == "uncompare" || c == "reverse") {
      const auto id = cli::ParseInteger(step.argument, 1, 65535);
      if (!id) return line.UsageError(c + " needs a data ID 1 to 65535, not '" + step.argument + "'"), 2;
      // compare asks for a checked node and uncompare for an unchecked one. --quiet counts for
      // uncompare alone, so it has no effect on a compare step of the same run.
      if (c != "reverse") return m_compare.Click(static_cast<int>(*id), c == "compare", c == "uncompare" && line.Has("quiet"));
      CKYR2ViewProjectData* project = m_frame.DataMng().GetProjectDataPointer(m_frame.GetSelProjectID());
      CKYR2ViewOneTimeAdjustData* node = project ? project->GetOneTimeAdjustData(static_cast<int>(*id)) : nullptr;
      if (!node) return line.Failure("the selected project has no node " + step.argument), 0;
      // An empty optional means that --states was not given, which differs from a list: Reverse
      // then gets no states to set.
      std::optional<QList<int>> states;
      if (const auto text = line.Value("states")) {
        states.emplace();
        for (const QString& part : QString::fromStdString(*text).split(u',')) {
          // The parts are compared as text, so an empty one is refused as well: "1,,0" is an
          // error, while "1,0,1" gives the list 1, 0, 1.
          if (part != u"0" && part != u"1") return line.UsageError("option '--states' needs 0 or 1 per row, as 1,0,1"), 2;
          states->append(part.toInt());
        }
      }
      return m_compare.Reverse(*node, states);
    }
    if (c == "curve-type") {
      // Negative types are accepted. The bounds lie within an int, so the cast below keeps the
      // value.
      const auto type = cli::ParseInteger(step.argument, -0x7FFFFFFF, 0x7FFFFFFF);
      if (!type) return line.UsageError("curve-type needs a number, not '" + step.argument + "'"), 2;
      return m_compare.CurveType(static_cast<int>(*type));
    }
    if (c == "offsets") return m_compare.Offsets(std::nullopt);
    // The space marks the form with a row. "2 0.5" gives row 2 and the text "0.5", which is handed
    // on as typed and not turned into a number here; "left" has no space and falls through to -1.
    if (c == "offset" && step.argument.find(' ') != std::string::npos) {
      const std::size_t space = step.argument.find(' ');
      const auto row = cli::ParseInteger(step.argument.substr(0, space), 1, 65535);
      if (!row) return line.UsageError("offset needs a row 1 to 65535"), 2;
      return m_compare.Offsets(std::make_pair(static_cast<int>(*row), QString::fromStdString(step.argument.substr(space + 1))));
    }
    if (c == "compare-curves") return m_compare.Curves();
    return -1;
  }

  // scale, stdcurve and progoffset on node ID of the selected project.
  int ScaleDialogs(const Step& step) {
    // The ID is checked once for the four commands. Steps has made sure that more holds the words
    // read below: one for stdcurve and two for progoffset.
    const auto id = cli::ParseInteger(step.argument, 1, 65535);
    if (!id) return Line().UsageError(step.command + " needs a data ID 1 to 65535, not '" + step.argument + "'"), 2;
    const int selected = m_frame.GetSelProjectID();
    const int dataId = static_cast<int>(*id);
    int done = 0;
    if (step.command == "scale") {
      // The FIELD=TEXT words are passed on unsplit. Without such words the list is empty and the
      // dialog runs without edits.
      QStringList fields;
      for (const std::string& field : step.more) fields << QString::fromStdString(field);
      done = m_scaleDialogs.Scale(m_frame.DataMng(), selected, dataId, fields);
    } else if (step.command == "graph-setting") {
      done = m_scaleDialogs.GraphSetting(m_frame.DataMng(), selected, dataId);
    } else if (step.command == "stdcurve") {
      done = m_scaleDialogs.StandardCurve(m_frame.DataMng(), selected, dataId, Absolute(step.more[0]));
    } else {
      done = m_scaleDialogs.ProgramOffset(m_frame.DataMng(), selected, dataId, QString::fromStdString(step.more[0]),
                                          QString::fromStdString(step.more[1]));
    }
    // Set whatever the result was, since the container may be open even if the dialog refused
    // something. After stdcurve this is what a screenshot falls back on.
    if (m_graph.HasContainer()) m_frame.shown() = {kyrshell::ShownWindow::kGraphContainer, selected};
    return done;
  }

  // The NC record of new: the option that names where it comes from.
  int PrepareNew() {
    cli::CommandLine& line = Line();
    kyrshell::Answers& answers = m_frame.answers();
    const auto to = line.Value("to");
    if (!to) return line.UsageError("new needs --to FILE"), 2;
    // The four flags are added as 0 or 1, so the sum tells none, one or several: --connect with
    // --pci0 gives 2 and is refused, as is 0.
    const int roads = line.Has("nc-axes") + line.Has("connect") + line.Has("route") + line.Has("pci0");
    if (roads != 1) return line.UsageError("new needs one of --nc-axes, --connect, --route and --pci0"), 2;
    // Dispatch clears the file again after OnNewProject, together with the connect answer stored
    // below.
    answers.file = Absolute(*to);
    if (const auto text = line.Value("nc-axes")) {
      const auto counts = projtool::ParseAxisCounts(QString::fromStdString(*text));
      if (!counts) {
        return line.UsageError("option '--nc-axes' needs counts 0 to 64 for at most 16 part systems, as 3,2, not '" +
                               *text + "'"), 2;
      }
      // The function is called later from OnNewProject, when the locals of PrepareNew are gone; it
      // therefore holds its own copy of the counts. The address and the route below are copied for
      // the same reason.
      answers.connect = [counts = *counts](std::unique_ptr<_stNcSysInfo>& info) {
        info = projtool::MakeNcLayout(counts, 0, 0);
        return info ? 1 : 2;
      };
    } else if (const auto address = line.Value("connect")) {
      m_frame.shown() = {kyrshell::ShownWindow::kConnectionDialog, -1};
      answers.connect = [this, a = QString::fromStdString(*address)](std::unique_ptr<_stNcSysInfo>& info) {
        return m_comm.ConnectAddress(a, info);
      };
    } else if (const auto route = line.Value("route")) {
      const QString text = QString::fromStdString(*route);
      const qsizetype comma = text.indexOf(u',');
      // Needs at least one character on each side of the first comma. A comma at 0 means no unit,
      // and one at the last place means no address; -1 means there is no comma at all.
      if (comma <= 0 || comma + 1 >= text.size()) {
        return line.UsageError("option '--route' needs UNIT,ADDRESS, not '" + *route + "'"), 2;
      }
      m_frame.shown() = {kyrshell::ShownWindow::kConnectionDialog, -1};
      answers.connect = [this, unit = text.left(comma), a = text.mid(comma + 1)](std::unique_ptr<_stNcSysInfo>& info) {
        return m_comm.ConnectRoute(unit, a, info);
      };
    } else {
      // Exactly one of the four options is present and three are ruled out by now, so this is
      // --pci0.
      answers.connect = [this](std::unique_ptr<_stNcSysInfo>& info) { return m_comm.ConnectPcCard(info); };
    }
    // Here 0 means that the answers are ready; 2 is the other value this function returns.
    return 0;
  }

  // curveinfo: the node's container with its information tables.
  int CurveInfo(const Step& step) {
    cli::CommandLine& line = Line();
    const auto id = cli::ParseInteger(step.argument, 1, 65535);
    if (!id) return line.UsageError("curveinfo needs a data ID 1 to 65535, not '" + step.argument + "'"), 2;
    kyrshell::CurveInfoSteps steps;
    // The size used when --size is absent; the parser receives both by reference and may change
    // them.
    int width = 1200, height = 800;
    if (const auto error = kyrshell::ParseCurveInfoSteps([&line](const char* name) { return line.Value(name); }, steps,
                                                         width, height))
      return line.UsageError(*error), 2;
    // The size is set before the container is opened, so the graph is laid out for it from the
    // start and the point positions belong to that size.
    m_graph.SetSize(width, height);
    const int selected = m_frame.GetSelProjectID();
    if (!m_graph.Open(m_frame.DataMng(), selected, static_cast<int>(*id), selected)) return 0;
    m_frame.shown() = {kyrshell::ShownWindow::kGraphContainer, selected};
    return kyrshell::PrintCurveInfo(m_graph, steps);
  }

  // columns and curves of a node of the selected project.
  int Graph(const Step& step) {
    cli::CommandLine& line = Line();
    const auto id = cli::ParseInteger(step.argument, 1, 65535);
    if (!id) return line.UsageError(step.command + " needs a data ID 1 to 65535, not '" + step.argument + "'"), 2;
    // Checked for all four commands that come here, although scales and cycle do not use it below.
    const std::string format = line.Value("format").value_or("tsv");
    if (format != "tsv" && format != "json") return line.UsageError("option '--format' needs tsv or json"), 2;
    std::optional<kyrshell::CurveOverride> deal;
    if (const auto type = line.Value("deal")) {
      const auto number = cli::ParseInteger(*type, 0, 0x7FFFFFFF);
      const auto channels = line.Value("channels");
      // A conversion without channels is refused, so an override that exists has at least one
      // channel number.
      if (!number || !channels) return line.UsageError("--deal needs a number and --channels A[,B[,C]]"), 2;
      deal.emplace();
      deal->nDealType = static_cast<int>(*number);
      const QStringList parts = QString::fromStdString(*channels).split(u',');
      // Tested before the loop writes into channels, which keeps the index at 2 or below. "1,4"
      // sets channels 0 and 1 and leaves the third as the structure starts it.
      if (parts.size() > 3) return line.UsageError("--channels takes at most three channels"), 2;
      for (qsizetype k = 0; k < parts.size(); ++k) {
        const auto channel = cli::ParseInteger(parts[k].toStdString(), 0, 65535);
        if (!channel) return line.UsageError("--channels needs channel numbers, not '" + *channels + "'"), 2;
        deal->channels[k] = static_cast<int>(*channel);
      }
      // The scale and formula texts are read only within --deal; given without it they have no
      // effect.
      if (const auto scale = line.Value("scale")) deal->scale = QString::fromStdString(*scale);
      if (const auto formula = line.Value("formula")) deal->formula = QString::fromStdString(*formula);
    }
    bool fft = false;
    if (const auto type = line.Value("graph-type")) {
      if (*type != "0" && *type != "4") return line.UsageError("option '--graph-type' needs 0 or 4"), 2;
      fft = *type == "4";
    }
    kyrshell::CurveViewOptions views;
    if (const auto view = line.Value("view")) {
      views.command = kyrshell::ViewCommand(*view);
      // ViewCommand gives an empty result for an unknown name. Without --view the command in views
      // stays as it starts, and the node is drawn in its usual view.
      if (!views.command) return line.UsageError("option '--view' needs time, track, error, circle or torque"), 2;
    }
    views.boxes = line.Has("boxes");
    CKYR2ViewProjectData* project = m_frame.DataMng().GetProjectDataPointer(m_frame.GetSelProjectID());
    CKYR2ViewOneTimeAdjustData* node = project ? project->GetOneTimeAdjustData(static_cast<int>(*id)) : nullptr;
    if (!node) return line.Failure("the selected project has no node " + step.argument), 0;
    node->SetProjectID(project->GetProjectID());  // the graph logic finds the node's project by it
    // Only curves uses the override, the spectra switch and the view options; the other three get
    // the node, and columns also the format.
    const int done = step.command == "columns"  ? kyrshell::PrintColumns(*node, format == "json")
                     : step.command == "scales" ? kyrshell::PrintScales(*node)
                     : step.command == "cycle"  ? kyrshell::PrintCycle(*node)
                                                : kyrshell::PrintCurves(*node, format == "json", deal, fft, views);
    // Empties the buffer so that these lines stand before a message that goes to standard error
    // afterwards.
    std::fflush(stdout);
    return done;
  }

  // params and attrs of a node of the selected project.
  int Params(const Step& step) {
    cli::CommandLine& line = Line();
    const auto id = cli::ParseInteger(step.argument, 1, 65535);
    if (!id) return line.UsageError(step.command + " needs a data ID 1 to 65535, not '" + step.argument + "'"), 2;
    const int projectId = m_frame.GetSelProjectID();
    CKYR2ViewProjectData* project = m_frame.DataMng().GetProjectDataPointer(projectId);
    CKYR2ViewOneTimeAdjustData* node = project ? project->GetOneTimeAdjustData(static_cast<int>(*id)) : nullptr;
    if (!node) return line.Failure("the selected project has no node " + step.argument), 0;
    kyrshell::NodeOfPane shown{projectId, -1, static_cast<int>(*id)};
    // The kind of the node is not known from its ID, so the kinds are tried in order until the
    // pane has such a node. The test on functionKind stops the loop at the first hit; without a
    // hit it stays -1.
    for (int kind = NODEKIND_FREQUENCY_RESPONSE; kind <= NODEKIND_COMPARE_CIRCLE && shown.functionKind < 0; ++kind) {
      if (m_frame.Pane().GetNodePtr(projectId, kind, shown.dataId)) shown.functionKind = kind;
    }
    QString text;
    if (step.command == "params") {
      QString why;
      // An empty optional means that the pane could not be filled, and why then holds the reason
      // for the failure message.
      const std::optional<QString> pane = kyrshell::ParamsText(m_frame.DataMng(), shown, &why);
      if (!pane) return line.Failure(Utf8(why)), 0;
      text = *pane;
    } else {
      if (!kyrshell::OpenForAttributes(*node)) return line.Failure("the data of node " + step.argument + " cannot be read"), 0;
      text = kyrshell::AttrsText(*node);
    }
    // Recorded after the text was made, so a step that failed above leaves the former window in
    // place. All four values are needed for Screenshot to find the node again.
    m_frame.shown() = {step.command == "params" ? kyrshell::ShownWindow::kParamPane
                                                : kyrshell::ShownWindow::kNodeAttributes,
                       projectId, shown.functionKind, shown.dataId};
    const QByteArray bytes = text.toUtf8();
    if (const auto out = line.Value("out")) {
      QFile file(QString::fromStdString(*out));
      // A short write counts as a failure too. The flush is part of the test because the data may
      // still be buffered, and an error such as a full disk would otherwise go unseen when the
      // file closes.
      if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush()) {
        return line.Failure("cannot write " + *out + ": " + file.errorString().toStdString()), 0;
      }
      return 1;
    }
    // Written by length and not as a format string, so a percent sign or a zero byte in the text
    // comes out unchanged.
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
    std::fflush(stdout);
    return 1;
  }

  // ats FILE with the answer to the curve type question.
  int Ats(const Step& step) {
    cli::CommandLine& line = Line();
    // An empty value is the answer Cancel. It results both from --kind cancel and from leaving the
    // option out.
    std::optional<int> kind;
    if (const auto value = line.Value("kind"); value && *value != "cancel") {
      if (*value != "0" && *value != "5" && *value != "6")
        return line.UsageError("option '--kind' needs 0, 5, 6 or cancel, not '" + *value + "'"), 2;
      // The text is "0", "5" or "6" here, so the conversion cannot throw.
      kind = std::stoi(*value);
    }
    // The answer is stored before the import starts, because the question comes up during it.
    m_ats.SetKindAnswer(kind);
    return m_ats.Import(Absolute(step.argument));
  }

  // import FILE --node ID with the wizard's answers.
  int Import(const Step& step) {
    cli::CommandLine& line = Line();
    // The default 0 lies outside the accepted range 1 to 65535, so 0 stands for an absent option
    // and gets its own message below. An empty result ends the step as a usage error.
    const auto node = line.Integer("node", 0, 1, 65535);
    if (!node) return 2;
    if (*node == 0) return line.UsageError("import needs --node ID"), 2;
    kyrshell::WizardAnswers answers;
    // Keeps an absent option apart from an empty one: without --name-row the wizard's own setting
    // stays, while an empty text is passed on as an answer, namely no such line.
    const auto text = [&](const char* name) -> std::optional<QString> {
      if (const auto v = line.Value(name)) return QString::fromStdString(*v);
      return std::nullopt;
    };
    answers.nameRow = text("name-row");
    answers.unitRow = text("unit-row");
    answers.dataRow = text("data-row");
    answers.frequency = text("frequency");
    answers.period = text("period");
    answers.radius = text("radius");
    if (answers.frequency && answers.period) return line.UsageError("import takes --frequency or --period, not both"), 2;
    if (const auto columns = line.Value("columns")) {
      for (const QString& part : QString::fromStdString(*columns).split(u',')) {
        // Columns count from 1 and one wrong part refuses the whole option. Without the option the
        // list stays empty, which stands for the default of taking them all.
        const auto k = cli::ParseInteger(part.toStdString(), 1, 32);
        if (!k) return line.UsageError("option '--columns' needs column numbers 1 to 32, as 1,3, not '" + *columns + "'"), 2;
        answers.columns.push_back(static_cast<int>(*k));
      }
    }
    answers.preview = line.Has("preview");
    const auto top = line.Integer("top", 1, 1, 0x7FFFFFFF);
    if (!top) return 2;
    answers.top = static_cast<int>(*top);
    return m_import.Import(Absolute(step.argument), static_cast<int>(*node), answers);
  }

  // The NC basic information of the project just opened, as its window shows it.
  int NcInfo(const QString& path) {
    // The selected project is accepted only if its file is the one asked for. Should another
    // project be selected after the open, its information is not printed under the wrong name;
    // project stays null and the step fails.
    CKYR2ViewProjectData* project = nullptr;
    const int selected = m_frame.GetSelProjectID();
    if (CKYR2ViewProjectData* p = m_frame.DataMng().GetProjectDataPointer(selected);
        p && QFileInfo(p->GetFilePath()) == QFileInfo(path)) {
      project = p;
    }
    const _stNcSysInfo* info = project ? project->GetNcSysInfo() : nullptr;
    if (!info) return Line().Failure("the project " + Utf8(path) + " holds no NC basic information"), 0;
    QList<QStringList> names;
    for (int s = 0; s < info->NCSysNum; ++s) {
      QStringList system;
      // A part system beyond the end of the list of axis numbers counts as having no axes. It
      // still gets an empty entry, so names has one entry per part system and the indexes agree.
      const int count = s < info->NCAxisNum.size() ? static_cast<int>(info->NCAxisNum[s]) : 0;
      for (int a = 0; a < count; ++a) system << project->GetFullAxisName(s, a);
      names << system;
    }
    const QString text = ncbasicinfo::BuildNcBasicInfoText(*info, names, project->IsAtsImportProject() != 0);
    std::printf("%s", text.toUtf8().constData());
    // Adds the line end if the text lacks one, so the next output starts on a new line.
    if (!text.endsWith(u'\n')) std::printf("\n");
    std::fflush(stdout);
    return 1;
  }

  // A reference to the controller, which main obtains from GetInstance; Shell does not own it.
  CKYR2ViewLogicControlMng& m_controller;
  // Members are built in the order they are declared and destroyed in reverse. The frame stands
  // first among the helpers because several of them receive a reference to it.
  kyrshell::ShellFrame m_frame;
  kyrshell::ShellComm m_comm;
  kyrshell::ShellContainer m_graph;
  kyrshell::ShellImport m_import;
  kyrshell::ShellAts m_ats;
  kyrshell::ShellAdjust m_adjust;
  bool m_adjustShown = false;
  // Takes m_adjust and therefore has to stay declared after it.
  kyrshell::ShellFrs m_frs{m_adjust};
  bool m_frsShown = false;
  kyrshell::ShellCompare m_compare;
  kyrshell::ShellCurveSetting m_curveSetting;
  bool m_curveSettingShown = false;
  // Works on the graph container, so m_graph has to be declared before it.
  kyrshell::ShellScaleDialogs m_scaleDialogs{m_graph};
  kyrshell::ShellOptions m_options;
  bool m_optionsShown = false;
};

}  // namespace

int main(int argc, char** argv) {
  return cli::RunMain("kyr2-shell", [&]() -> int {
    cli::CommandLine& line = Line();
    if (const auto done = line.Parse(argc, argv)) return *done;
    // The steps are cut before the QApplication is built, so a wrong command line ends without
    // starting Qt or touching a project.
    const auto steps = Steps(line.Positionals());
    if (!steps) return cli::kExitUsage;
    // The variable is read when the QApplication is built. An explicit choice of the user is kept;
    // otherwise no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);
    // QApplication has set the locale from the environment on Unix. The numbers printed and read
    // by the steps need a decimal point, so the numeric part is put back here.
    std::setlocale(LC_NUMERIC, "C");
    CKYR2ViewLogicControlMng& controller = CKYR2ViewLogicControlMng::GetInstance();
    Shell shell(controller);
    // The one reason reported for a failed start; Finish is not called in this case, as no step
    // has run.
    if (!shell.Start()) return line.Failure("another main window is registered in this process");
    int status = cli::kExitOk;
    // The first step that fails ends the run, since the later ones usually build on it: after a
    // failed open, save would find another project or none.
    for (const Step& step : *steps) {
      const int result = shell.Run(step);
      if (result == 2) {
        status = cli::kExitUsage;
        break;
      }
      if (result == 0) {
        // The message names the step with its argument, so in a line of several commands it is
        // clear which one stopped the run. A more exact reason may have been printed before it.
        status = line.Failure(step.command + (step.argument.empty() ? "" : " " + cli::EscapedText(step.argument)) +
                            " could not be done");
        break;
      }
    }
    // A picture is taken only when every step was done, and a failure to write it becomes the exit
    // code.
    if (status == cli::kExitOk) {
      if (const auto file = line.Value("screenshot")) status = shell.Screenshot(QString::fromStdString(*file));
    }
    // Runs after a failed step and a failed picture as well, so saves begun earlier still end
    // before the shell and the application are destroyed.
    shell.Finish();
    return status;
  });
}
