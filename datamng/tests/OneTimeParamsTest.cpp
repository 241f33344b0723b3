// Parameter values of a data node: bit-field transfer, storing rows into the
// block, reading them back, parameter texts over the key table, axis
// headings, the shown test program, and the VGN bit fields.

#include "NodeFixtures.h"

#include "AdjustParamKey.h"

#include <gtest/gtest.h>

namespace {

using nodetest::TestNode;

// Builds one parameter row. The digits argument ends up in BitCount, the width of the binary
// result. A shift of -1 marks a value that is taken over whole.
_stParamEvaluationInfo Row(const char* name, const char* value, int mask, int shift, int radix, int digits) {
  _stParamEvaluationInfo row;
  row.ParamName = QString::fromLatin1(name);
  row.ParamValue = QString::fromLatin1(value);
  row.BitMask = mask;
  row.BitShift = shift;
  row.Radix = radix;
  row.BitCount = digits;
  return row;
}

// A field value is read in its radix, masked, shifted right and written in binary, padded with
// zeros to the given number of digits. The rows are changed in place, and the node needs no data
// object for it.
TEST(NodeParams, BitFieldTransfer) {
  struct Case {
    const char* value;
    int mask;
    int shift;
    int radix;
    int digits;
    const char* result;
  };
  // 2A is 101010 in binary. Mask 0xE leaves 1010, and shifting by 1 gives 101. Mask 0xE0 leaves
  // 100000, and shifting by 5 gives 1, padded to 001. "6@@4" is handled on each side of the "@@"
  // separately. Text that is no number counts as 0, and zero digits give an empty result.
  const Case cases[] = {
      {"6", 0x2, 1, 16, 1, "1"},        {"4", 0x2, 1, 16, 1, "0"},       {"6@@4", 0x2, 1, 16, 1, "1@@0"},
      {"abc", 0xFFFF, -1, 16, 1, "abc"}, {"", 0x2, 1, 16, 1, ""},         {"2A", 0xE, 1, 16, 3, "101"},
      {"2A", 0x10, 4, 16, 1, "0"},       {"2A", 0xE0, 5, 16, 3, "001"},   {"2A", 0x8, 3, 16, 1, "1"},
      {"zz", 0xF, 0, 16, 2, "00"},       {"FFF", 0xF0, 36, 16, 4, "1111"},  // shift taken modulo 32
      {"7", 0x7, 0, 10, 0, ""},
  };
  for (const Case& c : cases) {
    QList<_stParamEvaluationInfo> rows{Row("SV033Adjbit13", c.value, c.mask, c.shift, c.radix, c.digits)};
    CKYR2ViewOneTimeAdjustData node(nullptr);
    ASSERT_EQ(node.TransferParams(rows), 1);
    EXPECT_EQ(rows[0].ParamValue.toStdString(), c.result) << c.value << " " << c.mask;
  }
  // An empty list returns 0 and a null row gives the text "Error", so neither needs a check by the
  // caller beforehand.
  QList<_stParamEvaluationInfo> none;
  CKYR2ViewOneTimeAdjustData node(nullptr);
  EXPECT_EQ(node.TransferParams(none), 0);
  EXPECT_EQ(CKYR2ViewOneTimeAdjustData::GetTransferSingleParam(nullptr), QStringLiteral("Error"));
}

// Follows values into the node's block and back out, first for a VGN node and then for types whose
// parameters live elsewhere or not at all.
TEST(NodeParams, RowsGoIntoTheBlockAndComeBack) {
  CKYR2ViewOneTimeAdjustData node(nullptr);
  node.CreateAdjustDataObject(104);
  // One whole value, one bit field and one unknown name. SetParamInfo converts bit fields before
  // storing them, so 2A arrives as 101. The unknown name is passed over and the call still returns
  // 1.
  QList<_stParamEvaluationInfo> rows{Row("SV005Adjusted", "150", 0xFFFF, -1, -1, -1),
                                     Row("SV033Adjbit13", "2A", 0xE, 1, 16, 3), Row("Unknown", "1", 0xFFFF, -1, 0, 0)};
  ASSERT_EQ(node.SetParamInfo(rows), 1);
  const _stVGNFRSCommonParam* block = node.GetVGNFRSCommonInfoPtr();
  EXPECT_EQ(block->SV005Adjusted, QStringLiteral("150"));
  EXPECT_EQ(block->SV033Adjbit13, QStringLiteral("101"));

  // The list starts with one entry to show that results are appended, not replaced. An unknown
  // name adds "Error" instead of nothing, which keeps the new entries in step with the names asked
  // for.
  QStringList values{QStringLiteral("kept")};
  ASSERT_EQ(node.GetParamsValue({QStringLiteral("SV005Adjusted"), QStringLiteral("GainMargin"),
                                 QStringLiteral("SV033Adjbit13")},
                                &values),
            1);
  EXPECT_EQ(values, (QStringList{"kept", "150", "Error", "101"})) << "appended; the block map has no GainMargin";
  EXPECT_EQ(node.GetParamsValue({}, &values), 0);
  EXPECT_EQ(node.GetParams({QStringLiteral("SV005Adjusted")}, nullptr, node.GetParampst()), 0);

  // Type 116 has no parameter block. Storing into it reports success, while reading from it
  // reports 0.
  CKYR2ViewOneTimeAdjustData noBlock(nullptr);
  noBlock.CreateAdjustDataObject(116);
  QList<_stParamEvaluationInfo> more{Row("SV005Adjusted", "1", 0xFFFF, -1, -1, -1)};
  EXPECT_EQ(noBlock.SetParamInfo(more), 1) << "a node without a block stores nothing and succeeds";
  EXPECT_EQ(noBlock.GetParamsValue({QStringLiteral("SV005Adjusted")}, &values), 0);

  CKYR2ViewOneTimeAdjustData time(nullptr);
  time.CreateAdjustDataObject(107);
  // These names contain blanks and are matched as they stand, each to a fixed place in Values.
  // F000 under its own mask and shifted by 12 is 15, which is written as 1111.
  QList<_stParamEvaluationInfo> timeRows{Row("2110 Clamp", "33", 0xFFFF, -1, -1, -1), Row("SV032 bitF-C", "F000", 0xF000, 12, 16, 4)};
  ASSERT_EQ(time.SetParamInfo(timeRows), 1);
  const auto* allt = static_cast<_stALLTAxisInfo*>(time.GetAdjustDataObject());
  EXPECT_EQ(allt->TimeSeriesParam.Values[18], QStringLiteral("33"));
  EXPECT_EQ(allt->TimeSeriesParam.Values[48], QStringLiteral("1111"));

  CKYR2ViewOneTimeAdjustData circle(nullptr);
  circle.CreateAdjustDataObject(101);
  // The end of the name picks the axis: "Sec" goes to the second axis block and "Fir" to the
  // first. The index is then the place within that block.
  QList<_stParamEvaluationInfo> circleRows{Row("VGNSec", "77", 0xFFFF, -1, -1, -1), Row("PGMSPFir", "5", 0xFFFF, -1, -1, -1)};
  ASSERT_EQ(circle.SetParamInfo(circleRows), 1);
  const auto* c = static_cast<_stMeasureCircleData*>(circle.GetAdjustDataObject());
  EXPECT_EQ(c->SecAxisParam.Values[3], QStringLiteral("77"));
  EXPECT_EQ(c->FirAxisParam.Values[24], QStringLiteral("5"));
}

// Checks that each parameter key of the table's type 2 rows is found in kTimeSeriesParamKeys. The
// test runs in this direction only, so extra keys in the array pass.
TEST(NodeParams, TimeSeriesKeysAreTheKeyTablesTypeTwoRows) {
  QStringList tableKeys;
  for (const _stAdjustParamKey& row : GetParamKeyRun(2)) {
    // Only rows of kind 1 are parameters, and a key that occurs in several rows is taken once.
    if (row.iRowKind == 1 && !tableKeys.contains(row.Key().toString())) tableKeys.append(row.Key().toString());
  }
  QStringList keys;
  for (const char16_t* key : kTimeSeriesParamKeys) keys.append(QString::fromUtf16(key));
  for (const QString& key : tableKeys) EXPECT_TRUE(keys.contains(key)) << key.toStdString();
  _stTimeSeriesParam block;
  int kind = -1;
  // The lookup returns the address of the field inside the block it is given, so the pointer is
  // valid only as long as that block. The place of a key in the key array is its place in Values.
  EXPECT_EQ(CKYR2ViewOneTimeAdjustData::GetCommonParamPValue(QStringLiteral("SV003"), kind, &block), &block.Values[0]);
  EXPECT_EQ(kind, kValueText);
  kind = 9;
  EXPECT_EQ(CKYR2ViewOneTimeAdjustData::GetCommonParamPValue(QStringLiteral("SV999"), kind, &block), nullptr);
  EXPECT_EQ(kind, 9) << "left as it was";
  EXPECT_EQ(CKYR2ViewOneTimeAdjustData::GetCommonParamPValue(QStringLiteral("SV003"), kind, nullptr), nullptr);
}

// The result follows the key table and not the text: there is one name and one value for each
// parameter row, and keys the text lacks get an empty value. Both lists run in parallel, so a
// name's index finds its value.
TEST(NodeParams, ParameterTextOverTheKeyTable) {
  CKYR2ViewOneTimeAdjustData node(nullptr);
  node.CreateAdjustDataObject(104);
  QStringList names;
  QStringList values;
  // "XSV007Adjusted" contains a valid key but is a different name, so it must not supply a value
  // for SV007Adjusted.
  ASSERT_EQ(node.ParseParamValue(QStringLiteral("SV005Adjusted:150,XSV007Adjusted:9,SV120Adjusted:7"), names, values), 1);
  int rows = 0;
  for (const _stAdjustParamKey& row : GetParamKeyRun(1)) rows += row.iRowKind == 1 ? 1 : 0;
  ASSERT_EQ(names.size(), rows) << "one entry per parameter row of type 1";
  ASSERT_EQ(values.size(), rows);
  EXPECT_EQ(values[names.indexOf(QStringLiteral("SV005Adjusted"))], QStringLiteral("150"));
  EXPECT_EQ(values[names.indexOf(QStringLiteral("SV120Adjusted"))], QStringLiteral("7")) << "last pair without ','";
  EXPECT_TRUE(values[names.indexOf(QStringLiteral("SV007Adjusted"))].isEmpty()) << "only the whole key matches";
  EXPECT_EQ(node.ParseParamValue(QString(), names, values), 0);
  struct ValueCase {
    const char* text;
    const char* key;
    const char* value;
  };
  // Items are cut at commas and then at their first colon. "SV007Adjusted:SV005Adjusted:3" is
  // therefore one pair whose value happens to contain another key, and SV005Adjusted stays empty.
  const ValueCase kValueCases[] = {
      {"SV005Adjusted:1,SV005Adjusted:2,", "SV005Adjusted", "1"},        // the first of a key
      {"SV005Adjusted:1:2,", "SV005Adjusted", "1:2"},                     // ":" in a value
      {"SV007Adjusted:SV005Adjusted:3,", "SV005Adjusted", ""},            // a key inside a value
      {"SV007Adjusted:SV005Adjusted:3,", "SV007Adjusted", "SV005Adjusted:3"},
      {",,junk,SV005Adjusted:4, ", "SV005Adjusted", "4"},                // empty items and items without ":"
      {"SV005Adjusted:", "SV005Adjusted", ""},
  };
  for (const ValueCase& c : kValueCases) {
    // The same two lists serve all cases. Their size stays at the number of rows, so each call
    // refills them instead of appending.
    ASSERT_EQ(node.ParseParamValue(QString::fromLatin1(c.text), names, values), 1) << c.text;
    ASSERT_EQ(names.size(), rows) << c.text;
    EXPECT_EQ(values[names.indexOf(QString::fromLatin1(c.key))], QString::fromLatin1(c.value)) << c.text << " " << c.key;
  }

  auto* block = node.GetVGNFRSCommonInfoPtr();
  block->SV120Adjusted = QStringLiteral("old");
  block->SV046Adjusted = QStringLiteral("kept");
  // The text is merged into the block: only names with a value overwrite their field. An empty
  // value cannot be used to clear a field this way.
  ASSERT_EQ(node.SetAllParamData(block, QStringLiteral("SV046Adjusted:,SV005Adjusted:42,")), 1);
  EXPECT_EQ(block->SV005Adjusted, QStringLiteral("42"));
  EXPECT_EQ(block->SV046Adjusted, QStringLiteral("kept")) << "an empty value leaves the field";
  EXPECT_EQ(block->SV120Adjusted, QStringLiteral("old")) << "a missing name leaves the field";

  CKYR2ViewOneTimeAdjustData other(nullptr);
  other.CreateAdjustDataObject(116);
  // The lists still hold the entries of the last case, so finding them empty shows that they are
  // cleared even for a type without rows.
  ASSERT_EQ(other.ParseParamValue(QStringLiteral("a:1"), names, values), 1);
  EXPECT_TRUE(names.isEmpty()) << "a type without rows";
}

// Covers how a heading is put together from system number and axis name, and when the "(SUB)" mark
// is added. A VGN node with nothing filled in gives empty headings.
TEST(NodeParams, AxisHeadingsAndTwoAxisNames) {
  CKYR2ViewOneTimeAdjustData vgn(nullptr);
  vgn.CreateAdjustDataObject(104);
  EXPECT_TRUE(vgn.GetParamAxisName(QStringLiteral("AxisName1"), 0).isEmpty());
  EXPECT_TRUE(vgn.GetParamAxisName(QStringLiteral("AxisName2"), 0).isEmpty());

  CKYR2ViewOneTimeAdjustData circle(nullptr);
  circle.CreateAdjustDataObject(101);
  auto* c = static_cast<_stMeasureCircleData*>(circle.GetAdjustDataObject());
  c->Header.SystemNo1 = 1;
  c->Header.AxisName1 = QStringLiteral("X");
  c->Header.SystemNo2 = 2;
  c->Header.AxisName2 = QStringLiteral("Y");
  EXPECT_EQ(circle.GetParamAxisName(QStringLiteral("AxisName1"), 0), QStringLiteral("$1-X"));
  // The second argument is a set of bits, and bit 1 stands for the second axis, so 0b10 puts
  // "(SUB)" behind its system number.
  EXPECT_EQ(circle.GetParamAxisName(QStringLiteral("AxisName2"), 0b10), QStringLiteral("$2(SUB)-Y"));
  EXPECT_TRUE(circle.GetParamAxisName(QStringLiteral("PGNFir"), 0).isEmpty());

  CKYR2ViewOneTimeAdjustData syn(nullptr);
  syn.CreateAdjustDataObject(111);
  auto* s = static_cast<_stSPAxisSynInfo*>(syn.GetAdjustDataObject());
  s->Header.AxisName1 = QStringLiteral("S1");
  s->Header.AxisName2 = QStringLiteral("S2");
  // No system number has been set yet, so the heading is the bare axis name. Setting it to 1 adds
  // the "$1-" in front.
  EXPECT_EQ(syn.GetParamAxisName(QStringLiteral("AxisName2"), 0), QStringLiteral("S2"));
  s->Header.SystemNo2 = 1;
  EXPECT_EQ(syn.GetParamAxisName(QStringLiteral("AxisName2"), 0), QStringLiteral("$1-S2"));

  QString first;
  QString second;
  // Here the sub-system mark comes from the node's own setting instead of an argument. The first
  // axis has no system number and stays plain.
  syn.SetSubSysInfo(1);
  syn.BuildAxisNames(&s->Header, first, second);
  EXPECT_EQ(first, QStringLiteral("S1"));
  EXPECT_EQ(second, QStringLiteral("$1(SUB)-S2"));
}

TEST(NodeParams, ShownTestProgram) {
  _stNcSysInfo nc;
  CKYR2ViewOneTimeAdjustData lmc(&nc);
  lmc.CreateAdjustDataObject(102);
  auto* flat = static_cast<_stCircleFlatInfo*>(lmc.GetAdjustDataObject());
  flat->SystemNo = 1;
  flat->FlatName = QStringLiteral("X-Y");
  // GetProgram tries to open a node that is not marked as opened, and that would fail without a
  // file. Setting the type by hand makes it use the texts given here.
  lmc.SetCreatType(CREAT_OPENED);
  // "@@" separates the programs, and the colon separates a program's number from its text. Each of
  // these parts ends up on a line of its own with \r\n.
  lmc.GetAdjMeasureCommonInfoPtr()->TestProgramData = QStringLiteral("99999996:G01 X1.@@99999997:G01 X2.@@");
  EXPECT_EQ(lmc.GetProgram(), QStringLiteral("99999996\r\nG01 X1.\r\n99999997\r\nG01 X2.\r\n"));

  CKYR2ViewOneTimeAdjustData vgn(&nc);
  vgn.CreateAdjustDataObject(104);
  nodetest::FillVGN(vgn);
  vgn.SetCreatType(CREAT_OPENED);
  vgn.GetAdjMeasureCommonInfoPtr()->TestPrgName = QStringLiteral("O100");
  vgn.GetAdjMeasureCommonInfoPtr()->TestProgramData = QStringLiteral("G01");
  EXPECT_EQ(vgn.GetProgram(), QStringLiteral("O100\r\nG01"));
  // The node holds a pointer to nc, so the change takes effect without telling the node, and nc
  // has to live as long as the node is used. For this kind a fixed sentence replaces the stored
  // program.
  nc.NcKind = QStringLiteral("Y");
  EXPECT_EQ(vgn.GetProgram(), QStringLiteral("The test program of the NC is used."));

  CKYR2ViewOneTimeAdjustData unopened(&nc);
  unopened.CreateAdjustDataObject(104);
  EXPECT_TRUE(unopened.GetProgram().isEmpty()) << "the open fails without a file";
}

// ParseVGNparams splits the current values of some parameters into their bit fields, first for
// single values and then for pairs of two axes.
TEST(NodeVGN, BitFieldsOfTheCurrentValues) {
  CKYR2ViewOneTimeAdjustData node(nullptr);
  node.ParseVGNparams();  // no VGN object: nothing
  node.CreateAdjustDataObject(104);
  auto* vgn = static_cast<_stVGNAxisInfo*>(node.GetAdjustDataObject());
  QString* v = vgn->NCCurrentValues;
  // 2A is 00101010: bits 1 to 3 are 101, bit 4 is 0 and bits 5 to 7 are 001. E2 is 11100010, which
  // gives 001 and 111. In 8, bit 3 is set.
  v[_stVGNAxisInfo::kSV033] = QStringLiteral("2A");
  v[_stVGNAxisInfo::kSV083] = QStringLiteral("E2");
  v[_stVGNAxisInfo::kSV017] = QStringLiteral("8");
  node.ParseVGNparams();
  EXPECT_EQ(v[_stVGNAxisInfo::kSV033Bit13], QStringLiteral("101"));
  EXPECT_EQ(v[_stVGNAxisInfo::kSV033Bit4], QStringLiteral("0"));
  EXPECT_EQ(v[_stVGNAxisInfo::kSV033Bit57], QStringLiteral("001"));
  EXPECT_EQ(v[_stVGNAxisInfo::kSV083Bit13], QStringLiteral("001"));
  EXPECT_EQ(v[_stVGNAxisInfo::kSV083Bit57], QStringLiteral("111"));
  EXPECT_EQ(v[_stVGNAxisInfo::kSV017Bit3], QStringLiteral("1"));

  // With axis type 1 a value is expected as a pair joined by "@@", and each half is split
  // separately. 10 is 00010000, so its bit 4 is 1 and the fields on either side of it are 000.
  node.SetAxisType(1);
  v[_stVGNAxisInfo::kSV033] = QStringLiteral("2A@@10");
  v[_stVGNAxisInfo::kSV017] = QStringLiteral("8@@0");
  // The 111 checked below comes from E2 in the first run. Splitting this "00" would have given 000
  // instead.
  v[_stVGNAxisInfo::kSV083] = QStringLiteral("00");  // no pair: its fields stay
  node.ParseVGNparams();
  EXPECT_EQ(v[_stVGNAxisInfo::kSV033Bit13], QStringLiteral("101@@000"));
  EXPECT_EQ(v[_stVGNAxisInfo::kSV033Bit4], QStringLiteral("0@@1"));
  EXPECT_EQ(v[_stVGNAxisInfo::kSV033Bit57], QStringLiteral("001@@000"));
  EXPECT_EQ(v[_stVGNAxisInfo::kSV017Bit3], QStringLiteral("1@@0"));
  EXPECT_EQ(v[_stVGNAxisInfo::kSV083Bit57], QStringLiteral("111"));

  EXPECT_TRUE(CKYR2ViewOneTimeAdjustData::ParseVGNAdjustData(QString(), 1, 0xE, 3, 16).isEmpty());
}

// Looks at which keys each map knows and when the lookups return null: for a missing block, for a
// key outside the map and for a node type that has no such block.
TEST(NodeVGN, KeyMapsAndBlockPointer) {
  TestNode node(nullptr);
  int kind = -1;
  EXPECT_EQ(TestNode::GetVGNFRSParamPValue(QStringLiteral("SV005Adjusted"), kind, nullptr), nullptr);
  _stVGNFRSCommonParam block;
  EXPECT_EQ(TestNode::GetVGNFRSParamPValue(QStringLiteral("GainMargin"), kind, &block), nullptr);
  EXPECT_EQ(TestNode::GetVGNFRSParamPValue(QStringLiteral("SV088Adjusted"), kind, &block), &block.SV088Adjusted);
  // The same node is given a new data object of another type, and both the block pointer and the
  // known keys follow the type it has at that moment.
  node.CreateAdjustDataObject(101);
  EXPECT_EQ(node.GetVGNFRSCommonInfoPtr(), nullptr);
  EXPECT_EQ(node.GetPValueExceptParams(QStringLiteral("AxisInfo"), kind), nullptr) << "101's map comes later";
  node.CreateAdjustDataObject(103);
  EXPECT_NE(node.GetPValueExceptParams(QStringLiteral("UserSelectCurveType"), kind), nullptr);
  EXPECT_EQ(kind, kValueFlag);
  EXPECT_EQ(node.GetPValueExceptParams(QStringLiteral("ShakeDegree"), kind), nullptr) << "a VGN key";
}

}  // namespace
