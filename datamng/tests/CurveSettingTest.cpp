// Curve settings of a node in its project file: the curve line and the
// four-part value byte for byte, round trips of the four sets, old stored
// forms and their completion, the version rule, a save that fails half-way,
// and the same bytes whatever the locale.

#include "CurveColors.h"
#include "NodeFixtures.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {

// The German-locale run of these tests takes the locale of its environment
// as the program does at start (KYR_TEST_TAKE_LOCALE=1, LC_ALL=de_DE.UTF-8).
class TakeEnvironmentLocale : public testing::Environment {
 public:
  // Runs once, before the first test. Only the presence of the variable is tested, so any value
  // switches the locale, even 0. When it is absent nothing is called and the locale stays as it
  // was.
  void SetUp() override {
    if (std::getenv("KYR_TEST_TAKE_LOCALE")) std::setlocale(LC_ALL, "");
  }
};
// GoogleTest takes ownership of the object and deletes it, so nothing here may. The variable
// exists to make the registration run during static initialisation, ahead of RUN_ALL_TESTS, after
// which an added environment would come too late for its SetUp.
const testing::Environment* const kTakeLocale = testing::AddGlobalTestEnvironment(new TakeEnvironmentLocale);

using nodetest::kAdjustTime;
using nodetest::NodeFile;

// A node whose curve-setting members the tests call, with a stream write
// that can be made to fail after a number of writes.
class CurveNode : public CKYR2ViewOneTimeAdjustData {
 public:
  using CKYR2ViewOneTimeAdjustData::CKYR2ViewOneTimeAdjustData;
  using CKYR2ViewOneTimeAdjustData::AllCurveAddData;
  using CKYR2ViewOneTimeAdjustData::BuildAxisTextChannels;
  using CKYR2ViewOneTimeAdjustData::BuildCurveSettingData;
  using CKYR2ViewOneTimeAdjustData::BuildSingleCurvesetting;
  using CKYR2ViewOneTimeAdjustData::ComPatiThemeColor;
  using CKYR2ViewOneTimeAdjustData::GetCurveSettingInfoPValue;
  using CKYR2ViewOneTimeAdjustData::GetCurveSettingType;
  using CKYR2ViewOneTimeAdjustData::MakeKindStorage;
  using CKYR2ViewOneTimeAdjustData::OpenCurveSettingData;
  using CKYR2ViewOneTimeAdjustData::SaveCurveSettingInfo;
  using CKYR2ViewOneTimeAdjustData::SetRandomPrgDefaultCurveSettings;
  using CKYR2ViewOneTimeAdjustData::SetStSingleCurveSettingData;

  // Number of writes that may still succeed. With 3, three writes go through and each later one
  // fails until a test sets the field again; with 0 the very next write fails.
  int writesLeft = -1;  // -1: never fail

 protected:
  // A refused write returns 0 without reaching the base class, so the stream stays untouched and
  // the saver sees a failure. The count drops before the base call, so a write that fails there
  // uses up its turn too.
  int WriteNodeStream(_Node* stream, const QByteArray& bytes) override {
    if (writesLeft == 0) return 0;
    if (writesLeft > 0) --writesLeft;
    return CKYR2ViewOneTimeAdjustData::WriteNodeStream(stream, bytes);
  }
};

// A project file with node storages made by hand (the kind savers of most
// node types come with their own layers).
class CurveFile {
 public:
  // Wires a node to the open file in place of the program's own loading. Storages are found by
  // node type and the fixed name kAdjustTime, so a second node of the same type reads what the
  // first one saved. The node is handed pointers into file_, so the tests declare the CurveFile
  // before its nodes and it is destroyed after them.
  std::unique_ptr<CurveNode> MakeNode(int nodeType, _stVersionInfo* version = nullptr) {
    auto node = std::make_unique<CurveNode>(&file_.nc_);
    node->SetProjectFileOperateObject(&file_.file());
    node->SetBuffer(file_.buffer());
    node->SetOpenDataMap(NodeKindCodeTable);
    node->SetOnetimeBasicInfo(1, nodeType, QString::fromLatin1(nodetest::kDisplayName), version);
    return node;
  }
  // Gets the node's storage, or creates it on first use, so a test can call it before anything is
  // saved. Tests call it again after Reopen instead of keeping the earlier _Node pointer.
  _Node* NodeStorage(CurveNode& node) {
    _Node* kind = node.MakeKindStorage();
    if (!kind) return nullptr;
    _Node* stg = file_.file().GetChild(QString::fromLatin1(kAdjustTime), kind);
    if (!stg) file_.file().CreateChild(QString::fromLatin1(kAdjustTime), 1, kind, &stg);
    return stg;
  }
  // Every stream under the node's "CurveSetting", by name.
  std::map<std::string, std::string> Streams(CurveNode& node) {
    // A missing "CurveSetting" gives an empty map, though the node storage itself may be created
    // on the way. The names come from the file's tree and the contents from the path in base. The
    // map sorts by name, so comparing two results does not depend on the order in which streams
    // were written.
    std::map<std::string, std::string> out;
    _Node* stg = NodeStorage(node);
    _Node* curves = stg ? file_.file().GetChild(QStringLiteral("CurveSetting"), stg) : nullptr;
    if (!curves) return out;
    QStringList names;
    file_.file().GetChildList(curves, names);
    const QString base = CKYR2ViewOneTimeAdjustData::GetKindStorageName(node.GetNodeType()) + u'/' +
                         QString::fromLatin1(kAdjustTime) + QStringLiteral("/CurveSetting/");
    for (const QString& name : names) out[name.toStdString()] = file_.Stream(base + name);
    return out;
  }
  // Writes one stream of text (with its zero byte) under "CurveSetting".
  void Put(CurveNode& node, const QString& name, const QString& text) {
    _Node* stg = NodeStorage(node);
    _Node* curves = file_.file().GetChild(QStringLiteral("CurveSetting"), stg);
    // The first Put of a test creates "CurveSetting"; later ones add their stream to it. Its
    // presence alone matters to the reader, which otherwise falls back on rules by node type.
    if (!curves) file_.file().CreateChild(QStringLiteral("CurveSetting"), 1, stg, &curves);
    _Node* stream = nullptr;
    file_.file().CreateChild(name, 2, curves, &stream);
    QByteArray bytes = text.toUtf8();
    // The zero byte is counted in the length written. An empty text therefore becomes a stream of
    // one byte, not of none, which is the case AnEmptyStreamFailsTheRead stores.
    bytes.append('\0');
    file_.file().Write(stream, reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                       static_cast<std::uint32_t>(bytes.size()));
  }
  bool Reopen() { return file_.Reopen(); }
  NodeFile& raw() { return file_; }

 private:
  NodeFile file_;
};

// A checked channel of part system 1. Curves refer to a channel by its position in
// ChannelSettings, so the order in which a test lists these records matters as much as their
// fields.
_stChannelSetting Channel(int curveType, const char* axis, int ncChannel) {
  _stChannelSetting c;
  c.Check = 1;
  c.SysNo = 1;
  c.AxisName = QString::fromLatin1(axis);
  c.CuverType = curveType;
  c.NCChannelNo = ncChannel;
  return c;
}

// Builds a curve whose numbers are hard to store as text. 0.1, -0.3 and 1.0 / 3.0 have no exact
// binary form, so they come back as the same doubles only if enough digits are written. XRate
// differs from curve to curve (1.25 for number 0, 2.25 for number 1), so mixed-up curves show.
_stSingleCurveSetting Curve(int no, int ch1, int ch2, int deal, int colourNo) {
  _stSingleCurveSetting c;
  c.No = no;
  c.ChannelNo1 = ch1;
  c.ChannelNo2 = ch2;
  c.DealType = deal;
  c.XRate = 1.25 + no;
  c.YRate = 0.1;
  c.XOffRate = -0.3;
  c.YOffRate = 1.0 / 3.0;
  c.Ydiv = 0.5;
  c.Scale = QStringLiteral("50.000");
  c.CurveName = QStringLiteral("curve %1").arg(no);
  CKYR2ViewOneTimeAdjustData::GetGraphSettingDefaultValue(colourNo, &c.Look, -1, 1);
  // Set after the defaults are filled in, so that the call above cannot replace it. The value
  // differs from the 0 of a new curve, which would hide a lost pen style.
  c.Look.PenStyle = 2;
  return c;
}

