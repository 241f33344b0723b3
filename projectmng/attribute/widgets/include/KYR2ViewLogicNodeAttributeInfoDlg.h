#pragma once
// CKYR2ViewLogicNodeAttributeInfoDlg: the attributes of one data node in a
// read-only table of two columns (its sampling settings, the frequency and
// period of each imported data set, the program of the run), with Copy
// (the same as plain text) and Close. The project tree pane runs it
// modally for the selected node. The table is CNodeAttributeModel's.

#include "attribute/NodeAttributeModel.h"
#include "lang/BaseDialog.h"

#include <QString>

#include <memory>

class CGridCtrl;
class CKYR2ViewOneTimeAdjustData;
class QPushButton;

class CKYR2ViewLogicNodeAttributeInfoDlg : public CBaseDialog {
 public:
  static constexpr unsigned int kTemplate = 17624;
  static constexpr unsigned int kClose = 17625;
  static constexpr unsigned int kCopy = 17626;
  static constexpr unsigned int kPlaceholder = 17627;
  static constexpr unsigned int kGridId = 17624;

  explicit CKYR2ViewLogicNodeAttributeInfoDlg(QWidget* parent = nullptr);
  ~CKYR2ViewLogicNodeAttributeInfoDlg() override;

  void SetOneTimeAdjustData(CKYR2ViewOneTimeAdjustData* node) { m_pOneTime = node; }
  void OnBtnClickedCopyToClipboard();
  // A right button press goes nowhere.
  bool PreTranslateMessage(QObject* target, QEvent* event) override;

  bool OnInitDialog() override;
  const QString& GetCopyText() const { return m_strCopy; }
  CGridCtrl* Grid() const { return m_grid; }
  CNodeAttributeModel& Model() { return *m_model; }

  // save: the placeholder's text into the copy text; else the other way.
  void DoDataExchange(bool save);
  bool CreateList();
  void SetList(const QStringList& samples, const QList<double>& periods, const QString& program) {
    m_model->SetList(samples, periods, program);
  }
  void SetAttributeTitle(GV_ITEM item) { m_model->SetAttributeTitle(item); }
  void SetSampleSetting(GV_ITEM item, const QStringList& samples) { m_model->SetSampleSetting(item, samples); }
  void SetImportData(GV_ITEM item, const QList<double>& periods) { m_model->SetImportData(item, periods); }
  void SetProgram(GV_ITEM item, const QString& program) { m_model->SetProgram(item, program); }
  void InsertToGrid(GV_ITEM item, const QString& text) { m_model->InsertToGrid(item, text); }
  void InsertLongToGrid(GV_ITEM item, const QString& text);
  void AdjustData(QStringList& samples, QList<double>& periods, QString& program);
  void SetCopyStr(QStringList& samples, QList<double>& periods, QString& program);
  // Without node or grid 0; else the copy text of the first four sample
  // texts, 1 (rows that do not exist stay as they are).
  bool InitSampleData();
  void SetDataToList(QStringList& samples) { m_model->SetDataToList(samples); }

 protected:
  // What the dialog shows of its node; false without one.
  virtual bool ReadNode(nodeattribute::NodeAttributes& out) const;

 private:
  void PrepareTextWidth();

  CKYR2ViewOneTimeAdjustData* m_pOneTime = nullptr;
  QString m_strCopy;
  CGridCtrl* m_grid = nullptr;
  std::unique_ptr<CNodeAttributeModel> m_model;
  QWidget* m_placeholder = nullptr;
  QPushButton* m_close = nullptr;
  QPushButton* m_copy = nullptr;
};
