// The measured node: its name from the axes and the program values, its
// hand-over to the project and the main window, the kind's template node,
// and the comparison that decides whether curve settings start afresh.

#include "MeasureWizardFlow.h"

#include "AdjustRecords.h"
#include "KYR2VIEWStgDataFile.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "MeasureFlowTexts.h"
#include "MeasureRecords.h"

using namespace measurewizard;
using adjustmng::kMbIconError;

namespace {

// The main window's name buffer holds 260 characters with its end.
constexpr qsizetype kNodeNameChars = 259;

// Status ids of the node's stored parts that the template save renews.
constexpr int kTemplateStatuses[] = {0x10000001, 0x10000003, 0x10000004, 0x10000005, 0x10000006};

// Arguments are text already, so a number passes through Num first even where its placeholder is
// %d.
QString Fill(const char* format, const QStringList& arguments) {
  return measuretexts::Fill(QString::fromLatin1(format), arguments);
}

QString Num(int value) { return QString::number(value); }

}  // namespace

// Without NC information this is false, so the name builders fall back to the long "$system" form.
bool CMeasureWizardFlow::IsSingleSystem() const { return m_b.nc && m_b.nc->NCSysNum == 1; }

// Decides whether names get a speed or radius suffix. A node that uses an NC program, or whose
// TestProgramData is empty, counts as having none.
bool CMeasureWizardFlow::WithProgram() const {
  const _stMeasurementCommonData* common = Common();
  return Node() && common && !Node()->IsUseNCProgram() && !common->TestProgramData.isEmpty();
}

// A spindle's element of a per-spindle list: the number after the first
// character of its name, from 1.
QString CMeasureWizardFlow::SpindleSpeed(const QString& spindle, const QString& speeds) const {
  // toInt gives 0 for a name without digits, and the range check then returns an empty text. "S2"
  // with "1000@@2000" gives number 2, hence parts[1], "2000".
  const int number = spindle.mid(1).toInt();
  const QStringList parts = speeds.split(QStringLiteral("@@"));
  return number >= 1 && number <= parts.size() ? parts[number - 1] : QString();
}

// m_nKind also decides which record type KindObject() is cast to in each builder, so a kind must
// stay paired with its own builder. A kind without a builder gives an empty name, which
// SaveAndShowCurve refuses.
QString CMeasureWizardFlow::GetAddNodeName() {
  QString name;
  switch (m_nKind) {
    case 106: name = GetBackForthNodeName(); break;
    case 101: name = GetCircleNodeName(); break;
    case 117: name = GetTabNodeName(); break;
    case 109: name = GetSPAxisSpeedNodeName(); break;
    case 108: name = GetSPAxisPosNodeName(); break;
    case 112: name = GetPLCAxisNodeName(); break;
    case 110: name = GetMainCAxisNodeName(); break;
    case 111: name = GetSPAxisSynNodeName(); break;
    case 118: name = GetArbitraryPrgNodeName(); break;
    default: break;
  }
  return name.left(kNodeNameChars);
}

// On one system the axis X gives "X", "X_G0" or "X_F1000". On several, system 1 without a
// sub-system text gives "$1X", "$1X_G0" or "$1X_F1000".
QString CMeasureWizardFlow::GetBackForthNodeName() {
  const auto* o = static_cast<const _stForthSpeedData*>(KindObject());
  if (!o || o->AxisName1.isEmpty()) return {};
  const bool g0 = o->InputType == QLatin1String("0");
  if (IsSingleSystem()) {
    if (!WithProgram()) return o->AxisName1;
    return g0 ? Fill("%s_G0", {o->AxisName1}) : Fill("%s_F%s", {o->AxisName1, o->Speed});
  }
  const QString sub = SysSub(o->SystemNo1);
  if (!WithProgram()) return Fill("$%d%s%s", {Num(o->SystemNo1), sub, o->AxisName1});
  // With a sub-system text the name drops the "G0" and "F" marks: a G0 run keeps only system,
  // sub-system and axis, and a feed run appends "_1000" instead of "_F1000".
  if (!sub.isEmpty()) {
    return g0 ? Fill("$%d%s%s", {Num(o->SystemNo1), sub, o->AxisName1})
              : Fill("$%d%s%s_%s", {Num(o->SystemNo1), sub, o->AxisName1, o->Speed});
  }
  return g0 ? Fill("$%d%s_G0", {Num(o->SystemNo1), o->AxisName1})
            : Fill("$%d%s_F%s", {Num(o->SystemNo1), o->AxisName1, o->Speed});
}

