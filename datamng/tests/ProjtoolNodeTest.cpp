// projtool addnode: the node storage layout and stream texts checked with
// python3-olefile, an independent reader; a project with nodes and its
// compressed twin dump the same; addnode's refusals.

#include "ProjectFixtures.h"

#include <gtest/gtest.h>

namespace {

using projecttest::ProgramFolder;
using projecttest::RawStream;

// Runs projtool as a separate process and judges it by exit code, by dump text and by the streams
// that embedded Python scripts find in the file. MakeProject supplies the common starting point, a
// project with two nodes at fixed times, so the scripts and the expected dump lines can name the
// node storages outright. Compressed projects are checked by comparing their dump with that of a
// plain project built from the same arguments. The last test covers refusals and leaves the file
// with the nodes that were accepted.
class ProjtoolNodes : public testing::Test {
 protected:
  kyrtest::ProcessResult Run(std::vector<std::string> args) const {
    // The arguments are taken by value, so the program path can be put in front without changing
    // the caller's list.
    args.insert(args.begin(), tool_);
    return kyrtest::RunProcess(args);
  }
  // A project with one VGN and one frequency-response node.
  void MakeProject(const std::string& file, bool zip) {
    std::vector<std::string> made = {"new", file, "--nc-axes", "3"};
    // Compression is chosen once, when the project is created: addnode refuses --zip, so the later
    // calls are the same for both kinds of project.
    if (zip) made.push_back("--zip");
    // A fatal assertion returns from this helper only, and GoogleTest allows it just in functions
    // returning void; the calling test goes on to its own checks.
    ASSERT_EQ(Run(made).exit_code, 0);
    // No axis, system or serial is given, so this node shows the defaults that the script expects:
    // axis X, system 1, serial 001. The comment holds a two-byte UTF-8 letter to prove that texts
    // outside ASCII survive.
    const auto vgn = Run({"addnode", file, "--type", "104", "--time", "240102030405", "--comment",
                          "Spindel l\xc3\xa4uft ruhig"});
    ASSERT_EQ(vgn.exit_code, 0) << vgn.output;
    // Here axis, system and serial are set to values other than the defaults, and the comment is
    // left out, which the script expects to be stored as one blank.
    const auto fr = Run({"addnode", file, "--type", "103", "--axis", "Y", "--system", "2", "--serial", "007",
                         "--time", "240102030406", "--points", "5"});
    ASSERT_EQ(fr.exit_code, 0) << fr.output;
  }
  // Must stay declared before folder: members are initialised in declaration order, and ProgramDir
  // has to be asked before ProgramFolder redirects it.
  const std::string tool_ = (kyrtest::ProgramDir() / "projtool").string();
  ProgramFolder folder;
};

// Text streams must hold their value plus exactly one zero byte at the end; CurveData is the
// exception, with no zero byte and a final newline. Its 24 lines are four of heading, the blank
// one included, and 20 that follow. The two node kinds split the parameters differently: VGN keeps
// 19 entries in AdjustParamsNew and 3 in StandardParamNew, while FreRespond appends those 3 to the
// first stream, hence the 22 commas and the absent StandardParamNew.
const char kOlefileCheck[] = R"(
import sys, olefile
ole = olefile.OleFileIO(sys.argv[1])
def text(path):
    return ole.openstream(path).read()
vgn = 'VGN/240102030405/'
assert ole.get_type('VGN') == olefile.STGTY_STORAGE
assert ole.get_type('VGN/240102030405') == olefile.STGTY_STORAGE
assert ole.get_type(vgn + 'MeasureCommonData') == olefile.STGTY_STORAGE
names = sorted('/'.join(e[2:]) for e in ole.listdir() if e[:2] == ['VGN', '240102030405'])
assert names == sorted(['AdjustAxisName', 'NodeSerialNumber', 'NodeExtendInfo', 'NodeType', 'AxisInfo',
                        'AdjustParamsNew', 'StandardParamNew', 'ShakeDegree', 'PreciousDegree', 'UpLimitOrg',
                        'GainMargin', 'PhaseMargin', 'CrossFreq', 'ResponsePoint', 'WriteStandardParam',
                        'CurveComment', 'MeasureCommonData/CurveData']), names
expect = {
    'AdjustAxisName': b'X', 'NodeSerialNumber': b'001', 'NodeExtendInfo': b'0', 'NodeType': b'104',
    'AxisInfo': b'SystemNo1:1,AxisNo1:1,AxisName1:X,',
    'AdjustParamsNew': b'SV005Adjusted:150,SV007Adjusted:,SV008Adjusted:1364,SV017Adjusted:,SV017Adjbit3:,'
                       b'SV033Adjusted:2A,SV033Adjbit13:101,SV033Adjbit4:,SV033Adjbit57:,SV038Adjusted:400,'
                       b'SV046Adjusted:0,SV083Adjusted:,SV083Adjbit13:,SV083Adjbit57:,SV115Adjusted:,'
                       b'SV119Adjusted:,SV120Adjusted:,SV087Adjusted:,SV088Adjusted:,',
    'StandardParamNew': b'SV037Adjusted:280,SV043Adjusted:600,SV044Adjusted:,',
    'ShakeDegree': b'1', 'PreciousDegree': b'2', 'UpLimitOrg': b'1200', 'GainMargin': b'12.5',
    'PhaseMargin': b'45.2', 'CrossFreq': b'88.0', 'ResponsePoint': b'3', 'WriteStandardParam': b'1',
    'CurveComment': 'Spindel l\u00e4uft ruhig'.encode('utf-8'),
}
for name, value in expect.items():
    assert text(vgn + name) == value + b'\x00', (name, text(vgn + name))
for entry in ole.listdir():
    path = '/'.join(entry)
    if entry[0] in ('VGN', 'FreRespond') and len(entry) > 2 and entry[-1] != 'CurveData':
        data = text(path)
        assert data.endswith(b'\x00') and data.count(b'\x00') == 1, (path, data)
        data[:-1].decode('utf-8')
curve = text(vgn + 'MeasureCommonData/CurveData')
assert curve.startswith(b'1,20,3,0,3,2,,0,0\n\nfrequency,gain,phase\nHz,dB,deg\n'), curve[:40]
assert b'\x00' not in curve and curve.endswith(b'\n')
assert len(curve.splitlines()) == 24
fr = 'FreRespond/240102030406/'
assert text(fr + 'AxisInfo') == b'SystemNo1:2,AxisNo1:1,AxisName1:Y,\x00'
assert text(fr + 'AdjustParamsNew').endswith(b'SV088Adjusted:,SV037Adjusted:280,SV043Adjusted:600,SV044Adjusted:,\x00')
assert text(fr + 'AdjustParamsNew').count(b',') == 22
assert text(fr + 'ShakeLevel') == b'3\x00' and text(fr + 'ShakeIntensive') == b'250\x00'
assert text(fr + 'NodeSerialNumber') == b'007\x00'
assert text(fr + 'CurveComment') == b' \x00', 'an empty comment is one blank'
assert not ole.exists(fr + 'StandardParamNew') and not ole.exists(fr + 'MeasureCommonData/UseNCPrg')
print('ok')
)";

