// The steps every kind saver shares and the key map of the node's kind.

#include "KindText.h"

int CKYR2ViewOneTimeAdjustData::SaveKindStreams(int curveFlag, QStringList (CKYR2ViewOneTimeAdjustData::*build)(),
                                                void (CKYR2ViewOneTimeAdjustData::*afterCommon)()) {
  if (!GetAdjustDataObject() || !m_pProjectFileOperateObject || !build) return 0;
  _Node* kind = MakeKindStorage();
  if (!kind) return 0;
  _Node* node = nullptr;
  if (!SaveAdjustCommonInfo(kind, &node, curveFlag)) return 0;
  if (afterCommon) (this->*afterCommon)();
  if (GetDataStatus(kStatusAdjustParams) == 0) return 1;
  // Found again: the curve-setting save renames below the node storage,
  // which rebuilds the container's records of its children.
  node = FindNodeStorage();
  if (!node) return 0;
  if (!SaveAdjustedInfo((this->*build)(), node)) return 0;
  SetDataStatus(kStatusAdjustParams, 0, 1);
  return 1;
}

int CKYR2ViewOneTimeAdjustData::SetAdjustObjectValue(const QString& key, const QString& text) {
  void* object = GetAdjustDataObject();
  if (!object) return 0;
  // The object is the record the kinds' axis keys are read into; a
  // lost-motion plane's sub-records are another type and stay out.
  int kind = -1;
  void* field = GetKindPValue(key, kind, m_nNodeType == kNodeLMC ? nullptr : object);
  if (!field || (kind != kValueText && kind != kValueInt)) return 0;
  SetData(field, kind, text);
  return 1;
}

QString CKYR2ViewOneTimeAdjustData::GetAdjustObjectValue(const QString& key) {
  void* object = GetAdjustDataObject();
  if (!object) return {};
  int kind = -1;
  void* field = GetKindPValue(key, kind, m_nNodeType == kNodeLMC ? nullptr : object);
  if (!field || (kind != kValueText && kind != kValueInt)) return {};
  return GetData(field, kind);
}

void* CKYR2ViewOneTimeAdjustData::GetKindPValue(const QString& key, int& kind, void* base) {
  switch (m_nNodeType) {
    case kNodeMeasureCircle: return GetCircleMeasurePValue(key, kind, base);
    case kNodeLMC: return GetLMCInfoPValue(key, kind, base);
    case kNodeFreRespond: return GetFreRespondPValue(key, kind, base);
    case kNodeVGN: return GetVGNInfoPValue(key, kind, base);
    case kNodeForthSpeed: return GetForthSpeedPValue(key, kind, base);
    case kNodeALLT: return GetAllTravelInfoPValue(key, kind);
    case kNodeSPMeasurePos: return GetSPAxisPosPValue(key, kind, base);
    case kNodeSPMeasureSpeed: return GetSPAxisSpeedPValue(key, kind, base);
    case kNodeSPAxisCAxis: return GetSPCAxisPValue(key, kind, base);
    case kNodeSPAxisSYN: return GetSPSynPValue(key, kind, base);
    case kNodePLC: return GetPLCAxisPValue(key, kind, base);
    case kNodeG01: return GetCuttingInfoPValue(key, kind, base);
    case kNodeMeasureTap: return GetTapPValue(key, kind, base);
    case kNodeOptionOrg: return GetArbitraryPrgPValue(key, kind, base);
    default: return nullptr;
  }
}