// Both axes must be known, otherwise the name is empty. X and Y with radius 10 and speed 500 give
// "XY_R10F500" on one system, and "$1X_$1Y_R10F500" on several when no sub-system text applies.
QString CMeasureWizardFlow::GetCircleNodeName() {
  const auto* o = static_cast<const _stMeasureCircleData*>(KindObject());
  if (!o || o->Header.AxisName1.isEmpty() || o->Header.AxisName2.isEmpty()) return {};
  const _stMeaDouAxisComInfo& h = o->Header;
  QString name = IsSingleSystem() ? h.AxisName1 + h.AxisName2
                                  : Fill("$%d%s%s_$%d%s%s", {Num(h.SystemNo1), SysSub(h.SystemNo1), h.AxisName1,
                                                             Num(h.SystemNo2), SysSub(h.SystemNo2), h.AxisName2});
  if (WithProgram()) name += Fill("_R%sF%s", {o->ArcRadius, o->Speed});
  return name;
}

// AxisName2 is the spindle here and AxisName1 the feed axis, so the spindle comes first, as in
// "TAP_S1_Z_S1000". SPSpeed is a per-spindle list, from which only this spindle's element is
// taken.
QString CMeasureWizardFlow::GetTabNodeName() {
  const auto* o = static_cast<const _stMeasureTapData*>(KindObject());
  if (!o || o->AxisName1.isEmpty()) return {};
  QString name = IsSingleSystem() ? Fill("TAP_%s_%s", {o->AxisName2, o->AxisName1})
                                  : Fill("TAP_%s_$%d%s%s", {o->AxisName2, Num(o->SystemNo1), SysSub(o->SystemNo1),
                                                            o->AxisName1});
  if (WithProgram()) name += Fill("_S%s", {SpindleSpeed(o->AxisName2, o->SPSpeed)});
  return name;
}

QString CMeasureWizardFlow::GetSPAxisSpeedNodeName() {
  const auto* o = static_cast<const _stSPMeasureSpeedData*>(KindObject());
  if (!o) return {};
  if (!WithProgram()) return o->SPAxisName;
  return Fill("%s_S%s", {o->SPAxisName, SpindleSpeed(o->SPAxisName, o->SPSpeed)});
}

QString CMeasureWizardFlow::GetSPAxisPosNodeName() {
  const auto* o = static_cast<const _stSPMeasurePosData*>(KindObject());
  if (!o) return {};
  if (!WithProgram()) return Fill("ORI_%s", {o->SPAxisName});
  // The two position types keep separate speed lists: type 1 reads STOPSpeed, the others SPSpeed.
  const QString& speeds = o->SPPosType == 1 ? o->STOPSpeed : o->SPSpeed;
  return Fill("ORI_%s_S%s", {o->SPAxisName, SpindleSpeed(o->SPAxisName, speeds)});
}

QString CMeasureWizardFlow::GetPLCAxisNodeName() {
  const auto* o = static_cast<const _stPLCAxisData*>(KindObject());
  return o ? o->AxisName1 : QString();
}

QString CMeasureWizardFlow::GetMainCAxisNodeName() { return KindObject() ? QStringLiteral("C") : QString(); }

