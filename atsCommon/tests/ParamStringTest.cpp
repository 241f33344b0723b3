// The two parsers of engine parameter strings and the builder.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "atsCommon/atsc_param.h"
#include "atsCommon/param_builder.h"

namespace {

// The table points into the parsed text, so the text lives beside it.
struct Parsed {
  std::shared_ptr<const std::string> text;
  int ok = -1;
  std::int32_t count = -1;
  std::int32_t accepted = -1;
  _stAtsInputParam table[kAtscParamTableEntries];
};

Parsed Parse(const std::string& text) {
  Parsed p;
  p.text = std::make_shared<const std::string>(text);
  p.ok = atscSetInputParam(p.text->c_str(), p.table, &p.count, &p.accepted);
  return p;
}

// Value of key n through atscGetElementValue; "<none>" when it fails.
std::string Element(const Parsed& p, int n) {
  char out[kAtscElementValueSize];
  return atscGetElementValue(n, p.table, out) == 1 ? std::string(out) : "<none>";
}

std::string Pair(int key, std::size_t total_length) {
  std::string pair = "PI" + std::to_string(key) + "=";
  return pair + std::string(total_length - pair.size(), 'x');
}

struct AcceptCase {
  const char* text;
  int count;
  std::vector<std::string> values;  // keys 1..values.size()
};
const AcceptCase kAccepted[] = {
    {"PI1=5&PI2=\"a b\"", 2, {"5", "a b"}},
    {"SET_NC_PARAMS PI1=7", 1, {"7"}},                   // command word before the first pair
    {"PI1= 1 2\t&PI2=\" x \"", 2, {"12", " x "}},        // blanks outside quotes dropped
    {"PI1=\"SPINDLE\"", 1, {"SPINDLE"}},                 // "PI" inside quotes is part of the value
    {"PO1=3&PI1=4", 1, {"4"}},                           // output pair skipped
    {"PI1=4&PO2=9", 1, {"4"}},                           // trailing output pair skipped
    {"PI2=b&PI1=a", 2, {"a", "b"}},
    {"PI200=z", 1, {}},
    {"no pairs here", 0, {}},
    {"", 0, {}},
};

TEST(ParamTable, Accepted) {
  for (const auto& c : kAccepted) {
    Parsed p = Parse(c.text);
    EXPECT_EQ(p.ok, 1) << c.text;
    EXPECT_EQ(p.count, c.count) << c.text;
    EXPECT_EQ(p.accepted, c.count) << c.text;
    for (std::size_t i = 0; i < c.values.size(); ++i) EXPECT_EQ(Element(p, int(i) + 1), c.values[i]) << c.text;
  }
}

struct RefuseCase {
  const char* text;
  int accepted;  // pairs before the refused one
};
const RefuseCase kRefused[] = {
    {"PI0=1", 0},
    {"PI201=1", 0},
    {"PIX=1", 0},
    {"PI1x=1", 0},
    {"PI-1=1", 0},
    {"PI1", 0},                      // no "="
    {"PI1=5PI2=6", 0},               // two pairs without "&"
    {"PI1=SPINDLE", 0},              // unquoted value holding "PI"
    {"PI1=2&PI2=\"open", 1},         // quoted value without its closing quote
    {"PI1=\"a\"PI2=b", 0},           // quoted value followed by a pair without "&"
    {"PI1=\"a&PI9=evil\"", 0},       // "&" inside quotes cannot start a key of its own
    {"PI1=1&PI2=\"x&y\"&PI3=3", 1},
};

TEST(ParamTable, Refused) {
  for (const auto& c : kRefused) {
    Parsed p = Parse(c.text);
    EXPECT_EQ(p.ok, 0) << c.text;
    EXPECT_EQ(p.count, 0) << c.text;
    EXPECT_EQ(p.accepted, c.accepted) << c.text;
  }
}

TEST(ParamTable, PairLengthLimit) {
  EXPECT_EQ(Parse(Pair(1, 267)).ok, 1);
  EXPECT_EQ(Parse(Pair(1, 268)).ok, 0);
  Parsed second = Parse("PI1=1&" + Pair(2, 268));
  EXPECT_EQ(second.ok, 0);
  EXPECT_EQ(second.accepted, 1);
}

TEST(ParamTable, FiftyPairsFitFiftyOneDoNot) {
  std::string text;
  for (int i = 1; i <= 50; ++i) text += (i > 1 ? "&" : "") + std::string("PI") + std::to_string(i) + "=1";
  EXPECT_EQ(Parse(text).count, 50);
  Parsed more = Parse(text + "&PI51=1");
  EXPECT_EQ(more.ok, 0);
  EXPECT_EQ(more.accepted, 50);
}

TEST(ParamTable, EntriesPointIntoTheString) {
  Parsed p = Parse("CMD PI1=5&PI2=\"a b\"");
  ASSERT_EQ(p.ok, 1);
  EXPECT_EQ(p.table[0].pszStart, p.text->c_str() + 4);
  EXPECT_EQ(p.table[0].nKeyNo, 1);
  EXPECT_EQ(p.table[0].nLength, 5);
  EXPECT_EQ(p.table[1].nLength, 9);
  EXPECT_EQ(p.table[2].nKeyNo, 0);
}

TEST(ParamElement, Refusals) {
  Parsed p = Parse("PI1=5&PI2=\"" + std::string(258, 'v') + "\"");
  ASSERT_EQ(p.ok, 1);
  EXPECT_EQ(Element(p, 0), "<none>");
  EXPECT_EQ(Element(p, -1), "<none>");
  EXPECT_EQ(Element(p, 3), "<none>");
  EXPECT_EQ(Element(p, 2), "<none>");  // 260 characters with its quotes
  char out[kAtscElementValueSize] = "stale";
  EXPECT_EQ(atscGetElementValue(1, nullptr, out), 0);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(atscGetElementValue(1, p.table, nullptr), 0);
  Parsed fits = Parse("PI1=\"" + std::string(257, 'v') + "\"");
  EXPECT_EQ(Element(fits, 1), std::string(257, 'v'));
}

TEST(ParamTable, NullArguments) {
  _stAtsInputParam table[kAtscParamTableEntries];
  std::int32_t count = 0, accepted = 0;
  EXPECT_EQ(atscSetInputParam(nullptr, table, &count, &accepted), 0);
  EXPECT_EQ(atscSetInputParam("PI1=1", nullptr, &count, &accepted), 0);
  EXPECT_EQ(atscSetInputParam("PI1=1", table, nullptr, &accepted), 0);
  EXPECT_EQ(atscSetInputParam("PI1=1", table, &count, nullptr), 0);
}

// Slots of atscGetInputValue as strings.
struct Slots {
  int result;
  std::vector<std::string> values;
};
Slots FillSlots(const std::string& text, int count) {
  std::vector<char> buffer(static_cast<std::size_t>(count) * kAtscValueSlotSize, 'z');
  Slots s;
  s.result = atscGetInputValue(text.c_str(), buffer.data(), count);
  for (int i = 0; i < count; ++i) s.values.emplace_back(buffer.data() + i * kAtscValueSlotSize);
  return s;
}

struct SlotCase {
  const char* text;
  std::vector<std::string> values;  // three slots
};
const SlotCase kSlotCases[] = {
    {"PI1=5&PI2=\"a & b\"", {"5", "\"a & b\"", ""}},  // quoted "&" reaches its slot whole
    {"PO1=9&PI2=x", {"", "x", ""}},                   // output pair before an input pair
    {"PI1 = a b & PI3=\" c \"", {"ab", "", "\" c \""}},
    {"PI1=first&PI1=second", {"second", "", ""}},
    {"PI4=x&PI12=y&PI01=z", {"", "", ""}},           // keys above the count, leading zero
    {"PI2=\"open & PI3=x", {"", "\"open & PI3=x", ""}}, // an open quote runs to the end
    {"", {"", "", ""}},
};

TEST(ParamSlots, Table) {
  for (const auto& c : kSlotCases) {
    Slots s = FillSlots(c.text, 3);
    EXPECT_EQ(s.result, 0) << c.text;
    EXPECT_EQ(s.values, c.values) << c.text;
  }
}

TEST(ParamSlots, Limits) {
  EXPECT_EQ(FillSlots(Pair(1, 263), 1).result, 0);
  EXPECT_EQ(FillSlots(Pair(1, 263), 1).values[0].size(), 259u);
  EXPECT_EQ(FillSlots(Pair(1, 264), 1).result, 4);
  std::string long_text = "PI1=1&" + std::string(1018, ' ');
  EXPECT_EQ(FillSlots(long_text, 1).result, 0);
  Slots too_long = FillSlots(long_text + " ", 1);
  EXPECT_EQ(too_long.result, 4);
  EXPECT_EQ(too_long.values[0], "");  // slots are emptied first
}

TEST(ParamBuilder, QuotesTextsAndRefusesQuotes) {
  tunecmn::ParamStringBuilder out("PO");
  out.AddInt(1, -3);
  out.AddReal(2, 0.5, 3);
  EXPECT_TRUE(out.AddText(3, "SPINDLE & PI9=evil"));
  EXPECT_EQ(out.text(), "PO1=-3&PO2=0.500&PO3=\"SPINDLE & PI9=evil\"");
  EXPECT_FALSE(out.AddText(4, "a\"&PO5=\"b"));
  EXPECT_FALSE(out.ok());
  char buffer[64] = "stale";
  EXPECT_FALSE(out.CopyTo(buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "");
}

TEST(ParamBuilder, WhatItBuildsParsesBack) {
  tunecmn::ParamStringBuilder in("PI");
  in.AddInt(1, 5);
  in.AddText(2, "X1 PI Y");
  in.AddText(3, "a&b");
  Slots s = FillSlots(in.text(), 3);
  EXPECT_EQ(s.values, (std::vector<std::string>{"5", "\"X1 PI Y\"", "\"a&b\""}));
  Parsed p = Parse("CMD " + in.text());
  EXPECT_EQ(p.ok, 0);  // the table parser refuses the "&" rather than split at it
  EXPECT_EQ(p.accepted, 2);
  EXPECT_EQ(Element(p, 2), "X1 PI Y");
  char small[8];
  EXPECT_FALSE(in.CopyTo(small, sizeof small));
}

}  // namespace
