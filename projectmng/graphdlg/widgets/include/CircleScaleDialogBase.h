#pragma once
// What the two circle scale dialogs share: their check boxes and edits laid
// out from the model's control lists, reading and showing the fields, the
// enabled state the checks give, the entry checks and the stored values
// put back. The dialogs add their Apply and OK.

#include "graphdlg/CircleScaleFields.h"
#include "lang/BaseDialog.h"

class QCheckBox;
class QHBoxLayout;
class CKYR2CommoEdit;
class CKYR2ViewLogicGraphContainerDlg;
class CKYR2ViewOneTimeAdjustData;

class CCircleScaleDialogBase : public CBaseDialog {
  Q_OBJECT

 public:
  CCircleScaleDialogBase(unsigned int templateId, circlescale::Kind kind, QWidget* parent);

  // Returns 0 and keeps nothing for a null node.
  int SetOneTimeAdjustPoint(CKYR2ViewOneTimeAdjustData* node);
  void SetInitScale(double scale) { m_dInitScale = scale; }
  CKYR2ViewLogicGraphContainerDlg* m_pContainer = nullptr;

  void OnOK() override {}
  void OnCancel() override;
  void InitUIData();
  void UpdateUIState();
  int IsUIDataLegal();
  int IsUIDataChange();
  void ResumeUIData(unsigned int control);

  CKYR2CommoEdit* Edit(unsigned int control) const;
  QCheckBox* Check(unsigned int control) const;

 protected:
  // Lays out the controls and connects the checks to UpdateUIState and the
  // three buttons to OnApply, OnOk and OnCancel.
  void BuildControls(unsigned int applyId, unsigned int okId, unsigned int cancelId);
  virtual void OnApply() = 0;
  virtual void OnOk() = 0;
  void ReadDialogData();
  void ShowFields();
  // Marks the node changed and sends the container `messages` in order
  // (wParam of each pair).
  void TellContainer(std::initializer_list<std::pair<unsigned int, unsigned int>> messages);

  // The row of Apply, OK and Cancel.
  QHBoxLayout* m_pButtonRow = nullptr;
  circlescale::Kind m_kind;
  circlescale::Fields m_fields;
  double m_dInitScale = -1;
  CKYR2ViewOneTimeAdjustData* m_pNodeData = nullptr;
};
