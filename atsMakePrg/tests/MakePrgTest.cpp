// The program maker against the demo machine simulated in the test process:
// templates made into a PC file and an NC program, the keyword rules, the
// repetitions, the refused inputs with their sub-errors, and the parameter
// list.

#include <cstdio>
#include <fstream>
#include <sstream>

#include "atsMakePrg/atmp.h"
#include "atsif_test_support.h"

namespace {

// Make writes a template file, opens a handle for the output, runs the maker and reads the output
// back, so a test can compare the result, bytes and sub-errors of a single call.
class MakePrg : public atsiftest::NcFixture {
 protected:
  void SetUp() override { Start("zk5-demo.ini", "ZK500W"); }

  struct Made {
    // -1 matches none of the results the tests expect, so a run that never set it cannot pass as
    // success.
    std::int32_t result = -1;
    std::string bytes;
    std::string errors;
  };

  std::string Template(const std::string& text) {
    const auto path = dir_ / "template";
    // Binary mode keeps the line ends under test as they are given. The temporary stream closes at
    // the end of the statement, so the file is complete before the maker opens it.
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }

  // The template made into a PC file record with the input after PI1.
  Made Make(const std::string& text, const std::string& input) {
    // PI1 comes first, and "&" is added only when more input follows: "PI14=3" becomes
    // PI1="..."&PI14=3, and an empty input leaves the PI1 pair alone.
    return MakeWith("PI1=\"" + Template(text) + "\"" + (input.empty() ? "" : "&" + input));
  }

  Made MakeWith(const std::string& input) {
    const std::string out = (dir_ / "program").string();
    std::int32_t error = 0;
    const ATS_HANDLE file = dvOpenFile(device_, out.c_str(), nullptr, &error);
    // An EXPECT, since a fatal ASSERT cannot be used in a function that returns a value.
    EXPECT_NE(file, 0u) << error;
    std::FILE* stream = std::fopen(out.c_str(), "wb");
    // The maker writes through this stream, but the test opened it and closes it itself.
    dvSetPCFileHandle(file, stream);
    Made m;
    char errors[kAtmpErrorTextSize] = {};
    m.result = atmpMakeNCPrg(file, input.c_str(), errors);
    m.errors = errors;
    // Closing flushes what is still buffered; without it the read below could miss the last lines.
    std::fclose(stream);
    dvCloseFile(file);
    m.bytes = kyrtest::ReadText(out);
    return m;
  }

