// The measurement wizard's test program: the default name, the stored name,
// the maker's variants, the end program of the other part systems and the
// write to the NC with its refusals.

#include "MeasureFlowFakes.h"
#include "ProgramMakerTables.h"

namespace measuretest {
namespace {

using MeasureProgram = MeasureFlowTest;

struct NameCase {
  const char* ncType;
  const char* connection;
  const char* name;
};

TEST(MeasureProgramName, DefaultNameRule) {
  // Each input is varied against a fixed other one: on ETHER, ZK300BM gets the number while ZK300
  // gets the name, and ZK50V gets the number on PCI0 but the name on ETHER. Neither the type nor
  // the connection decides alone.
  const NameCase cases[] = {
      {"YQ30M", "ETHER", "99999999"},  {"ZK300BM", "ETHER", "99999999"}, {"ZK300UMX", "ETHER", "99999999"},
      {"ZK50V", "PCI0", "99999999"},   {"", "ETHER", "99999999"},       {"ZK50V", "", "99999999"},
      {"ZK50V", "ETHER", "KYROLITH"},  {"ZK300", "ETHER", "KYROLITH"},  {"YQ2", "PCI1", "KYROLITH"},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(DefaultMeasureProgramName(QLatin1String(c.ncType), QLatin1String(c.connection)), QLatin1String(c.name))
        << c.ncType << " " << c.connection;
  }
}

TEST(MeasureProgramName, StoredNameIsTheTrimmedPartAfterTheFirstColon) {
  EXPECT_EQ(StoredProgramName(QStringLiteral("O: KYR1 ")), QStringLiteral("KYR1"));
  // The cut is made at the first colon, which leaves " A:B", and trimming gives "A:B". A later
  // colon therefore stays in the name, and a text without a colon is trimmed as a whole.
  EXPECT_EQ(StoredProgramName(QStringLiteral("Program: A:B")), QStringLiteral("A:B"));
  EXPECT_EQ(StoredProgramName(QStringLiteral(" KYROLITH ")), QStringLiteral("KYROLITH"));
}

TEST(MeasureProgramName, DefaultTableIsSharedWithTheLostMotionNames) {
  using adjustmng::FindDefaultProgram;
  // Checked at compile time: the row count constant must be the index of the end row, so adding a
  // row without raising it stops the build.
  static_assert(adjustmng::DefaultProgramTable[adjustmng::kDefaultProgramRows].nodeType == -1);
  EXPECT_STREQ(FindDefaultProgram(102, 1)->number, "99999996");
  EXPECT_STREQ(FindDefaultProgram(102, 4)->name, "KYROLITHH2");
  EXPECT_STREQ(FindDefaultProgram(109, -1)->name, "KYROLITH");
  // The second argument must match too: -1 finds the row of 109, but 102 has its rows under
  // numbers such as 1 and 4. A miss gives a null pointer, so a caller must test the result before
  // reading number or name.
  EXPECT_EQ(FindDefaultProgram(102, -1), nullptr);
  EXPECT_EQ(FindDefaultProgram(118, -1), nullptr);
}

struct VariantCase {
  int kind, mode, systemType;
  const char* radius;
  int variant;
};

TEST(MeasureProgramName, TemplateVariantPerKind) {
  // Each kind listens to one input: 108 to the mode (5 or 6), 117 to the system type (0 or 1), 118
  // to the radius text ("0" gives 8, "5" gives 9). The other kinds give -1, which must stay
  // distinct from 0, a real variant of 117.
  const VariantCase cases[] = {
      {108, 0, 0, "", 5}, {108, 1, 0, "", 6}, {101, 0, 0, "", -1}, {106, 0, 1, "", -1}, {109, 0, 0, "", -1},
      {110, 0, 0, "", -1}, {117, 0, 0, "", 0}, {117, 0, 1, "", 1},  {118, 0, 0, "0", 8}, {118, 0, 0, "5", 9},
  };
  for (const VariantCase& c : cases) {
    EXPECT_EQ(MeasureProgramVariant(c.kind, c.mode, c.systemType, QLatin1String(c.radius)), c.variant) << c.kind;
  }
}

TEST_F(MeasureProgram, OneMainSystemGetsNoEndProgramAndNoSystemChoice) {
  // The last argument is a bit mask of sub-systems with bit 0 for system 1. Here 0b110 marks
  // systems 2 and 3, which leaves system 1 as the single main system.
  CMeasureWizardFlow& flow = Make(106, Nc({{"X", "Y"}, {"X"}, {"Z"}}, 1, 0, 0b110));
  ASSERT_TRUE(flow.OnInitDialog());
  _stMeasurementCommonData* common = flow.Node()->GetAdjMeasureCommonInfoPtr();
  // The field is emptied after the dialog's start, so what it holds below can come from
  // CreateOtherSysPrg alone.
  common->TestPrgText3.clear();
  flow.CreateOtherSysPrg(common);
  EXPECT_TRUE(common->TestPrgText3.isEmpty());
  EXPECT_FALSE(flow.Model().ControlOf(measurewizard::kSysNoCombo).visible);
  EXPECT_FALSE(flow.Model().ControlOf(measurewizard::kSysNoLabel).visible);
}

TEST_F(MeasureProgram, TwoMainSystemsGetTheEndProgramAndTheirChoice) {
  // With 0b100 just system 3 is a sub-system, so 1 and 2 remain as main systems and are the two
  // entries of the combo.
  CMeasureWizardFlow& flow = Make(106, Nc({{"X", "Y"}, {"X"}, {"Z"}}, 1, 0, 0b100));
  ASSERT_TRUE(flow.OnInitDialog());
  _stMeasurementCommonData* common = flow.Node()->GetAdjMeasureCommonInfoPtr();
  common->TestPrgText3.clear();
  flow.CreateOtherSysPrg(common);
  EXPECT_EQ(common->TestPrgText3, QStringLiteral("G1 V-1\r\nM30\r\n"));
  EXPECT_TRUE(flow.Model().ControlOf(measurewizard::kSysNoCombo).visible);
  EXPECT_EQ(flow.SysNoCombo().entries, (QStringList{"1", "2"}));
  // The argument is the index in the combo, counted from 0, while AxisSystemNo counts from 1:
  // index 1 is the entry "2".
  flow.OnCbnSelchangeSysNo(1);
  EXPECT_EQ(common->AxisSystemNo, 2);
}

TEST_F(MeasureProgram, FailedWriteStillSendsTheEndProgramThenTells) {
  core_.writeResult = 5;
  CMeasureWizardFlow& flow = Make(106, Nc({{"X", "Y"}, {"X"}}, 1));
  ASSERT_TRUE(flow.OnInitDialog());
  flow.OnBnClickedWriteNCPrg();
  ASSERT_TRUE(log_.Has("WriteProgram"));
  // The refusal of the first write must not skip the second call, and the one box shown afterwards
  // covers both.
  EXPECT_LT(log_.IndexOf("WriteProgram"), log_.IndexOf("WriteProgramEnd"));
  EXPECT_EQ(core_.writtenName, QStringLiteral("KYROLITH"));
  EXPECT_EQ(core_.endText, flow.Model().EndProgramText());
  EXPECT_EQ(prompter_.Numbers(), QList<int>{20505});
  EXPECT_EQ(prompter_.shown.back().style, adjustmng::kMbIconError);
}

TEST_F(MeasureProgram, MakerFailureShowsItsMessageOnlyWhenAsked) {
  CMeasureWizardFlow& flow = Make(101);
  ASSERT_TRUE(flow.OnInitDialog());
  maker_.error = 7;
  // The same failure of the maker gives 0 with a message when asked with 1, and 1 without a
  // message when asked with 0. The unchanged list in the last check proves that the second call
  // added no box.
  EXPECT_EQ(flow.GetMeasureProgram(1), 0);
  EXPECT_EQ(prompter_.Numbers(), QList<int>{20770});
  EXPECT_EQ(flow.GetMeasureProgram(0), 1);
  EXPECT_EQ(prompter_.Numbers(), QList<int>{20770});
}

TEST_F(MeasureProgram, NameOrTextTheCoreRefusesWritesNothing) {
  // Trimming removes blanks at the ends alone, so the blank inside KYR LITH reaches the check. The
  // third case has a good name and fails on its text, through a character outside ASCII.
  for (const auto& [name, text] : {std::pair{QStringLiteral("Program: KYR LITH"), QStringLiteral("G1\r\n")},
                                   std::pair{QStringLiteral("Program: KYR;1"), QStringLiteral("G1\r\n")},
                                   std::pair{QStringLiteral("Program: KYROLITH"), QStringLiteral("G1 X\u00e9\r\n")}}) {
    // The log and the prompter belong to the fixture and outlive one pass, so they are emptied to
    // make the counts below speak for this case alone.
    log_ = CallLog();
    prompter_.shown.clear();
    CMeasureWizardFlow& flow = Make(106);
    ASSERT_TRUE(flow.OnInitDialog());
    flow.SetProgramName(name);
    flow.OnEnPrgDataChange(text);
    flow.OnBnClickedWriteNCPrg();
    EXPECT_FALSE(log_.Has("WriteProgram")) << name.toStdString();
    EXPECT_FALSE(log_.Has("WriteProgramEnd"));
    ASSERT_EQ(prompter_.shown.size(), 1u);
    EXPECT_EQ(prompter_.shown[0].text, QStringLiteral("error 4083"));
    // The measure button keeps the same rule: no run writes it either.
    flow.OnBnClickedBtnMeasure();
    EXPECT_FALSE(log_.Has("Run"));
    // This comes last in the pass because flow refers to the object that is released here.
    flow_.reset();
  }
}

TEST_F(MeasureProgram, CommonFieldsFollowTheUseBox) {
  CMeasureWizardFlow& flow = Make(106);
  ASSERT_TRUE(flow.OnInitDialog());
  flow.SetProgramName(QStringLiteral("O: KYR1 "));
  // The stored flag runs against the box: unchecked is saved as UseNCPrg 1 and checked as 0.
  // IsNeedWritePrg follows the box, so it is 0 exactly when UseNCPrg is 1.
  flow.Model().ControlOf(measurewizard::kUseProgram).checked = false;
  flow.SaveCommonData();
  const _stMeasurementCommonData* common = flow.Node()->GetAdjMeasureCommonInfoPtr();
  EXPECT_EQ(common->UseNCPrg, 1);
  EXPECT_EQ(common->TestPrgName, QStringLiteral("KYR1"));
  EXPECT_EQ(flow.IsNeedWritePrg(), 0);
  flow.Model().ControlOf(measurewizard::kUseProgram).checked = true;
  flow.SaveCommonData();
  EXPECT_EQ(common->UseNCPrg, 0);
  EXPECT_EQ(flow.IsNeedWritePrg(), 1);
}

}  // namespace
}  // namespace measuretest