// An arbitrary-path node whose four sets all hold curves that the reader's
// completion keeps as they are.
// The channels are read before the curve settings (from the common record).
void SetPathChannels(CurveNode& node) {
  node.GetAdjMeasureCommonInfoPtr()->ChannelSettings = {Channel(13486, "X", 0), Channel(13486, "Y", 1),
                                                        Channel(13487, "X", 2), Channel(13487, "Y", 3)};
}

// The sets get 4, 1, 2 and 3 curves on purpose. One stream holds the curves of the same position
// from all sets, so four streams are written and the shorter sets leave empty parts in the later
// ones. The channels come first because the curves below name positions 0 to 3 of that list.
void FillFourSets(CurveNode& node) {
  SetPathChannels(node);
  _stAllChCurveSettings& time = *node.GetCurveSettings(CURVE_TIME);
  time.CurveTitle = QStringLiteral("X_001 path");
  for (int i = 0; i < 4; ++i) time.Curves.append(Curve(i, i, -1, 18952, i));
  time.CurveReverseSettings = {0, 1, 0, 0, 0, 0, 0, 1};
  // Only this set gets a third grid colour. That makes the saver write a GridColor2 stream in
  // which the other three sets have no entry of their own to give.
  time.GridColor = {0xC0C0C0, 0x505050, 0x123456};
  time.AreaSelStart = 1.5;
  time.AreaSelEnd = 2.25;
  time.SelCurveNo = 2;
  _stAllChCurveSettings& track = *node.GetCurveSettings(CURVE_RANDOM_TRACK);
  track.Curves.append(Curve(1, 0, 1, 18996, 0));
  track.Curves.first().CurveArcRadius = QStringLiteral("R10");
  _stAllChCurveSettings& error = *node.GetCurveSettings(CURVE_RANDOM_ERROR);
  error.Curves.append(Curve(1, 0, 1, 18996, 0));
  error.Curves.append(Curve(2, 2, 3, 18997, 1));
  _stAllChCurveSettings& torque = *node.GetCurveSettings(CURVE_TORQUE);
  for (int i = 0; i < 3; ++i) torque.Curves.append(Curve(i, -1, -1, 18952, i));
  torque.TorqueAxisName = QStringLiteral("$1-X");
  torque.TorqueDirverName = QStringLiteral("KVD-20A");
  torque.TorqueMotorName = QStringLiteral("KVM-104");
  torque.TorqueVerDataType = 1;
  // Each setting is a mode followed by four numbers. The two modes differ, 0 and 1, so swapping
  // the track and error settings on the way through the file would be noticed.
  node.GetRandomCoorSetting(CURVE_RANDOM_TRACK) = {0, {0.5, 1.5, -2.0, 3.0}};
  node.GetRandomCoorSetting(CURVE_RANDOM_ERROR) = {1, {0.001, 0.0, 7.0, 8.0}};
}

// Saves the four sets and returns the stored streams. With reread 0 it stops there; otherwise it
// reopens the file, loads a second node, checks it and saves it again. The checks are EXPECT ones
// because a GoogleTest ASSERT returns without a value and so cannot stand in a function that
// returns a map.
std::map<std::string, std::string> SaveAndReadBack(int reread) {
  CurveFile file;
  auto node = file.MakeNode(118);
  FillFourSets(*node);
  EXPECT_EQ(node->SaveCurveSettingInfo(file.NodeStorage(*node), 1), 1);
  EXPECT_EQ(node->GetDataStatus(kStatusCurveSettings), 0);
  std::map<std::string, std::string> first = file.Streams(*node);
  if (!reread) return first;
  EXPECT_TRUE(file.Reopen());
  // A new node, so that each value checked below can only have come from the file and not from the
  // memory of the node that saved it.
  auto back = file.MakeNode(118);
  SetPathChannels(*back);
  EXPECT_EQ(back->OpenCurveSettingData(file.NodeStorage(*back)), 1);
  EXPECT_EQ(back->GetCurveCount(CURVE_TIME), 4);
  EXPECT_EQ(back->GetCurveCount(CURVE_RANDOM_TRACK), 1);
  EXPECT_EQ(back->GetCurveCount(CURVE_RANDOM_ERROR), 2);
  EXPECT_EQ(back->GetCurveCount(CURVE_TORQUE), 3);
  EXPECT_EQ(back->GetRandomCoorSetting(CURVE_RANDOM_TRACK).Values[2], -2.0);
  EXPECT_EQ(back->GetCurveSettings(CURVE_TORQUE)->TorqueMotorName, QStringLiteral("KVM-104"));
  EXPECT_EQ(back->GetCurveSettings(CURVE_TIME)->GridColor.size(), 3);
  EXPECT_EQ(back->GetCurveSettings(CURVE_TIME)->GridColor[2], 0x123456u);
  // An exact comparison of doubles, which holds because rates are stored with 17 decimals: 1/3 is
  // written as 0.33333333333333331, and that text reads back as the same double.
  EXPECT_EQ(back->GetCurveSetting(3, CURVE_TIME)->YOffRate, 1.0 / 3.0);
  EXPECT_EQ(back->GetCurveCount(CURVE_RANDOM_TRACK), 1);
  // The EXPECT above reports a wrong count but goes on, so this return keeps the next line from
  // using a curve that is not there.
  if (back->GetCurveCount(CURVE_RANDOM_TRACK) != 1) return first;
  EXPECT_EQ(back->GetCurveSetting(0, CURVE_RANDOM_TRACK)->CurveArcRadius, QStringLiteral("R10"));
  // Saved again, the stored texts are the same bytes.
  back->SetDataStatus(kStatusCurveSettings, 1, 0);
  EXPECT_EQ(back->SaveCurveSettingInfo(file.NodeStorage(*back), 1), 1);
  EXPECT_EQ(file.Streams(*back), first);
  return first;
}

TEST(CurveSettingText, CurveLineAndFourPartsByteForByte) {
  CurveNode node(nullptr);
  _stSingleCurveSetting c;
  // Starts from no colours at all to show a side effect: the builder adds the unset entry to the
  // caller's own curve, not to a copy, which the size check below confirms.
  c.Look.ColorList.clear();
  const QString line = node.BuildSingleCurvesetting(&c);
  EXPECT_EQ(line,
            QStringLiteral("No:-1,ChannelNo1:-1,ChannelNo2:-1,ChannelNo3:-1,DealType:18952,Scale:,"
                           "XRate:1.00000000000000000,YRate:1.00000000000000000,XOffRate:0.00000000000000000,"
                           "YOffRate:0.00000000000000000,CurveIsShow:1,PenStyle:0,CurveName:,Formula:,"
                           "IsCurveNameEdit:0,BasePointY:0.00000000000000000,AutoScaling:1,SameXYDiv:1,"
                           "Xdiv:0.00000000000000000,Ydiv:0.00000000000000000,Rcompesation:1,"
                           "ProtrusionMeasurement:30.00000000000000000,AutoCenterCoordinate:0,"
                           "XcenterCoordinate:0.00000000000000000,YcenterCoordinate:0.00000000000000000,"
                           "CurveArcRadius:,CurveSpeed:,clrCurve:-1,PtStyle:0,PtColor:-1"));
  EXPECT_EQ(c.Look.ColorList.size(), 1) << "an empty colour list is written with one unset entry";
  // Three pairs show the naming of the colour keys. Entry 0 has no number, later ones carry their
  // index, and PtStyle is written once, after the first curve colour. The pairs come last in the
  // line because their number varies.
  c.Look.ColorList = {{1, 2}, {3, 4}, {5, 6}};
  EXPECT_TRUE(node.BuildSingleCurvesetting(&c).endsWith(
      QStringLiteral(",clrCurve:1,PtStyle:0,PtColor:2,clrCurve1:3,PtColor1:4,clrCurve2:5,PtColor2:6")));
  EXPECT_EQ(node.BuildSingleCurvesetting(nullptr), QString());

  // Sets without text keep their tag, so the result has four parts whatever is filled. The
  // separator is an argument, and with an empty one the parts could not be told apart again, so
  // the result is empty.
  EXPECT_EQ(CurveNode::BuildCurveSettingData(QStringLiteral("a"), {}, {}, QStringLiteral("d"), QStringLiteral("@@")),
            QStringLiteral("TIME:a@@RANDOMTRACK:@@RANDOMERROR:@@TORQUE:d"));
  EXPECT_EQ(CurveNode::BuildCurveSettingData(QStringLiteral("a"), {}, {}, {}, QString()), QString());

  // A tag counts only at the very start of a part, so "x TIME:" is untagged and gives 255, as does
  // a bare curve line; an empty part gives -1. The torque set is 5, not 3, so these results cannot
  // be used as positions among the four parts.
  const std::pair<const char*, int> types[] = {{"TIME:x", 0},        {"RANDOMTRACK:", 1}, {"RANDOMERROR:y", 2},
                                               {"TORQUE:", 5},       {"x TIME:", 255},    {"", -1},
                                               {"No:1,ChannelNo1:2", 255}};
  for (const auto& [part, type] : types) EXPECT_EQ(CurveNode::GetCurveSettingType(QString::fromLatin1(part)), type) << part;
}