TEST_F(ProjtoolNodes, NodeLayoutReadByOlefile) {
  KYR_REQUIRE_PYTHON("olefile");
  const std::string file = folder.File("p.kyr").toStdString();
  MakeProject(file, false);
  const auto check = kyrtest::RunPython(kOlefileCheck, {file});
  EXPECT_EQ(check.exit_code, 0) << check.output;
  // The script prints ok as its last step, so an exact match shows that it ran to the end and
  // reported nothing else.
  EXPECT_EQ(check.output, "ok\n");
}

TEST_F(ProjtoolNodes, DumpOfAPlainFileAndItsCompressedTwinAgree) {
  const std::string plain = folder.File("plain.kyr").toStdString();
  const std::string twin = folder.File("twin.kyr").toStdString();
  MakeProject(plain, false);
  MakeProject(twin, true);
  // Checked before the dumps are compared, since two plain files would agree as well and prove
  // nothing about compression.
  EXPECT_EQ(RawStream(QString::fromStdString(twin), "", "ZIP"), "1") << "the twin's streams are stored compressed";
  const auto a = Run({"dump", plain});
  const auto b = Run({"dump", twin});
  ASSERT_EQ(a.exit_code, 0) << a.output;
  EXPECT_EQ(a.output, b.output);
  // Equal dumps could be equally wrong, so known lines are looked for too. The stored entry
  // SV033Adjbit13:101 must come out as SV033Adjbit13=101, and system 2 with axis Y as $2-Y. A
  // heading and its first line share one string to pin their order.
  for (const char* line : {"[VGN/240102030405]\nNodeType=104\n", "SV033Adjbit13=101\n", "CrossFreq=88.0\n",
                           "CurveComment=Spindel l\xc3\xa4uft ruhig\n", "[FreRespond/240102030406]\n",
                           "AxisName=$2-Y\n", "ShakeIntensive=250\n", "SampledDataBytes=",
                           "UnitLine=Hz,dB,deg\n", "InSamplingCycle=3\nMCPInterval=1\n"}) {
    EXPECT_NE(a.output.find(line), std::string::npos) << line << "\n" << a.output;
  }
}