// Each side is built on its own, since one may have a system number and the other only the text
// chosen in the dialog. On several systems S1 and S2 become "$1-S1" and "$2-S2", and the name ends
// as "SYN_$1S1_$2S2".
QString CMeasureWizardFlow::GetSPAxisSynNodeName() {
  const auto* o = static_cast<const _stSPAxisSynInfo*>(KindObject());
  if (!o) return {};
  const auto side = [this](int system, const QString& axis, const QString& selection) {
    // A system number below 1 means there is no resolved axis, so the dialog's text stands in for
    // it. Its hyphens go too, because the removal below works on the whole name.
    if (system < 1) return selection;
    return IsSingleSystem() ? axis : Fill("$%d%s-%s", {Num(system), SysSub(system), axis});
  };
  const _stMeaDouAxisComInfo& h = o->Header;
  return Fill("SYN_%s_%s", {side(h.SystemNo1, h.AxisName1, h.DlgAxisNameFir),
                            side(h.SystemNo2, h.AxisName2, h.DlgAxisNameSec)})
      .remove(u'-');
}

QString CMeasureWizardFlow::GetArbitraryPrgNodeName() {
  const auto* o = static_cast<const _stOptionOrgData*>(KindObject());
  if (!o) return {};
  const _stMeaDouAxisComInfo& h = o->Header;
  // Without a hyphen indexOf gives -1, so mid(0) keeps the whole text. "$1-XY45" leaves "XY45".
  const QString selection = h.DlgAxisNameFir.mid(h.DlgAxisNameFir.indexOf(u'-') + 1);
  QString first = h.AxisName1;
  // A diagonal path replaces the first axis in the name. No text can start with both prefixes, so
  // their order doesn't matter.
  for (const char* path : {"XY135", "XY45"}) {
    if (selection.startsWith(QLatin1String(path)) || h.DlgAxisNameFir.startsWith(QLatin1String(path)))
      first = QLatin1String(path);
  }
  if (first.isEmpty() || h.AxisName2.isEmpty()) return {};
  if (IsSingleSystem()) return Fill("Track_%s%s", {first, h.AxisName2});
  return Fill("Track_$%d%s%s_$%d%s%s",
              {Num(h.SystemNo1), SysSub(h.SystemNo1), first, Num(h.SystemNo2), SysSub(h.SystemNo2), h.AxisName2});
}

// Names the node, hands it to the project and shows its graph. It returns 0 only before the
// hand-over; after that it returns 1 even when the save to disk failed, because the project
// already holds the node.
int CMeasureWizardFlow::SaveAndShowCurve(const QString& name) {
  // 1.
  if (name.isEmpty() || !m_pNode || !m_b.project || !m_b.shell) return 0;
  // 2. The old node's project becomes the selected one.
  if ((m_nResamplingMode == 2 || m_nResamplingMode == 3) && m_pResampled) {
    m_b.shell->SelectNode({m_pResampled->GetNodeID(), m_pResampled->GetNodeFuncType(), m_pResampled->GetProjectID()});
  }
  // 3-4. The main window names the node.
  m_nNodeKindAnswer = m_pNode->GetNodeFuncType();
  const std::optional<IAdjustShell::AddedNode> added = m_b.shell->AddDataNode(m_nNodeKindAnswer, name);
  if (!added) return 0;
  // m_nNodeKindAnswer carries the kind into the naming and the new data ID out of it, so the kind
  // is kept here for the graph call further down.
  const int functionKind = m_nNodeKindAnswer;
  m_nNodeKindAnswer = added->DataID;
  m_pNode->SetAdjustBasicInfo(added->DataID, added->Name);
  // 5-6. The curve title; fresh curve settings when the settings changed.
  const qsizetype open = added->Name.lastIndexOf(u'(');
  // A trailing counter is left out of the title: "X_F1000(2)" becomes "X_F1000". Only the last
  // bracket counts, so an earlier one stays in the title.
  const QString title = open < 0 ? added->Name : added->Name.left(open);
  // Mode 0 is tested separately because IsChangedSamplingSetting has no reference record in that
  // mode and would answer 0, as if nothing had changed.
  if (m_nResamplingMode == 0 || IsChangedSamplingSetting() == 1) {
    m_pNode->SetDefaultCurveSettings(1);
  } else {
    m_pNode->SetCurveTitle(title);
  }
  if (m_nResamplingMode == 1 || m_nResamplingMode == 3) m_pNode->UpdateResamplingCurveSetting();
  // 7-9. Into the project, which owns it from here on.
  m_pNode->SetProjectID(m_nProjectId);
  m_pNode->SetCreatType(static_cast<CREAT_TYPE>(1));
  m_pNode->VerifyTorqueCurveSetting();
  // m_pNode is empty from here on, and m_pHandedOver points to the node without owning it. The
  // release must come before the save, which works on m_pHandedOver.
  m_pHandedOver = m_pNode.release();
  m_nHandedOver = 1;
  SaveMeasureDataToDisk();
  // 10-11.
  ShowCurveParams(added->Name, functionKind);
  SetNodeInfoToTempletOneTime();
  return 1;
}

