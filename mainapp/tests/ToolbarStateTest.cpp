// The toolbars' hidden buttons in the user store: kept across starts, and a
// stored value the frame did not write hides nothing it should not.

#include "MainAppFixtures.h"
#include "ToolbarState.h"

#include <gtest/gtest.h>

#include <platform/registry.h>

#include <cstdlib>

namespace {

using mainframe::CToolbarState;
using mainframe::ToolbarButtons;

// Each entry is a toolbar's id and its buttons in order. The tests rely on 14168 standing before
// 14075, and on 14147 and 14151 belonging to the second toolbar only.
const std::vector<ToolbarButtons> kLayout = {{14081, {14060, 14053, 14168, 14077, 14078, 14075}},
                                             {14082, {33012, 33013, 14151, 14147}}};

// Buttons are hidden as 14075, then 14168, yet stored as "14168,14075", because the layout decides
// the order. In the second toolbar 14147 is hidden and shown again, which leaves 14151 alone.
TEST(ToolbarState, HiddenButtonsSurviveARestart) {
  mainapptest::AppFolders folders(std::nullopt);
  CToolbarState state(kLayout);
  state.Load();
  for (const ToolbarButtons& bar : kLayout) {
    for (int command : bar.commands) EXPECT_FALSE(state.IsHidden(bar.id, command)) << "a fresh store shows every button";
  }
  state.SetHidden(14081, 14075, true);
  state.SetHidden(14081, 14168, true);
  state.SetHidden(14082, 14147, true);
  state.SetHidden(14081, 14147, true);  // not a button of that toolbar
  state.SetHidden(14082, 14147, false);
  state.SetHidden(14082, 14151, true);
  ASSERT_TRUE(state.Save());
  EXPECT_EQ(state.StoredText(14081), "14168,14075") << "in the toolbar's order";

  CToolbarState next(kLayout);
  next.Load();
  EXPECT_EQ(next, state);
  EXPECT_TRUE(next.IsHidden(14081, 14075));
  EXPECT_FALSE(next.IsHidden(14081, 14147));
  EXPECT_FALSE(next.IsHidden(14082, 14147));
  EXPECT_EQ(platform::ReadRegistryString(platform::HKEY_CURRENT_USER, CToolbarState::KeyPath(14082), "HiddenButtons"),
            std::optional<std::string>("14151"));

  // With its last hidden button shown again, the toolbar's value is written as an empty string and
  // not left at the old list, which would hide the buttons again at the next start.
  next.SetHidden(14081, 14075, false);
  next.SetHidden(14081, 14168, false);
  ASSERT_TRUE(next.Save());
  CToolbarState third(kLayout);
  third.Load();
  EXPECT_FALSE(third.IsHidden(14081, 14075)) << "shown again, stored as shown";
  EXPECT_EQ(platform::ReadRegistryString(platform::HKEY_CURRENT_USER, CToolbarState::KeyPath(14081), "HiddenButtons"),
            std::optional<std::string>(""));
}

// The result keeps the order of the text, trims spaces and takes a repeated number once. 14053 is
// a button of this toolbar, so its variants with a sign or a trailing letter fail for their form,
// while 14151 fails as a button of the other toolbar. The last text starts with a valid number but
// is longer than the limit, and is then dropped whole.
TEST(ToolbarState, StoredTextReadsOnlyButtonsOfItsToolbar) {
  const struct {
    std::string text;
    std::vector<int> commands;
  } cases[] = {
      {"14075,14060", {14075, 14060}},
      {" 14075 , 14060 ", {14075, 14060}},
      {"14060,14060", {14060}},
      {"14060,abc,,99999999,14151,-14053,+14053,0x36BC,14053x", {14060}},
      {"", {}},
      {",,,", {}},
      {"14060," + std::string(CToolbarState::kMaxStoredLength, ' '), {}},
  };
  for (const auto& c : cases) EXPECT_EQ(CToolbarState::ParseStored(c.text, kLayout[0]), c.commands) << c.text;
}

TEST(ToolbarState, AStoreThatCannotBeWrittenSaysSo) {
  kyrtest::TempDir dir;
  kyrtest::WriteText(dir / "file", "not a folder");
  // The registry folder would lie below a regular file, so it cannot be created and Save has to
  // fail.
  kyrtest::ScopedEnv registry("KYR_REGISTRY_DIR", (dir / "file" / "registry").string());
  CToolbarState state(kLayout);
  state.SetHidden(14081, 14060, true);
  EXPECT_FALSE(state.Save());
  // Load replaces what is in memory: the button hidden above is shown again, since the store holds
  // nothing for it.
  state.Load();
  EXPECT_FALSE(state.IsHidden(14081, 14060)) << "nothing was stored";
}

}  // namespace
