// The engine maker's parameter string of a node: the quoted template path
// as PI1 and the parameters of the node's kind, from its adjustment object.
// Every value is checked before it joins the string, since the core
// interface passes the string to the engine as it stands.

#include "AdjustProgramMaker.h"

#include <initializer_list>
#include <optional>

#include "AdjustRecords.h"
#include "KYR2ViewDataMng.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "KYR2ViewProjectData.h"
#include "ProgramMakerTables.h"
#include "SharedTables.h"
#include "TextValueUtils.h"
#include "ZWDebugger.h"
#include "lang/language_resource.h"
#include "platform/numbers.h"

using namespace adjustmng;

namespace {

// Separates the spindles' elements in one stored text, as in "1000@@2000" for the first and second
// spindle.
const QString kPerSpindle = QStringLiteral("@@");

int IntOf(const QString& text) { return platform::wtoi(reinterpret_cast<const char16_t*>(text.utf16())); }
double NumberOf(const QString& text) { return platform::wtof(reinterpret_cast<const char16_t*>(text.utf16())); }

// "KEY=VALUE" items joined by "&". A value that could end its item or
// start another (an "&", a double quote, "=", a control character) spoils
// the whole string: no program is better than one with keys nobody chose.
class Query {
 public:
  // Builders chain these calls, and the items keep the order of the calls. Quoted differs from Add
  // only in the double quotes it puts around the value.
  Query& Add(const char* key, const QString& value) { return Put(key, value, false); }
  Query& Quoted(const char* key, const QString& value) { return Put(key, value, true); }
  Query& Number(const char* key, int value) { return Put(key, QString::number(value), false); }
  // An empty text is the one sign of failure in all the builders, and BuildProgramQuery passes it
  // on.
  QString Text() const { return m_refused ? QString() : m_text; }

 private:
  Query& Put(const char* key, const QString& value, bool quoted) {
    // Only the first refused value is logged. The chain runs on, but Text() then returns nothing
    // of what was collected.
    if (!Safe(value) && !m_refused) {
      m_refused = true;
      CZWDebugger::InitInstance(0, QString())
          ->Write("AdjustProgramMaker: the value of %s is refused: \"%s\"", key, value.toUtf8().constData());
    }
    if (!m_text.isEmpty()) m_text += u'&';
    m_text += QLatin1String(key) + u'=';
    m_text += quoted ? u'"' + value + u'"' : value;
    return *this;
  }
  // Sees the value before Put adds its own quotes, so those don't count. An empty value passes and
  // gives "KEY=".
  static bool Safe(const QString& value) {
    for (const QChar c : value) {
      const char16_t u = c.unicode();
      if (u == u'&' || u == u'"' || u == u'=' || u < 0x20 || u == 0x7F) return false;
    }
    return true;
  }

  QString m_text;
  bool m_refused = false;
};

// The inputs every builder shares.
struct Sources {
  const CKYR2ViewOneTimeAdjustData& node;
  const CKYR2ViewProjectData& project;
  CKYR2ViewDataMng* dataMng;
  int mode;