// Guards the German run against passing for nothing. If the locale is not installed, setlocale
// fails quietly and the point remains, and the other tests would then succeed without having met a
// decimal comma.
TEST(CurveSettingText, TheLocaleRunReallyHasADecimalComma) {
  if (!std::getenv("KYR_TEST_TAKE_LOCALE")) GTEST_SKIP() << "only in the German-locale run";
  EXPECT_STREQ(std::localeconv()->decimal_point, ",");
}

// A COLORREF keeps red in its lowest byte, Qt's ARGB value keeps blue there, so the two outer
// bytes change places. 0xFF123456 becomes 0x563412: the alpha byte is dropped, 12 moves to the
// bottom and 56 to the top. The other direction sets alpha to FF.
TEST(CurveSettingText, ColourConversionForQt) {
  EXPECT_EQ(ArgbFromColorRef(0xFF0000), 0xFF0000FFu) << "0x00BBGGRR 0xFF0000 is blue";
  EXPECT_EQ(ArgbFromColorRef(0x0000FF), 0xFFFF0000u);
  EXPECT_EQ(ColorRefFromArgb(0xFF123456), 0x563412u);
  // Colour number 9 gives the same red and yellow that the curve at position 1 gets in
  // DefaultsThemesAndCompletion, so numbers beyond the table start over and a curve number of that
  // size still finds a colour.
  EXPECT_EQ(CurveDefaultColorOf(9).Theme0, 0x0000FFu) << "row 1: red";
  EXPECT_EQ(CurveDefaultColorOf(9).Theme1, 0x00FFFFu) << "row 1: yellow";
}

TEST(CurveSettingStorage, FourSetsRoundTripByteForByte) {
  const std::map<std::string, std::string> streams = SaveAndReadBack(1);
  // The number of curve streams follows the longest set, here the time set with four. This check
  // is fatal because the texts below are only worth comparing if the curves were written.
  ASSERT_EQ(streams.count("AllCurveSettings4"), 1u);
  EXPECT_EQ(streams.count("AllCurveSettings5"), 0u);
  EXPECT_EQ(streams.at("CurveTitle"),
            std::string("TIME:X_001 path@@RANDOMTRACK:SAMPLING DATA@@RANDOMERROR:SAMPLING DATA@@TORQUE:SAMPLING DATA") +
                '\0');
  // These two limits are written with six decimals, unlike the rates and coordinates with their
  // 17. A set whose area was not chosen writes -1.
  EXPECT_EQ(streams.at("AreaSelStart"), std::string("TIME:1.500000@@RANDOMTRACK:-1.000000@@RANDOMERROR:-1.000000@@"
                                                    "TORQUE:-1.000000") + '\0');
  // The third grid colour in decimal: 0x123456 is 1193046, and 0xC0C0C0, entry 0 of the other
  // sets, is 12632256.
  EXPECT_EQ(streams.at("GridColor2"),
            std::string("TIME:1193046@@RANDOMTRACK:12632256@@RANDOMERROR:12632256@@TORQUE:12632256") + '\0')
      << "a shorter grid list writes its entry 0";
  // A comma follows each flag, the last one included. Old files are read in the same form, so a
  // reader has to expect an empty piece at the end.
  EXPECT_EQ(streams.at("CurveReverseSettings"),
            std::string("TIME:0,1,0,0,0,0,0,1,@@RANDOMTRACK:0,0,0,0,0,0,0,0,@@RANDOMERROR:0,0,0,0,0,0,0,0,@@"
                        "TORQUE:0,0,0,0,0,0,0,0,") + '\0');
  // The mode comes first, then the four numbers. Only the two random sets have such a setting, so
  // the time and torque parts hold nothing but their tags.
  EXPECT_EQ(streams.at("CurveScale"),
            std::string("TIME:@@RANDOMTRACK:0,0.50000000000000000,1.50000000000000000,-2.00000000000000000,"
                        "3.00000000000000000@@RANDOMERROR:1,0.00100000000000000,0.00000000000000000,"
                        "7.00000000000000000,8.00000000000000000@@TORQUE:") + '\0');
  EXPECT_EQ(streams.at("TorqueSetting"),
            std::string("TIME:@@RANDOMTRACK:@@RANDOMERROR:@@TORQUE:TorqueAxisName:$1-X,TorqueDirverName:KVD-20A,"
                        "TorqueMotorName:KVM-104,TorqueVerDataType:1") + '\0');
  // The second stream holds the second curve of each set. The track set has just one, so its tag
  // stands empty, while the error set gives its curve number 2.
  const std::string& second = streams.at("AllCurveSettings2");
  EXPECT_NE(second.find("@@RANDOMTRACK:@@RANDOMERROR:No:2,"), std::string::npos) << second;
  EXPECT_EQ(streams.count("CurveSettingNew"), 0u);
}

TEST(CurveSettingStorage, StoredTextsAreTheSameBytesInAGermanLocale) {
  // Saved before the switch, under whatever locale the process has. In the German-locale run that
  // may already have a comma, so comparing the two maps would prove little there; the literal
  // "1.25" with its point in the last check covers that run.
  const std::map<std::string, std::string> plain = SaveAndReadBack(0);
  // On failure setlocale returns null and leaves the locale as it was, so the skip has nothing to
  // restore.
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
  // Reading is included this time, since a locale-bound parser would stop at the point and turn
  // 0.5 into 0 even if the bytes written were right.
  const std::map<std::string, std::string> german = SaveAndReadBack(1);
  // The locale belongs to the whole process, so it is put back before the comparisons; otherwise
  // later tests would run with a decimal comma.
  std::setlocale(LC_ALL, "C");
  EXPECT_EQ(german, plain);
  EXPECT_NE(plain.at("AllCurveSettings1").find("XRate:1.25000000000000000"), std::string::npos);
}

TEST(CurveSettingStorage, EmptySetsWriteTheSetItemsAndNoCurves) {
  CurveFile file;
  auto node = file.MakeNode(101);
  // Items that belong to a set as a whole are written even without curves, while the
  // AllCurveSettings streams and CurveScale are left out. The names below are sorted by the map
  // and each is followed by a blank.
  ASSERT_EQ(node->SaveCurveSettingInfo(file.NodeStorage(*node), 0), 1);
  std::map<std::string, std::string> streams = file.Streams(*node);
  std::string names;
  for (const auto& entry : streams) names += entry.first + ' ';
  EXPECT_EQ(names, "AreaSelEnd AreaSelStart CurveReverseSettings CurveTitle GridColor GridColor1 SelCurveNo "
                   "TorqueSetting ");
  auto back = file.MakeNode(101);
  // Having no curve streams is a valid stored state: the read succeeds and the set stays empty.
  ASSERT_EQ(back->OpenCurveSettingData(file.NodeStorage(*back)), 1);
  EXPECT_EQ(back->GetCurveCount(CURVE_TIME), 0);
}

