#pragma once
// The curve setting dialog (17105): the time curves of a data node in a
// grid (17051) of 32 rows and 7 columns over the rows model
// (curvesetting::CurveSettingEditor). Illegal stored settings are mended
// and saved at opening; OK checks and saves, Cancel puts the set back.

#include "KYR2ListCtrl.h"
#include "MeasureRecords.h"
#include "curvesetting/CurveSettingEditor.h"
#include "curvesetting/TimeCurveMending.h"
#include "lang/BaseDialog.h"

#include <functional>
#include <memory>

class CKYR2ViewProjectData;
class QLineEdit;

class CKYR2ViewLogicCurveSettingDlg : public CBaseDialog {
  Q_OBJECT

 public:
  static constexpr unsigned int kTemplateId = 17105;
  static constexpr unsigned int kGridId = 17051;
  static constexpr unsigned int kTitleEditId = 17048;
  static constexpr unsigned int kOkButtonId = 17050;
  static constexpr unsigned int kCancelButtonId = 17046;
  static constexpr unsigned int kRestoreButtonId = 17052;
  static constexpr unsigned int kReverseButtonId = 17047;
  // Answers of AskSaveChanges besides IDCANCEL.
  static constexpr int kAnswerYes = 6;
  static constexpr int kAnswerNo = 7;

  // What the dialog works on; SetOneTimeAdjustData fills it from a node.
  struct CurveData {
    const curvesetting::ICurveChannels* channels = nullptr;
    _stAllChCurveSettings* timeSet = nullptr;
    curvesetting::LinkageOptions options;
    curvesetting::CurveSettingEditor::AutomaticName automaticName;
    std::function<QString(int row)> arbitraryName;
    std::function<_stSingleCurveSetting(int index)> newCurve;
    // Marks the node changed and saves the project; false when the save failed.
    std::function<bool()> saveProject;
    // The node's default curve settings (every set and the import channels anew).
    std::function<void()> restoreDefaults;
    // Takes every curve set and channel list of the node; the function returned puts them back.
    std::function<std::function<void()>()> takeSnapshot;
    // The arbitrary-path curves that may plot time curves (null when the
    // node's main set is its time set), and how the node takes them back.
    const _stAllChCurveSettings* pathSet = nullptr;
    std::function<void(const QList<_stSingleCurveSetting>& curves, const QList<int>& marks)> updatePathCurves;
  };

  explicit CKYR2ViewLogicCurveSettingDlg(QWidget* parent = nullptr);
  ~CKYR2ViewLogicCurveSettingDlg() override;

  void SetOneTimeAdjustData(_stNodeMsg msg, CKYR2ViewOneTimeAdjustData* node, CKYR2ViewProjectData* project);
  void SetCurveData(CurveData data);

  bool OnInitDialog() override;
  // Enter does nothing: the OK button has its own handler.
  void OnOK() override {}
  // The window's close box: with changes message 20581 asks to save them.
  void OnCancel() override { OnClose(); }
  void OnClose();
  bool PreTranslateMessage(QObject* target, QEvent* event) override;
  // False when a check or the project save kept the dialog open.
  bool OnBnClickedOkButton();
  void OnBnClickedCancelButton();
  // Restore defaults (17052): message 16547; OK shows the node's defaults.
  void OnBnClickedRestorDefSettingButton();
  // Channel reversal (17047): the reversal dialog on the reverse flags; after
  // OK the channels' "(*)" marks and the rows' names follow them.
  void OnBnClickedCurveReserveButton();
  void DoCurveReverse();
  // The "(*)" mark of one cell of data 1, 2 or 3 (columns 2, 4, 5).
  void DoCurveReverse(int row, int column);
  // The arbitrary-path curves that use removed or changed time curves: asks
  // 20769 for each changed one and 20768 for the removed ones; false when
  // the user cancelled. `saved` is the time set as it will be saved.
  bool DealChangedAribitraryDataCalculationCurve(const _stAllChCurveSettings& saved);

  // Members of the dialog that nothing calls (CurveSettingDlgMembers.cpp).
  void InitTitleEditBox();
  static int GetDealTypeIndex(int dealType);
  void SetCurveShow();
  void BackupCurveSetData();
  int IsCurveRefresh();
  ComboBoxContentList GetData2ComboxConten(int row, int function) const;
  ComboBoxContentList GetData3ComboxContent(int row, int function) const;
  ComboBoxContentList GetData2CombinAxis(int row) const;
  // 1 for the deal types the developer table keeps for developer mode.
  static int GetDevelopModeAction(int dealType);
  void GetChangedArbitraryDataCalculationCurve(QStringList& typeChanged, QStringList& removed) const;

  CKYR2ListCtrl* GetGrid() const { return m_grid; }
  curvesetting::CurveSettingEditor* GetEditor() const { return m_editor.get(); }
  // 1 when opening mended and saved illegal settings; how many rows it mended.
  int GetChangedAtOpen() const { return m_nChangedAtOpen; }
  int GetMendedAtOpen() const { return m_nMendedAtOpen; }
  // The deal combo of a row as the grid shows it.
  ComboBoxContentList GetDealTypeCombo(int row) const;
  // A combo choice or an edit committed in a cell, as the grid reports it.
  void SetCellContent(int row, int column, int itemData, const QString& text);

 protected:
  // Message `id` (the row number replaces "%d"); returns IDOK or IDCANCEL.
  virtual int ShowMessage(unsigned int id, int number);
  // Message 20581 with Yes, No and Cancel: kAnswerYes, kAnswerNo or IDCANCEL.
  virtual int AskSaveChanges();
  // Message 16547 with OK and Cancel: IDOK or IDCANCEL.
  virtual int AskRestoreDefaults();
  // The arbitrary calculation dialog on `formula`; true with IDOK.
  virtual bool RunFormulaDialog(QString& formula);
  // The channel reversal dialog (17114) on `flags`; true with IDOK.
  virtual bool RunCurveReverseDialog(QList<int>& flags);
  // A warning with OK and Cancel (20769, 20768), `text` for its "%s": IDOK or IDCANCEL.
  virtual int AskPathCurves(unsigned int id, const QString& text);

 private:
  std::intptr_t OnMessage(platform::Message& m);
  void ShowCurveSettings();
  void TakeCheckBoxes();
  QString DealTypeText(const _stCurveSelection& row) const;
  QString ChannelText(int channel) const;
  ComboBoxContentList ComboFor(int row, int column) const;
  ComboBoxContentList ChannelCombo(const std::vector<int>& channels) const;
  bool IsModified() const;

  CurveData m_data;
  std::unique_ptr<curvesetting::NodeCurveChannels> m_nodeChannels;
  std::unique_ptr<curvesetting::CurveSettingEditor> m_editor;
  _stAllChCurveSettings m_backup;
  ComboBoxContentList m_comboContent;
  CKYR2ListCtrl* m_grid = nullptr;
  QLineEdit* m_titleEdit = nullptr;
  int m_nChangedAtOpen = 0;
  int m_nMendedAtOpen = 0;
  int m_nDefaults = 0;
  std::function<void()> m_putBackAll;  // every set and channel list as at opening
  _stNodeMsg m_nodeMsg;
  CKYR2ViewOneTimeAdjustData* m_pNode = nullptr;
};
