/*
 * Checks how machine descriptions in INI form are read: LoadDescription takes a file,
 * ParseDescription takes the text itself. Good input gives a structured description, whose
 * systems, axes, items and tool life rows are then compared field by field. Bad input gives an
 * empty result and a message in the error string, which has to name the key, section or limit at
 * fault. Apart from the demo machine's file, the descriptions are short texts built in the tests,
 * so that each refusal comes from one deliberate mistake.
 */
#include "ncsim/description.h"

#include <gtest/gtest.h>

#include "testsupport/test_support.h"

namespace {

TEST(MachineDescription, DemoMachine) {
  std::string error;
  const auto m = ncsim::LoadDescription(kyrtest::SourceDir() / "resources/machines/zk5-demo.ini", &error);
  ASSERT_TRUE(m) << error;
  EXPECT_EQ(m->family, "ZK5");
  EXPECT_EQ(m->software_version.substr(0, 2), "C1") << "a ZK5 version text begins with C1";
  // The list sizes are asserted, not just expected, because the lines below index into the lists
  // and a short one would be read past its end.
  ASSERT_EQ(m->systems.size(), 2u);
  ASSERT_EQ(m->systems[0].axes.size(), 3u);
  EXPECT_EQ(m->systems[0].axes[2].name, "Z");
  ASSERT_EQ(m->systems[0].spindles.size(), 1u);
  ASSERT_EQ(m->systems[1].axes.size(), 1u);
  const auto& x = m->systems[0].axes[0];
  EXPECT_EQ(x.drive, "KVD-20A");
  // Servo parameters are keyed by the number in their SVnnn name, so SV037 is found at 37.
  EXPECT_EQ(x.servo_parameters.at(37), 300) << "JL";
  EXPECT_EQ(x.servo_parameters.at(18), 10) << "PIT";
  EXPECT_DOUBLE_EQ(x.mechanics.at("ResonanceHz"), 620);
  EXPECT_EQ(m->systems[0].nc_parameters.at(1026), "X");
  // The first program line is 13 characters and its newline makes 14, so this also checks that
  // line ends in embedded files arrive as a bare \n.
  EXPECT_EQ(m->files.at("M01:\\PRG\\USER\\O1000").substr(0, 14), "(DEMO SQUARE)\n");
}

TEST(MachineDescription, RefusedWithAReason) {
  struct Case {
    const char* text;
    const char* reason;
  };
  // The limit cases go one over: A to Q is 17 names. The spindle case spreads 8 and 9 over two
  // systems, neither above 16 alone, so it is refused only if the spindles of all systems are
  // counted together (17).
  const Case cases[] = {
      {"[Machine]\nFamily=ZK9\n[System1]\nAxes=X\n", "Family"},
      {"[Machine]\nFamily=ZK5\n", "no [System1]"},
      {"[Machine]\nFamily=ZK5\n[System1]\nAxes=X\n[Axis X]\nSV300=1\n", "SV300"},
      {"[Machine]\nFamily=ZK5\n[System1]\nAxes=X\n[Axis X]\nResonanceHz=fast\n", "ResonanceHz"},
      {"[Machine]\nFamily=ZK5\n[System1]\nAxes=X\n[Items]\n1.2=int32:4\n3=int32:1\n", "[Items]"},
      // Numbers outside 32 bits, NaN and fractions, read before any conversion.
      {"[Machine]\nFamily=ZK5\n[System1]\nAxes=X\n[Axis X]\nSV037=1.47778e+47\n", "SV037"},
      {"[Machine]\nFamily=ZK5\n[System1]\nAxes=X\n[Axis X]\nSV037=-1e300\n", "SV037"},
      {"[Machine]\nFamily=ZK5\n[System1]\nAxes=X\n[Axis X]\nSV037=nan\n", "SV037"},
      {"[Machine]\nFamily=ZK5\n[System1]\nAxes=X\n[Axis X]\nSV037=4294967296\n", "SV037"},
      {"[Machine]\nFamily=ZK5\n[System1]\nAxes=X\n[Items]\n1.2=int32:1e47\n", "[Items]"},
      {"[Machine]\nFamily=ZK5\n[System1]\nAxes=X\n[Items]\n1.2=int16:1.5\n", "[Items]"},
      {"[Machine]\nFamily=ZK5\n[System1]\nAxes=X\n[Items]\n1.2=int8:many\n", "[Items]"},
      {"[Machine]\nFamily=ZK5\n[System1]\nAxes=X\n[Items]\n1.2=double:many\n", "[Items]"},
      {"[Machine]\nFamily=ZK5\n[System1]\nAxes=X\n[Items]\n1.2=double:nan\n", "[Items]"},
      {"[Machine]\nFamily=ZK5\n[System1]\nAxes=X\n[Items]\n1.2=double:1e400\n", "[Items]"},
      {"[Machine]\nFamily=ZK5\n[System1]\nAxes=A,B,C,D,E,F,G,H,I,J,K,L,M,N,O,P,Q\n", "16 axes"},
      {"[Machine]\nFamily=ZK5\n[System1]\nAxes=X\n[Axis X]\nSpindleFlag=yes\n", "SpindleFlag"},
      {"[Machine]\nFamily=ZK5\n[System1]\nAxes=X\n[Axis X]\nConnection=0x1A\n", "Connection"},
      {"[Machine]\nFamily=ZK5\n[System1]\nAxes=X\n[Axis X]\nConnection=\n", "Connection"},
      {"[Machine]\nFamily=ZK5\n[System1]\nSpindles=S\n[Spindle S]\nConnection=123456789\n", "Connection"},
      {"[Machine]\nFamily=ZK5\n[System1]\nAxes=X\n[PlcAxes]\nAxes=A,B,C,D,E,F,G,H,I,J,K,L,M,N,O,P,Q\n", "16 axes"},
      {"[Machine]\nFamily=ZK5\n[System1]\nAxes=X\nSpindles=A,B,C,D,E,F,G,H\n[System2]\nAxes=Y\n"
       "Spindles=I,J,K,L,M,N,O,P,Q\n",
       "16 spindles"},
  };
  for (const auto& c : cases) {
    // A fresh string for each case, so a reason left by an earlier case cannot satisfy the search
    // below.
    std::string error;
    EXPECT_FALSE(ncsim::ParseDescription(c.text, &error)) << c.text;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  // Item keys are read whole: no trailing text, signs, blanks or overflow.
  for (const char* bad : {"1.2.3", "-1.2", "1.-2", "1.2@", "1.2@3.", "1.2@3.4.5", "1.2x", "1.2@3x", "2147483648.1",
                          "1.99999999999", "1..2", ".1"}) {
    std::string error;
    // The value int32:4 is well formed, so only the key can cause the refusal. 2147483648 is one
    // more than a signed 32-bit number holds.
    const std::string text = std::string("[Machine]\nFamily=ZK5\n[System1]\nAxes=X\n[Items]\n") + bad + "=int32:4\n";
    EXPECT_FALSE(ncsim::ParseDescription(text, &error)) << bad;
    EXPECT_NE(error.find("[Items]"), std::string::npos) << error;
  }
  {
    std::string error;
    const auto m = ncsim::ParseDescription(
        "[Machine]\nFamily=ZK5\n[System1]\nAxes=X\n[Items]\n7.8=int32:1\n7.9@2=int32:2\n7.10@2.3=int32:3\n", &error);
    ASSERT_TRUE(m) << error;
    ASSERT_EQ(m->items.size(), 3u);
    EXPECT_EQ(m->items[2].section, 7);
    EXPECT_EQ(m->items[2].subsection, 10);
    EXPECT_EQ(m->items[2].system, 2);
    EXPECT_EQ(m->items[2].axis, 3);
  }
  std::string error;
  EXPECT_FALSE(ncsim::LoadDescription("/nonexistent/machine.ini", &error));
  EXPECT_NE(error.find("/nonexistent/machine.ini"), std::string::npos);
}

// Tool life keys read group.tool, with @system after them if needed, and the value is a
// comma-separated list kept as texts. An empty value gives an empty list, not a list holding one
// empty text. The refused rows have no tool number, a third key part, a value of 17 characters, 17
// values, and system 300.
TEST(MachineDescription, TheToolLifeTable) {
  const std::string head = "[Machine]\nFamily=YQ30\n[System1]\nAxes=X\n[ToolLife]\n";
  std::string error;
  const auto m = ncsim::ParseDescription(head + "1.101=120,35,4\n2.201@2=90\n3.301=\n", &error);
  ASSERT_TRUE(m) << error;
  ASSERT_EQ(m->tool_life.size(), 3u);
  EXPECT_EQ(m->tool_life[0].group, 1);
  EXPECT_EQ(m->tool_life[0].tool, 101);
  EXPECT_EQ(m->tool_life[0].values, (std::vector<std::string>{"120", "35", "4"}));
  EXPECT_EQ(m->tool_life[1].system, 2);
  EXPECT_TRUE(m->tool_life[2].values.empty());
  for (const char* bad : {"1=5\n", "1.2.3=5\n", "1.2=ABCDEFGHIJKLMNOPQ\n", "1.2=1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17\n",
                          "1.2@300=5\n"}) {
    EXPECT_FALSE(ncsim::ParseDescription(head + bad, &error)) << bad;
    EXPECT_NE(error.find("[ToolLife]"), std::string::npos) << error;
  }
}

}  // namespace
