// kyr2-shell's params and attrs on nodes projtool made with parameters of
// their own: the pane's rows, the acceleration of each node, the blue cells
// and the attribute copy text, on standard output, into a file and as
// pictures.

#include <gtest/gtest.h>

#include <QImage>

#include <fstream>
#include <sstream>

#include "ShellTestProject.h"

namespace {

class Kyr2ShellParams : public kyrshelltest::ShellTestProject {
 protected:
  Kyr2ShellParams() : ShellTestProject("kyr2params") {}

  void SetUp() override {
    ShellTestProject::SetUp();
    ASSERT_EQ(Run(KYR_PROJTOOL_PROGRAM, {"new", File("p.kyr"), "--nc-axes", "3"}).exit_code, 0);
    const char* times[] = {"100", "200", "200"};
    for (int i = 0; i < 3; ++i) {
      const auto added = Run(KYR_PROJTOOL_PROGRAM,
                             {"addnode", File("p.kyr"), "--type", "118", "--param", "#1206=40000", "--param",
                              std::string("#1207=") + times[i], "--serial", "00" + std::to_string(i + 1), "--time",
                              "2601011200" + std::to_string(10 + i)});
      ASSERT_EQ(added.exit_code, 0) << added.output;
    }
  }

  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

TEST_F(Kyr2ShellParams, ThePaneOfThreeNodesWithTheirAccelerationAndBlueCells) {
  const auto run = Run(KYR_SHELL_PROGRAM, {"open", File("p.kyr"), "params", "1", "--out", File("g.tsv"),
                                           "--screenshot", File("pane.png")});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  const std::string tsv = Read(File("g.tsv"));
  // The nodes newest first, as the project lists the nodes that share a
  // node's parameters.
  EXPECT_EQ(tsv.rfind("Parameter\t003\t002\t001\n", 0), 0u) << tsv;
  EXPECT_NE(tsv.find("\n#1206\t40000\t40000\t40000\n#1207\t200\t200\t100\naccelaration\t0.340\t0.340\t0.680\n"),
            std::string::npos)
      << tsv;
  // Only the cells that differ from their right neighbour.
  const std::size_t changed = tsv.find("\nchanged\n");
  ASSERT_NE(changed, std::string::npos) << tsv;
  EXPECT_EQ(tsv.substr(changed), "\nchanged\n3:2\n4:2\n");
  const QImage shot(QString::fromStdString(File("pane.png")));
  EXPECT_FALSE(shot.isNull());
  EXPECT_GT(shot.width(), 300);
}

TEST_F(Kyr2ShellParams, AttrsPrintsTheCopyTextWithoutABreakAtItsEnd) {
  const auto run = Run(KYR_SHELL_PROGRAM, {"open", File("p.kyr"), "attrs", "2", "--out", File("a.txt"),
                                           "--screenshot", File("attrs.png")});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  const std::string text = Read(File("a.txt"));
  EXPECT_EQ(text.rfind("Sampling settings\n  Sampling time:", 0), 0u) << text;
  EXPECT_EQ(text.find("End condition"), std::string::npos) << "three sample rows for a node without sampled data";
  EXPECT_NE(text.back(), '\n');
  EXPECT_FALSE(QImage(QString::fromStdString(File("attrs.png"))).isNull());
  // On standard output the same text, after the project tree.
  const auto printed = Run(KYR_SHELL_PROGRAM, {"open", File("p.kyr"), "attrs", "2"});
  ASSERT_EQ(printed.exit_code, 0);
  EXPECT_NE(printed.output.find(text), std::string::npos);
}

TEST_F(Kyr2ShellParams, RefusedNodesKeysAndFiles) {
  EXPECT_EQ(Run(KYR_SHELL_PROGRAM, {"open", File("p.kyr"), "params", "9"}).exit_code, 1);
  EXPECT_EQ(Run(KYR_SHELL_PROGRAM, {"open", File("p.kyr"), "params", "x"}).exit_code, 2);
  EXPECT_EQ(Run(KYR_SHELL_PROGRAM, {"open", File("p.kyr"), "params", "1", "--out", File("no/such/g.tsv")}).exit_code, 1);
  // A key that the node type's parameters do not hold, and a text the
  // stored list cannot hold, are refused; the project keeps its three nodes.
  const auto unknown = Run(KYR_PROJTOOL_PROGRAM, {"addnode", File("p.kyr"), "--type", "118", "--param", "#9999=1"});
  EXPECT_EQ(unknown.exit_code, 1);
  EXPECT_NE(unknown.output.find("#9999"), std::string::npos) << unknown.output;
  EXPECT_EQ(Run(KYR_PROJTOOL_PROGRAM, {"addnode", File("p.kyr"), "--type", "118", "--param", "#1206=1,2"}).exit_code, 2);
  const auto tree = Run(KYR_SHELL_PROGRAM, {"open", File("p.kyr")});
  EXPECT_NE(tree.output.find("X_003"), std::string::npos);
  EXPECT_EQ(tree.output.find("X_004"), std::string::npos);
}

}  // namespace