  // Turns the node's sample labels into the project's axis records and returns their ExpressAxis
  // texts in order. The builders check the count before they index the list.
  QStringList Axes() const {
    QStringList labels;
    node.GetSampleAxisName(labels);
    QList<_stAxisInfo> records;
    project.ParseAxisInfo(records, labels);
    QStringList axes;
    for (const _stAxisInfo& record : records) axes.append(record.ExpressAxis);
    return axes;
  }
  // Missing NC information counts as a single main axis.
  int SeveralMainAxes() const {
    const _stNcSysInfo* nc = project.GetNcSysInfo();
    return nc && nc->MainAxisNum > 1 ? 1 : 0;
  }
  // Input unit 1 gives 20; any other unit, or no data manager, gives 21.
  int UnitCode() const {
    return dataMng && dataMng->GetUnitInfo().InputUnit == 1 ? 20 : 21;
  }
  // Turns a stored choice text into its number. A text without a matching row comes back unchanged
  // from the lookup, so plain digits still convert.
  static int Choice(int nodeType, int settingNo, const QString& text) {
    return IntOf(AdjustProgramMaker::GetItemKeyByText(nodeType, settingNo, text));
  }
};

// The element of a per-spindle list that belongs to the spindle: its number
// after the name's first character, from 1.
QString SpindleItem(const QString& list, const QString& spindle) {
  // "S2" gives index 1. A name without a number gives -1, and the result is then empty rather than
  // some other spindle's element.
  const int index = IntOf(spindle.mid(1)) - 1;
  if (index < 0) return QString();
  return GetSplitItem(list, kPerSpindle, index);
}

// Mode 1 needs only the program end. Even an empty end gives "PI103=", which is not empty, so the
// query is still built.
QString EndOnly(const QString& end) { return Query().Add("PI103", end).Text(); }

// A back-and-forth run moves exactly one axis; any other count gives no program. The three choices
// are stored as display texts and go through the choice table to become numbers.
QString BackAndForth(const Sources& s, const _stForthSpeedData& o) {
  if (s.mode == 1) return EndOnly(o.ProgramEnd);
  const QStringList axes = s.Axes();
  if (axes.size() != 1) return QString();
  return Query()
      .Quoted("PI5", axes[0])
      .Number("PI7", Sources::Choice(106, 5, o.InputType))
      .Number("PI8", Sources::Choice(106, 4, o.CutType))
      .Add("PI10", o.PauseTime)
      .Add("PI11", o.Distance)
      .Add("PI12", o.Speed)
      .Number("PI16", Sources::Choice(106, 6, o.RunDirection))
      .Add("PI103", o.ProgramEnd)
      .Number("PI104", s.UnitCode())
      .Text();
}

QString Circle(const Sources& s, const _stMeasureCircleData& o) {
  if (s.mode == 1) return EndOnly(o.ProgramEnd);
  // The order of the axes matters: the first becomes PI5 and the second PI6.
  const QStringList axes = s.Axes();
  if (axes.size() != 2) return QString();
  return Query()
      .Quoted("PI5", axes[0])
      .Quoted("PI6", axes[1])
      .Number("PI8", Sources::Choice(101, 7, o.CutType))
      .Add("PI12", o.Speed)
      .Add("PI13", o.ArcRadius)
      .Add("PI14", o.RepeateTime)
      .Number("PI21", Sources::Choice(101, 8, o.WhirlDirection))
      .Add("PI103", o.ProgramEnd)
      .Number("PI104", s.UnitCode())
      .Text();
}

QString LostMotion(const Sources& s, const _stCircleFlatInfo& o, int subKind) {
  // Only sub kinds 2 and 4 take the full parameters, with LowerSpeed for 2 and UpperSpeed for 4.
  // The others get the program end alone, whatever the mode.
  if (s.mode == 1 || (subKind != 2 && subKind != 4)) return EndOnly(o.ProgramEnd);
  const QStringList axes = s.Axes();
  if (axes.size() != 2) return QString();
  return Query()
      .Quoted("PI5", axes[0])
      .Quoted("PI6", axes[1])
      .Number("PI8", Sources::Choice(102, 3, o.WorkModel))
      .Add("PI12", subKind == 2 ? o.LowerSpeed : o.UpperSpeed)
      .Add("PI13", o.ArcRadius)
      .Number("PI21", Sources::Choice(102, 2, o.WhirlDirection))
      .Add("PI103", o.ProgramEnd)
      .Number("PI104", s.UnitCode())
      .Text();
}

// Sub kinds 5 and 6 read separate sets of per-spindle lists from the same record; any other sub
// kind gives no program.
QString Orientation(const Sources& s, const _stSPMeasurePosData& o, int subKind) {
  const QString& spindle = o.SPAxisName;
  const auto item = [&](const QString& list) { return SpindleItem(list, spindle); };
  const bool several = s.SeveralMainAxes() != 0;
  if (subKind == 5) {
    if (s.mode == 1) return EndOnly(item(o.ProgramEnd));
    Query q;
    q.Quoted("PI5", spindle).Add("PI17", item(o.SPSpeed));
    // The direction joins only when there is one main axis. With several, the spindle's own rotate
    // command from the list is sent as PI100 instead of the fixed 3.
    if (!several) q.Number("PI21", Sources::Choice(108, 11, item(o.SPDirection)));
    q.Add("PI14", item(o.RepeateTime))
        .Add("PI100", several ? item(o.SPRotateCommandM) : QStringLiteral("3"))
        .Add("PI102", several ? item(o.SPPositionCommandM) : QStringLiteral("19"))
        .Add("PI103", item(o.ProgramEnd));
    return q.Text();
  }
  // The lists for this sub kind are mostly the Stop ones, and PI101 adds a stop command that sub
  // kind 5 doesn't have.
  if (subKind == 6) {
    if (s.mode == 1) return EndOnly(item(o.Stop_ProgramEnd));
    return Query()
        .Quoted("PI5", spindle)
        .Add("PI17", item(o.STOPSpeed))
        .Add("PI100", several ? item(o.StopSPRotateCommandM) : QStringLiteral("3"))
        .Add("PI101", several ? item(o.SPStopCommandM) : QStringLiteral("5"))
        .Add("PI102", several ? item(o.StopSPPositionCommandM) : QStringLiteral("19"))
        .Add("PI103", item(o.Stop_ProgramEnd))
        .Text();
  }
  return QString();
}

QString SpindleSpeed(const Sources& s, const _stSPMeasureSpeedData& o) {
  const auto item = [&](const QString& list) { return SpindleItem(list, o.SPAxisName); };
  const bool several = s.SeveralMainAxes() != 0;
  // With one main axis the program end is taken whole; only with several is it split into
  // per-spindle elements.
  const QString end = several ? item(o.ProgramEnd) : o.ProgramEnd;
  if (s.mode == 1) return EndOnly(end);
  return Query()
      .Quoted("PI5", o.SPAxisName)
      .Add("PI17", item(o.SPSpeed))
      .Add("PI10", item(o.RunTime))
      .Add("PI100", several ? item(o.SPRotateCommandM) : QStringLiteral("3"))
      .Add("PI101", several ? item(o.SPStopCommandM) : QStringLiteral("5"))
      .Add("PI103", end)
      .Text();
}

QString SpindleCAxis(const Sources& s, const _stSPAxisCAxisData& o) {
  if (s.mode == 1) return EndOnly(o.ProgramEnd);
  const QStringList axes = s.Axes();
  // A second axis is accepted, but only the first goes into the string.
  if (axes.size() != 1 && axes.size() != 2) return QString();
  // InputType and CutType are passed as stored, without the choice table. PI9 is 0 only when the
  // pause time is exactly "0"; any other text, even an empty one, gives 1.
  return Query()
      .Quoted("PI5", axes[0])
      .Add("PI7", o.InputType)
      .Add("PI8", o.CutType)
      .Add("PI11", o.AngleDegree)
      .Add("PI12", o.Speed)
      .Add("PI9", o.PauseTime == u"0" ? QStringLiteral("0") : QStringLiteral("1"))
      .Add("PI10", o.PauseTime)
      .Add("PI103", o.ProgramEnd)
      .Number("PI104", s.UnitCode())
      .Text();
}

// AxisName2 names the spindle and picks its element from each list, while the feed axis comes from
// the sampled axes.
QString Tapping(const Sources& s, const _stMeasureTapData& o) {
  const auto item = [&](const QString& list) { return SpindleItem(list, o.AxisName2); };
  if (s.mode == 1) return EndOnly(item(o.ProgramEnd));
  const QStringList axes = s.Axes();
  if (axes.size() != 1) return QString();
  Query q;
  q.Quoted("PI5", axes[0])
      .Add("PI6", o.AxisName2)
      .Add("PI15", item(o.Pitch))
      .Add("PI20", item(o.Deep))
      .Number("PI16", Sources::Choice(117, 9, item(o.TapDirection)))
      .Add("PI17", item(o.SPSpeed))
      .Add("PI14", item(o.RepeateTime))
      .Add("PI103", item(o.ProgramEnd))
      .Number("PI104", s.UnitCode());
  const QString position = item(o.SPPos);
  // The spindle position is optional: empty or "0" gives "PI9=0" and no PI10, while "90" gives
  // "PI9=1&PI10=90".
  if (position.isEmpty() || position == u"0") q.Number("PI9", 0);
  else q.Number("PI9", 1).Add("PI10", position);
  return q.Text();
}

QString ArbitraryPath(const Sources& s, const _stOptionOrgData& o, const AdjustProgramMaker& maker) {
  if (s.mode == 1) return EndOnly(o.ProgramEnd);
  const QStringList axes = s.Axes();
  // Further axes are allowed, but only the first two are used.
  if (axes.size() < 2) return QString();
  Query q;
  // PI11 is the straight part of a side, without the corner radius at both ends: side 50 and
  // radius 5 give 50 - 2 * 5, written as "40.000000".
  q.Quoted("PI5", axes[0])
      .Quoted("PI6", axes[1])
      .Add("PI7", o.InputType)
      .Add("PI8", o.CutType)
      .Add("PI12", o.Speed)
      .Add("PI11", QString::fromStdString(platform::FormatC("%f", NumberOf(o.SideLength) - 2 * NumberOf(o.Radius))));
  // A zero radius leaves PI13 out altogether rather than sending it as 0.
  if (NumberOf(o.Radius) != 0) q.Add("PI13", o.Radius);
  return q.Add("PI9", o.PauseTime == u"0" ? QStringLiteral("0") : QStringLiteral("1"))
      .Add("PI10", o.PauseTime)
      .Add("PI21", maker.GetPlaneCode(axes[0], axes[1], o.RunDirection))
      .Add("PI16", o.RunDirection)
      .Add("PI14", o.RepeateTime)
      .Add("PI103", o.ProgramEnd)
      .Number("PI104", s.UnitCode())
      .Text();
}

}  // namespace