TEST(CurveSettingStorage, ASaveFailingHalfWayLeavesThePreviousSettingsReadable) {
  // The failure falls on the very first write, on the fourth and on the tenth. Each round gets its
  // own file, so no leftovers of an earlier failure can help or hinder it.
  for (int failAfter : {0, 3, 9}) {
    CurveFile file;
    auto node = file.MakeNode(118);
    FillFourSets(*node);
    ASSERT_EQ(node->SaveCurveSettingInfo(file.NodeStorage(*node), 1), 1);
    const std::map<std::string, std::string> before = file.Streams(*node);

    // One curve fewer and another title: if the failing save let any of the new state through, the
    // stream texts or the curve count would differ from before.
    node->GetCurveSettings(CURVE_TIME)->Curves.removeLast();
    node->GetCurveSettings(CURVE_TIME)->CurveTitle = QStringLiteral("changed");
    // The changes above go straight into the record through a pointer, so the status is raised by
    // hand to mark the settings as unsaved.
    node->SetDataStatus(kStatusCurveSettings, 1, 0);
    node->writesLeft = failAfter;
    EXPECT_EQ(node->SaveCurveSettingInfo(file.NodeStorage(*node), 1), 0) << failAfter;
    EXPECT_EQ(node->GetDataStatus(kStatusCurveSettings), 1) << "the next save writes them again";
    // The rule for the saver: the old streams may be given up only when all new ones are written.
    // Overwriting them one by one would leave a mixture after three writes.
    EXPECT_EQ(file.Streams(*node), before) << failAfter;

    // Goes through the file once more, so the check does not rest on the tree in memory. The
    // reader must find four curves and the old title, not the three curves and "changed" that the
    // node still holds.
    ASSERT_TRUE(file.Reopen());
    auto back = file.MakeNode(118);
    SetPathChannels(*back);
    ASSERT_EQ(back->OpenCurveSettingData(file.NodeStorage(*back)), 1) << failAfter;
    EXPECT_EQ(back->GetCurveCount(CURVE_TIME), 4);
    EXPECT_EQ(back->GetCurveSettings(CURVE_TIME)->CurveTitle, QStringLiteral("X_001 path"));

    // The same node tries again with its changes still in memory. It now has three time curves, so
    // the fourth stream must vanish: a save replaces the stored settings as a whole and does not
    // merge into them.
    node->writesLeft = -1;
    ASSERT_EQ(node->SaveCurveSettingInfo(file.NodeStorage(*node), 1), 1);
    EXPECT_EQ(file.Streams(*node).count("AllCurveSettings4"), 0u) << "no stream of the earlier save survives";
  }
}

TEST(CurveSettingOldForms, UntaggedTimeLinesTitlesAndSetItems) {
  CurveFile file;
  auto node = file.MakeNode(107);
  file.Put(*node, QStringLiteral("CurveTitle"), QStringLiteral("old title"));
  // A curve line without a tag belongs to the time set. The stored number 5 is not kept, because
  // time curves are numbered by position when read.
  file.Put(*node, QStringLiteral("AllCurveSettings1"), QStringLiteral("No:5,ChannelNo1:2,DealType:18990,clrCurve12:255"));
  file.Put(*node, QStringLiteral("AllCurveSettings2"),
           QStringLiteral("TIME:No:1,Bogus:7,ChannelNo1:3@@RANDOMTRACK:@@RANDOMERROR:@@TORQUE:"));
  // The second item has no ':', and that spoils the whole line: even the well-formed DealType:1 is
  // not taken. The curve is still added with its default values, so the streams after it keep
  // their positions.
  file.Put(*node, QStringLiteral("AllCurveSettings3"),
           QStringLiteral("TIME:No:1,ChannelNo1,DealType:1@@RANDOMTRACK:@@RANDOMERROR:@@TORQUE:"));
  // Three flags give a list of three, and any non-zero number counts as 1, so 1,0,2 is read as
  // 1,0,1. The empty parts leave the other sets their eight zeros.
  file.Put(*node, QStringLiteral("CurveReverseSettings"),
           QStringLiteral("TIME:1,0,2,@@RANDOMTRACK:@@RANDOMERROR:@@TORQUE:"));
  // The reader needs a mode and four numbers. The track part has only four values in all and is
  // ignored as a whole, so its mode stays 1. The error part has one too many: mode 0 and 1, 2, 3,
  // 4 are taken, and the 5 is dropped.
  file.Put(*node, QStringLiteral("CurveScale"),
           QStringLiteral("TIME:@@RANDOMTRACK:0,1,2,3@@RANDOMERROR:0,1,2,3,4,5@@TORQUE:"));
  ASSERT_EQ(node->OpenCurveSettingData(file.NodeStorage(*node)), 1);

  const _stAllChCurveSettings& time = *node->GetCurveSettings(CURVE_TIME);
  EXPECT_EQ(time.CurveTitle, QStringLiteral("old title"));
  EXPECT_EQ(node->GetCurveSettings(CURVE_RANDOM_TRACK)->CurveTitle, QStringLiteral("SAMPLING DATA"));
  ASSERT_EQ(time.Curves.size(), 3);
  EXPECT_EQ(time.Curves[0].No, 0) << "time curves are renumbered";
  EXPECT_EQ(time.Curves[0].ChannelNo1, 2);
  EXPECT_EQ(time.Curves[0].DealType, 18990);
  ASSERT_EQ(time.Curves[0].Look.ColorList.size(), 13) << "clrCurve12 is entry 12, not entry 2";
  EXPECT_EQ(time.Curves[0].Look.ColorList[12].CurveColor, 255);
  EXPECT_EQ(time.Curves[0].Look.ColorList[1].CurveColor, -1) << "a list of several entries is not completed";
  EXPECT_EQ(time.Curves[1].ChannelNo1, 3) << "an unknown name is skipped, the names after it stored";
  EXPECT_EQ(time.Curves[2].ChannelNo1, -1) << "a line with an item without ':' stores nothing";
  EXPECT_EQ(time.Curves[2].DealType, 18952);
  // Unlike the first curve with its 13 entries, this one was left with a single entry, so the
  // completion adds the second theme. The colour is picked by the position of the curve, here 2.
  ASSERT_EQ(time.Curves[2].Look.ColorList.size(), 2) << "old curves get their second theme";
  EXPECT_EQ(time.Curves[2].Look.ColorList[1].CurveColor, static_cast<int>(CurveDefaultColorOf(2).Theme1));
  EXPECT_EQ(time.CurveReverseSettings, (QList<int>{1, 0, 1}));
  EXPECT_EQ(node->GetCurveSettings(CURVE_RANDOM_TRACK)->CurveReverseSettings, QList<int>(8, 0));
  EXPECT_EQ(node->GetRandomCoorSetting(CURVE_RANDOM_TRACK).Mode, 1) << "four values leave the setting";
  EXPECT_EQ(node->GetRandomCoorSetting(CURVE_RANDOM_ERROR).Mode, 0);
  EXPECT_EQ(node->GetRandomCoorSetting(CURVE_RANDOM_ERROR).Values[3], 4.0);
  // A title without a tag is given to the time and torque sets alike, while the track set keeps
  // its default title.
  EXPECT_EQ(node->GetCurveSettings(CURVE_TORQUE)->CurveTitle, QStringLiteral("old title"));
}

// The lookup turns a stored key into the address of the field it belongs to and reports the type
// of its value in kind. Keys of a set are looked up with the set and no curve, keys of a curve
// with the curve and -1 for the set.
TEST(CurveSettingOldForms, GridColourKeysReadTheWholeNumber) {
  CurveNode node(nullptr);
  node.CreateAdjustDataObject(107);
  _stAllChCurveSettings& time = *node.GetCurveSettings(CURVE_TIME);
  time.GridColor.clear();
  for (int i = 0; i < 13; ++i) time.GridColor.append(100 + i);
  int kind = -1;
  void* field = node.GetCurveSettingInfoPValue(QStringLiteral("GridColor12"), kind, nullptr, CURVE_TIME);
  EXPECT_EQ(field, &time.GridColor[12]);
  EXPECT_EQ(kind, kValueColour);
  EXPECT_EQ(node.GetCurveSettingInfoPValue(QStringLiteral("GridColor"), kind, nullptr, CURVE_TIME), &time.GridColor[0]);
  // The list grows from 13 to 15 entries, and the gap at 13 gets the default grey. Growing can
  // move the entries in memory, so an address from an earlier lookup, such as field, must not be
  // used after this call.
  void* beyond = node.GetCurveSettingInfoPValue(QStringLiteral("GridColor14"), kind, nullptr, CURVE_TIME);
  ASSERT_EQ(time.GridColor.size(), 15) << "a stored entry beyond the list grows it";
  EXPECT_EQ(beyond, &time.GridColor[14]);
  EXPECT_EQ(time.GridColor[13], 0xC0C0C0u);
  _stSingleCurveSetting curve;
  // The index in a key decides how far a list grows, so a huge one is refused: the result is null
  // and the list keeps its single entry.
  EXPECT_EQ(node.GetCurveSettingInfoPValue(QStringLiteral("clrCurve999999999"), kind, &curve, -1), nullptr)
      << "a damaged key does not make the list grow without bound";
  EXPECT_EQ(curve.Look.ColorList.size(), 1);
}

