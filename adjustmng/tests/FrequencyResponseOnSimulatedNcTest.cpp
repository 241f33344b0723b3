// The frequency-response measurement driven from kyr2-shell through its
// dialog and the run dialog against a kyr-ncsim of the demo machine whose
// operator gives the cycle start: the node "$1X_VGN..." stored and saved,
// and scipy finding the machine's two resonances in the stored result text.

#include <regex>
#include <sstream>
#include <string>

#include "ShellOnSimulatedNc.h"

namespace {

class MeasurementOnSimulatedNc : public ShellOnSimulatedNc {
 protected:
  MeasurementOnSimulatedNc() : ShellOnSimulatedNc("frsdialog") {}
};

TEST_F(MeasurementOnSimulatedNc, AFrequencyResponseOfXIsStoredWithTheMachinesResonances) {
  const auto run = Shell({"new", "--connect", "127.0.0.1", "--to", Project(), "frs", "--axis", "$1-X"});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_NE(run.output.find("prepared 14042 FreqRsps\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("\npercent "), std::string::npos) << run.output;
  std::smatch graph;
  ASSERT_TRUE(std::regex_search(run.output, graph, std::regex("\ngraph ([0-9]+) 3 (\\$1X_VGN[^\n]*)\n"))) << run.output;
  const std::string id = graph[1];
  EXPECT_NE(graph[2].str().find("$1X_VGN150"), std::string::npos) << "the result's VGN1 of the demo X";

  // Saved: the project opened again holds the node, and its result text
  // holds the demo machine's two resonances in the open loop's gain.
  const auto reopened = Shell({"open", Project()});
  ASSERT_EQ(reopened.exit_code, 0) << reopened.output;
  EXPECT_NE(reopened.output.find("$1X_VGN150"), std::string::npos) << reopened.output;
  const auto result = dir_ / "result.txt";
  const auto data = kyrtest::RunProcess({KYR_PROJTOOL_PROGRAM, "data", Project(), id, "--out", result.string()});
  ASSERT_EQ(data.exit_code, 0) << data.output;
  KYR_REQUIRE_PYTHON("numpy", "scipy");
  const auto peaks = kyrtest::RunPython(R"(
import sys, numpy as np
from scipy.signal import find_peaks
lines = open(sys.argv[1]).read().split('\n')
rows = np.array([[float(x) for x in l.split(',')] for l in lines[4:] if l.count(',') == 4])
band = rows[(rows[:, 0] >= 300) & (rows[:, 0] <= 2250)]
at, shape = find_peaks(band[:, 1], prominence=0)
top = at[np.argsort(shape['prominences'])[::-1][:2]]
print(' '.join('%.1f' % f for f in sorted(band[top, 0])))
)",
                                        {result.string()});
  ASSERT_EQ(peaks.exit_code, 0) << peaks.output;
  std::istringstream found(peaks.output);
  double first = 0, second = 0;
  found >> first >> second;
  EXPECT_NEAR(first, 620, 0.05 * 620) << peaks.output;
  EXPECT_NEAR(second, 1450, 0.05 * 1450) << peaks.output;
}

// SIGINT while the excitation runs presses Cancel of the run (its notice
// answered), then of the dialog: no node, and the NC's velocity-loop gain as
// it was.
TEST_F(MeasurementOnSimulatedNc, AnInterruptedMeasurementStoresNothing) {
  const auto made = Shell({"new", "--connect", "127.0.0.1", "--to", Project()});
    ASSERT_EQ(made.exit_code, 0) << made.output;
  const std::string vgn1 = NcVgn1();
  ASSERT_NE(vgn1.find("150"), std::string::npos) << vgn1;
  const auto run = ShellInterruptedAt({"open", Project(), "frs", "--axis", "$1-X"}, "percent ");
  const std::string& output = run.output;
  EXPECT_NE(run.exit_code, 0) << output;
  EXPECT_TRUE(run.signalled) << output;
  EXPECT_NE(output.find("interrupted: cancel"), std::string::npos) << output;
  EXPECT_NE(output.find("message 20511:"), std::string::npos) << output;
  EXPECT_EQ(output.find("\ngraph "), std::string::npos) << output;
  EXPECT_EQ(NcVgn1(), vgn1);
  const auto reopened = Shell({"open", Project()});
  EXPECT_EQ(reopened.output.find("_VGN"), std::string::npos) << reopened.output;
}

// An NC that freezes (SIGSTOP) while the excitation runs ends the
// measurement once it has answered nothing for its deadline (3 s here): the
// user reads the deadline's text, not a bare engine code, and no node is
// stored.
TEST_F(MeasurementOnSimulatedNc, AFrozenNcEndsTheMeasurementWithTheDeadlinesText) {
  kyrtest::WriteText(dir_ / "kvocfg.ini", "[System]\nNcDeadline=3\n");
  const auto made = Shell({"new", "--connect", "127.0.0.1", "--to", Project()});
  ASSERT_EQ(made.exit_code, 0) << made.output;
  const auto run = ShellWithNcFrozenAt({"open", Project(), "frs", "--axis", "$1-X"}, "percent ");
  const std::string& output = run.output;
  ASSERT_TRUE(run.signalled) << output;
  EXPECT_NE(output.find("message: The NC did not answer for 3 s.\n"), std::string::npos) << output;
  EXPECT_EQ(output.find("\ngraph "), std::string::npos) << output;
}

// Wrong options are usage errors before anything runs; an axis the list
// does not hold measures nothing and the dialog closes through its question.
TEST_F(MeasurementOnSimulatedNc, WrongOptionsAndAnUnknownAxisMeasureNothing) {
  const auto made = Shell({"new", "--connect", "127.0.0.1", "--to", Project()});
    ASSERT_EQ(made.exit_code, 0) << made.output;
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{}, {"--axis", "$1-X", "--level", "4"}, {"--axis", "$1-X", "--value", "151"},
        {"--axis", "$1-X", "--value", "7x"}}) {
    std::vector<std::string> args{"open", Project(), "frs"};
    args.insert(args.end(), options.begin(), options.end());
    const auto run = Shell(args);
    EXPECT_EQ(run.exit_code, 2) << run.output;
    EXPECT_EQ(run.output.find("prepared 14042"), std::string::npos) << run.output;
  }
  const auto unknown = Shell({"open", Project(), "frs", "--axis", "$1-Q"});
  EXPECT_EQ(unknown.exit_code, 1) << unknown.output;
  EXPECT_NE(unknown.output.find("frs: the list has no axis $1-Q\n"), std::string::npos) << unknown.output;
  EXPECT_NE(unknown.output.find("message 20634:"), std::string::npos) << unknown.output;
  EXPECT_EQ(unknown.output.find("percent "), std::string::npos) << unknown.output;
}

}  // namespace