// Compares with the strings of the loaded language, so a text stored under another language may
// find no row and comes back unchanged. The first matching row wins, and the row with node type -1
// ends the table.
QString AdjustProgramMaker::GetItemKeyByText(int nodeType, int settingNo, const QString& text) {
  for (const _stSettingChoice& row : SettingChoiceTable) {
    if (row.iNodeType == -1) break;
    if (row.iNodeType != nodeType || row.iSettingNo != settingNo) continue;
    if (QString::fromStdString(lang::LoadString(static_cast<std::uint32_t>(row.iStringID))) == text)
      return QString::fromUtf16(row.szStoredValue);
  }
  return text;
}

QString AdjustProgramMaker::GetPlaneCode(const QString& axis1, const QString& axis2, const QString& direction) const {
  const QString first = m_pProject ? m_pProject->GetAxisName(axis1) : QString();
  const QString second = m_pProject ? m_pProject->GetAxisName(axis2) : QString();
  // Without a project, an axis name or a direction no plane can be found, so the direction itself
  // is returned.
  if (first.isEmpty() || second.isEmpty() || direction.isEmpty()) return direction;
  QString code = direction;
  // A letter counts only behind the first character of the axis name, since position 0 fails the
  // test. There is no early exit, so the last matching row decides, and without a match the
  // direction stays.
  for (const PlaneCodeRow& row : PlaneCodeTable) {
    if (first.indexOf(QChar(row.axis1)) > 0 && second.indexOf(QChar(row.axis2)) > 0 && direction == QChar(row.direction))
      code = QChar(row.code);
  }
  return code;
}

