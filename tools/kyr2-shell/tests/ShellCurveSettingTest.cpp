// kyr2-shell's curve setting commands on a time node projtool made: the
// rows and the deal-type combo, cells chosen by the shown columns, an arbitrary
// (X-Y) curve, formulas typed into the formula dialog and
// their history in the database file (at most 20, newest first), a refused
// formula, and the pictures of the dialogs.

#include <gtest/gtest.h>

#include <QImage>

#include <sstream>

#include "ShellTestProject.h"

namespace {

// Prepares a new project with one time node for each test, so cells, formulas and history begin
// from the same state. Steps within one Shell call share a process, while separate calls meet only
// through the files they saved.
class Kyr2ShellCurveSetting : public kyrshelltest::ShellTestProject {
 protected:
  Kyr2ShellCurveSetting() : ShellTestProject("kyr2curves") {}

  void SetUp() override {
    // The base class goes first, as the steps after it already use its folder and programs.
    ShellTestProject::SetUp();
    // A failed ASSERT in SetUp keeps the test body from running, so the tests can rely on the
    // project and its node 1.
    ASSERT_EQ(Run(KYR_PROJTOOL_PROGRAM, {"new", File("c.kyr"), "--nc-axes", "3"}).exit_code, 0);
    const auto added = Run(KYR_PROJTOOL_PROGRAM, {"addnode", File("c.kyr"), "--type", "106", "--axis", "X"});
    ASSERT_EQ(added.exit_code, 0) << added.output;
  }

  kyrtest::ProcessResult Shell(std::vector<std::string> args) const {
    args.insert(args.begin(), {"open", File("c.kyr")});
    return Run(KYR_SHELL_PROGRAM, args);
  }
  // Counts places that do not overlap, going on behind each match. The part must not be empty, or
  // the search would stay at the same position.
  static std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
  }
};

TEST_F(Kyr2ShellCurveSetting, RowsOfferAndAFormulaSaved) {
  const auto rows = Shell({"curvesetting", "1", "offer", "1", "1", "--screenshot", File("offer.png")});
  ASSERT_EQ(rows.exit_code, 0) << rows.output;
  // Header and first row are matched as one piece, which also proves that row 1 follows the header
  // directly.
  EXPECT_NE(rows.output.find("row\tshown\tname\tdata1\tprocessing\tdata2\tdata3\trate\n1\t1\t"), std::string::npos)
      << rows.output;
  EXPECT_NE(rows.output.find("mended 0\n"), std::string::npos) << rows.output;
  EXPECT_NE(rows.output.find("18952\tNone\n19006\tArbitrary calculation...\n"), std::string::npos) << rows.output;
  EXPECT_FALSE(QImage(QString::fromStdString(File("offer.png"))).isNull());

  const auto formula = Shell({"formula", "1", "1", "@a*2", "--screenshot", File("formula.png")});
  ASSERT_EQ(formula.exit_code, 0) << formula.output;
  EXPECT_NE(formula.output.find("\tArbitrary Data1\t"), std::string::npos) << formula.output;
  const QImage picture(QString::fromStdString(File("formula.png")));
  ASSERT_FALSE(picture.isNull());
  EXPECT_LT(picture.width(), 600) << "the formula dialog, not the curve dialog";
  // The formula was saved with the project: a new run shows it.
  const auto again = Shell({"curvesetting", "1"});
  // This run is a separate process, so the formula can only have come from the saved project. It
  // is also kept as typed, with its small letter.
  EXPECT_NE(again.output.find("\t@a*2\t"), std::string::npos) << again.output;

  const auto refused = Shell({"formula", "1", "2", "@B*2"});
  EXPECT_EQ(refused.exit_code, 1) << refused.output;
  // Counting the message, and not just finding it, also catches a refusal that is reported twice.
  EXPECT_EQ(Count(refused.output, "message 20673: "), 1u) << refused.output;
}