TEST(CurveSettingOldForms, AnEmptyStreamFailsTheRead) {
  CurveFile file;
  auto node = file.MakeNode(107);
  file.Put(*node, QStringLiteral("CurveTitle"), QStringLiteral("TIME:t@@RANDOMTRACK:@@RANDOMERROR:@@TORQUE:"));
  // One stream holding nothing but its zero byte makes the whole read fail, although the title
  // stored beside it is well formed.
  file.Put(*node, QStringLiteral("SelCurveNo"), QString());
  EXPECT_EQ(node->OpenCurveSettingData(file.NodeStorage(*node)), 0);
}

// For versions before A2Y, a negative XRate is stored but the rates after it in the same line are
// not, so YRate keeps its default 1 and XOffRate its default 0. The order of the items in the line
// therefore matters.
TEST(CurveSettingOldForms, TheVersionRuleDropsRatesAfterANegativeXRate) {
  const char* line = "TIME:No:0,XRate:-2.5,YRate:3,XOffRate:0.5,YOffRate:0.25@@RANDOMTRACK:@@RANDOMERROR:@@TORQUE:";
  // The number in the version is compared as a number: A10A comes after A2Y, though as plain text
  // it would sort before it. Dots are ignored, and a later letter such as B is newer. A yRate of
  // 1.0 also marks the rows whose rates are dropped.
  const struct {
    const char* version;
    double yRate;
  } cases[] = {{"A1Z", 1.0}, {"A2X", 1.0}, {"A2Y", 3.0}, {"A.2.Y", 3.0}, {"A10A", 3.0}, {"B1", 3.0}};
  for (const auto& c : cases) {
    CurveFile file;
    _stVersionInfo version;
    version.UIChangeVersion = QString::fromLatin1(c.version);
    auto node = file.MakeNode(107, &version);
    file.Put(*node, QStringLiteral("AllCurveSettings1"), QString::fromLatin1(line));
    ASSERT_EQ(node->OpenCurveSettingData(file.NodeStorage(*node)), 1) << c.version;
    const _stSingleCurveSetting& curve = *node->GetCurveSetting(0, CURVE_TIME);
    EXPECT_EQ(curve.XRate, -2.5) << c.version;
    EXPECT_EQ(curve.YRate, c.yRate) << c.version;
    EXPECT_EQ(curve.XOffRate, c.yRate == 1.0 ? 0.0 : 0.5) << c.version;
  }
  EXPECT_EQ(CKYR2ViewOneTimeAdjustData::IsVersionBeforeA2Y(QStringLiteral("A.2.X")), 1);
  EXPECT_EQ(CKYR2ViewOneTimeAdjustData::IsVersionBeforeA2Y(QStringLiteral("A.2.Y")), 0);
}

TEST(CurveSettingOldForms, MissingStorageByNodeType) {
  // An X and Y pair of one curve type and a single further channel, so that the defaults have
  // exactly one pair to draw a path from. No "CurveSetting" is stored in these cases, so all
  // curves found afterwards were made by the read.
  const auto prepare = [](CurveNode& node) {
    node.GetAdjMeasureCommonInfoPtr()->ChannelSettings = {Channel(13487, "X", 0), Channel(13487, "Y", 1),
                                                          Channel(13497, "X", 2)};
  };
  {
    CurveFile file;
    auto circle = file.MakeNode(101);
    prepare(*circle);
    static_cast<_stMeasureCircleData*>(circle->GetAdjustDataObject())->CurveArcRadius = QStringLiteral("10");
    ASSERT_EQ(circle->OpenCurveSettingData(file.NodeStorage(*circle)), 1);
    EXPECT_EQ(circle->GetCurveCount(CURVE_TIME), 3);
    ASSERT_EQ(circle->GetCurveCount(CURVE_RANDOM_TRACK), 1);
    // The path joins channels 0 and 1 and takes its radius from the circle record, which therefore
    // has to be filled in before the read. Path curves count from 1, while time curves count from
    // 0.
    const _stSingleCurveSetting& path = *circle->GetCurveSetting(0, CURVE_RANDOM_TRACK);
    EXPECT_EQ(path.No, 1);
    EXPECT_EQ(path.ChannelNo1, 0);
    EXPECT_EQ(path.ChannelNo2, 1);
    EXPECT_EQ(path.DealType, 18996);
    EXPECT_EQ(path.CurveArcRadius, QStringLiteral("10"));
    EXPECT_EQ(circle->GetCurveSettings(CURVE_RANDOM_TRACK)->CurveTitle, circle->GetNodeName(1));
  }
  {
    CurveFile file;
    // No channels are prepared here. The read derives them from the two axis names of the record,
    // two for each axis, and then makes the curves from those channels.
    auto lmc = file.MakeNode(102);
    auto* flat = static_cast<_stCircleFlatInfo*>(lmc->GetAdjustDataObject());
    flat->SystemNo = 1;
    flat->HorizonAxisName = QStringLiteral("X");
    flat->VerticalAxisName = QStringLiteral("Y");
    ASSERT_EQ(lmc->OpenCurveSettingData(file.NodeStorage(*lmc)), 1);
    EXPECT_EQ(lmc->GetCurveCount(CURVE_TIME), 4) << "four channels measured on the NC";
    EXPECT_EQ(lmc->GetChannelSetting(3)->AxisName, QStringLiteral("Y"));
    EXPECT_EQ(lmc->GetCurveCount(CURVE_RANDOM_TRACK), 2);
  }
  // This is not the before-A2Y rule: B1 counts as newer than A2Y there, yet gets default curves
  // here while A2Y does not. The read returns 1 in both cases, so only the curve count tells them
  // apart.
  const struct {
    const char* version;
    int defaulted;
  } versions[] = {{"", 1}, {"AB3", 1}, {"AAV12", 1}, {"B1", 1}, {"A2Y", 0}, {"Z3", 0}};
  for (const auto& v : versions) {
    CurveFile file;
    _stVersionInfo version;
    version.UIChangeVersion = QString::fromLatin1(v.version);
    auto path = file.MakeNode(118, &version);
    prepare(*path);
    ASSERT_EQ(path->OpenCurveSettingData(file.NodeStorage(*path)), 1) << v.version;
    EXPECT_EQ(path->GetCurveCount(CURVE_TIME), v.defaulted ? 3 : 0) << v.version;
  }
  {
    CurveFile file;
    // Node type 106 has no fallback of this kind: without stored settings its read fails.
    auto back = file.MakeNode(106);
    EXPECT_EQ(back->OpenCurveSettingData(file.NodeStorage(*back)), 0);
  }
}

TEST(CurveSettingOldForms, DeveloperModeDealTypes) {
  CurveFile file;
  auto node = file.MakeNode(107);
  int flag = -1;
  int value = 5;
  // Asks about the stored settings directly; the test does not load the node first. The stored
  // line below has only two of the four parts, and that is enough for an answer.
  EXPECT_EQ(node->IsDevelopModeCurveDeal(flag, value), 0) << "no stored curve settings";
  file.Put(*node, QStringLiteral("AllCurveSettings1"), QStringLiteral("TIME:No:0,DealType:19000@@RANDOMTRACK:"));
  EXPECT_EQ(node->IsDevelopModeCurveDeal(flag, value), 1);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(value, -1);
  // Without a project file there is nothing to look up, so the call returns 0 and both output
  // arguments keep the values the caller gave them.
  CurveNode detached(nullptr);
  detached.CreateAdjustDataObject(107);
  flag = -1;
  value = 5;
  EXPECT_EQ(detached.IsDevelopModeCurveDeal(flag, value), 0);
  EXPECT_EQ(flag, -1);
  EXPECT_EQ(value, 5);
}