// One node of every stored kind: the twelve kind storages beside VGN and
// FreRespond, each with its node storage and kind streams.
const char kAllKindsCheck[] = R"(
import sys, olefile
ole = olefile.OleFileIO(sys.argv[1])
kinds = {'MeasureCircle': '101', 'LMC': '102', 'ForthSpeed': '106', 'ALLT': '107', 'SPMeasurePos': '108',
         'SPMeasureSpeed': '109', 'SPAxisCAxis': '110', 'SPAxisSYN': '111', 'PLC': '112', 'G01': '113',
         'MeasureTap': '117', 'OptionOrg': '118'}
roots = sorted(e[0] for e in ole.listdir(streams=False, storages=True) if len(e) == 1)
assert roots == sorted(list(kinds) + ['FreRespond', 'VGN', 'NCBasicInfo']), roots
def text(path):
    return ole.openstream(path).read()
for kind, code in kinds.items():
    nodes = sorted(set(e[1] for e in ole.listdir() if e[0] == kind))
    assert len(nodes) == 1 and len(nodes[0]) == 12, (kind, nodes)
    node = kind + '/' + nodes[0] + '/'
    assert ole.get_type(node[:-1]) == olefile.STGTY_STORAGE
    assert text(node + 'NodeType') == code.encode() + b'\x00', kind
    assert ole.get_type(node + 'CurveSetting') == olefile.STGTY_STORAGE, kind
    for entry in ole.listdir():
        if entry[0] == kind and entry[-1] != 'CurveData':
            data = text('/'.join(entry))
            assert data.endswith(b'\x00') and data.count(b'\x00') == 1, (entry, data)
def node(kind):
    return kind + '/' + next(e[1] for e in ole.listdir() if e[0] == kind) + '/'
assert text(node('MeasureTap') + 'AxisInfo1') == b'SystemNo1:1,AxisNo1:3,AxisName1:Z,DlgAxisNameFir:$1-Z,\x00'
assert text(node('MeasureTap') + 'AxisInfo2') == b'AxisName2:S1,\x00'
assert text(node('MeasureTap') + 'TapType') == b'0\x00'
assert text(node('MeasureTap') + 'AdjustParamsNew').endswith(b'#3048 tapt32:,#3106 bit4:,#3106 bit7:,\x00')
assert text(node('G01') + 'G01SampleSetting').endswith(b',CuttingPrg:O1000,CuttingRunDir:0\x00')
assert text(node('OptionOrg') + 'AdjustParamsNew') == b'#1206:1000,#1442:2,\x00', 'the ZK5 rows only'
assert b'SP002PGNSEC:45,' in text(node('SPAxisSYN') + 'AdjustParamsNew2')
assert text(node('SPMeasureSpeed') + 'AdjustParamsNew').count(b', #3005 smax 1:8000,') == 1
assert text(node('LMC') + 'MeasureCommonData/TestProgramData') == \
    b'99999996:G02 I10. F500@@:@@99999998:G02 I10. F3000@@:@@\x00'
assert text(node('LMC') + 'LowAdjustNew1').startswith(b'SV003LowAdjusted:,')
assert text(node('PLC') + 'PLCSPAxisName') == b'SystemNo1:1,AxisNo1:1,AxisName1:PLC1,\x00'
assert text(node('SPMeasurePos') + 'SPPosType') == b'0\x00'
print('ok')
)";

// These codes must match the kinds table in the script above. 103 and 104 are left out because
// MakeProject already adds those nodes; with NCBasicInfo that makes the 15 root storages the
// script expects.
const char* const kAllTypes[] = {"101", "102", "106", "107", "108", "109", "110",
                                 "111", "112", "113", "117", "118"};

