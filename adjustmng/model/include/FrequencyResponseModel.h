#pragma once
// The frequency-response measurement dialog without widgets: the axis list
// of the project's NC, the shake level read from the NC, the run through the
// run dialog, and the storing of the result as a node of kind 3 that is
// saved at once and shown as a graph. CFrequencyResponseShakeModel is the
// shake-level dialog's logic.

#include <QList>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

#include "FrequencyResponsePorts.h"

struct _stFreRespondData;
class CKYR2ViewOneTimeAdjustData;

namespace adjustmng {

inline constexpr int kFrequencyResponseNodeType = 103;
inline constexpr int kFrequencyResponseNodeKind = 3;
inline constexpr int kShakeValueMax = 150;

// One entry of the axis list (combo 13062): "$%d%s-%s" and the axis's
// 1-based position in its system.
struct FrequencyResponseAxisItem {
  QString Text;
  int Data = 0;
};

// A shake value as the user typed it: a whole decimal integer 0-150, digits
// only; nothing for anything else ("", " 7", "12abc", "+5", "151").
std::optional<int> ParseShakeValue(const QString& text);

class CFrequencyResponseModel {
 public:
  CFrequencyResponseModel(int projectId, FrequencyResponsePorts ports);
  // Closes the engine's function file when a core interface was taken.
  ~CFrequencyResponseModel();
  CFrequencyResponseModel(const CFrequencyResponseModel&) = delete;
  CFrequencyResponseModel& operator=(const CFrequencyResponseModel&) = delete;

  // The node of type 103, the axis list and its selection, the shake
  // setting of the selected axis. False without a controller, a project or
  // its NC information (the list stays empty), or when the shake setting
  // could not be taken.
  bool OnInitDialog();

  const QList<FrequencyResponseAxisItem>& AxisItems() const { return m_axisItems; }
  int CurSel() const { return m_curSel; }
  QString CurSelText() const;

  // The selected axis into the record (system, position, name), the node's
  // synchronisation type and the driven-axis number; false without a
  // selection, a well-formed item or the axis's synchronisation.
  bool SaveCurSelSysAxis();
  // SaveCurSelSysAxis, then, for an axis it saved, the NC's shake setting
  // of the axis (its result is not looked at) into m_nShakeLevel and
  // m_nShakeValue. True when a core interface exists and the axis was saved.
  bool GetFrsShakeInfo();
  // A new selection (-1 for none), then as GetFrsShakeInfo.
  void OnSelectAxisChanged(int index);
  // 1 when the level the user chose differs from the NC's.
  int IsShakeLevelChanged() const;

  // Hides the dialog, runs the measurement and stores its result; the
  // dialog shows again when nothing was stored.
  void OnBnClickedBtnMeasure();
  // Stores the measured node (kind 3), saves the project, shows the graph
  // and closes the dialog; false when nothing was stored.
  bool OnSamplingOK();
  void ShowCurveParams(const QString& name, int kind, int nodeId);
  void OnShowErrorMessage(std::uint32_t code);
  // `single` 1 when the NC has exactly one part system; false without NC
  // information.
  bool IsSingleSystem(int& single) const;
  // Asks 20634; on OK deletes the unsaved node and closes with IDCANCEL.
  void OnCancel();

  int ProjectID() const { return m_nProjectID; }
  int SamplingOK() const { return m_bSamplingOK; }
  int DrivenAxisNo() const { return m_nDrivenAxisNo; }
  int ShakeLevel() const { return m_nShakeLevel; }
  int ShakeValue() const { return m_nShakeValue; }
  _stFreRespondData* FRSInfo() const { return m_pFRSInfo; }
  // The node while the dialog owns it; null once the project took it.
  CKYR2ViewOneTimeAdjustData* Node() const { return m_pNode.get(); }
  bool HasCore() const { return m_pCoreIF != nullptr; }

 private:
  void FillAxisList(const _stNcSysInfo& info);
  void SelectText(const QString& text);
  // The node name from the record and the NC; empty when it cannot be made.
  QString NodeName(const _stSynAxisInfo& sync, const _stNcSysInfo& info) const;

  int m_nProjectID;
  FrequencyResponsePorts m_ports;
  int m_bSamplingOK = 0;
  _stFreRespondData* m_pFRSInfo = nullptr;
  QList<FrequencyResponseAxisItem> m_axisItems;
  int m_curSel = -1;
  IFrequencyResponseCore* m_pCoreIF = nullptr;
  int m_nDrivenAxisNo = -1;
  std::unique_ptr<CKYR2ViewOneTimeAdjustData> m_pNode;
  int m_nShakeLevel = 1;
  int m_nShakeValue = 0;
};

// The shake-level dialog (template 16465): radios 13056-13059 for levels
// 0-3, the value edit 13061, OK 13060.
class CFrequencyResponseShakeModel {
 public:
  explicit CFrequencyResponseShakeModel(IAdjustPrompter* prompter = nullptr) : m_prompter(prompter) {}
  void SetPrompter(IAdjustPrompter* prompter) { m_prompter = prompter; }

  // What the main dialog gives before it opens the dialog: the record and
  // the NC's level and value.
  void SetInputs(_stFreRespondData* record, int mainLevel, int mainValue);
  // False without a record. The radio takes the record's level (0-3), then
  // the level rule runs.
  bool OnInitDialog();
  // The level rule, also on every radio click: the value is the NC's at
  // the NC's level, else 0; the edit is read-only while the value is 0 or
  // less.
  void OnShakeLevelChanged(int radio);
  // Level and value into the record when the edit holds a whole decimal
  // 0-150 (true: the dialog closes); else string 20568 and false.
  bool OnOK(int radio, const QString& editText);

  int Radio() const { return m_nRadio; }
  int Value() const { return m_nValue; }
  QString ValueText() const { return QString::number(m_nValue); }
  bool ReadOnly() const { return m_nValue <= 0; }

 private:
  IAdjustPrompter* m_prompter;
  int m_nValue = 0;
  int m_nRadio = 1;
  _stFreRespondData* m_pRecord = nullptr;
  int m_nMainLevel = 1;
  int m_nMainValue = 0;
};

}  // namespace adjustmng
