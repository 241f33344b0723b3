#pragma once
// The arbitrary data calculation dialog (19007): the user types a formula
// over @A, @B and @C or picks one of the last 20; OK checks it, returns it
// to the caller and stores the history in the main frame's database file.

#include "ExpParser.h"
#include "lang/BaseDialog.h"

#include <QString>

class QComboBox;

class CKYR2ViewLogicCurveArbitraryDataCalculateDlg : public CBaseDialog {
  Q_OBJECT

 public:
  static constexpr unsigned int kTemplateId = 19007;
  static constexpr unsigned int kFormulaBoxId = 19008;
  static constexpr unsigned int kOkButtonId = 19009;
  static constexpr unsigned int kCancelButtonId = 19010;
  static constexpr unsigned int kHelpButtonId = 19011;

  explicit CKYR2ViewLogicCurveArbitraryDataCalculateDlg(QWidget* parent = nullptr);

  // The caller's formula text: shown at opening, the accepted formula after IDOK.
  void SetFormula(QString* formula) { m_pFormula = formula; }

  bool OnInitDialog() override;
  // OK (19009, or Enter): the checks, the history, IDOK.
  void OnOK() override;
  // Help (19011): the manual of the function.
  void OnBnClickedHelp();

  QComboBox* GetFormulaBox() const { return m_pFormulaBox; }

 protected:
  // Message `id` as plain text in a box; tests answer it themselves.
  virtual void ShowMessage(unsigned int id);
  virtual void OpenHelpFile(const QString& path);

 private:
  void LoadHistory();
  void SaveHistory(const QString& accepted);

  QComboBox* m_pFormulaBox = nullptr;
  QString* m_pFormula = nullptr;
  // The evaluator's object of the dialog; the check uses one of its own.
  CExpParserEx m_parser;
};
