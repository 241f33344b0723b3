#pragma once
// The two import dialogs of the project library: the text and CSV import
// wizard (CKYR2ViewLogicDataImportWizardDlg, template 19014) and the NC
// sampling file import (CKYR2ViewLogicNCSAMPDataImportDlg, template 19037,
// title 15571). Both share one set of controls (CDataImportDlgBase): the
// separator boxes, the row edits, the frequency and period, the radius, the
// channel budget, select all and the virtual-scrolling preview grid. The
// logic stays in the import model; the dialogs hold widgets and wire them.

#include "dataimport/DataImportWizardLogic.h"
#include "dataimport/NcSampImport.h"
#include "lang/BaseDialog.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CKYR2CommoEdit;
class CKYR2GridCtrl;
class CKYR2IniDataFile;
class CKYR2ViewDataMng;
class CKYR2ViewOneTimeAdjustData;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

class CDataImportDlgBase : public CBaseDialog {
 public:
  // Controls of the templates.
  static constexpr unsigned kTab = 19015, kSemicolon = 19016, kComma = 19017, kSpace = 19018, kOther = 19019;
  static constexpr unsigned kOtherChar = 19020, kNameRow = 19021, kUnitRow = 19022, kDataRow = 19023;
  static constexpr unsigned kFrequency = 19024, kRadius = 19025, kRadiusUnit = 19026, kGridFrame = 19027;
  static constexpr unsigned kOk = 19028, kClose = 19029, kPeriod = 19030, kBudget = 19031, kSelectAll = 19032;
  static constexpr unsigned kSelectFrequency = 17909, kSelectPeriod = 19036;
  static constexpr int kColumnWidth = 132, kNumberWidth = 38, kDataRows = 10;
  // Value types of the edits: rows an integer range, frequency and period a
  // positive decimal, the radius its own type, the other separator ASCII.
  static constexpr std::uint32_t kRowRange = 0x4000001B, kPositiveDecimal = 0x4000001C, kRadiusType = 0x40000013;
  static constexpr std::uint32_t kAsciiOnly = 16;

  explicit CDataImportDlgBase(unsigned gridId, QWidget* parent);
  ~CDataImportDlgBase() override;

  CKYR2GridCtrl* Grid() const { return m_grid; }
  int GetTopLine() const { return m_nTopLine; }
  // The preview scrolled to pixel position p (WM_GRID_CHECK_CHANGED with 1).
  void OnListVScrollChanged(int position);
  void OnBnClickedSelectAll();
  void OnBnClickedSelectFrequency();
  void OnBnClickedSelectPeriod();
  // The frequency or period edit changed: its partner follows.
  void OnEditChanged(unsigned edit);
  // The frequency, period, radius or data-row edit lost the focus.
  void OnEditKillFocus(unsigned edit);
  void SetListFont();
  // Tab and Shift+Tab around the select-all box, the grid and the buttons,
  // and the arrows the comma box swallows; true when the key was taken.
  bool OnKey(QWidget* from, int key, Qt::KeyboardModifiers modifiers);

 protected:
  // What the preview shows of a line and how many lines and columns there are.
  virtual QStringList PreviewRow(int line) const = 0;
  virtual int LineCount() const = 0;
  virtual int ColumnCount() const = 0;
  virtual int NodeChannels() const { return 0; }
  // Header check boxes: which data columns start checked.
  virtual bool StartsChecked(int column) const { (void)column; return true; }

  bool eventFilter(QObject* watched, QEvent* event) override;
  void CreateList(int rowCount);
  void ShowList();
  void ParseData();
  void UpdateBudget();
  std::vector<int> ColumnFlags() const;
  int CheckedColumns() const;
  _stDataImportSettings GetSeparatorSetting() const;
  void SetSeparator(const _stDataImportSettings& s);
  int Message(unsigned int stringId, unsigned int style, int number = 0);
  // The edits' first texts, each its valid data.
  void SetEditTexts(const QString& frequency, const QString& period, const QString& radius, const QString& dataRow);

