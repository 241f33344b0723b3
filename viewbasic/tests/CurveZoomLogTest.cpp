// The zoom box writes its sizes to the application log. A test program of
// its own: the log writer is made once per process, here with logging on.

#include "CurveModelSupport.h"
#include "ZWDebugger.h"

#include "testsupport/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace curvetest;

TEST(CurveZoomLog, ZoomBoxLogsGridAndBoxSizes) {
  kyrtest::TempDir dir;
  ASSERT_NE(CZWDebugger::InitInstance(2, QString::fromStdString((dir / "KYR2Log.log").string())), nullptr);
  Scene s(GRAPH_TIME, 567, 458, {Sine(1000, 0.001, 2)}, false);
  ASSERT_EQ(s.model.m_rcGrid.Width(), 500);
  const KYRRECT g = s.model.m_rcGrid;
  s.model.ZoomToPixelRect(g.left + 100, g.top + 100, g.left + 200, g.top + 150);
  std::string log;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) log += kyrtest::ReadText(entry.path());
  EXPECT_NE(log.find("H=400, W=500, h=50, w=100"), std::string::npos) << log;
  CZWDebugger::ExitInstance();
}

}  // namespace