// The project takes the node; a failed save is told and the node stays.
int CMeasureWizardFlow::SaveMeasureDataToDisk() {
  // Works only after SaveAndShowCurve has filled m_pHandedOver; a node still held by m_pNode is
  // not saved here.
  if (!m_pHandedOver || !m_b.project) return 0;
  m_b.project->AddAdjustNode(m_pHandedOver);
  if (m_b.project->SaveProject()) return 1;
  Prompt(20595, kMbIconError);
  return 0;
}

// The kind comes in as a parameter because m_nNodeKindAnswer already holds the data ID at this
// point.
void CMeasureWizardFlow::ShowCurveParams(const QString& name, int functionKind) {
  if (!m_b.shell || !Node()) return;
  m_b.shell->ShowNodeGraph({Node()->GetNodeID(), functionKind, m_nProjectId}, name);
}

CKYR2ViewOneTimeAdjustData* CMeasureWizardFlow::TemplateNode() const {
  return m_b.templates ? m_b.templates->Template(m_nKind) : nullptr;
}

// Points the kind's template at the project and ID of the node just stored. Without a template or
// a node nothing is changed.
void CMeasureWizardFlow::SetNodeInfoToTempletOneTime() {
  CKYR2ViewOneTimeAdjustData* templet = TemplateNode();
  if (!templet || !Node()) return;
  templet->SetProjectID(m_nProjectId);
  templet->SetDataID(Node()->GetNodeID());
}

// The template keeps the last settings of the kind. The new settings are
// stored beside the old ones first; only once they are committed do the
// old ones go, so a failed save leaves the last template as it was.
int CMeasureWizardFlow::SaveTempletFile() {
  // m_pNode must still own the node, so this has to run before SaveAndShowCurve releases it;
  // afterwards it returns 0.
  CKYR2ViewOneTimeAdjustData* templet = TemplateNode();
  if (!templet || !m_pNode) return 0;
  // 1.
  if (m_nResamplingMode == 0 || IsChangedSamplingSetting() == 1) {
    m_pNode->SetDefaultCurveSettings(1);
    m_pNode->SetDataStatus(0x10000001, 1, 1);
  }
  // 2. The old settings are kept aside until the new ones are stored.
  CKYR2ViewOneTimeAdjustData kept(nullptr);
  kept.DeepCopy(templet, 7);
  kept.SetCreatType(templet->GetCreatType());
  const QString oldTime = templet->GetAdjustTime();
  const int oldId = templet->GetNodeID();
  templet->DeepCopy(m_pNode.get(), 3);
  for (int status : kTemplateStatuses) templet->SetDataStatus(status, 1, 0);
  templet->UpdataAjustTime();
  templet->SetDataID(-1);
  const QString newTime = templet->GetAdjustTime();
  if (templet->SaveAdjustData(nullptr, 1, 0)) {
    // The two times tell the old storage from the new one. With no old time there is nothing to
    // remove, and with equal times the deletion is skipped so that it can't hit what was just
    // saved.
    if (!oldTime.isEmpty() && oldTime != newTime) {
      // The old settings' storage goes now that the new one is committed.
      CKYR2VIEWStgDataFile* file = templet->GetProjectFileOperateObject();
      // The file object is only lent to the kept copy for the deletion, and is taken back before
      // that copy is destroyed at the end of the method.
      kept.SetProjectFileOperateObject(file);
      if (kept.DeleteNodeInfo() && file) file->SetDataCommit();
      kept.SetProjectFileOperateObject(nullptr);
    }
    templet->SetCreatType(static_cast<CREAT_TYPE>(1));
    return 1;
  }
  // The half-written new storage goes; the node gets its old settings back.
  if (oldTime != newTime) templet->DeleteNodeInfo();
  // The copy back must follow the deletion above, which needs the template to still hold the new
  // time. ID and creation type are then set again by their own calls.
  templet->DeepCopy(&kept, 7);
  templet->SetDataID(oldId);
  templet->SetCreatType(kept.GetCreatType());
  return 0;
}

