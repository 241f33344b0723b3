// The call convention: answer splitting, number texts, the input texts of
// command words, the engine log switch, the configuration through the main
// window, the synchronised-axis joins and the object's life.

#include <gtest/gtest.h>

#include <type_traits>

#include "CoreTestSupport.h"
#include "FakeEngine.h"
#include "coreif/EngineCall.h"

namespace coreiftest {
namespace {

// Pins down how text crosses between the core interface and the engine in both directions:
// ParseVariable splits answers, WordInput builds the input of a command word, and CallDeviceWord
// refuses a bad input before it is sent. The later tests cover the log switch, configuration
// lookups through the main window, the joining of two axes' values with @@, and the closing of
// handles on destruction. Where a test has both a FakeEngine and a core, the engine is declared
// first, so that it is still there when the core's destructor calls it.
struct ParseCase {
  const char* text;
  const char* separator;
  int splitKeys;
  int result;
  std::vector<std::string> values;
  std::vector<std::string> keys;
};

// Quotes come off only as a pair around the whole value, so "X" gives X while "Y keeps its quote.
// A key ends at the first equals sign, which lets x=y survive as a value. An item without one
// fails the whole answer, and the good item before it is not delivered either. With splitKeys 0
// the items are taken as they stand: empty ones keep their place and quotes stay on.
const ParseCase kParseCases[] = {
    {"PO1=100&PO2=5", "&", 1, 1, {"100", "5"}, {"PO1", "PO2"}},
    {"PO1=100&PO2=5&", "&", 1, 1, {"100", "5"}, {"PO1", "PO2"}},
    {"PO1=\"X\"&PO2=\"Y", "&", 1, 1, {"X", "\"Y"}, {"PO1", "PO2"}},
    {"PO1=a\"b\"c&PO2=\"", "&", 1, 1, {"a\"b\"c", "\""}, {"PO1", "PO2"}},
    {"PO1=x=y&PO2=", "&", 1, 1, {"x=y", ""}, {"PO1", "PO2"}},
    {"PO1=1&PO2", "&", 1, 0, {}, {}},
    {"", "&", 1, 0, {"kept"}, {}},
    {"127.0.0.1\tZK5\t\tKV5-1", "\t", 0, 1, {"127.0.0.1", "ZK5", "", "KV5-1"}, {}},
    {"a;;b", ";", 0, 1, {"a", "", "b"}, {}},
    {"\"q\"", "&", 0, 1, {"\"q\""}, {}},
};

TEST(ParseVariable, Table) {
  for (const ParseCase& c : kParseCases) {
    std::vector<std::string> values;
    // Only the empty text starts with a filled list, to show that its failure leaves the caller's
    // values untouched.
    if (*c.text == '\0') values = {"kept"};
    std::vector<std::string> keys;
    EXPECT_EQ(TestCoreIF::ParseVariable(c.text, values, c.separator, c.splitKeys, &keys), c.result) << c.text;
    EXPECT_EQ(values, c.values) << c.text;
    EXPECT_EQ(keys, c.keys) << c.text;
  }
  std::vector<std::string> values;
  EXPECT_EQ(TestCoreIF::ParseVariable(nullptr, values, "&", 1, nullptr), 0);
}

TEST(IsNumberText, Table) {
  // One to seven digits, the first not 0: 9999999 passes, 10000000 has eight digits and fails, as
  // do 0 and 012.
  const struct {
    const char* text;
    bool number;
  } cases[] = {{"1", true}, {"9999999", true}, {"1203", true}, {"0", false},  {"012", false},
               {"10000000", false}, {"12a", false}, {"", false}, {"-1", false}, {" 1", false}};
  for (const auto& c : cases) {
    EXPECT_EQ(CKYR2ViewCoreIF::IsNumberText(c.text), c.number) << c.text;
    // The 16-bit form must agree with the narrow one in each case. QString ends its UTF-16 text
    // with a zero, and the temporary lives until the call is over.
    EXPECT_EQ(CKYR2ViewCoreIF::IsNumberTextW(reinterpret_cast<const char16_t*>(QString::fromUtf8(c.text).utf16())), c.number) << c.text;
  }
  EXPECT_FALSE(CKYR2ViewCoreIF::IsNumberText(nullptr));
  EXPECT_FALSE(CKYR2ViewCoreIF::IsNumberTextW(nullptr));
}

// Texts that would end their quotes or start another key never reach the
// engine: the word answers 4083 without a call.
TEST(WordInput, TextsThatWouldChangeTheKeysAreRefused) {
  coreif::WordInput good;
  good.Axis(1, "X").Number(-3).Text("M01:PRG/O100");
  // Each added value takes the next PI number; texts and axes are quoted, numbers are not.
  EXPECT_EQ(good.text(), "PI1=\"$1-X\"&PI2=-3&PI3=\"M01:PRG/O100\"");
  EXPECT_FALSE(good.refused());

  FakeEngine engine;
  // The first text would close its quotes and set PI2 a second time, and the ampersand would begin
  // a new key. The others hold a backslash or a control character, 0x7F included.
  for (const char* bad : {"X\"&PI2=9", "A&B", "C:\\tmp", "line\nbreak", "tab\there", "del\x7f"}) {
    coreif::WordInput input;
    input.Number(1).Text(bad);
    EXPECT_TRUE(input.refused()) << bad;
    EXPECT_EQ(coreif::CallDeviceWord(0x81000001, "SET_NC_PARAMS", &input, coreif::LogForm::kDeviceIn).code, 4083u)
        << bad;
  }
  EXPECT_TRUE(engine.calls.empty());
}

TEST(EngineLog, PathOf240CharactersAndTheRetry) {
  FakeEngine engine;
  TestCoreIF core;
  const QString path240 = "/" + QString(239, u'p');
  EXPECT_EQ(core.StartWriteCoreLog(path240, 1), 0u);
  EXPECT_EQ(engine.log_paths.back(), path240.toStdString());
  EXPECT_EQ(core.GetLogPath(), path240);
  EXPECT_EQ(core.GetLogOutPutEnable(), 1);

  engine.log_paths.clear();
  // With 241 characters the path is dropped and not cut: the engine is switched once with a null
  // path, and the call still succeeds.
  EXPECT_EQ(core.StartWriteCoreLog(path240 + "q", 1), 0u);
  EXPECT_EQ(engine.log_paths, std::vector<std::string>{"(null)"});

  // A refused switch is tried once more without a path; its code is returned.
  engine.log_paths.clear();
  // The codes are used up in order: 22 refuses the first try, 67 answers the second and is what
  // the caller gets.
  engine.set_log_codes = {22, 67};
  EXPECT_EQ(core.StartWriteCoreLog("/var/log/x.log", 1), 67u);
  EXPECT_EQ(engine.log_paths, (std::vector<std::string>{"/var/log/x.log", "(null)"}));
}

TEST(GetIniValue, MainWindowAnswersOrNothingIsAsked) {
  TestCoreIF core;
  EXPECT_TRUE(core.GetIniValue("CommSetting", "Type").isEmpty());
  ConfigWindow window;
  window.config["CommSetting/Type"] = "PCI0";
  EXPECT_EQ(core.GetIniValue("CommSetting", "Type"), "PCI0");
  EXPECT_TRUE(core.GetIniValue("LOG", "ENABLE").isEmpty());
  // The lookup made before the window existed is not counted; the unknown LOG key is, although its
  // answer is empty.
  EXPECT_EQ(window.asked, 2);
}

TEST(BuildSynAxisInfo, RowsAndItems) {
  auto row = [](const char* key, const char* value) {
    _stParamEvaluationInfo r;
    r.ParamName = key;
    r.ParamValue = value;
    return r;
  };
  QList<_stParamEvaluationInfo> rows{row("VGN1", "10"), row("VGN2", "")};
  // An empty first value still gets the separator, so @@7 shows that the 7 belongs to the second
  // axis.
  EXPECT_EQ(TestCoreIF::BuildSynAxisInfo(rows, {row("VGN1", "12"), row("VGN2", "7")}), 0);
  EXPECT_EQ(rows[0].ParamValue, "10@@12");
  EXPECT_EQ(rows[1].ParamValue, "@@7");
  QList<_stParamEvaluationInfo> plain{row("A", "1")};
  // An empty second value adds nothing, not even the separator.
  EXPECT_EQ(TestCoreIF::BuildSynAxisInfo(plain, {row("A", "")}), 0);
  EXPECT_EQ(plain[0].ParamValue, "1");
  EXPECT_EQ(TestCoreIF::BuildSynAxisInfo(plain, {}), 4);
  QList<_stParamEvaluationInfo> two{row("A", "1"), row("B", "2")};
  EXPECT_EQ(TestCoreIF::BuildSynAxisInfo(two, {row("A", "3"), row("C", "4")}), 4);
  // The mismatch of B and C is met at the second row, when the first is already joined. After a 4
  // the rows may therefore be partly changed.
  EXPECT_EQ(two[0].ParamValue, "1@@3");
  QList<_stParamEvaluationInfo> none;
  EXPECT_EQ(TestCoreIF::BuildSynAxisInfo(none, {}), 0);

  std::vector<std::string> items{"SV005:150", "SV037:300"};
  // Items are matched by the key before the colon and not by position, as the reversed order of
  // the second list shows.
  EXPECT_EQ(TestCoreIF::BuildSynAxisInfo(items, {"SV037:310", "SV005:155"}), 0);
  EXPECT_EQ(items, (std::vector<std::string>{"SV005:150@@155", "SV037:300@@310"}));
  std::vector<std::string> missing{"SV009:1"};
  // A key that the second axis lacks is no error for items: the separator is added with nothing
  // behind it.
  EXPECT_EQ(TestCoreIF::BuildSynAxisInfo(missing, {"SV005:2"}), 0);
  EXPECT_EQ(missing[0], "SV009:1@@");
  std::vector<std::string> bad{"SV009"};
  // An item without a colon has no key to match and gives 4083. An empty item list does too,
  // whereas two empty row lists above give 0.
  EXPECT_EQ(TestCoreIF::BuildSynAxisInfo(bad, {"SV005:2"}), 4083);
  std::vector<std::string> empty;
  EXPECT_EQ(TestCoreIF::BuildSynAxisInfo(empty, {"SV005:2"}), 4083);
}

TEST(GetParamValue, WatchedValues) {
  _stWatchOutData watch;
  watch.WatchValues2 = {"a", "b", "c", "d"};
  const std::string expected[] = {"a", "b", "c", "d"};
  // The numbers 0x10000001 to 0x10000004 select the four elements of WatchValues2 in order; the
  // next one gives an empty text.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(TestCoreIF::GetParamValue(&watch, 0x10000001 + i), expected[i]);
  EXPECT_EQ(TestCoreIF::GetParamValue(&watch, 0x10000005), "");
  EXPECT_EQ(TestCoreIF::GetParamValue(nullptr, 0x10000001), "");
}

TEST(TimeStamp, TwoDigitYear) {
  const QString stamp = CKYR2ViewCoreIF::MakeTimeStampText();
  // Eight characters of date, a blank and eight of time make 17; a four-digit year would make 19.
  EXPECT_EQ(stamp.size(), 17) << stamp.toStdString();
  EXPECT_EQ(stamp[2], u'-');
  EXPECT_EQ(stamp[8], u' ');
  EXPECT_EQ(stamp[11], u':');
}

// The object owns its handles: no copy can close them a second time.
static_assert(!std::is_copy_constructible_v<CKYR2ViewCoreIF>);
static_assert(!std::is_copy_assignable_v<CKYR2ViewCoreIF>);

TEST(CoreObject, ConstructedEmptyAndClosesItsDeviceWhenDestroyed) {
  FakeEngine engine;
  engine.ncs["127.0.0.1"] = {};
  {
    TestCoreIF core;
    EXPECT_EQ(core.m_hDevice, 0u);
    EXPECT_EQ(core.m_nCurAxis, 0);
    EXPECT_EQ(core.OpenNC("127.0.0.1"), 0u);
    EXPECT_EQ(core.OpenFileHandle("VelocityLoopAdjust"), 0u);
    EXPECT_EQ(engine.open_devices().size(), 1u);
  }
  EXPECT_TRUE(engine.open_devices().empty());
  EXPECT_EQ(engine.calls.back(), "atcmCloseDevice");
  // The function file has to be closed before the device it was opened on, so its call comes
  // second to last.
  EXPECT_EQ(engine.calls[engine.calls.size() - 2], "atpnCloseFile");
}

}  // namespace
}  // namespace coreiftest