TEST_F(Kyr2ShellCurveSetting, CellsByTheirShownColumns) {
  const auto renamed = Shell({"curvecell", "1", "2", "1", "Renamed", "curvesetting", "1"});
  ASSERT_EQ(renamed.exit_code, 0) << renamed.output;
  // The leading line break ties the match to the start of row 2. One hit comes from curvecell and
  // the other from the curvesetting step that reads the node again.
  EXPECT_EQ(Count(renamed.output, "\n2\t1\tRenamed\t"), 2u) << "after OK and when read again\n" << renamed.output;
  // Data 1 by its channel number, the processing by its text.
  const auto chosen = Shell({"curvecell", "1", "3", "2", "0", "curvecell", "1", "3", "3", "None"});
  EXPECT_EQ(chosen.exit_code, 0) << chosen.output;
  const auto wrong = Shell({"curvecell", "1", "1", "3", "no such processing"});
  EXPECT_NE(wrong.exit_code, 0);
  EXPECT_NE(wrong.output.find("offers no 'no such processing'"), std::string::npos) << wrong.output;
}

TEST_F(Kyr2ShellCurveSetting, AnArbitraryCurveOfTwoChoices) {
  const auto listed = Shell({"xy", "1", "--screenshot", File("xy.png")});
  ASSERT_EQ(listed.exit_code, 0) << listed.output;
  EXPECT_NE(listed.output.find("row\tstate\tx\ty\n1\t0\t\t\n"), std::string::npos) << listed.output;
  EXPECT_FALSE(QImage(QString::fromStdString(File("xy.png"))).isNull());
  // The first two channels the X list offers after the empty entry.
  std::vector<std::string> channels;
  std::istringstream lines(listed.output);
  // Keeps the number between the first two tabs: "x", tab, "5", tab and a name gives "5". The
  // entry with -1 is the empty one and is skipped.
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("x\t", 0) == 0 && line.rfind("x\t-1\t", 0) != 0)
      channels.push_back(line.substr(2, line.find('\t', 2) - 2));
  ASSERT_GE(channels.size(), 2u) << listed.output;

  const auto chosen = Shell({"xycell", "1", "1", channels[0], channels[1], "xy", "1"});
  ASSERT_EQ(chosen.exit_code, 0) << chosen.output;
  // The row's state was 0 in the untouched list above and is 2 once both channels are chosen.
  EXPECT_EQ(Count(chosen.output, "\n1\t2\t"), 2u) << "shown after OK and when read again\n" << chosen.output;
  const auto refused = Shell({"xycell", "1", "2", channels[0], "99999"});
  EXPECT_NE(refused.exit_code, 0);
  EXPECT_NE(refused.output.find("offers no '99999'"), std::string::npos) << refused.output;
}

TEST_F(Kyr2ShellCurveSetting, TheHistoryKeepsTheNewestTwenty) {
  std::vector<std::string> steps;
  // Twenty-five different formulas go into the same cell, five more than the history holds.
  for (int i = 1; i <= 25; ++i) {
    for (const std::string word : {"formula", "1", "1"}) steps.push_back(word);
    steps.push_back("@A*" + std::to_string(i));
  }
  steps.push_back("formulas");
  const auto run = Shell(steps);
  ASSERT_EQ(run.exit_code, 0) << run.output;
  std::string expected;
  // Builds the lines from 25 down to 6 as one text. Finding it whole proves the number, the order
  // and that nothing stands between them.
  for (int i = 25; i > 5; --i) expected += "@A*" + std::to_string(i) + "\n";
  EXPECT_NE(run.output.find(expected), std::string::npos) << run.output;
  // The newest formula that must have dropped out. The star before the 5 keeps @A*15 and @A*25
  // from matching.
  EXPECT_EQ(Count(run.output, "@A*5\n"), 0u) << run.output;
  const std::string database = kyrtest::ReadText(dir_ / "config/kyrolith/KYR2.db");
  EXPECT_NE(database.find("[HISTORY_FORMULAS]"), std::string::npos) << database;
  EXPECT_NE(database.find("NUM=20"), std::string::npos) << database;
  // The file numbers its entries from the newest, so F01 is the last formula typed and an F21
  // would mean that the limit was passed.
  EXPECT_NE(database.find("F01=@A*25"), std::string::npos) << database;
  EXPECT_EQ(database.find("F21="), std::string::npos) << database;
}

}  // namespace