  QCheckBox* m_separators[5] = {};
  CKYR2CommoEdit* m_otherChar = nullptr;
  CKYR2CommoEdit* m_nameRow = nullptr;
  CKYR2CommoEdit* m_unitRow = nullptr;
  CKYR2CommoEdit* m_dataRow = nullptr;
  CKYR2CommoEdit* m_frequency = nullptr;
  CKYR2CommoEdit* m_period = nullptr;
  CKYR2CommoEdit* m_radius = nullptr;
  QLabel* m_radiusLabel = nullptr;
  QLabel* m_radiusUnit = nullptr;
  QRadioButton* m_selectFrequency = nullptr;
  QRadioButton* m_selectPeriod = nullptr;
  QLabel* m_budget = nullptr;
  QCheckBox* m_selectAll = nullptr;
  QPushButton* m_ok = nullptr;
  QWidget* m_gridFrame = nullptr;
  CKYR2GridCtrl* m_grid = nullptr;
  QString m_lastFrequency, m_lastPeriod, m_lastRadius, m_lastDataRow;
  bool m_settingPartner = false;
  int m_nTopLine = 0;
  int m_nRowCount = 0;
  unsigned m_gridId;
};

class CKYR2ViewLogicDataImportWizardDlg : public CDataImportDlgBase {
 public:
  static constexpr unsigned kTemplate = 19014;
  // Loads the file; `loadResult` 1 when loaded, else the caller releases the
  // file, shows 20699 and does not show the dialog.
  CKYR2ViewLogicDataImportWizardDlg(CKYR2ViewOneTimeAdjustData* node, CKYR2IniDataFile* config, const QString& path,
                                    int& loadResult, QWidget* parent = nullptr);
  ~CKYR2ViewLogicDataImportWizardDlg() override;

  bool OnInitDialog() override;
  void OnBnClickedOk();
  void OnSeparatorChanged();
  void ReleaseFlie() { m_logic.ReleaseFlie(); }
  dataimport::CDataImportWizardLogic& Logic() { return m_logic; }
  // Runs the worker behind the waiting dialog (tests give a direct call).
  std::function<void(const std::function<void()>&)> runWorker;

 protected:
  QStringList PreviewRow(int line) const override;
  int LineCount() const override { return m_logic.Table().GetLineCount(); }
  int ColumnCount() const override { return m_nColumns; }
  int NodeChannels() const override;

 private:
  _stDataImportSettings CurrentSettings() const;
  dataimport::CDataImportWizardLogic m_logic;
  int m_nColumns = 0;
  int m_nInputUnit = -1;
};

class CKYR2ViewLogicNCSAMPDataImportDlg : public CDataImportDlgBase {
 public:
  static constexpr unsigned kTemplate = 19037;
  static constexpr unsigned kTitle = 15571;
  using BuildNcInfo = dataimport::CNcSampImport::BuildNcInfo;
  // Reads the file and places the node: `result` 0 or the error code,
  // `detail` the kind index of code 4.
  CKYR2ViewLogicNCSAMPDataImportDlg(const QString& path, CKYR2ViewDataMng& mng, const BuildNcInfo& buildNcInfo,
                                    int& result, int& detail, QWidget* parent = nullptr);
  ~CKYR2ViewLogicNCSAMPDataImportDlg() override;

  bool OnInitDialog() override;
  void OnBnClickedOk();
  void OnBnClickedCancel();
  void OnCancel() override { OnBnClickedCancel(); }
  void ReleaseFlie() { m_import.ReleaseFlie(); }
  int GetProjectID() const { return m_import.GetProjectID(); }
  bool MadeProject() const { return m_import.MadeProject(); }
  CKYR2ViewOneTimeAdjustData* GetNCSAMPData() const { return m_import.GetNCSAMPData(); }
  std::function<void(const std::function<void()>&)> runWorker;

 protected:
  QStringList PreviewRow(int line) const override;
  int LineCount() const override { return m_import.Table().GetLineCount(); }
  int ColumnCount() const override { return m_import.ColumnCount(); }
  bool StartsChecked(int column) const override;

 private:
  dataimport::CNcSampImport m_import;
  bool m_bDone = false;
};
