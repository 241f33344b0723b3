#pragma once
// The shake-level dialog of the frequency-response measurement (template
// 16465): the level radios 13056-13059 (levels 0-3) and the value edit
// 13061 over CFrequencyResponseShakeModel; OK (13060) writes level and value
// into the record, or refuses a value outside 0-150 with 20568.

#include <functional>
#include <memory>

#include "AdjustPorts.h"
#include "FrequencyResponseModel.h"
#include "lang/BaseDialog.h"

struct _stFreRespondData;
class QLineEdit;

class CKYR2ViewLogicMeasureRateMensurateShakeDlg : public CBaseDialog {
  Q_OBJECT

 public:
  explicit CKYR2ViewLogicMeasureRateMensurateShakeDlg(QWidget* parent = nullptr);
  ~CKYR2ViewLogicMeasureRateMensurateShakeDlg() override;

  // The record and the main dialog's level and value, before DoModal.
  void SetInputs(_stFreRespondData* record, int mainLevel, int mainValue);
  // Message boxes (20568); unset, the dialog shows its own.
  void SetPrompter(IAdjustPrompter* prompter);
  // Called once the window is up (kyr2-shell's presses, tests).
  void SetDriver(std::function<void(CKYR2ViewLogicMeasureRateMensurateShakeDlg&)> driver);

  int DoModal() override;
  bool OnInitDialog() override;
  void OnOK() override;
  // A level radio was clicked.
  void OnShakeLevelChanged();

  adjustmng::CFrequencyResponseShakeModel& Model() { return m_model; }
  QLineEdit* ValueEdit() const;
  // The checked radio's level, -1 for none.
  int CheckedLevel() const;
  // Checks the radio of `level` and runs the level rule, as a click does.
  void ClickLevel(int level);

 private:
  void ShowValue();

  adjustmng::CFrequencyResponseShakeModel m_model;
  std::unique_ptr<IAdjustPrompter> m_ownPrompter;
  std::function<void(CKYR2ViewLogicMeasureRateMensurateShakeDlg&)> m_driver;
};