TEST(CurveColours, DefaultsThemesAndCompletion) {
  _stGraphSetting look;
  look.ColorList.clear();
  look.PenStyle = 3;
  // Fills theme 1 only. The list was empty, so entry 0 has to be created too and stays unset at
  // -1. With 0 as the last argument the pen style set above survives.
  ASSERT_EQ(CKYR2ViewOneTimeAdjustData::GetGraphSettingDefaultValue(9, &look, 1, 0), 1);
  ASSERT_EQ(look.ColorList.size(), 2);
  EXPECT_EQ(look.ColorList[0].CurveColor, -1);
  EXPECT_EQ(look.ColorList[1].CurveColor, 0x00FFFF);
  EXPECT_EQ(look.PenStyle, 3);
  EXPECT_EQ(CKYR2ViewOneTimeAdjustData::GetGraphSettingDefaultValue(0, nullptr, 0, 0), 0);

  CurveNode node(nullptr);
  node.CreateAdjustDataObject(107);
  _stAllChCurveSettings& time = *node.GetCurveSettings(CURVE_TIME);
  // The first curve has the single colour entry of a new curve, the second already has two unset
  // ones. The calls below treat these two cases differently.
  time.Curves = {_stSingleCurveSetting(), _stSingleCurveSetting()};
  time.Curves[1].Look.ColorList = {{-1, -1}, {-1, -1}};
  // Switching the theme also makes room for it: each set and curve remembers the index, and lists
  // that are too short are lengthened, so the new index points at an existing entry.
  node.SetThemeColor(1);
  EXPECT_EQ(time.ColorSetIndex, 1);
  EXPECT_EQ(time.GridColor, (QList<std::uint32_t>{0xC0C0C0, 0x505050}));
  EXPECT_EQ(time.Curves[0].Look.ColorSetIndex, 1);
  ASSERT_EQ(time.Curves[0].Look.ColorList.size(), 2);
  EXPECT_EQ(time.Curves[0].Look.ColorList[1].CurveColor, -1) << "a new entry is unset";
  EXPECT_EQ(node.GetGridColor(CURVE_TIME), 0x505050u);
  // An index of -1 means the theme now in use, so entry 1 changes. Entry 0 is untouched, as the
  // switch back to theme 0 below shows.
  EXPECT_EQ(node.SetGridColor(CURVE_TIME, 0x010203, -1), 1);
  EXPECT_EQ(time.GridColor[1], 0x010203u);
  EXPECT_EQ(node.GetGridColor(4), 0xFFFFFFu);
  node.SetThemeColor(0);
  EXPECT_EQ(node.GetGridColor(CURVE_TIME), 0xC0C0C0u);

  // Completion looks at the number of entries, not at their values, so it leaves the second curve
  // unset. Filling in the defaults takes the explicit calls that follow, one for line colours and
  // one for point colours, each leaving the other kind alone.
  node.ComPatiThemeColor();
  EXPECT_EQ(time.Curves[1].Look.ColorList[1].CurveColor, -1) << "two entries, even unset, stay";
  node.SetCurveDefaultColor();
  EXPECT_EQ(time.Curves[1].Look.ColorList[0].CurveColor, 0x0000FF);
  EXPECT_EQ(time.Curves[1].Look.ColorList[0].PtColor, -1);
  node.SetPtDefaultColor();
  EXPECT_EQ(time.Curves[1].Look.ColorList[1].PtColor, 0x00FFFF);
  EXPECT_EQ(node.GetGraphSetting(2, CURVE_TIME), nullptr);
  EXPECT_EQ(node.GetGraphSetting(0, 4), nullptr);
  time.Curves[0].Look.PenStyle = 4;
  // 4 is no set, so nothing is reset. With -1 the time set is reached, and its pen style goes back
  // to 0.
  node.ResetGraphSetting(4);
  EXPECT_EQ(time.Curves[0].Look.PenStyle, 4);
  node.ResetGraphSetting(-1);
  EXPECT_EQ(time.Curves[0].Look.PenStyle, 0);
}

// "@@" parts the sets and "," the items of a line, so a title or name containing them would be cut
// in the wrong place when read back. They are removed when the text is set, hence "a@@b,c:d"
// becomes "abc:d".
TEST(CurveSettingText, SeparatorsAreStrippedWhereTextsAreSet) {
  CurveNode node(nullptr);
  node.CreateAdjustDataObject(107);
  node.SetCurveTitle(QStringLiteral("a@@b,c:d"));
  EXPECT_EQ(node.GetCurveSettings(CURVE_TIME)->CurveTitle, QStringLiteral("abc:d"));
  _stSingleCurveSetting curve;
  curve.CurveName = QStringLiteral("x,y");
  curve.Scale = QStringLiteral("1:1");
  node.AddCurveSetting(curve, CURVE_TIME);
  EXPECT_EQ(node.GetCurveSetting(0, CURVE_TIME)->CurveName, QStringLiteral("xy"));
  EXPECT_EQ(node.GetCurveSetting(0, CURVE_TIME)->Scale, QStringLiteral("1:1")) << "':' is split at its first only";
  // The torque set does not take curves this way: the call leaves it empty.
  node.AddCurveSetting(curve, CURVE_TORQUE);
  EXPECT_EQ(node.GetCurveCount(CURVE_TORQUE), 0);
}

}  // namespace