TEST_F(ProjtoolNodes, EveryKindListedByOlefileAndDumpedAlikeFromItsCompressedTwin) {
  std::string output[2];
  for (int zip : {0, 1}) {
    const std::string file = folder.File(zip ? "twin.kyr" : "all.kyr").toStdString();
    MakeProject(file, zip == 1);
    // Counting from 10 keeps the seconds at two digits, so each time has the required 12 digits
    // and names its own storage. The position in kAllTypes decides the time: type 111 is eighth
    // and gets 240102030417, type 117 is eleventh and gets 240102030420. Reordering the list
    // changes the headings expected below.
    int second = 10;
    for (const char* type : kAllTypes) {
      const std::string time = "2401020304" + std::to_string(second++);
      // Type 117 is put on Z, the third of the project's three axes, which is why the script
      // expects AxisNo1:3 for it.
      const auto made = Run({"addnode", file, "--type", type, "--axis", std::string(type) == "117" ? "Z" : "X",
                             "--time", time});
      ASSERT_EQ(made.exit_code, 0) << type << " " << made.output;
    }
    // The script compares stored bytes with readable text, so only the plain file goes through it;
    // the compressed one is covered by the dump comparison after the loop.
    if (zip == 0) {
      KYR_REQUIRE_PYTHON("olefile");
      const auto check = kyrtest::RunPython(kAllKindsCheck, {file});
      EXPECT_EQ(check.exit_code, 0) << check.output;
      EXPECT_EQ(check.output, "ok\n");
    }
    const auto dump = Run({"dump", file});
    ASSERT_EQ(dump.exit_code, 0) << dump.output;
    output[zip] = dump.output;
  }
  EXPECT_EQ(output[0], output[1]);
  // Two dumps that both failed to read a node would still be equal, so the marker for unreadable
  // contents is ruled out separately.
  EXPECT_EQ(output[0].find("Contents=unreadable"), std::string::npos) << output[0];
  // AxisTexts=$1-Z;S1 joins the texts of two streams, AxisInfo1 and AxisInfo2, of the type 117
  // node.
  for (const char* line : {"[MeasureTap/240102030420]\nNodeType=117\n", "AxisTexts=$1-Z;S1\n", "SP002 PGN=33\n",
                           "[SPAxisSYN/240102030417]\n", "SP002PGNSEC=45\n", "AxisTexts=$1-X;$1-Y\n",
                           "TestProgramData=99999996:G02 I10. F500@@", "UnitLine=mm,mm/min\n"}) {
    EXPECT_NE(output[0].find(line), std::string::npos) << line << "\n" << output[0];
  }
}

TEST_F(ProjtoolNodes, RefusedNodes) {
  const std::string file = folder.File("p.kyr").toStdString();
  ASSERT_EQ(Run({"new", file}).exit_code, 0);
  ASSERT_EQ(Run({"addnode", file, "--type", "104", "--time", "240102030405"}).exit_code, 0);
  // A node's storage is named by its time, so the same type and time again would land on the
  // existing storage.
  const auto twice = Run({"addnode", file, "--type", "104", "--time", "240102030405"});
  EXPECT_EQ(twice.exit_code, 1) << "a refusal of the file's content is a failure";
  EXPECT_NE(twice.output.find("already holds a VGN node"), std::string::npos) << twice.output;
  // Exit code 2 stands for a command line that is refused, 1 for a well-formed one that fails on a
  // file. Hence a time of 10 digits gives 2, while a missing data file or project gives 1 and is
  // named in the message.
  const struct {
    std::vector<std::string> args;
    int exit;
    const char* message;  // part of what standard error says
  } cases[] = {{{"addnode", file}, 2, "--type"},
               {{"addnode", file, "--type", "105"}, 2, "'--type'"},
               {{"addnode", file, "--type=104", "--time", "2401020304"}, 2, "'--time'"},
               {{"addnode", file, "--type", "104", "--axis", "X,Y"}, 2, "'--axis'"},
               {{"addnode", file, "--type", "104", "--points", "0"}, 2, "'--points'"},
               {{"addnode", file, "--type", "104", "--zip"}, 2, "'--zip' is for new only"},
               {{"dump", file, "--type", "104"}, 2, "'--type' is for addnode only"},
               {{"addnode", file, "--type", "104", "--data", folder.File("none.txt").toStdString()}, 1, "none.txt"},
               {{"addnode", folder.File("missing.kyr").toStdString(), "--type", "104"}, 1, "missing.kyr"}};
  for (const auto& c : cases) {
    const auto run = Run(c.args);
    EXPECT_EQ(run.exit_code, c.exit) << c.args.back();
    EXPECT_NE(run.output.find(c.message), std::string::npos) << c.args.back() << ": " << run.output;
  }
  // An adjust time is a real date: the leap day of a leap year, not that of
  // another year, nor a 13th month or a 24th hour.
  EXPECT_EQ(Run({"addnode", file, "--type", "101", "--time", "240229235959"}).exit_code, 0);
  // The last entry is day 0 of January, the lower bound of the day range.
  for (const char* time : {"230229120000", "241301120000", "240101240000", "240100120000"})
    EXPECT_EQ(Run({"addnode", file, "--type", "101", "--time", time}).exit_code, 2) << time;
  // First and last match coincide when the heading is not repeated, so neither the duplicate nor
  // the refused type 104 calls added a node. The accepted type 101 node has a heading of another
  // kind and does not count.
  const auto dump = Run({"dump", file});
  EXPECT_EQ(dump.output.find("[VGN/"), dump.output.rfind("[VGN/")) << "one node only";
}

}  // namespace
