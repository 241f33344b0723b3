// The one-circle scale dialog's fields, disabled controls and checks.

#include "graphdlg/CircleScaleFields.h"

#include <gtest/gtest.h>

namespace {

constexpr auto kOne = circlescale::Kind::kOneCircle;
constexpr auto kTwo = circlescale::Kind::kTwoCircles;

// The "@@" separates the values of circle one and circle two. The two parts differ in each paired
// field, so a test notices when the wrong circle's part is read. Padded numbers such as
// "30.500000" make the trimming of zeros visible.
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

// The one-circle dialog reads the part before "@@": "30.500000@@12.000000" shows as "30.5". The
// last check makes sure that opening the dialog and changing nothing does not count as an edit.
TEST(CircleScaleDialog, ShowsElementZeroWithoutTrailingZeros) {
  const circlescale::Fields f = circlescale::FromSetting(kOne, Stored());
  EXPECT_EQ(f.checks.value(circlescale::kAutoScaleId), 0);
  EXPECT_EQ(f.checks.value(circlescale::kRadiusCompId), 1);
  EXPECT_EQ(f.checks.value(circlescale::kAutoCenterId), 0);
  EXPECT_EQ(f.texts.value(circlescale::kProtrusionId), "30.5");
  EXPECT_EQ(f.texts.value(circlescale::kScaleId), "0.25");
  EXPECT_EQ(f.texts.value(circlescale::kCentreXId), "1.5");
  EXPECT_EQ(f.texts.value(circlescale::kCentreYId), "-2");
  EXPECT_FALSE(circlescale::IsChanged(kOne, f, Stored())) << "trailing zeros alone are no change";
}

// Follows the order the dialog needs: find the disabled controls, fill them with their automatic
// values, check the entries, then build the setting.
TEST(CircleScaleDialog, AutomaticScaleShowsTheInitialScaleAndCentreZero) {
  circlescale::Fields f = circlescale::FromSetting(kOne, Stored());
  f.checks[circlescale::kAutoScaleId] = 1;
  const QSet<unsigned int> disabled = circlescale::DisabledControls(kOne, f);
  // Automatic scale also disables the automatic centre box, not just the scale and the centre
  // fields.
  EXPECT_EQ(disabled, (QSet<unsigned int>{circlescale::kAutoCenterId, circlescale::kScaleId, circlescale::kCentreXId,
                                          circlescale::kCentreYId}));
  // The last argument is the initial scale; 0.123456 appears with three fraction digits as
  // "0.123".
  circlescale::ApplyDisabled(kOne, f, disabled, 0.123456);
  EXPECT_EQ(f.texts.value(circlescale::kScaleId), "0.123");
  EXPECT_EQ(f.texts.value(circlescale::kCentreXId), "0");
  EXPECT_EQ(f.texts.value(circlescale::kCentreYId), "0");
  ASSERT_FALSE(circlescale::CheckEntries(kOne, f, disabled));
  const _stCurveScaleSetting s = circlescale::ToSetting(kOne, f);
  EXPECT_EQ(s.RoundAutoScaling, 1);
  EXPECT_EQ(s.RoundDiv, "0.123");
  EXPECT_EQ(s.RoundXCenter, "0");
  // The protrusion is not disabled by automatic scale, so its own text is kept, and one circle is
  // written without any "@@".
  EXPECT_EQ(s.RoundProtrusion, "30.5");
  // Only the automatic centre: its own centre fields, not the scale.
  f = circlescale::FromSetting(kOne, Stored());
  // Starts again from the stored setting, so that the automatic scale set above does not hide the
  // effect of this box.
  f.checks[circlescale::kAutoCenterId] = 1;
  EXPECT_EQ(circlescale::DisabledControls(kOne, f), (QSet<unsigned int>{circlescale::kCentreXId, circlescale::kCentreYId}));
}

// Each case starts from fresh valid fields and replaces three of them. The row with scale "0" and
// protrusion "-3" has two bad entries and expects the scale's message, which pins the order of the
// checks.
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
    circlescale::Fields f = circlescale::FromSetting(kOne, Stored());
    f.texts[circlescale::kScaleId] = c.scale;
    f.texts[circlescale::kProtrusionId] = c.protrusion;
    f.texts[circlescale::kCentreXId] = c.centreX;
    // The empty set means that no control is disabled, so every field is checked.
    const auto refusal = circlescale::CheckEntries(kOne, f, {});
    if (c.control == 0) {
      EXPECT_FALSE(refusal) << c.scale;
      // CheckEntries changes the fields it is given: an accepted "30.25" is left as "30.2", so
      // callers must read the texts after the check.
      EXPECT_EQ(f.texts.value(circlescale::kProtrusionId), "30.2") << "cut to one fraction digit";
    } else {
      // Must be an ASSERT, since the next lines dereference the refusal.
      ASSERT_TRUE(refusal) << c.scale << " " << c.protrusion << " " << c.centreX;
      EXPECT_EQ(refusal->control, c.control);
      EXPECT_EQ(refusal->message, c.message);
    }
  }
  // A disabled scale is not checked.
  circlescale::Fields f = circlescale::FromSetting(kOne, Stored());
  f.texts[circlescale::kScaleId] = "0";
  // The same "0" is refused with 17185 in the table above; naming the scale as disabled is what
  // lets it pass.
  EXPECT_FALSE(circlescale::CheckEntries(kOne, f, {circlescale::kScaleId}));
  // StoredText reads the setting and not the edited fields, so it still gives the old scale after
  // the "0" was typed.
  EXPECT_EQ(circlescale::StoredText(kOne, Stored(), circlescale::kScaleId), "0.25");
}

