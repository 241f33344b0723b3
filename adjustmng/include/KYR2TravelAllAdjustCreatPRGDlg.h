#pragma once
// The travel-all test program page, embedded in the travel-all progress
// page: the value, three switches and direction of the current entry, the
// program's name and text, Make (13046) and Write (13049). The values and
// rules are CTravelAllProgramModel's; the controls are read into it before
// every button and written back after it.

#include "TravelAllPagesModel.h"
#include "lang/BaseDialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

class CKYR2TravelAllAdjustCreatPRGDlg : public CBaseDialog {
  Q_OBJECT
 public:
  explicit CKYR2TravelAllAdjustCreatPRGDlg(QWidget* parent = nullptr);
  static const char* GetThisClass() { return "CKYR2TravelAllAdjustCreatPRGDlg"; }
  static const char* _GetBaseClass() { return "CBaseDialog"; }
  bool OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}

  void SetCore(ITravelPagesCore* core) { m_model.SetCore(core); }
  void SetPrompter(IAdjustPrompter* prompter) { m_model.SetPrompter(prompter); }
  // The entry, its list and the title's name.
  void Bind(_stALLTData* settings, int entryIndex, const QString& name) { m_model.Bind(settings, entryIndex, name); }

  void LoadProgramSettings();
  void StoreProgramSettings();
  void OnBnClickedMakeProgram();
  void OnBnClickedWriteProgram();
  void ShowNameTitle();
  // Controls to the model (true) or the model to the controls (false).
  void UpdateData(bool save);

  adjustmng::CTravelAllProgramModel& Model() { return m_model; }

 private:
  adjustmng::CTravelAllProgramModel m_model;
  QPlainTextEdit* m_program = nullptr;  // 13043
  QLineEdit* m_value = nullptr;         // 13040
  QCheckBox* m_switches[3] = {};        // 13039, 13042, 13044
  QComboBox* m_direction = nullptr;     // 13047
  QLabel* m_name = nullptr;             // 13045
  QLineEdit* m_programName = nullptr;   // 13048
};
