// The plug-ins' command-table dispatch: exact, case-sensitive lookup in
// table order, and inputs longer than a handler takes refused, never cut.

#include <gtest/gtest.h>

#include <string>

#include "command_table.h"

namespace {

// The trace of the last handler that ran; empty after a clear means that none did.
std::string g_seen;

std::int32_t First(ATS_HANDLE, const char* input, char*, char*) {
  // A null input is spelled out, as a string cannot be built from a null pointer, and so stays
  // distinct from an empty one.
  g_seen = std::string("first:") + (input ? input : "(null)");
  return 0;
}
std::int32_t Second(ATS_HANDLE, const char*, char*, char*) {
  g_seen = "second";
  return 7;
}

// The second SET_X row would return 7 instead of 0, so a lookup that took the later duplicate
// would show.
const kyrplugin::CommandRow kRows[] = {{"SET_X", First}, {"SET_X", Second}, {"GET_X", Second}};

TEST(PluginDispatch, ExactWordsInTableOrder) {
  const struct {
    const char* word;
    const char* input;
    std::int32_t result;
    const char* seen;
  } kCases[] = {
      {"SET_X", "PI1=1", 0, "first:PI1=1"},  // the first equal row wins
      {"GET_X", nullptr, 7, "second"},
      {"set_x", nullptr, 3, ""},
      {"SET_", nullptr, 3, ""},
      {"SET_XY", nullptr, 3, ""},
      {"", nullptr, 3, ""},
      {nullptr, nullptr, 3, ""},
      {"SET_X", nullptr, 0, "first:(null)"},
  };
  for (const auto& c : kCases) {
    // Without this, a refused word would still show the trace of the case before it.
    g_seen.clear();
    char error[256] = {};
    EXPECT_EQ(kyrplugin::Dispatch(kRows, 3, 1, c.word, c.input, nullptr, error), c.result)
        << (c.word ? c.word : "(null)");
    EXPECT_EQ(g_seen, c.seen);
  }
  // With a row count of 0 even a listed word is unknown.
  EXPECT_EQ(kyrplugin::Dispatch(kRows, 0, 1, "SET_X", nullptr, nullptr, nullptr), 3);
}

TEST(PluginDispatch, AnInputLongerThanAHandlerTakesIsRefused) {
  const std::string fits = "PI1=" + std::string(259, '1');  // 263 characters
  g_seen.clear();
  char error[256] = {};
  EXPECT_EQ(kyrplugin::Dispatch(kRows, 3, 1, "SET_X", fits.c_str(), nullptr, error), 0);
  EXPECT_EQ(g_seen, "first:" + fits);
  EXPECT_STREQ(error, "");

  g_seen.clear();
  // One character more, 264, gives 4 and ER1=1, and the empty trace shows that the handler was not
  // called with a shortened text.
  const std::string longer = fits + "2";
  EXPECT_EQ(kyrplugin::Dispatch(kRows, 3, 1, "SET_X", longer.c_str(), nullptr, error), 4);
  EXPECT_EQ(g_seen, "");
  EXPECT_STREQ(error, "ER1=1");
  // An unknown word stays 3 whatever its input.
  EXPECT_EQ(kyrplugin::Dispatch(kRows, 3, 1, "NO_SUCH", longer.c_str(), nullptr, nullptr), 3);
}

}  // namespace