// Mode 1 asks the template, modes 2 and 3 the current node. Any other mode, or a missing source,
// gives -1, meaning there is no earlier unit.
int CMeasureWizardFlow::GetLastMeasureInputUnit() {
  CKYR2ViewOneTimeAdjustData* source = nullptr;
  if (m_nResamplingMode == 1) source = TemplateNode();
  if (m_nResamplingMode == 2 || m_nResamplingMode == 3) source = Node();
  if (!source) return -1;
  _stUnitInfo units;
  source->GetUnitSettingInfo(units, static_cast<const _stNodeMsg*>(nullptr));
  return units.InputUnit;
}

// The record that new settings are compared with: the template's in mode 1, the resampled node's
// in modes 2 and 3, and none in mode 0.
const _stMeasurementCommonData* CMeasureWizardFlow::ReferenceCommon() const {
  if (m_nResamplingMode == 1) {
    CKYR2ViewOneTimeAdjustData* templet = TemplateNode();
    return templet ? templet->GetAdjMeasureCommonInfoPtr() : nullptr;
  }
  if ((m_nResamplingMode == 2 || m_nResamplingMode == 3) && m_pResampled) return m_pResampled->GetAdjMeasureCommonInfoPtr();
  return nullptr;
}

// Answers 1 at the first difference. 0 means either equal settings or that no comparison was
// possible, so callers that treat a new measurement as changed must test the mode themselves.
// m_pResampled is required even in mode 1, where the template is the reference.
int CMeasureWizardFlow::IsChangedSamplingSetting() {
  CKYR2ViewOneTimeAdjustData* node = Node();
  if (!node || !m_pResampled || !TemplateNode() || !m_b.project) return 0;
  const _stMeasurementCommonData* reference = ReferenceCommon();
  const _stMeasurementCommonData* now = Common();
  if (!reference || !now) return 0;
  CKYR2ViewOneTimeAdjustData* referenceNode = m_nResamplingMode == 1 ? TemplateNode() : m_pResampled;
  QStringList a, b;
  referenceNode->GetAxisInfo(&a);
  node->GetAxisInfo(&b);
  // The lists are compared in order, so the same axes in another order count as a change.
  if (a != b) return 1;
  if (!IsDravik() && reference->UseNCPrg != now->UseNCPrg) return 1;
  if (reference->TestProgramData != now->TestProgramData) return 1;
  if (IsSamplingChannelSettingChanged()) return 1;
  if (reference->ModeType != now->ModeType) return 1;
  // Both settings go through the same node's GetSamplingCycle, so different raw values that lead
  // to the same cycle are no change.
  if (node->GetSamplingCycle(reference->InSamplingCycle, reference->MCPInterval) !=
      node->GetSamplingCycle(now->InSamplingCycle, now->MCPInterval)) {
    return 1;
  }
  if (reference->InSamplingTime != now->InSamplingTime) return 1;
  if (IsChangedSamplingSettingCurveSetting() == 1) return 1;
  return IsSamplingConditionChanged(*reference, *now);
}