QString AdjustProgramMaker::KindParameters(int subKind, int nodeType, int mode) const {
  // The object is the node's own; another node type would read it as a
  // record it is not.
  if (!m_pNode || !m_pProject || m_pNode->GetNodeType() != nodeType) return QString();
  const void* object = m_pNode->GetAdjustDataObject();
  if (!object) return QString();
  const Sources s{*m_pNode, *m_pProject, m_pDataMng, mode};
  // The untyped object is cast by node type alone, which holds only because of the type check
  // above. A new case must pair its type with the matching record.
  switch (nodeType) {
    case kNodeForthSpeed: return BackAndForth(s, *static_cast<const _stForthSpeedData*>(object));
    case kNodeMeasureCircle: return Circle(s, *static_cast<const _stMeasureCircleData*>(object));
    case kNodeLMC: return LostMotion(s, *static_cast<const _stCircleFlatInfo*>(object), subKind);
    case kNodeSPMeasurePos: return Orientation(s, *static_cast<const _stSPMeasurePosData*>(object), subKind);
    case kNodeSPMeasureSpeed: return SpindleSpeed(s, *static_cast<const _stSPMeasureSpeedData*>(object));
    case kNodeSPAxisCAxis: return SpindleCAxis(s, *static_cast<const _stSPAxisCAxisData*>(object));
    case kNodeMeasureTap: return Tapping(s, *static_cast<const _stMeasureTapData*>(object));
    case kNodeOptionOrg: return ArbitraryPath(s, *static_cast<const _stOptionOrgData*>(object), *this);
    default: return QString();
  }
}

QString AdjustProgramMaker::BuildProgramQuery(int subKind, int nodeType, int mode) const {
  const QString path = GetTemplatePath(nodeType, subKind, mode);
  if (path.isEmpty()) return QString();
  // The path doesn't go through Query, so its quotes are guarded here: a quote inside it would end
  // the PI1 value early.
  if (path.contains(u'"')) {
    CZWDebugger::InitInstance(0, QString())
        ->Write("AdjustProgramMaker: the template path is refused: \"%s\"", path.toUtf8().constData());
    return QString();
  }
  const QString parameters = KindParameters(subKind, nodeType, mode);
  if (parameters.isEmpty()) return QString();
  // Both texts go into one arg call, which replaces them in a single pass, so a "%2" inside the
  // path is not taken for a placeholder. With one axis X the result starts like
  // PI1="path"&PI5="X".
  return QStringLiteral("PI1=\"%1\"&%2").arg(path, parameters);
}
