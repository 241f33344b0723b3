/*
 * Fills a node with made-up contents in separate steps. FillSampleObject picks a filler by node
 * type and writes settings and parameters into the node's adjustment object, SampleData builds
 * sampled text of the matching form, and AddTextChannels reads text laid out that way to set up
 * one channel per column. The fillers cast the untyped adjustment object by the type in the
 * options, so the node must already be of that same type. ParseChannelSpecs turns a channel list
 * given as text into the specs that AddTextChannels takes from the options.
 */
#include "node_samples.h"

#include "KYR2ViewOneTimeAdjustData.h"

#include <platform/numbers.h>

#include <cmath>

namespace projtool {
namespace {

// The second axis of a two-axis node.
QString PartnerOf(const QString& axis) { return axis == QLatin1String("Y") ? QStringLiteral("X") : QStringLiteral("Y"); }

// A spindle name: the given axis when it names one, else S1.
QString SpindleOf(const QString& axis) { return axis.startsWith(u'S') ? axis : QStringLiteral("S1"); }

// System 1 and axis X give "$1-X".
QString FullName(int system, const QString& axis) { return QStringLiteral("$%1-%2").arg(system).arg(axis); }

// Works for each parameter block that has a Values member. The field is a position in that block,
// not a parameter number, and nothing here checks it against the block's size.
template <typename Block>
void SetSample(Block& block, int field, const char* value) {
  block.Values[field] = QString::fromLatin1(value);
}

// Shared by the four kinds in FillAxisKinds that carry this block. Positions and parameter numbers
// do not run in step: SV005 sits at 3 and SV008 at 4. Fields not named here keep what they held.
void FillTimeSeries(_stTimeSeriesParam& block) {
  SetSample(block, 0, "33");     // SV003
  SetSample(block, 3, "150");    // SV005
  SetSample(block, 4, "1364");   // SV008
  SetSample(block, 10, "100");   // 1200G0acc
  SetSample(block, 27, "280");   // SV037
}

// Both kinds keep their adjusted values in one common block with its own getter; only the
// structure behind the adjustment object differs between them. Neither pointer is tested, so the
// node must be of one of these two types.
void FillVGNFRS(CKYR2ViewOneTimeAdjustData& node, const SampleOptions& o) {
  _stVGNFRSCommonParam* block = node.GetVGNFRSCommonInfoPtr();
  block->SV005Adjusted = QStringLiteral("150");
  block->SV008Adjusted = QStringLiteral("1364");
  block->SV033Adjusted = QStringLiteral("2A");
  block->SV033Adjbit13 = QStringLiteral("101");
  block->SV038Adjusted = QStringLiteral("400");
  block->SV046Adjusted = QStringLiteral("0");
  block->SV037Adjusted = QStringLiteral("280");
  block->SV043Adjusted = QStringLiteral("600");
  block->GainMargin = QStringLiteral("12.5");
  block->PhaseMargin = QStringLiteral("45.2");
  block->CrossFreq = QStringLiteral("88.0");
  block->ResponsePoint = QStringLiteral("3");
  // Whatever is not kNodeVGN is cast to the frequency response structure, so no third type may be
  // sent here without a branch of its own.
  if (o.type == kNodeVGN) {
    auto* vgn = static_cast<_stVGNAxisInfo*>(node.GetAdjustDataObject());
    vgn->SystemNo1 = o.system;
    vgn->AxisNo1 = 1;
    vgn->AxisName1 = o.axis;
    vgn->UpLimitOrg = QStringLiteral("1200");
    vgn->PreciousDegree = 2;
    vgn->ShakeDegree = 1;
    vgn->WriteStandardParam = 1;
  } else {
    auto* fr = static_cast<_stFreRespondData*>(node.GetAdjustDataObject());
    fr->SystemNo1 = o.system;
    fr->AxisNo1 = 1;
    fr->AxisName1 = o.axis;
    fr->ShakeLevel = 3;
    fr->ShakeIntensive = 250;
  }
}

// Puts both axes into the same part system as axes 1 and 2. Axis X in system 1 gives the display
// names "$1-X" and "$1-Y"; axis Y gets X as its partner.
void FillPair(_stMeaDouAxisComInfo& h, const SampleOptions& o) {
  h.SystemNo1 = o.system;
  h.AxisNo1 = 1;
  h.AxisName1 = o.axis;
  h.DlgAxisNameFir = FullName(o.system, o.axis);
  h.SystemNo2 = o.system;
  h.AxisNo2 = 2;
  h.AxisName2 = PartnerOf(o.axis);
  // Reads AxisName2, so it has to come after that name is set.
  h.DlgAxisNameSec = FullName(o.system, h.AxisName2);
}

void FillCircle(CKYR2ViewOneTimeAdjustData& node, const SampleOptions& o) {
  auto& c = *static_cast<_stMeasureCircleData*>(node.GetAdjustDataObject());
  FillPair(c.Header, o);
  c.CutType = QStringLiteral("0");
  c.ArcRadius = QStringLiteral("10");
  c.Speed = QStringLiteral("1000");
  c.CurveArcRadius = QStringLiteral("10");
  c.CurveSpeed = QStringLiteral("1000");
  c.WhirlDirection = QStringLiteral("0");
  c.ProgramEnd = QStringLiteral("M30");
  // Besides field 0, the first axis gets field 3 and the second gets field 7, so the two blocks
  // can be told apart when they are read back.
  SetSample(c.FirAxisParam, 0, "33");  // PGN
  SetSample(c.FirAxisParam, 3, "150"); // VGN
  SetSample(c.SecAxisParam, 0, "33");
  SetSample(c.SecAxisParam, 7, "100"); // LMC1
}

void FillLMC(CKYR2ViewOneTimeAdjustData& node, const SampleOptions& o) {
  auto& l = *static_cast<_stCircleFlatInfo*>(node.GetAdjustDataObject());
  l.SystemNo = o.system;
  l.AxisNo1 = 1;
  l.AxisNo2 = 2;
  l.HorizonAxisName = o.axis;
  l.VerticalAxisName = PartnerOf(o.axis);
  // Joined from the two names set just above: X and its partner Y give "XY".
  l.FlatName = l.HorizonAxisName + l.VerticalAxisName;
  l.LowerSpeed = QStringLiteral("500");
  l.UpperSpeed = QStringLiteral("3000");
  l.ArcRadius = QStringLiteral("10");
  l.WhirlDirection = QStringLiteral("0");
  l.WorkModel = QStringLiteral("0");
  l.PreciousLevel = 1;
  l.FlatAdjustStatus = 1;
  l.ProgramEnd = QStringLiteral("M30");
  // Both axes get the same three values in field 7: 80 for the low speed, 120 for the high speed,
  // and 100, midway between them, as the adjusted result.
  for (_stCircleParams* axis : {&l.FirCircleParams, &l.SecCircleParams}) {
    axis->LowAdjusted[7] = QStringLiteral("80");    // SV016
    axis->HigAdjusted[7] = QStringLiteral("120");
    axis->Adjusted.Values[7] = QStringLiteral("100");
  }
  // The test programs are handed to the node by a call of their own, not through the adjustment
  // object. Their texts repeat settings from above: I10. is the arc radius, F500 and F3000 are the
  // lower and upper speeds. Change both places together.
  _stLMCProgram programs;
  programs.LowPrgNo1 = QStringLiteral("99999996");
  programs.LowPrgText1 = QStringLiteral("G02 I10. F500");
  programs.HighPrgNo1 = QStringLiteral("99999998");
  programs.HighPrgText1 = QStringLiteral("G02 I10. F3000");
  node.SaveLMCPrg(&programs);
}

// A type without a case here leaves the object as it was and reports nothing.
void FillAxisKinds(CKYR2ViewOneTimeAdjustData& node, const SampleOptions& o) {
  void* object = node.GetAdjustDataObject();
  switch (o.type) {
    case kNodeForthSpeed: {
      auto& f = *static_cast<_stForthSpeedData*>(object);
      f.SystemNo1 = o.system;
      f.AxisNo1 = 1;
      f.AxisName1 = o.axis;
      f.InputType = QStringLiteral("0");
      f.CutType = QStringLiteral("0");
      f.Distance = QStringLiteral("100");
      f.Speed = QStringLiteral("5000");
      f.PauseTime = QStringLiteral("0.5");
      f.RunDirection = QStringLiteral("0");
      f.ProgramEnd = QStringLiteral("M30");
      FillTimeSeries(f.TimeSeriesParam);
      break;
    }
    case kNodeALLT: {
      auto& a = *static_cast<_stALLTAxisInfo*>(object);
      a.SystemNo1 = o.system;
      a.AxisNo1 = 1;
      a.AxisName1 = o.axis;
      a.TestDir = QStringLiteral("0");
      FillTimeSeries(a.TimeSeriesParam);
      break;
    }
    case kNodePLC: {
      auto& p = *static_cast<_stPLCAxisData*>(object);
      p.SystemNo1 = o.system;
      p.AxisNo1 = 1;
      // This name is fixed; the axis from the options is not used for this kind.
      p.AxisName1 = QStringLiteral("PLC1");
      FillTimeSeries(p.TimeSeriesParam);
      break;
    }
    case kNodeG01: {
      auto& g = *static_cast<_stCuttingG01Info*>(object);
      g.SystemNo1 = o.system;
      g.AxisNo1 = 1;
      g.AxisName1 = o.axis;
      g.CuttingSpeed = QStringLiteral("1000");
      g.CuttingTime = QStringLiteral("2");
      g.CuttingAcceration = QStringLiteral("0.2");
      g.CuttingPosition = QStringLiteral("50");
      g.CuttingPrg = QStringLiteral("O1000");
      g.CuttingRunDir = QStringLiteral("0");
      FillTimeSeries(g.TimeSeriesParam);
      break;
    }
    case kNodeOptionOrg: {
      auto& a = *static_cast<_stOptionOrgData*>(object);
      // The one kind in this switch with two axes, so its names and numbers come from FillPair
      // rather than from single fields.
      FillPair(a.Header, o);
      a.InputType = QStringLiteral("0");
      a.CutType = QStringLiteral("1");
      a.Speed = QStringLiteral("2000");
      a.SideLength = QStringLiteral("20");
      a.Radius = QStringLiteral("10");
      a.PauseTime = QStringLiteral("0");
      a.RunDirection = QStringLiteral("0");
      a.RepeateTime = QStringLiteral("1");
      a.ProgramEnd = QStringLiteral("M30");
      // Fields of both series are filled together, without asking which series the node belongs
      // to.
      SetSample(a.ArbitraryParam, 1, "1000");  // #1206, both series
      SetSample(a.ArbitraryParam, 5, "5");     // #8021, not the ZK5 series
      SetSample(a.ArbitraryParam, 24, "2");    // #1442, the ZK5 series
      break;
    }
    default: break;
  }
}

void FillSpindleKinds(CKYR2ViewOneTimeAdjustData& node, const SampleOptions& o) {
  void* object = node.GetAdjustDataObject();
  // S2 stays S2, while a feed axis such as X becomes S1, so a spindle kind gets a spindle name
  // even when the options name a feed axis.
  const QString spindle = SpindleOf(o.axis);
  switch (o.type) {
    case kNodeSPMeasurePos: {
      auto& p = *static_cast<_stSPMeasurePosData*>(object);
      p.SPAxisName = spindle;
      p.SPSpeed = QStringLiteral("300");
      p.SPDirection = QStringLiteral("0");
      p.RepeateTime = QStringLiteral("3");
      p.SPRotateCommandM = QStringLiteral("3");
      p.SPPositionCommandM = QStringLiteral("19");
      p.ProgramEnd = QStringLiteral("M30");
      SetSample(p.PosParam, 4, "33");  // SP001 PGV
      break;
    }
    case kNodeSPMeasureSpeed: {
      auto& s = *static_cast<_stSPMeasureSpeedData*>(object);
      s.SPAxisName = spindle;
      s.SPSpeed = QStringLiteral("6000");
      s.RunTime = QStringLiteral("10");
      s.SPRotateCommandM = QStringLiteral("3");
      s.SPStopCommandM = QStringLiteral("5");
      s.ProgramEnd = QStringLiteral("M30");
      SetSample(s.SpeedParam, 1, "60");      // SP005 VGN1
      SetSample(s.SpeedParam, 30, "8000");   // " #3005 smax 1"
      break;
    }
    case kNodeSPAxisCAxis: {
      auto& c = *static_cast<_stSPAxisCAxisData*>(object);
      c.SPAxisName = spindle;
      c.InputType = QStringLiteral("0");
      c.CutType = QStringLiteral("1");
      c.AngleDegree = QStringLiteral("90");
      c.Speed = QStringLiteral("100");
      c.PauseTime = QStringLiteral("1");
      c.ProgramEnd = QStringLiteral("M30");
      SetSample(c.CAxisParam, 0, "33");  // SP002PGN
      break;
    }
    case kNodeSPAxisSYN: {
      auto& s = *static_cast<_stSPAxisSynInfo*>(object);
      // A spindle belongs to no part system, which -1 stands for; the system from the options is
      // left out for both spindles.
      s.Header.SystemNo1 = -1;
      s.Header.AxisNo1 = 1;
      s.Header.AxisName1 = spindle;
      s.Header.DlgAxisNameFir = spindle;
      s.Header.SystemNo2 = -1;
      s.Header.AxisNo2 = 2;
      // The partner must differ from the first spindle: S2 is paired with S1, and any other name,
      // such as S1 or S3, with S2.
      s.Header.AxisName2 = spindle == QLatin1String("S2") ? QStringLiteral("S1") : QStringLiteral("S2");
      s.Header.DlgAxisNameSec = s.Header.AxisName2;
      s.SPWhileRateFir = QStringLiteral("1");
      s.SPWhileRateSec = QStringLiteral("1");
      SetSample(s.AdjustParamsNew1, 0, "30");  // SP002PGN
      SetSample(s.AdjustParamsNew2, 0, "45");  // SP002PGNSEC
      break;
    }
    // Tapping joins a feed axis and a spindle, so the first axis is the one from the options, not
    // the spindle name worked out above, and the second is fixed to S1.
    case kNodeMeasureTap: {
      auto& t = *static_cast<_stMeasureTapData*>(object);
      t.SystemNo1 = o.system;
      t.AxisNo1 = 3;
      t.AxisName1 = o.axis;
      t.DlgAxisNameFir = FullName(o.system, o.axis);
      t.AxisName2 = QStringLiteral("S1");
      t.Pitch = QStringLiteral("1.25");
      t.Deep = QStringLiteral("20");
      t.TapDirection = QStringLiteral("0");
      t.SPSpeed = QStringLiteral("1000");
      t.RepeateTime = QStringLiteral("1");
      t.SPPos = QStringLiteral("0");
      t.ProgramEnd = QStringLiteral("M30");
      t.CurvePitch = QStringLiteral("1.25");
      t.CurveReDirection = QStringLiteral("0");
      SetSample(t.TabParam, 3, "33");    // SP002 PGN
      SetSample(t.TabParam, 28, "6000"); // "#3005 smax 1"
      break;
    }
    default: break;
  }
}

}  // namespace

// The answer rests on the node class's own storage names. A type that gains a name there is
// accepted here at once, so it needs a case in the fillers as well.
bool IsSampleNodeType(int type) {
  return !CKYR2ViewOneTimeAdjustData::GetKindStorageName(type).isEmpty();
}

// Types not listed go to FillAxisKinds, whose own default does nothing; a new spindle or special
// kind must therefore be named here to reach its filler.
void FillSampleObject(CKYR2ViewOneTimeAdjustData& node, const SampleOptions& o) {
  switch (o.type) {
    case kNodeFreRespond:
    case kNodeVGN: FillVGNFRS(node, o); break;
    case kNodeMeasureCircle: FillCircle(node, o); break;
    case kNodeLMC: FillLMC(node, o); break;
    case kNodeSPMeasurePos:
    case kNodeSPMeasureSpeed:
    case kNodeSPAxisCAxis:
    case kNodeSPAxisSYN:
    case kNodeMeasureTap: FillSpindleKinds(node, o); break;
    default: FillAxisKinds(node, o); break;
  }
}

// The engine's text: the header "1, points, channels, period, n, m, , A, B",
// the load-inertia line, the channel names and their units, then one data
// line per sample without a time column (the graph makes the times).
QByteArray SampleData(const SampleOptions& o) {
  // A negative count is taken as 0, which gives the header, name and unit lines but no data.
  const int points = std::max(o.points, 0);
  if (o.type == kNodeFreRespond || o.type == kNodeVGN) {
    // Cycle exponent 3, multiplier 2: the engine's default sweep cycle.
    QByteArray text = "1," + QByteArray::number(points) + ",3,0,3,2,,0,0\n";
    // The leading line feed makes the empty load-inertia line. It puts the names at index 2 and
    // the units at index 3, where AddTextChannels looks for them.
    text += "\nfrequency,gain,phase\nHz,dB,deg\n";
    for (int i = 0; i < points; ++i) {
      // Spaces the frequencies evenly on a log scale from 10 to 1000 Hz: with 20 points, i = 0
      // gives 10 and i = 19 gives 1000. The lower bound of 1 keeps a single point from dividing by
      // zero.
      const double f = 10.0 * std::pow(10.0, 2.0 * i / std::max(points - 1, 1));
      const double r = f / 200.0;
      // Response of a second-order system with its resonance at 200 Hz and a damping ratio of 0.1.
      // At 200 Hz r is 1, so the gain is -10 * log10(0.04), about 14 dB, and the phase is -90
      // degrees. atan2 lets the phase run on towards -180 above the resonance, where a plain
      // arctangent would jump.
      const double gain = -10.0 * std::log10((1 - r * r) * (1 - r * r) + 0.04 * r * r);
      const double phase = -std::atan2(0.2 * r, 1 - r * r) * 180.0 / M_PI;
      text += platform::FormatC("%.3f,%.4f,%.4f\n", f, gain, phase);
    }
    return text;
  }
  // A positioning move of 10 mm with its speed, one line per 16 ticks of
  // 1/9 ms (cycle exponent 5, multiplier 1).
  const double periodMs = 16.0 / 9.0;
  QByteArray text = "1," + QByteArray::number(points) + ",2," + QByteArray(platform::FormatC("%.6f", periodMs).c_str()) +
                    ",5,1,,0,0\n";
  text += "\nposition,speed\nmm,mm/min\n";
  for (int i = 0; i < points; ++i) {
    // A half cosine from 0 to 1, so the position runs from 0 to 10 mm and starts and ends at rest.
    const double s = 0.5 - 0.5 * std::cos(M_PI * i / std::max(points - 1, 1));
    // The slope of s over the whole move, times 10 mm, turned from mm/ms into mm/min by 60000.
    // With 20 points the move counts as 20 * 16/9 = 35.6 ms, so the sine's amplitude is about
    // 26500 mm/min. No division by zero can occur, as the loop does not run for 0 points.
    const double v = 0.5 * M_PI * std::sin(M_PI * i / std::max(points - 1, 1)) * 10.0 / (points * periodMs) * 60000.0;
    text += platform::FormatC("%.4f,%.1f\n", 10.0 * s, v);
  }
  return text;
}

// One bad item rejects the whole text. "1:X:5,-1:S1:7" gives two specs; an empty text gives one
// item without colons and so fails.
std::optional<QList<ChannelSpec>> ParseChannelSpecs(const QString& text) {
  QList<ChannelSpec> specs;
  for (const QString& item : text.split(u',')) {
    const QStringList parts = item.split(u':');
    if (parts.size() != 3 || parts[1].isEmpty()) return std::nullopt;
    bool systemOk = false, typeOk = false;
    ChannelSpec spec{parts[0].toInt(&systemOk), parts[1], parts[2].toInt(&typeOk)};
    // The part system is -1 or 1 to 64, never 0, and the type is 1 to 65535. Text that is no
    // number fails through the two flags.
    if (!systemOk || !typeOk || spec.system < -1 || spec.system == 0 || spec.system > 64 || spec.type < 1 ||
        spec.type > 65535) {
      return std::nullopt;
    }
    // White space is refused rather than trimmed, so "1: X:5" is a bad text.
    for (QChar ch : spec.axis)
      if (ch == u',' || ch == u':' || ch == u'&' || ch == u'@' || ch.isSpace()) return std::nullopt;
    specs.append(spec);
  }
  if (specs.size() > 32) return std::nullopt;
  return specs;
}

// Each check that can return early stands before the old channel list is cleared, so a call that
// reports a reason leaves the node's channels as they were.
std::string AddTextChannels(CKYR2ViewOneTimeAdjustData& node, const QByteArray& text, const SampleOptions& o) {
  _stMeasurementCommonData* common = node.GetAdjMeasureCommonInfoPtr();
  // A node without common measurement data has nowhere to keep channels; this counts as done, not
  // as a failure.
  if (!common) return {};
  // The first "@@" ends the first block; lines end at a line feed.
  const QByteArray block = text.left(text.indexOf("@@") < 0 ? text.size() : text.indexOf("@@"));
  const QList<QByteArray> lines = block.split('\n');
  // The units are the fourth line. A shorter text is an error only when channels were asked for;
  // otherwise the node keeps the channels it has.
  if (lines.size() < 4) return o.channels.isEmpty() ? std::string() : std::string("the sampled data has no unit line");
  const QList<QByteArray> names = lines[2].trimmed().split(',');
  const QList<QByteArray> units = lines[3].trimmed().split(',');
  // The unit line alone sets the number of channels, and columns past the 32nd get none. A text
  // with 40 units therefore needs exactly 32 specs when channels are given.
  const qsizetype count = std::min<qsizetype>(units.size(), 32);
  if (!o.channels.isEmpty() && o.channels.size() != count) {
    return "--channels names " + std::to_string(o.channels.size()) + " channels for " + std::to_string(count) +
           " data columns";
  }
  common->ChannelSettings.clear();
  int lengthChannels = 0;
  for (qsizetype j = 0; j < count; ++j) {
    _stChannelSetting c;
    c.Check = 1;
    c.SysNo = o.system;
    c.AxisName = o.axis;
    node.ParseAxisName(o.axis, &c);  // a spindle's channels belong to no part system
    // Given channels are applied after ParseAxisName, so that their system and axis replace the
    // defaults and what was parsed from them.
    if (!o.channels.isEmpty()) {
      c.SysNo = o.channels[j].system;
      c.AxisName = o.channels[j].axis;
      c.CuverType = o.channels[j].type;
    }
    c.NCChannelNo = static_cast<int>(j);
    // The text after the system number is its sub-system mark: none here.
    c.ChannelText = o.channels.isEmpty() && j < names.size() ? QString::fromUtf8(names[j].trimmed()) : QString();
    const QByteArray unit = units[j].trimmed();
    // "mm" is stored as "[mm]"; a blank unit stays an empty text instead of becoming "[]".
    c.SampleUnit = unit.isEmpty() ? QString() : u'[' + QString::fromUtf8(unit) + u']';
    // A circle measurement samples the position feedback of its two axes:
    // the length channels alternate between the axis and its partner, so
    // that they pair into circles.
    if (o.type == kNodeMeasureCircle && (unit == "mm" || unit == "inch")) {
      // The counter moves on length columns only. For axis X and the units mm, deg, mm, the first
      // column keeps X and the third gets Y, since the column between them does not count.
      if (lengthChannels++ % 2 == 1) {
        c.AxisName = PartnerOf(o.axis);
        node.ParseAxisName(c.AxisName, &c);
      }
      c.CuverType = 13487;
    }
    common->ChannelSettings.append(c);
  }
  node.SetDefaultCurveSettings(0);  // by node type, as a sampling run ends
  return {};
}

}  // namespace projtool
