// A graph-information file written by an independent writer, python3's
// configparser (UTF-8, CR LF), read whole by the core interface's readers.

#include <gtest/gtest.h>

#include <filesystem>

#include "coreif/KYR2ViewCoreIF.h"
#include "coreif/MeasureTables.h"
#include "testsupport/test_support.h"

namespace {

// Has a Python script write a graph-information file into a temporary folder, parses that file
// with GetAtsIniFileInfo and compares the result field by field. The script is given only the
// output path, so the values expected here and those the script writes have to be changed
// together.
class AtsIniInterop : public testing::Test {
 protected:
  kyrtest::TempDir dir_;
};

TEST_F(AtsIniInterop, ConfigParserFileIsReadWhole) {
  KYR_REQUIRE_PYTHON("configparser");
  const auto file = dir_.path() / "from_python.ini";
  const auto script = kyrtest::SourceDir() / "coreif" / "tests" / "interop" / "write_graph_info.py";
  const auto run = kyrtest::RunProcess({"/usr/bin/python3", "-B", script.string(), file.string()});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  // Without a CR LF in the file the checks below would cover plain line ends only, so the test
  // stops here.
  ASSERT_NE(kyrtest::ReadText(file).find("\r\n"), std::string::npos);
  _stAtsIniInfo info;
  CKYR2ViewCoreIF::GetAtsIniFileInfo(QString::fromStdString(file.string()), &info);
  EXPECT_EQ(info.TitleName, QString::fromUtf8("Vorschub X \xE2\x80\x93 Zeitkurve"));
  EXPECT_EQ(info.HLabel, "Zeit [ms]");
  EXPECT_EQ(info.CircleRadius, "10.5");
  EXPECT_EQ(info.CircleAngle, "30");
  EXPECT_EQ(info.Memo, "erste Zeile\r\nzweite Zeile\r\nEnde");
  // Keys count from 1 and the arrays from 0: key 32 lands in element 31.
  for (int i = 1; i <= 32; ++i) {
    EXPECT_EQ(info.LoopBack[i - 1], i);
    EXPECT_EQ(info.VDivValue[i - 1], QString::number(i * 25)) << i;
    EXPECT_EQ(info.TimeDraw.Data1[i - 1], i);
    // The remainder keeps the conversion number within 0 to 25, so key 26 expects the entry of 0
    // and key 32 that of 6.
    EXPECT_EQ(info.TimeDraw.DealType[i - 1], coreif::GraphConvertString(i % 26)) << i;
  }
  for (int i = 1; i <= 8; ++i) {
    const _stCheckDataInfo& check = info.TimeCheck;
    EXPECT_EQ(check.HighCode[i - 1], i % 2) << i;
    EXPECT_EQ(check.CurveType[i - 1], CKYR2ViewCoreIF::GetSmpType(i)) << i;
    // Odd channels expect a name such as A3, even ones an empty text.
    EXPECT_EQ(check.MonitorType[i - 1], i % 2 ? QStringLiteral("A%1").arg(i) : QString()) << i;
    EXPECT_EQ(check.AxisName[i - 1], QString(QChar("XYZUVWAB"[i - 1]))) << i;
    EXPECT_EQ(check.GearValue[i - 1], QStringLiteral("%1/1").arg(i));
    EXPECT_EQ(check.PolarityConversion[i - 1], i % 2);
  }
  EXPECT_EQ(info.TimeCheck.ThreadPitch, "1.5");
}

}  // namespace