  // A failed call comes back as text such as "result 4", so a mismatch shows the code in place of
  // the list. The handle gets no PC stream or NC file, because the list goes only to the out
  // buffer.
  std::string PiList(const std::string& text) {
    std::int32_t error = 0;
    const ATS_HANDLE file = dvOpenFile(device_, "NCPRG/O1", nullptr, &error);
    char out[kAtmpPiListSize] = {};
    const std::string input = "PI1=\"" + Template(text) + "\"";
    const std::int32_t rc = atmpGetPiList(file, input.c_str(), out, nullptr);
    dvCloseFile(file);
    return rc == 0 ? std::string(out) : "result " + std::to_string(rc);
  }
};

// Both names carry the part system as a prefix. <PI5> writes the value whole, "$1-X", while
// <AXIS1_NAME> writes only "X".
constexpr const char* kXY = "PI5=\"$1-X\"&PI6=\"$1-Y\"";

// Null in lines or bytes stands for the 261-character line, which the test loop builds.
struct Case {
  const char* what;
  const char* lines;
  std::string input;
  const char* bytes;
};

// A tap code can leave a minus that is held for the next keyword: with PI19=5. the line gives
// Z-5., with PI19=-5. it gives Z5., and a minus written between the two cancels it to Z5. again.
// Before text that is no keyword the minus is written as it stands, as in Z-<PI250>. In the
// "defaults" row the output runs together G01, F1000., 10., G04X0.5, then 30. from negating the
// default -30, and 30 from the integer PI4. NCODE+100 counts from 101 because the block base
// starts at 1.
const Case kCases[] = {
    {"decimal and point rules", "G91G01X<PI15>F<PI12>\n", "PI15=10.500&PI12=2000", "G91G01X10.5F2000.\r\n"},
    {"a keyword in a comment stays", "(<PI5>)<PI5>\n", kXY, "(<PI5>)$1-X\r\n"},
    {"a comment open across lines", "(FIRST\n<PI5>)<PI5>\n", kXY, "(FIRST\r\n<PI5>)$1-X\r\n"},
    {"-PI19 of a negative value", "X<-PI19>\n", "PI19=-2.50", "X2.5\r\n"},
    {"-PI19 of a whole number", "X<-PI19>\n", "PI19=3", "X-3.\r\n"},
    {"-PI12 is no keyword", "F<-PI12>\n", "", "F<-PI12>\r\n"},
    {"PI250 is no keyword", "<PI250>X1.\n", "", "<PI250>X1.\r\n"},
    {"PI60 is no keyword", "<PI60>\n", "", "<PI60>\r\n"},
    {"a parameter above 100", "#<PI150>=<-PI150>\n", "PI150=7", "#7=-7\r\n"},
    {"numbered repeated block", "<LOOP_START>\n<NCODE+100>G04X1.\n<LOOP_END>\nM30\n", "PI14=3",
     "N101G04X1.\r\nN102G04X1.\r\nN103G04X1.\r\nM30\r\n"},
    {"a block once", "<LOOP_START>\n<NCODE>X1.\n<LOOP_END>\n", "", "N1X1.\r\n"},
    {"part-system block", "<LOOP_SYS_START>\nG04X1.\n<LOOP_SYS_END>\nM30\n", "PI3=2",
     "$1\r\nG04X1.\r\n$2\r\nG04X1.\r\nM30\r\n"},
    {"tap code carried into the next keyword", "Z<TAP_CW_CODE><PI19>\n", "PI16=1&PI19=5.", "Z-5.\r\n"},
    {"tap code carried into a negative value", "Z<TAP_CW_CODE><PI19>\n", "PI16=1&PI19=-5.", "Z5.\r\n"},
    {"tap code and a minus cancel", "Z<TAP_CW_CODE>-<PI19>\n", "PI16=1&PI19=5.", "Z5.\r\n"},
    {"counter-clockwise tap code", "Z<TAP_CCW_CODE><PI19>\n", "PI16=0&PI19=5.", "Z-5.\r\n"},
    {"a written minus before a point value", "G02X-<PI13>Y<TAP_CCW_CODE><PI13>R<PI13>\n", "PI13=5&PI16=0",
     "G02X-5.Y-5.R5.\r\n"},
    {"tap code before no keyword", "Z<TAP_CW_CODE><PI250>\n", "PI16=1", "Z-<PI250>\r\n"},
    {"axes and planes", "<AXIS1_NAME><AXIS2_NAME><PLANE_GCODE><PLANE_ADDRESS><AXIS1_PLANE_GCODE><AXIS2_PLANE_GCODE>\n",
     kXY, "XYG17IG19G18\r\n"},
    {"Z-X plane", "<PLANE_GCODE><PLANE_ADDRESS><AXIS1_TAP_GCODE>\n", "PI5=\"$1-Z\"&PI6=\"$1-X\"&PI16=1", "G18KG84.1\r\n"},
    {"selections", "<FEED_GCODE><DIRECTION_GCODE><DIRECTION_VALUE><DWELL>\n", "PI7=1&PI21=1&PI9=1&PI10=1.50",
     "G01G034G04X1.5\r\n"},
    {"defaults", "<FEED_GCODE><FCODE><PI13><DWELL><-PI20><PI4>\n", "", "G01F1000.10.G04X0.530.30\r\n"},
    {"adjustment G codes", "<ADJUST_GCODE>\n", "PI8=0", "G61.1\r\n"},
    {"adjustment G code by default", "<ADJUST_GCODE>\n", "", "G64\r\n"},
    {"a line emptied is dropped", "<FCODE>\nX1.\n", "PI7=0", "X1.\r\n"},
    {"an empty template line stays", "\nX1.\n", "", "\r\nX1.\r\n"},
    {"every line end becomes CR LF", "A\r\nB\nC\rD", "", "A\r\nB\r\nC\r\nD"},
    {"part system by $<PI2>", "$<PI2>\n<AXIS1_NAME>\n", "PI2=2&PI5=\"$1-X\"", "$2\r\nB\r\n"},
    {"part system by a $ line", "G04X1.$2\n<AXIS1_NAME>\n", "PI5=\"$1-X\"", "G04X1.$2\r\nB\r\n"},
    {"a spindle takes the other's part system", "<AXIS1_NAME>\n", "PI5=\"$1-X\"&PI6=\"S1\"", "X\r\n"},
    {"a line of 261 characters", nullptr, "", nullptr},
};

TEST_F(MakePrg, TemplatesBecomeProgramLines) {
  for (const Case& c : kCases) {
    // The bound counts the characters before the line end, so 261 of them plus a line feed must
    // still pass.
    std::string lines = c.lines != nullptr ? c.lines : std::string(261, 'X') + "\n";
    std::string bytes = c.bytes != nullptr ? c.bytes : std::string(261, 'X') + "\r\n";
    const Made m = Make(lines, c.input);
    EXPECT_EQ(m.result, 0) << c.what << ": " << m.errors;
    EXPECT_EQ(m.bytes, bytes) << c.what;
    // A successful call leaves the caller's error text empty.
    EXPECT_EQ(m.errors, "") << c.what;
  }
}

// In this table result 4 comes with at least one sub-error, and result 16 with none.
struct Refusal {
  const char* what;
  const char* lines;
  std::string input;
  std::int32_t result;
  const char* errors;
  const char* bytes;  // what was written before the failure
};

// A failing keyword is written as "?" and the rest of its line stays as the template has it:
// X<PI40>Y<PI5> ends as X?Y<PI5>. Values refused by the check beforehand leave no bytes at all.
// Overlong numbers saturate instead of wrapping: 4294967298 cut to 32 bits would be 2, a valid
// repetition count for PI3. Range errors are listed by parameter number, so PI10, given last in
// its row, is reported second.
const Refusal kRefusals[] = {
    {"block repetitions 0", "X1.\n", "PI14=0", 4, "ER14=\"13\"", ""},
    {"overlong part system saturates", "X1.\n", "PI2=99999999999", 4, "ER2=\"13\"", ""},
    {"overlong repetitions saturate", "X1.\n", "PI3=4294967298", 4, "ER3=\"13\"", ""},
    {"several out of range", "X1.\n", "PI7=2&PI12=0&PI19=1.2.3&PI10=-1", 4,
     "ER7=\"13\"&ER10=\"13\"&ER12=\"13\"&ER19=\"13\"", ""},
    {"a line feed in a value", "X<PI30>\n", "PI30=\"1.\nM30\"", 4, "ER30=\"1\"", ""},
    {"a carriage return in a text value", "<PI5>\n", "PI5=\"$1-X\rM30\"", 4, "ER5=\"1\"", ""},
    {"an axis the NC does not know", "X1.\n", "PI5=\"$1-Q\"", 4, "ER5=\"1\"", ""},
    {"an axis name too long", "X1.\n", "PI6=\"ABCDEFGH\"", 4, "ER6=\"1\"", ""},
    {"axes of two part systems", "X1.\n", "PI5=\"$1-X\"&PI6=\"$2-B\"", 4, "ER6=\"1\"", ""},
    {"a refused pair", "X1.\n", "PI0=3", 4, "ER2=\"1\"", ""},
    {"a line of 262 characters", nullptr, "", 16, "", "G04X1.\r\n"},
    {"overlong NCODE offset", "G04X1.\n<NCODE+99999999999>X1.\n", "", 16, "", "G04X1.\r\n?X1.\r\n"},
    {"a missing parameter", "X<PI40>Y<PI5>\n", "", 16, "", "X?Y<PI5>\r\n"},
    {"a plane of one axis", "<PLANE_GCODE>\n", "PI5=\"$1-X\"", 16, "", "?\r\n"},
    {"axis 2 has no address without a name", "<AXIS2_NAME>\n", "PI5=\"$1-X\"", 4, "ER6=\"20\"", "?\r\n"},
    {"an S code of no spindle name", "<SP1_SCODE>\n", kXY, 16, "", "?\r\n"},
};

TEST_F(MakePrg, RefusedInputsAndFailedLines) {
  for (const Refusal& r : kRefusals) {
    // The overlong line stands between two good ones: the expected bytes hold the first, and the
    // M30 after it must not appear.
    const std::string lines = r.lines != nullptr ? r.lines : "G04X1.\n" + std::string(262, 'X') + "\nM30\n";
    const Made m = Make(lines, r.input);
    EXPECT_EQ(m.result, r.result) << r.what;
    EXPECT_EQ(m.errors, r.errors) << r.what;
    EXPECT_EQ(m.bytes, r.bytes) << r.what;
  }
}

TEST_F(MakePrg, TheTemplateMustBeAnAbsolutePcPathThatOpens) {
  // The colon makes this a PC path, but it is not absolute, so PI1 is refused before any file is
  // opened.
  EXPECT_EQ(MakeWith("PI1=\"a:template\"").errors, "ER1=\"1\"");
  EXPECT_EQ(MakeWith("PI1=\"NCPRG/O1\"").result, 4);
  EXPECT_EQ(MakeWith("").errors, "ER1=\"1\"");
  const Made missing = MakeWith("PI1=\"" + (dir_ / "none").string() + "\"");
  // An absolute path passes the check and fails only on opening, which has its own result, 5, and
  // its own detail, 14.
  EXPECT_EQ(missing.result, 5);
  EXPECT_EQ(missing.errors, "ER1=\"14\"");
  std::int32_t error = 0;
  const ATS_HANDLE device_file = dvOpenFile(device_, "NCPRG/O1", nullptr, &error);
  char text[kAtmpErrorTextSize];
  // A null input is refused like an empty one, and the next call shows that a null error text is
  // accepted too.
  EXPECT_EQ(atmpMakeNCPrg(device_file, nullptr, text), 4);
  EXPECT_EQ(atmpMakeNCPrg(device_file, "", nullptr), 4);
  // The template is good here; the call is refused because the handle is the device's and not a
  // file's.
  EXPECT_EQ(atmpMakeNCPrg(device_, ("PI1=\"" + Template("X1.\n") + "\"").c_str(), text), 4);
  dvCloseFile(device_file);
}

// A basic axis that is not one of the part system's basic plane axes, and an
// axis without address, are named in the sub-errors.
TEST_F(MakePrg, AxisErrorsNameTheirParameter) {
  model_->SetItem(ncsim::ItemKey{1000, 1028, 1, 0}, ncsim::ItemValue::Text("W", true));
  Made m = Make("<PLANE_GCODE>\n", "PI5=\"$1-Z\"&PI6=\"$1-X\"");
  EXPECT_EQ(m.result, 4);
  EXPECT_EQ(m.errors, "ER5=\"19\"");
  // The axis refused is $1-Z in both calls. PI5 names it in the first and PI6 in the second, so
  // the item moves from ER5 to ER6 with it.
  m = Make("<AXIS2_PLANE_GCODE>\n", "PI5=\"$1-X\"&PI6=\"$1-Z\"");
  EXPECT_EQ(m.errors, "ER6=\"19\"");
}

// The NC's texts reach the program only when printable: an incremental
// address holding a line end fails the keyword as a failed read does.
TEST_F(MakePrg, AnNcTextWithALineEndFailsItsKeyword) {
  model_->SetItem(ncsim::ItemKey{127, 3, 1, 1}, ncsim::ItemValue::Text("U\nM30"));
  const Made m = Make("G91<AXIS1_NAME>10.\nM30\n", kXY);
  EXPECT_EQ(m.result, 16);
  // Neither the M30 inside the NC's text nor the template's own M30 line is written: the first is
  // replaced by "?", and the loop ends after the failing line.
  EXPECT_EQ(m.bytes, "G91?10.\r\n");
}

// With incremental addresses and none of its own, axis 1's distance is its
// absolute address plus its position variable; an incremental address of
// its own is used as it is.
TEST_F(MakePrg, IncrementalAddresses) {
  model_->SetItem(ncsim::ItemKey{126, 76, 1, 0}, ncsim::ItemValue::Integer(3, 1));
  // PI11 is not given, so its default 100. is used. The minus of <-PI11> changes only the
  // distance, and the variable is still added: X-100.+#5021.
  EXPECT_EQ(Make("<AXIS1_NAME><PI11>\n<AXIS1_NAME><-PI11>\n", kXY).bytes, "X100.+#5021\r\nX-100.+#5021\r\n");
  model_->SetItem(ncsim::ItemKey{127, 3, 1, 1}, ncsim::ItemValue::Text("U"));
  // The item set first is still in force; the axis's own address "U" alone removes the added
  // variable.
  EXPECT_EQ(Make("<AXIS1_NAME><PI11>\n", kXY).bytes, "U100.\r\n");
}

// An NC program file of the handle takes the same bytes as a PC file; a file
// of another kind takes no line.
TEST_F(MakePrg, AnNcProgramTakesTheSameBytes) {
  // The template mixes a comment, a repeated block and a parameter above 100, so the two outputs
  // are compared over several kinds of line.
  const std::string text = "(CIRCLE)\nG91<PLANE_GCODE>\n<LOOP_START>\n<NCODE><DIRECTION_GCODE><AXIS1_NAME>0"
                           "<AXIS2_NAME>0<PLANE_ADDRESS><PI13>F<PI12>\n<LOOP_END>\nM<PI103>\n";
  const std::string input = std::string(kXY) + "&PI12=2000&PI13=10&PI14=2&PI103=30";
  const Made pc = Make(text, input);
  // Fatal, because the NC run is judged against these bytes.
  ASSERT_EQ(pc.result, 0) << pc.errors;

  std::int32_t error = 0, nc = 0;
  const ATS_HANDLE file = dvOpenFile(device_, "NCPRG/4321", nullptr, &error);
  // The NC file must exist and its handle be set on the record before the maker runs; the maker is
  // given no name to create it by.
  ASSERT_EQ(atsifCreateFile(file, "NCPRG/4321", &nc), 0);
  dvSetNCFileHandle(file, nc);
  char errors[kAtmpErrorTextSize] = {};
  // Names the template file that Make left behind, so both runs read the same text.
  const std::string full = "PI1=\"" + (dir_ / "template").string() + "\"&" + input;
  EXPECT_EQ(atmpMakeNCPrg(file, full.c_str(), errors), 0) << errors;
  // Closed before the simulated machine's file is read back and compared.
  EXPECT_EQ(atsifCloseFile(file, nc), 0);
  dvCloseFile(file);
  EXPECT_EQ(kyrtest::ReadText(dir_ / "fs/M01/PRG/USER/4321"), pc.bytes);
  // PI14=2 repeats the block as N1 and N2, PI13=10 and PI12=2000 gain their decimal point, and
  // PI103=30 completes M30.
  EXPECT_EQ(pc.bytes, "(CIRCLE)\r\nG91G17\r\nN1G02X0Y0I10.F2000.\r\nN2G02X0Y0I10.F2000.\r\nM30\r\n");

  const ATS_HANDLE mdi = dvOpenFile(device_, "NCMDI/1", nullptr, &error);
  // The same input has just succeeded, so the 16 is due to the handle alone.
  EXPECT_EQ(atmpMakeNCPrg(mdi, full.c_str(), errors), 16);
  dvCloseFile(mdi);
}

TEST_F(MakePrg, TheParameterListOfATemplate) {
  // <PLANE_GCODE> stands for PI5 and PI6, and <FCODE> for PI12. <PI9> lies in a comment and is not
  // listed.
  EXPECT_EQ(PiList("G91<PI3>\n(<PI9>)\n<PLANE_GCODE>F<FCODE>\n"), "PO1=\"PI3\"&PO2=\"PI5\"&PO3=\"PI6\"&PO4=\"PI12\"");
  // The list runs by parameter number and not by place in the template: PI6 comes first although
  // its keyword is last. <PI250> is no keyword and adds nothing.
  EXPECT_EQ(PiList("<-PI19><PI150><PI80><SYNC_GCODE><LOOP_START><PI250><AXIS2_TAP_GCODE>\n"),
            "PO1=\"PI6\"&PO2=\"PI16\"&PO3=\"PI19\"&PO4=\"PI51\"&PO5=\"PI150\"");
  // Every parameter of 101-200: the list ends before it would fill 264 bytes.
  std::string all;
  // Each keyword takes 7 characters, so ten to a line make 70; all hundred on one line would be
  // 700 and break the 261-character bound.
  for (int n = 101; n <= 200; ++n) all += "<PI" + std::to_string(n) + ">" + (n % 10 == 0 ? "\n" : "");
  const std::string list = PiList(all);
  EXPECT_LT(list.size(), 264u);
  // The first item takes 11 characters, the next eight 12 each with their "&", and items 10 to 21
  // take 13 each: 11 + 96 + 156 = 263. With the terminating zero that is 264, so PO22 has no room.
  EXPECT_EQ(list.substr(list.size() - 13), "&PO21=\"PI121\"");
  // A template without keywords succeeds with an empty list.
  EXPECT_EQ(PiList(""), "");
  std::int32_t error = 0;
  const ATS_HANDLE file = dvOpenFile(device_, "NCPRG/O1", nullptr, &error);
  char out[kAtmpPiListSize] = {};
  // The results match the maker's: 4 for a path that is not absolute or a missing input, 5 for a
  // template that does not open.
  EXPECT_EQ(atmpGetPiList(file, "PI1=\"rel:x\"", out, nullptr), 4);
  EXPECT_EQ(atmpGetPiList(file, ("PI1=\"" + (dir_ / "none").string() + "\"").c_str(), out, nullptr), 5);
  EXPECT_EQ(atmpGetPiList(file, nullptr, out, nullptr), 4);
  dvCloseFile(file);
}

}  // namespace
