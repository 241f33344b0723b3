// The one-circle scale dialog's fields, disabled controls and checks.

#include "graphdlg/CircleScaleFields.h"

#include <gtest/gtest.h>

namespace {

_stCurveScaleSetting Stored() {
  _stCurveScaleSetting s;
  s.RoundAutoScaling = 0;
  s.RoundRcompesation = "1";
  s.RoundAutoCenter = "0@@1";
  s.RoundProtrusion = "30.500000@@12.000000";
  s.RoundDiv = "0.250";
  s.RoundXCenter = "1.500@@9";
  s.RoundYCenter = "-2.000@@9";
  return s;
}

TEST(CircleScaleDialog, ShowsElementZeroWithoutTrailingZeros) {
  const circlescale::Fields f = circlescale::FromSetting(Stored());
  EXPECT_EQ(f.autoScale, 0);
  EXPECT_EQ(f.radiusComp, 1);
  EXPECT_EQ(f.autoCenter, 0);
  EXPECT_EQ(f.protrusion, "30.5");
  EXPECT_EQ(f.scale, "0.25");
  EXPECT_EQ(f.centreX, "1.5");
  EXPECT_EQ(f.centreY, "-2");
  EXPECT_FALSE(circlescale::IsChanged(f, Stored())) << "trailing zeros alone are no change";
}

TEST(CircleScaleDialog, AutomaticScaleShowsTheInitialScaleAndCentreZero) {
  circlescale::Fields f = circlescale::FromSetting(Stored());
  f.autoScale = 1;
  const QSet<unsigned int> disabled = circlescale::DisabledControls(f);
  EXPECT_EQ(disabled, (QSet<unsigned int>{circlescale::kAutoCenterId, circlescale::kScaleId, circlescale::kCentreXId,
                                          circlescale::kCentreYId}));
  circlescale::ApplyDisabled(f, disabled, 0.123456);
  EXPECT_EQ(f.scale, "0.123");
  EXPECT_EQ(f.centreX, "0");
  EXPECT_EQ(f.centreY, "0");
  ASSERT_FALSE(circlescale::CheckEntries(f, disabled));
  const _stCurveScaleSetting s = circlescale::ToSetting(f);
  EXPECT_EQ(s.RoundAutoScaling, 1);
  EXPECT_EQ(s.RoundDiv, "0.123");
  EXPECT_EQ(s.RoundXCenter, "0");
  EXPECT_EQ(s.RoundProtrusion, "30.5");
  // Only the automatic centre: its own centre fields, not the scale.
  f = circlescale::FromSetting(Stored());
  f.autoCenter = 1;
  EXPECT_EQ(circlescale::DisabledControls(f), (QSet<unsigned int>{circlescale::kCentreXId, circlescale::kCentreYId}));
}

TEST(CircleScaleDialog, EntriesCheckedInOrder) {
  struct Case {
    const char* scale;
    const char* protrusion;
    const char* centreX;
    unsigned int control;  // 0: accepted
    unsigned int message;
  };
  const Case cases[] = {
      {"0.5", "30.25", "1", 0, 0},
      {"0", "30", "1", circlescale::kScaleId, 17185},
      {"0.0001", "30", "1", circlescale::kScaleId, 17185},
      {"1234567", "30", "1", circlescale::kScaleId, 17185},
      {"0.5", "-3", "1", circlescale::kProtrusionId, 20603},
      {"0", "-3", "1", circlescale::kScaleId, 17185},
      {"0.5", "30", "abc", circlescale::kCentreXId, 20606},
  };
  for (const Case& c : cases) {
    circlescale::Fields f = circlescale::FromSetting(Stored());
    f.scale = c.scale;
    f.protrusion = c.protrusion;
    f.centreX = c.centreX;
    const auto refusal = circlescale::CheckEntries(f, {});
    if (c.control == 0) {
      EXPECT_FALSE(refusal) << c.scale;
      EXPECT_EQ(f.protrusion, "30.2") << "cut to one fraction digit";
    } else {
      ASSERT_TRUE(refusal) << c.scale << " " << c.protrusion << " " << c.centreX;
      EXPECT_EQ(refusal->control, c.control);
      EXPECT_EQ(refusal->message, c.message);
    }
  }
  // A disabled scale is not checked.
  circlescale::Fields f = circlescale::FromSetting(Stored());
  f.scale = "0";
  EXPECT_FALSE(circlescale::CheckEntries(f, {circlescale::kScaleId}));
  EXPECT_EQ(circlescale::StoredText(Stored(), circlescale::kScaleId), "0.25");
}

}  // namespace