namespace {

// The two lists must be equally long, since the test walks both with the length of curveTypes. The
// NC channel number needs no column because it equals the position.
struct ExpectedChannels {
  int nodeType;
  std::vector<int> curveTypes;  // of the checked channels, in order
  std::vector<const char*> axes;
};

// Gives each node type's record a first axis X (system 1) and a second Y,
// or spindle S1, as the wizard would.
void GiveAxes(CKYR2ViewOneTimeAdjustData& node) {
  // The record comes as an untyped pointer and its real type depends on the node type, so each
  // case must cast to the type of its own node; nothing checks a wrong cast. Node types without a
  // case keep empty axis names, and those are exactly the rows for which the table expects no
  // channels.
  void* object = node.GetAdjustDataObject();
  const auto header = [](_stMeaDouAxisComInfo& h) {
    h.SystemNo1 = h.SystemNo2 = 1;
    h.AxisName1 = QStringLiteral("X");
    h.AxisName2 = QStringLiteral("Y");
  };
  switch (node.GetNodeType()) {
    case 101: header(static_cast<_stMeasureCircleData*>(object)->Header); break;
    case 111:
      header(static_cast<_stSPAxisSynInfo*>(object)->Header);
      static_cast<_stSPAxisSynInfo*>(object)->Header.AxisName1 = QStringLiteral("S1");
      static_cast<_stSPAxisSynInfo*>(object)->Header.AxisName2 = QStringLiteral("S2");
      break;
    case 118: header(static_cast<_stOptionOrgData*>(object)->Header); break;
    case 112: {
      auto* plc = static_cast<_stPLCAxisData*>(object);
      plc->SystemNo1 = 1;
      plc->AxisName1 = QStringLiteral("X");
      break;
    }
    case 117: {
      auto* tap = static_cast<_stMeasureTapData*>(object);
      tap->SystemNo1 = 1;
      tap->AxisName1 = QStringLiteral("Z");
      tap->AxisName2 = QStringLiteral("S1");
      break;
    }
    // Spindle records hold system and axis in one text. "$1-S1" must be taken apart into system 1
    // and axis S1, as the SysNo and AxisName checks of the table confirm.
    case 108: static_cast<_stSPMeasurePosData*>(object)->SPAxisName = QStringLiteral("$1-S1"); break;
    case 109: static_cast<_stSPMeasureSpeedData*>(object)->SPAxisName = QStringLiteral("$1-S1"); break;
    case 110: static_cast<_stSPAxisCAxisData*>(object)->SPAxisName = QStringLiteral("$1-S1"); break;
    case 106: {
      auto* forth = static_cast<_stForthSpeedData*>(object);
      forth->SystemNo1 = 1;
      forth->AxisName1 = QStringLiteral("X");
      break;
    }
    default: break;
  }
}

TEST(CurveDefaults, DefaultChannelsOfEveryNodeType) {
  // The order within a row matters, because default curves refer to channels by position. Type 111
  // lists the first two curve types spindle by spindle and the third for both at the end, while
  // 117 and 118 list both axes for one curve type before the next.
  const std::vector<ExpectedChannels> table = {
      {101, {13487, 13487}, {"X", "Y"}},
      {102, {}, {}},
      {103, {}, {}},
      {104, {}, {}},
      {105, {}, {}},
      {106, {13494, 13497, 13488}, {"X", "X", "X"}},
      {107, {}, {}},
      {108, {13495, 13497, 13505}, {"S1", "S1", "S1"}},
      {109, {13495, 13497}, {"S1", "S1"}},
      {110, {13494, 13488, 13496}, {"S1", "S1", "S1"}},
      {111, {13495, 13496, 13495, 13496, 13488, 13488}, {"S1", "S1", "S2", "S2", "S1", "S2"}},
      {112, {13494, 13497, 13488}, {"X", "X", "X"}},
      {113, {}, {}},
      {114, {}, {}},
      {115, {}, {}},
      {116, {}, {}},
      {117, {13487, 13487, 13497, 13497}, {"Z", "S1", "Z", "S1"}},
      {118, {13486, 13486, 13487, 13487}, {"X", "Y", "X", "Y"}},
  };
  for (const ExpectedChannels& row : table) {
    CurveNode node(nullptr);
    node.CreateAdjustDataObject(row.nodeType);
    GiveAxes(node);
    node.SetMeasureDefaultChannelSetting();
    const _stMeasurementCommonData* common = node.GetAdjMeasureCommonInfoPtr();
    ASSERT_NE(common, nullptr) << row.nodeType;
    // Unused places are filled with unchecked records up to eight, so the size says nothing about
    // how many channels are in use; GetSelectedChannelCount does. The checked ones stand at the
    // front, which lets the loop index them from 0.
    ASSERT_EQ(common->ChannelSettings.size(), 8) << row.nodeType << ": the list always ends with eight records";
    EXPECT_EQ(node.GetSelectedChannelCount(), static_cast<int>(row.curveTypes.size())) << row.nodeType;
    for (std::size_t j = 0; j < row.curveTypes.size(); ++j) {
      const _stChannelSetting& c = common->ChannelSettings[static_cast<qsizetype>(j)];
      EXPECT_EQ(c.CuverType, row.curveTypes[j]) << row.nodeType << " channel " << j;
      EXPECT_EQ(c.NCChannelNo, static_cast<int>(j)) << row.nodeType;
      EXPECT_EQ(c.AxisName, QString::fromLatin1(row.axes[j])) << row.nodeType << " channel " << j;
      // A tap's spindle channel has no part system: the tap curves tell it so.
      EXPECT_EQ(c.SysNo, row.nodeType == 117 && j % 2 == 1 ? -1 : 1) << row.nodeType << " channel " << j;
    }
  }
}

TEST(CurveDefaults, TapTypesPairsAndCircleAdjustment) {
  CurveNode tap(nullptr);
  tap.CreateAdjustDataObject(117);
  // Tap type 1 changes the curve type of the spindle's second channel from 13497 to 13498. No axis
  // names are set here, and the channels are still made.
  static_cast<_stMeasureTapData*>(tap.GetAdjustDataObject())->TapType = 1;
  tap.SetMeasureDefaultChannelSetting();
  EXPECT_EQ(tap.GetChannelSetting(3)->CuverType, 13498);

  CurveNode forth(nullptr);
  forth.CreateAdjustDataObject(106);
  QList<_stChannelSetting> channels;
  // A second axis in brackets doubles the channels: three curve types for two axes give six, with
  // the axes alternating inside each type. For a spindle the bracketed text is not taken as an
  // axis, so three remain.
  EXPECT_EQ(forth.BuildAxisTextChannels(QStringLiteral("$1-X(X2)"), channels), 6);
  const char* axes[] = {"X", "X2", "X", "X2", "X", "X2"};
  const int types[] = {13494, 13494, 13497, 13497, 13488, 13488};
  for (int j = 0; j < 6; ++j) {
    EXPECT_EQ(channels[j].AxisName, QString::fromLatin1(axes[j]));
    EXPECT_EQ(channels[j].CuverType, types[j]);
    EXPECT_EQ(channels[j].SysNo, 1);
  }
  EXPECT_EQ(forth.BuildAxisTextChannels(QStringLiteral("$1-S1(SUB)"), channels), 3) << "a spindle is no pair";
  EXPECT_EQ(forth.BuildAxisTextChannels(QString(), channels), 0);
  forth.SetDefaultSamplingSettings(0);
  EXPECT_EQ(forth.GetAdjMeasureCommonInfoPtr()->ChannelSettings.size(), 0) << "no axis: no channels";
  forth.SetBackForthAxisName(QStringLiteral("$2-Y"));
  // An empty name does not clear the axis set just before: the channels made next still belong to
  // system 2. Their list has exactly three records, without the filling up to eight.
  forth.SetBackForthAxisName(QString());
  forth.SetDefaultSamplingSettings(0);
  ASSERT_EQ(forth.GetAdjMeasureCommonInfoPtr()->ChannelSettings.size(), 3);
  EXPECT_EQ(forth.GetChannelSetting(0)->SysNo, 2);
  EXPECT_EQ(forth.GetAdjMeasureCommonInfoPtr()->Common, QStringLiteral("500"));
  EXPECT_EQ(forth.GetAdjMeasureCommonInfoPtr()->PLCDevice, QStringLiteral("XC12"));

  CurveNode lmc(nullptr);
  lmc.CreateAdjustDataObject(102);
  auto* flat = static_cast<_stCircleFlatInfo*>(lmc.GetAdjustDataObject());
  flat->SystemNo = 1;
  flat->HorizonAxisName = QStringLiteral("X");
  flat->VerticalAxisName = QStringLiteral("Z");
  // The file is not created by the test; having a path set is enough to give one channel per axis
  // instead of the two each that the same node type gets in MissingStorageByNodeType.
  lmc.SetAtsFilePath(QStringLiteral("/tmp/result.ats"));
  lmc.SetAdjustCircleSamplingDefaultSetting();
  ASSERT_EQ(lmc.GetAdjMeasureCommonInfoPtr()->ChannelSettings.size(), 2) << "an engine result gives two channels";
  EXPECT_EQ(lmc.GetChannelSetting(0)->SysNo, -1);
  EXPECT_EQ(lmc.GetChannelSetting(1)->AxisName, QStringLiteral("Z"));

  CurveNode diagonal(nullptr);
  diagonal.CreateAdjustDataObject(118);
  _stMeaDouAxisComInfo& h = static_cast<_stOptionOrgData*>(diagonal.GetAdjustDataObject())->Header;
  h.SystemNo1 = h.SystemNo2 = 1;
  // The diagonal name stands for two real axes. "XY45" is split into X and Y, and with Z there are
  // three axes measured with two curve types each, which makes the six channels listed below.
  h.DlgAxisNameFir = h.AxisName1 = QStringLiteral("XY45");
  h.AxisName2 = QStringLiteral("Z");
  diagonal.SetDefaultSamplingSettings(1);
  QString seen;
  for (const _stChannelSetting& c : diagonal.GetAdjMeasureCommonInfoPtr()->ChannelSettings) {
    if (c.Check) seen += c.AxisName + QString::number(c.CuverType) + u' ';
  }
  EXPECT_EQ(seen, QStringLiteral("X13486 Y13486 Z13486 X13487 Y13487 Z13487 "));
  diagonal.SetDefaultCurveSettings(0);
  // Curves 0 to 5 show one channel each; the two composed curves follow them, so the first of
  // these is at index 6.
  ASSERT_EQ(diagonal.GetCurveCount(CURVE_TIME), 8) << "six channels and two composed diagonal curves";
  EXPECT_EQ(diagonal.GetCurveSetting(6, CURVE_TIME)->DealType, 17682);
  EXPECT_EQ(diagonal.GetCurveSetting(6, CURVE_TIME)->Scale, QStringLiteral("1:1"));
}

TEST(CurveDefaults, DefaultCurvesOfEveryNodeType) {
  // Node type, time curves, random-track, random-error curves after the
  // default channels and the default curves.
  const struct {
    int nodeType;
    int time;
    int track;
    int error;
  } table[] = {{101, 2, 1, 0}, {103, 0, 0, 0}, {104, 0, 0, 0}, {105, 0, 0, 0}, {106, 3, 0, 0}, {107, 0, 0, 0},
               {108, 3, 0, 0}, {109, 2, 0, 0}, {110, 3, 0, 0}, {111, 7, 0, 0}, {112, 3, 0, 0}, {113, 0, 0, 0},
               {116, 0, 0, 0}, {118, 4, 2, 2}};  // 117: its own test below
  for (const auto& row : table) {
    CurveNode node(nullptr);
    node.CreateAdjustDataObject(row.nodeType);
    GiveAxes(node);
    // The order of the two calls matters: the curves are derived from the channels, so without
    // channels there would be none to make.
    node.SetDefaultSamplingSettings(0);
    node.SetDefaultCurveSettings(0);
    EXPECT_EQ(node.GetCurveCount(CURVE_TIME), row.time) << row.nodeType;
    EXPECT_EQ(node.GetCurveCount(CURVE_RANDOM_TRACK), row.track) << row.nodeType;
    EXPECT_EQ(node.GetCurveCount(CURVE_RANDOM_ERROR), row.error) << row.nodeType;
    for (int i = 0; i < row.time; ++i) {
      const _stSingleCurveSetting& c = *node.GetCurveSetting(i, CURVE_TIME);
      EXPECT_EQ(c.No, i);
      EXPECT_EQ(c.Look.ColorList.size(), 2);
      EXPECT_EQ(c.Look.ColorList[0].CurveColor, static_cast<int>(CurveDefaultColorOf(i).Theme0));
      // ChannelNo1 is a position in the channel list, and the curve type found there decides the
      // expected deal type. For node type 111 the six channels give curves 0 to 5, and the seventh
      // combines the two spindles, hence its own value.
      const int channelType = node.GetChannelSetting(c.ChannelNo1)->CuverType;
      int deal = channelType == 13488 ? 18990 : channelType == 13505 && row.nodeType == 108 ? 18970 : 18952;
      if (row.nodeType == 111 && i == 6) deal = 18953;  // the two spindles' difference
      EXPECT_EQ(c.DealType, deal) << row.nodeType << " curve " << i;
      if (deal == 18990) {
        EXPECT_EQ(c.Scale, QStringLiteral("50.000"));
      }
    }
  }
  CurveNode path(nullptr);
  path.CreateAdjustDataObject(118);
  GiveAxes(path);
  path.SetDefaultSamplingSettings(0);
  path.SetDefaultCurveSettings(0);
  // Four channels form two pairs, and the second takes channels 2 and 3. The second error curve
  // gets deal type 18997, while the second track curve keeps 18996.
  const _stSingleCurveSetting& second = *path.GetCurveSetting(1, CURVE_RANDOM_ERROR);
  EXPECT_EQ(second.No, 2);
  EXPECT_EQ(second.ChannelNo1, 2);
  EXPECT_EQ(second.ChannelNo2, 3);
  EXPECT_EQ(second.DealType, 18997);
  EXPECT_EQ(second.CurveAux2, 1) << "category of a further error curve";
  EXPECT_EQ(path.GetCurveSetting(1, CURVE_RANDOM_TRACK)->DealType, 18996);
}

TEST(CurveDefaults, TapCurvesShowThePitchOfTheAxisAgainstTheSpindle) {
  CurveNode tap(nullptr);
  tap.CreateAdjustDataObject(117);
  static_cast<_stMeasureTapData*>(tap.GetAdjustDataObject())->CurvePitch = QStringLiteral("1.5");
  _stChannelSetting spindle = Channel(13487, "S1", 1);
  spindle.SysNo = -1;
  _stChannelSetting spindleLoad = Channel(13497, "S1", 3);
  spindleLoad.SysNo = -1;
  tap.GetAdjMeasureCommonInfoPtr()->ChannelSettings = {Channel(13487, "Z", 0), spindle, Channel(13497, "Z", 2),
                                                       spindleLoad};
  // Four channels give five curves: the pitch curve comes first, and curve n after it shows
  // channel n - 1. The pitch text must be in the record before this call because it becomes the
  // scale of that first curve.
  tap.SetDefaultCurveSettings(0);
  ASSERT_EQ(tap.GetCurveCount(CURVE_TIME), 5);
  const _stSingleCurveSetting& pitch = *tap.GetCurveSetting(0, CURVE_TIME);
  EXPECT_EQ(pitch.DealType, 18957);
  EXPECT_EQ(pitch.ChannelNo2, 1);
  EXPECT_EQ(pitch.Scale, QStringLiteral("1.5"));
  EXPECT_EQ(tap.GetCurveSetting(1, CURVE_TIME)->DealType, 18955);
  EXPECT_EQ(tap.GetCurveSetting(1, CURVE_TIME)->ChannelNo1, 0);
  EXPECT_EQ(tap.GetCurveSetting(2, CURVE_TIME)->DealType, 18955) << "the spindle channel";
  EXPECT_EQ(tap.GetCurveSetting(3, CURVE_TIME)->DealType, 18952);
  EXPECT_EQ(tap.GetCurveSetting(4, CURVE_TIME)->Look.ColorList[0].CurveColor,
            static_cast<int>(CurveDefaultColorOf(4).Theme0));
  EXPECT_EQ(tap.GetCurveReversDispStr(1), QString()) << "no reverse direction stored";

  // The tap's spindle (its second axis) turning in reverse ("0" shows as
  // the reverse text) gets its channel reversed.
  auto* record = static_cast<_stMeasureTapData*>(tap.GetAdjustDataObject());
  // The spindle is recognised by its axis name, so both the name and the direction have to be set
  // before the curves are made again. Channel 1 carries S1 and gets the mark; channel 0 with the Z
  // axis does not.
  record->AxisName2 = QStringLiteral("S1");
  record->CurveReDirection = QStringLiteral("0");
  tap.SetDefaultCurveSettings(0);
  EXPECT_EQ(tap.GetCurveReversDispStr(1), QStringLiteral("(*)"));
  EXPECT_EQ(tap.GetCurveReversDispStr(0), QString());
  // Making the curves again with direction "1" removes the mark, so the flag is worked out afresh
  // on each call and does not stick from the one before.
  record->CurveReDirection = QStringLiteral("1");
  tap.SetDefaultCurveSettings(0);
  EXPECT_EQ(tap.GetCurveReversDispStr(1), QString());
}

TEST(CurveDefaults, PathCurvesOfTimeResultsTitlesAndBackup) {
  CurveNode path(nullptr);
  path.CreateAdjustDataObject(118);
  path.SetNodeName(QStringLiteral("XY"));
  // No channels are set, so the path curves must be built from these time curves. Five give the
  // pairs 0 with 1 and 2 with 3; the fifth has no partner and is left out.
  for (int i = 0; i < 5; ++i) path.GetCurveSettings(CURVE_TIME)->Curves.append(Curve(i, i, -1, 18952, i));
  path.SetRandomPrgDefaultCurveSettings(CURVE_RANDOM_ERROR);
  ASSERT_EQ(path.GetCurveCount(CURVE_RANDOM_ERROR), 2) << "five time curves: two pairs";
  // A reference to a time curve is its number plus 0x8000, so 0x8002 is time curve 2, whereas a
  // plain 2 would be channel 2.
  EXPECT_EQ(path.GetCurveSetting(1, CURVE_RANDOM_ERROR)->ChannelNo1, 0x8002);
  EXPECT_EQ(path.GetCurveSetting(1, CURVE_RANDOM_ERROR)->ChannelNo2, 0x8003);
  EXPECT_EQ(path.GetCurveSetting(1, CURVE_RANDOM_ERROR)->DealType, 18997);
  EXPECT_EQ(path.GetCurveTitle(CURVE_RANDOM_ERROR), path.GetNodeName(1));
  EXPECT_EQ(path.GetCurveTitle(CURVE_CIRCLE), QString());

  QList<_stCurveSelection> selection;
  // Starts with a stray entry to show that the backup replaces the list and does not append to it:
  // the 9 is gone and the eight flags of the set remain.
  QList<int> flags{9};
  path.BackupCurveSet(&selection, &flags, CURVE_TIME);
  ASSERT_EQ(selection.size(), 5);
  EXPECT_EQ(selection[4].CurveName, QStringLiteral("curve 4"));
  EXPECT_EQ(flags, QList<int>(8, 0));
  // -1 says that there is no such set, while 0 is an existing set without curves, so callers can
  // tell the two apart.
  EXPECT_EQ(path.GetCurveCount(4), -1);
  EXPECT_EQ(path.GetCurveCount(CURVE_CIRCLE), 0);

  CurveNode vgn(nullptr);
  // This node type has no curve settings in its record. The pointer is null and the title empty,
  // so code working on any node type must check the pointer before using it.
  vgn.CreateAdjustDataObject(104);
  EXPECT_EQ(vgn.GetCurveTitle(CURVE_TIME), QString());
  EXPECT_EQ(vgn.GetAllCurveSettingData(), nullptr);
}

}  // namespace
