// The common result explanation page's logic: the items of both modes,
// the explanation and picture of each item (the last item wide without a
// picture), the titles, the selection that clicks keep, the row colours.

#include <gtest/gtest.h>

#include "CommonResultModel.h"
#include "lang/language_resource.h"

namespace {

using namespace adjustmng;

QString Text(int number) { return QString::fromStdString(lang::LoadString(static_cast<std::uint32_t>(number))); }

TEST(CommonResultPage, EveryItemShowsItsTextAndPicture) {
  struct Case {
    int mode, item, text;
    bool wide;
    int picture;  // the picture shown after the previous item's
  };
  const Case cases[] = {
      {440, 0, 16532, false, 13001}, {440, 1, 16536, true, 13001},
      {340, 0, 16532, false, 13001}, {340, 1, 16533, false, 13002}, {340, 2, 16534, false, 13003},
      {340, 3, 16535, false, 13004}, {340, 4, 16536, true, 13004},
  };
  CCommonResultModel page;
  ASSERT_TRUE(page.ShowResultItems(0, 440, std::nullopt));
  EXPECT_EQ(page.items, (QList<int>{16527, 16528}));
  EXPECT_EQ(page.title, Text(16537));
  page.ShowDefaultResultItems();
  EXPECT_EQ(page.items, (QList<int>{16527, 16529, 16530, 16531, 16528}));
  for (const Case& c : cases) {
    if (page.mode != c.mode) c.mode == 440 ? (void)page.ShowResultItems(0, 440, std::nullopt) : page.ShowDefaultResultItems();
    EXPECT_EQ(page.OnItemSelected(c.item), c.item);
    EXPECT_EQ(page.text, c.text) << c.mode << " " << c.item;
    EXPECT_EQ(page.textWide, c.wide) << c.mode << " " << c.item;
    EXPECT_EQ(page.pictureShown, !c.wide) << c.mode << " " << c.item;
    EXPECT_EQ(page.picture, c.picture) << c.mode << " " << c.item;
  }
  // Back to a narrow item: the picture shows again.
  page.OnItemSelected(0);
  EXPECT_TRUE(page.pictureShown);
  EXPECT_FALSE(page.textWide);
  EXPECT_EQ(page.picture, 13001);
}

TEST(CommonResultPage, TitlesAndTheValuesTheyKeep) {
  CCommonResultModel page;
  page.ShowDefaultResultItems();
  const QString defaults = page.title;
  EXPECT_TRUE(defaults.contains("33") && defaults.contains("100")) << defaults.toStdString();
  // Mode 340 needs the entry's texts; without them nothing changes.
  EXPECT_FALSE(page.ShowResultItems(2, 340, std::nullopt));
  EXPECT_FALSE(page.ShowResultItems(0, 330, CuttingTitleTexts{"1", "2"}));
  EXPECT_EQ(page.title, defaults);
  EXPECT_EQ(page.entryIndex, -1);
  ASSERT_TRUE(page.ShowResultItems(2, 340, CuttingTitleTexts{QStringLiteral("16550"), QStringLiteral("120")}));
  EXPECT_EQ(page.entryIndex, 2);
  EXPECT_EQ(page.title, Text(16538).replace(Text(16538).indexOf("%s"), 2, "16550").replace("%s", "120"));
  // The cutting-page kinds show the values the page kept.
  page.ShowDefaultResultItems();
  EXPECT_EQ(page.choiceText, "16550");
  EXPECT_EQ(page.timeConstant, "120");
  EXPECT_TRUE(page.title.contains("120"));
}

TEST(CommonResultPage, ClicksKeepTheSelectionAndOnlyItsRowIsHighlighted) {
  CCommonResultModel page;
  page.ShowDefaultResultItems();
  EXPECT_EQ(page.OnItemSelected(3), 3);
  // A click beside the rows selects nothing: the item stays.
  EXPECT_EQ(page.OnItemSelected(-1), 3);
  page.OnListKeepSelection(-1);
  EXPECT_EQ(page.selectedItem, 3);
  page.OnListKeepSelection(1);
  EXPECT_EQ(page.selectedItem, 1);
  // A new showing starts at the first item.
  page.ShowDefaultResultItems();
  EXPECT_EQ(page.selectedItem, 0);

  const auto selected = CCommonResultModel::ColoursOf(2, 2);
  EXPECT_EQ(selected.text, 0xFFFFFFu);
  EXPECT_EQ(selected.background, 0xC56A31u);
  const auto other = CCommonResultModel::ColoursOf(1, 2);
  EXPECT_EQ(other.text, 0u);
  EXPECT_EQ(other.background, 0xFFFFFFu);
}
}  // namespace