int CMeasureWizardFlow::IsSamplingConditionChanged(const _stMeasurementCommonData& reference,
                                                   const _stMeasurementCommonData& now) {
  if (reference.SampCond != now.SampCond) return 1;
  // The conditions are equal by now, so only the data of the chosen one matters: Common for 2,
  // PLCDevice for 3. A difference in data that the condition doesn't use is ignored.
  if (now.SampCond == 2 && reference.Common != now.Common) return 1;
  if (now.SampCond == 3 && reference.PLCDevice != now.PLCDevice) return 1;
  return 0;
}

// Only modes 1 and 3 have a reference here. Mode 2 gives 0, so its channels never count as
// changed, although ReferenceCommon does offer a record for it.
int CMeasureWizardFlow::IsSamplingChannelSettingChanged() {
  const _stMeasurementCommonData* reference = nullptr;
  if (m_nResamplingMode == 3 && m_pResampled) reference = m_pResampled->GetAdjMeasureCommonInfoPtr();
  if (m_nResamplingMode == 1 && TemplateNode()) reference = TemplateNode()->GetAdjMeasureCommonInfoPtr();
  const _stMeasurementCommonData* now = Common();
  if (!reference || !now) return 0;
  // Collects pointers into the record's own channel list, so they hold only while that record
  // stays unchanged. Unchecked channels drop out and can differ freely.
  const auto checked = [](const _stMeasurementCommonData& record) {
    QList<const _stChannelSetting*> list;
    for (const _stChannelSetting& c : record.ChannelSettings) {
      if (c.Check == 1) list.append(&c);
    }
    return list;
  };
  const QList<const _stChannelSetting*> a = checked(*reference), b = checked(*now);
  if (a.size() != b.size()) return 1;
  for (qsizetype i = 0; i < a.size(); ++i) {
    // Channels are matched by position among the checked ones, so a new order alone counts as a
    // change.
    if (a[i]->SysNo != b[i]->SysNo || a[i]->AxisName != b[i]->AxisName || a[i]->CuverType != b[i]->CuverType) return 1;
  }
  return 0;
}

// Compares with the template in every mode, not with the resampled node. A missing template counts
// as changed, a missing node or object as unchanged, and kinds without such curve values are never
// changed.
int CMeasureWizardFlow::IsChangedSamplingSettingCurveSetting() {
  CKYR2ViewOneTimeAdjustData* templet = TemplateNode();
  CKYR2ViewOneTimeAdjustData* node = Node();
  if (!templet) return 1;
  if (!node || !KindObject()) return 0;
  switch (m_nKind) {
    case 101: {
      const auto* o = static_cast<const _stMeasureCircleData*>(KindObject());
      return templet->IsSameCurveSetting(o->CurveArcRadius, o->CurveSpeed) ? 0 : 1;
    }
    case 117: return templet->IsSameCurveSetting(node->GetCurCurvePitchValue(), node->GetCurCurveReDireValue()) ? 0 : 1;
    case 111: {
      const auto* o = static_cast<const _stSPAxisSynInfo*>(KindObject());
      return templet->IsSameCurveSetting(o->SPWhileRateFir, o->SPWhileRateSec) ? 0 : 1;
    }
    default: return 0;
  }
}

int CMeasureWizardFlow::IsNeedSetDefaultCurveSetting() {
  // Outside modes 1 to 3 there are no earlier settings to carry over, so the defaults are needed
  // without a comparison.
  if (m_nResamplingMode < 1 || m_nResamplingMode > 3) return 1;
  return IsChangedSamplingSetting();
}