// Two circles use both parts of each "@@" text, and changes are found by comparing the texts as
// written, unlike the one-circle case, where trailing zeros do not matter.
TEST(CircleScaleDialog, TwoCirclesTakeTheirOwnElementsAndCompareAsWritten) {
  _stCurveScaleSetting stored = Stored();
  stored.RoundAutoCenter = "0@@1";
  circlescale::Fields f = circlescale::FromSetting(kTwo, stored);
  EXPECT_EQ(f.texts.value(circlescale::kProtrusion2Id), "12");
  EXPECT_EQ(f.texts.value(circlescale::kCentreX2Id), "9");
  EXPECT_EQ(f.checks.value(circlescale::kAutoCenter2Id), 1);
  // Circle 2's automatic centre disables only its own centre.
  EXPECT_EQ(circlescale::DisabledControls(kTwo, f),
            (QSet<unsigned int>{circlescale::kCentreX2Id, circlescale::kCentreY2Id}));
  // The node's "%f" texts keep their zeros: shown without them, unchanged
  // fields still count as changed and are stored.
  EXPECT_TRUE(circlescale::IsChanged(kTwo, f, stored));
  // Writing joins the shown texts again, so the padded zeros are gone and "30.500000@@12.000000"
  // becomes "30.5@@12". Compared with this result, the same fields are unchanged.
  const _stCurveScaleSetting written = circlescale::ToSetting(kTwo, f);
  EXPECT_EQ(written.RoundProtrusion, "30.5@@12");
  EXPECT_EQ(written.RoundAutoCenter, "0@@1");
  EXPECT_EQ(written.RoundXCenter, "1.5@@9");
  EXPECT_FALSE(circlescale::IsChanged(kTwo, f, written)) << "the same texts: no change";
  // Entry messages of the second circle.
  f.texts[circlescale::kProtrusion2Id] = "-1";
  // Guards the dereference in the next line, which runs the check a second time.
  ASSERT_TRUE(circlescale::CheckEntries(kTwo, f, {}));
  EXPECT_EQ(circlescale::CheckEntries(kTwo, f, {})->message, 20604u);
  // The protrusion is made valid again first; otherwise its refusal would come before the centre's
  // and hide it.
  f.texts[circlescale::kProtrusion2Id] = "1";
  f.texts[circlescale::kCentreY2Id] = "1234567";
  EXPECT_EQ(circlescale::CheckEntries(kTwo, f, {})->message, 20610u);
  // The over-long centre is ignored once its control is disabled, as with the scale of one circle.
  EXPECT_FALSE(circlescale::CheckEntries(kTwo, f, {circlescale::kCentreY2Id}));
}

}  // namespace
