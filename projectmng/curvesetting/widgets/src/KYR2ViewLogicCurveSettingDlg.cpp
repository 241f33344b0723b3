/*
 * Edits the time curves of a node in a grid, one curve per row, and saves the project on OK.
 * SetOneTimeAdjustData wraps the node and project in a CurveData of pointers and callbacks, and
 * the rest of the dialog works through that. OnInitDialog copies the time set to m_backup and
 * opens it in m_editor, which holds the rows being edited. Each cell change goes through
 * SetCellContent to m_editor, and the grid is then redrawn from it. OK writes the editor's rows to
 * the time set and saves; Cancel writes m_backup back and undoes what restoring the defaults did
 * to the node.
 */
#include "KYR2ViewLogicCurveSettingDlg.h"

#include "ControlMessages.h"
#include "KYR2ViewLogicCurveArbitraryDataCalculateDlg.h"
#include "KYR2ViewOneTimeAdjustData.h"
#include "KYR2ViewProjectData.h"
#include "curvesetting/CurveRowRules.h"
#include "lang/language_resource.h"
#include "platform/message_router.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>
#include <vector>

using namespace curvesetting;

namespace {

constexpr std::uint32_t WM_UPDATE_GRAPH_DATA = 0x505;
constexpr int kStatusChanged = 0x10000001;
constexpr unsigned int kNoData2String = 20627;
constexpr unsigned int kIllegalFormulaString = 20674;
constexpr unsigned int kSaveFailedString = 20595;
constexpr unsigned int kSaveChangesString = 20581;
constexpr unsigned int kRestoreDefaultsString = 16547;
constexpr unsigned int kArbitraryNameString = 19012;

QString LangText(unsigned int id) { return QString::fromStdString(lang::LoadString(id)); }

// The grid's columns: header string, width, format (1 right-aligned). The
// first column holds the check box and "No.32", which need 84 pixels.
struct Column {
  unsigned int title;
  int width;
  int format;
};
// The order fixes the column numbers used in ComboFor and SetCellContent. The widths add up to
// 919, which fits the dialog's 960 pixels.
constexpr Column kColumns[] = {{16546, 84, 0}, {16906, 156, 0}, {16541, 156, 0}, {16544, 140, 0},
                               {16542, 156, 0}, {16543, 156, 0}, {16545, 71, 1}};

}  // namespace

CKYR2ViewLogicCurveSettingDlg::CKYR2ViewLogicCurveSettingDlg(QWidget* parent) : CBaseDialog(kTemplateId, parent) {
  setWindowTitle(QStringLiteral("Curve Setting"));
  m_titleEdit = new QLineEdit(this);
  m_titleEdit->setMaxLength(64);
  m_grid = new CKYR2ListCtrl(this);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  auto* restore = new QPushButton(QStringLiteral("Restore defaults"), this);
  auto* reverse = new QPushButton(QStringLiteral("Channel reversal..."), this);
  SetDlgItem(kRestoreButtonId, restore);
  SetDlgItem(kReverseButtonId, reverse);
  SetDlgItem(kTitleEditId, m_titleEdit);
  SetDlgItem(kGridId, m_grid);
  SetDlgItem(kOkButtonId, ok);
  SetDlgItem(kCancelButtonId, cancel);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(restore);
  buttons->addWidget(reverse);
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_titleEdit);
  layout->addWidget(m_grid, 1);
  layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, [this] { OnBnClickedOkButton(); });
  connect(cancel, &QPushButton::clicked, this, [this] { OnBnClickedCancelButton(); });  // never asks
  connect(restore, &QPushButton::clicked, this, [this] { OnBnClickedRestorDefSettingButton(); });
  connect(reverse, &QPushButton::clicked, this, [this] { OnBnClickedCurveReserveButton(); });
  platform::RegisterReceiver(GetWindowId(), this, [this](platform::Message& m) { return OnMessage(m); });
}

// The registered handler captures this, so it must be gone before the dialog is.
CKYR2ViewLogicCurveSettingDlg::~CKYR2ViewLogicCurveSettingDlg() { platform::UnregisterReceiver(GetWindowId()); }

// The callbacks built here keep the raw node and project pointers, so both must outlive the
// dialog. A null node returns before any curve data is set.
void CKYR2ViewLogicCurveSettingDlg::SetOneTimeAdjustData(_stNodeMsg msg, CKYR2ViewOneTimeAdjustData* node,
                                                         CKYR2ViewProjectData* project) {
  m_nodeMsg = msg;
  m_pNode = node;
  if (!node) return;
  m_nodeChannels = std::make_unique<NodeCurveChannels>(*node);
  CurveData data;
  // CurveData only points to the channels; m_nodeChannels owns them and has to stay alive as long
  // as m_editor uses them.
  data.channels = m_nodeChannels.get();
  // This is the node's own set, not a copy: writing through timeSet changes the node at once,
  // which is why m_backup is needed.
  data.timeSet = node->GetAllCurveSettingData(0);
  data.options = GetNodeLinkageOptions(*node, ReadDeveloperModeSetting());
  data.automaticName = [node](const _stCurveSelection& r, const QList<int>& reverse) {
    // The node marks by its stored flags; the dialog's flags decide until saved.
    const auto name = [&](int channel) {
      // The range check covers a blank channel, -1, and channels beyond the flag list; both count
      // as not reversed.
      const bool reversed = channel >= 0 && channel < reverse.size() && reverse[channel] == 1;
      return ReverseMarkedText(node->GetChannelName(channel), reversed);
    };
    return CKYR2ViewOneTimeAdjustData::GetDealTypeDataName(name(r.ChannelNo1), name(r.ChannelNo2),
                                                           name(r.ChannelNo3), r.DealType);
  };
  data.newCurve = [node](int index) {
    _stSingleCurveSetting curve;
    // Numbering continues after the curves the node already has: with 3 curves, index 0 asks for
    // the default look of number 3.
    CKYR2ViewOneTimeAdjustData::GetGraphSettingDefaultValue(node->GetCurveCount(0) + index, &curve.Look, 0, 0);
    return curve;
  };
  // Changes the node itself, beyond the time set, so the way back is the function that
  // takeSnapshot returned.
  data.restoreDefaults = [node] {
    node->DeleteImportChannel();
    node->SetDefaultCurveSettings(1);
    node->AddDataImportSettings();
  };
  // Copies the channel settings, the import keys and the curve sets by value, and returns a
  // function that writes them back. The set pointers are kept too, so the sets must stay at their
  // addresses until then. A set that turns up twice in the list is merely written twice with equal
  // copies.
  data.takeSnapshot = [node] {
    _stMeasurementCommonData* common = node->GetAdjMeasureCommonInfoPtr();
    const QList<_stChannelSetting> channels = common ? common->ChannelSettings : QList<_stChannelSetting>();
    const QList<int> importKeys = node->GetImportKeyList();
    std::vector<std::pair<_stAllChCurveSettings*, _stAllChCurveSettings>> sets;
    for (_stAllChCurveSettings* set : {node->GetAllCurveSettingData(0), node->GetAllCurveSettingData(1),
                                       node->GetAllCurveSettingData(2), node->GetAllCurveSettingData()})
      if (set) sets.emplace_back(set, *set);
    return std::function<void()>([node, channels, importKeys, sets] {
      if (_stMeasurementCommonData* now = node->GetAdjMeasureCommonInfoPtr()) now->ChannelSettings = channels;
      node->GetImportKeyList() = importKeys;
      for (const auto& [set, copy] : sets) *set = copy;
    });
  };
  _stAllChCurveSettings* main = node->GetAllCurveSettingData();
  // A main set that is the time set itself gets no path callbacks, since its curves are already
  // the ones being edited.
  if (main && main != data.timeSet) {
    data.pathSet = main;
    data.updatePathCurves = [node, main](const QList<_stSingleCurveSetting>& curves, const QList<int>& marks) {
      // The edited curves go into a copy of the main set, and the node takes them over from there
      // together with the marks.
      _stAllChCurveSettings edited = *main;
      edited.Curves = curves;
      node->UpdateComposeCurveSetting(edited, marks);
    };
  }
  // Without a project this reports failure, which the callers show as a failed save. The status is
  // set before SaveProject so that it is in place when the project is written.
  data.saveProject = [node, project] {
    if (!project) return false;
    node->SetDataStatus(kStatusChanged, 1, 0);
    return project->SaveProject() == 1;
  };
  SetCurveData(std::move(data));
}

void CKYR2ViewLogicCurveSettingDlg::SetCurveData(CurveData data) {
  m_data = std::move(data);
  // A naming callback supplied by the caller is kept. The default one reads m_editor, so it can
  // run only after OnInitDialog has created the editor.
  if (!m_data.arbitraryName) {
    m_data.arbitraryName = [this](int row) {
      std::vector<CurveRowName> names;
      for (int r = 0; r < m_editor->RowCount(); ++r)
        names.push_back({m_editor->Row(r).CurveName, m_editor->Row(r).DealType == kDealTypeFormula});
      return LangText(kArbitraryNameString).replace(QStringLiteral("%d"), QString::number(GetArbitraryDataCurveNum(names, row)));
    };
  }
}

bool CKYR2ViewLogicCurveSettingDlg::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  // Nothing below works without channels and a time set; m_editor then stays null, which the
  // handlers check.
  if (!m_data.channels || !m_data.timeSet) return false;
  QList<stHeaderInfo> headers;
  for (const auto& c : kColumns) headers.append({0, LangText(c.title), c.width, c.format});
  m_grid->SetRowHeight(17);
  m_grid->SetPopupEditLimitText(40);
  m_grid->Init(headers, 0, CurveSettingEditor::kRows, 0, 0, 1);
  m_grid->SetColCheckBox(0, 1);
  m_grid->EnableModifyWidht(0);
  m_grid->SetEnableClickFlag(1);
  m_backup = *m_data.timeSet;
  m_editor = std::make_unique<CurveSettingEditor>(*m_data.channels, m_data.options, m_data.automaticName);
  m_editor->Open(m_backup);
  m_titleEdit->setText(m_backup.CurveTitle);
  m_nMendedAtOpen = m_editor->MendRows();
  // Mended rows are written and saved at once, and m_backup is taken again afterwards. So the
  // mending does not count as a change by the user, and Cancel returns to the mended rows.
  if (m_nMendedAtOpen > 0) {
    m_editor->Save(*m_data.timeSet, m_data.newCurve);
    m_nChangedAtOpen = 1;
    if (!m_data.saveProject || !m_data.saveProject()) ShowMessage(kSaveFailedString, 0);
    m_backup = *m_data.timeSet;
  }
  m_nDefaults = 0;
  // Taken after the mending, so putting everything back keeps the mended rows.
  m_putBackAll = m_data.takeSnapshot ? m_data.takeSnapshot() : nullptr;
  ShowCurveSettings();
  resize(960, 640);
  return true;
}

// Escape is consumed here and never reaches the base class, so the key cannot close the dialog and
// drop edits.
bool CKYR2ViewLogicCurveSettingDlg::PreTranslateMessage(QObject* target, QEvent* event) {
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) return true;
  return CBaseDialog::PreTranslateMessage(target, event);
}

// An unknown channel gives an empty text; ComboFor relies on that to leave such channels out of
// the list. The reversal mark follows the editor's flags, not the node's stored ones.
QString CKYR2ViewLogicCurveSettingDlg::ChannelText(int channel) const {
  if (!m_data.channels || !m_data.channels->IsKnown(channel)) return {};
  return ReverseMarkedText(m_data.channels->DisplayText(channel), m_editor && m_editor->IsReversed(channel));
}

// Apart from the formula type and -1, which means none, the deal type is itself the id of its
// language string.
QString CKYR2ViewLogicCurveSettingDlg::DealTypeText(const _stCurveSelection& row) const {
  if (row.DealType == kDealTypeFormula) return row.Formula;
  return row.DealType == -1 ? QString() : LangText(static_cast<unsigned int>(row.DealType));
}

void CKYR2ViewLogicCurveSettingDlg::ShowCurveSettings() {
  if (!m_editor) return;
  // The grid keys its cell properties by the rows' item data: set them first.
  for (int row = 0; row < CurveSettingEditor::kRows; ++row)
    m_grid->SetItemDataEx(row, row < m_editor->RowCount() ? m_editor->Row(row).No : -1);
  m_grid->InitCellProperty();
  // All rows are blanked before the used ones are filled, so that nothing remains of rows the
  // editor no longer has.
  for (int row = 0; row < CurveSettingEditor::kRows; ++row) {
    m_grid->SetEditType(row, 1, m_data.options.developerMode ? POPUP_EDIT : POPUP_NONE);
    for (int column = 2; column <= 5; ++column) m_grid->SetEditType(row, column, POPUP_COMBOBOX);
    m_grid->SetEditType(row, 6, POPUP_EDIT);
    m_grid->SetItemText(row, 0, QStringLiteral("No.%1").arg(row + 1));
    for (int column = 1; column < CurveSettingEditor::kColumns; ++column) m_grid->SetItemText(row, column, {});
    m_grid->SetChecked(row, 0, 1);
  }
  for (int row = 0; row < m_editor->RowCount(); ++row) {
    const _stCurveSelection& r = m_editor->Row(row);
    m_grid->SetItemText(row, 1, r.CurveName);
    m_grid->SetItemText(row, 2, ChannelText(r.ChannelNo1));
    m_grid->SetItemText(row, 3, DealTypeText(r));
    m_grid->SetItemText(row, 4, ChannelText(r.ChannelNo2));
    m_grid->SetItemText(row, 5, ChannelText(r.ChannelNo3));
    m_grid->SetItemText(row, 6, r.Scale);
    // In this grid 2 is a ticked box and 1 an empty one; TakeCheckBoxes reads the same values
    // back.
    m_grid->SetChecked(row, 0, m_editor->IsShown(row) ? 2 : 1);
  }
}

ComboBoxContentList CKYR2ViewLogicCurveSettingDlg::GetDealTypeCombo(int row) const { return ComboFor(row, 3); }

ComboBoxContentList CKYR2ViewLogicCurveSettingDlg::ChannelCombo(const std::vector<int>& channels) const {
  // A blank entry first; a list of nothing else is no list (no editor opens).
  ComboBoxContentList list{{QString(), -1}};
  for (int c : channels) list.append({ChannelText(c), c});
  if (list.size() == 1) list.clear();
  return list;
}

// An empty list means there is nothing to choose in the cell. Column 2 is answered for rows past
// the last one too, so a new curve can be started there; the other columns need an existing row.
ComboBoxContentList CKYR2ViewLogicCurveSettingDlg::ComboFor(int row, int column) const {
  ComboBoxContentList list;
  if (!m_editor || !m_data.channels) return list;
  if (column == 2) {
    std::vector<int> all;
    for (int c = 0; c < m_data.channels->Count(); ++c)
      if (!ChannelText(c).isEmpty()) all.push_back(c);
    return ChannelCombo(all);
  }
  if (row >= m_editor->RowCount()) return list;
  const _stCurveSelection& r = m_editor->Row(row);
  if (column == 3) {
    for (int deal : m_editor->GetDealTypeEntries(row))
      list.append({deal == kDealTypeFormula ? r.Formula : LangText(static_cast<unsigned int>(deal)), deal});
    return list;
  }
  if (r.DealType == kDealTypeFormula) {
    // A formula row may take its other channels only from those that GetArbitraryDataChannels
    // allows for its first channel.
    if (column == 4 || column == 5) return ChannelCombo(GetArbitraryDataChannels(r.ChannelNo1, *m_data.channels));
    return list;
  }
  // For other rows the choices of columns 4 and 5 depend on the first channel's curve type and on
  // the deal type.
  const DataFunctions functions =
      GetDataFunctions(m_data.channels->CurveType(r.ChannelNo1), r.DealType, m_data.options.ncsampImport);
  if (column == 4) return GetData2ComboxConten(row, functions.data2);
  if (column == 5) return GetData3ComboxContent(row, functions.data3);
  return list;
}

// Uses m_editor without a test, so callers must make sure that it exists. Rows past the last used
// one are not read.
void CKYR2ViewLogicCurveSettingDlg::TakeCheckBoxes() {
  // The grid toggles its check boxes without telling the dialog.
  for (int row = 0; row < m_editor->RowCount(); ++row) m_editor->SetShown(row, m_grid->GetChecked(row, 0) == 2);
}

void CKYR2ViewLogicCurveSettingDlg::SetCellContent(int row, int column, int itemData, const QString& text) {
  if (!m_editor) return;
  // The redraw at the end sets the boxes from the editor, so toggles made since the last one would
  // be lost without this.
  TakeCheckBoxes();
  switch (column) {
    case 1: m_editor->SetName(row, text.trimmed()); break;
    case 2: m_editor->SetData1(row, itemData); break;
    case 3:
      if (itemData == kArbitraryCalcEntry || itemData == kDealTypeFormula) {
        // The formula dialog works on a copy. Cancelling it, or leaving the formula empty, keeps
        // the row as it was; a row past the last one starts with an empty formula.
        QString formula = row < m_editor->RowCount() ? m_editor->Row(row).Formula : QString();
        if (RunFormulaDialog(formula) && !formula.isEmpty())
          m_editor->SetFormula(row, formula, m_data.arbitraryName(row));
      } else {
        m_editor->SetDealType(row, itemData);
      }
      break;
    case 4: m_editor->SetData2(row, itemData); break;
    case 5: m_editor->SetData3(row, itemData); break;
    case 6:
      // SetRate returns 0 when it accepts the text, otherwise the id of the message to show, with
      // the 1-based row number.
      if (const int message = m_editor->SetRate(row, text.trimmed())) {
        if (message == kMsgRateNotRatio) m_grid->SetCurSel(row, 6);
        ShowMessage(static_cast<unsigned int>(message), row + 1);
      }
      break;
    default: break;
  }
  // Runs after rejected input as well, so the cell goes back to the value the editor holds.
  ShowCurveSettings();
}

std::intptr_t CKYR2ViewLogicCurveSettingDlg::OnMessage(platform::Message& m) {
  if (m.number == WM_GET_COMBOBOX_CONTENT) {
    // Kept in a member because the reply is its address, which the grid reads after this function
    // has returned.
    m_comboContent = ComboFor(static_cast<int>(m.wParam), static_cast<int>(m.lParam));
    return controlmsg::L(&m_comboContent);
  }
  if (m.number == WM_IS_ENABLE_CLICK)
    return m_editor && m_editor->IsEnableClick(static_cast<int>(m.wParam >> 16), static_cast<int>(m.wParam & 0xFFFF));
  if (m.number == WM_SET_CONTENT) {
    const auto* content = reinterpret_cast<const _stListCellContent*>(m.wParam);
    const auto* text = reinterpret_cast<const QString*>(m.lParam);
    if (!content) return 0;
    // The high part of nCell is the row and the low 16 bits are the column, so 0x30006 is row 3,
    // column 6. A missing text counts as empty.
    SetCellContent(content->nCell >> 16, content->nCell & 0xFFFF, content->nComboItemData, text ? *text : QString());
    return 0;
  }
  return 0;
}

bool CKYR2ViewLogicCurveSettingDlg::IsModified() const {
  if (!m_editor) return false;
  // The comparison below covers only the title and the time curves, while restoring the defaults
  // also touches other node data, so the flag decides alone.
  if (m_nDefaults == 1) return true;
  return m_titleEdit->text() != m_backup.CurveTitle || m_editor->IsModified(m_backup);
}

bool CKYR2ViewLogicCurveSettingDlg::OnBnClickedOkButton() {
  if (m_editor) TakeCheckBoxes();
  if (m_editor && m_data.timeSet && IsModified()) {
    if (const int row = m_editor->FindRowMissingData2(); row != -1) {
      m_grid->SetCurSel(row, 4);
      ShowMessage(kNoData2String, row + 1);
      return false;
    }
    if (const int row = m_editor->FindRowWithIllegalFormula(); row != -1) {
      ShowMessage(kIllegalFormulaString, row + 1);
      return false;
    }
    // The rows go into a copy first, so a false from the next step leaves the node's time set
    // untouched.
    _stAllChCurveSettings saved = *m_data.timeSet;
    m_editor->Save(saved, m_data.newCurve);
    if (!DealChangedAribitraryDataCalculationCurve(saved)) return false;
    *m_data.timeSet = saved;
    m_data.timeSet->CurveTitle = CKYR2ViewOneTimeAdjustData::StripStoredSeparators(m_titleEdit->text());
    // The time set already holds the new rows here, but m_backup is still the old state. After a
    // failed save the dialog stays open and Cancel can still go back.
    if (!m_data.saveProject || !m_data.saveProject()) {
      ShowMessage(kSaveFailedString, 0);
      return false;
    }
    // From here the saved state is the one to return to. Dropping m_putBackAll keeps a later
    // Cancel from undoing what was saved.
    m_backup = *m_data.timeSet;
    m_putBackAll = nullptr;
    controlmsg::PostToParent(this, WM_UPDATE_GRAPH_DATA, 0);
  }
  CBaseDialog::OnOK();
  if (parentWidget()) parentWidget()->setFocus();
  return true;
}

void CKYR2ViewLogicCurveSettingDlg::OnBnClickedRestorDefSettingButton() {
  const int answer = AskRestoreDefaults();
  m_nDefaults = 1;
  if (answer != IDOK || !m_data.restoreDefaults || !m_data.timeSet || !m_editor) return;
  m_data.restoreDefaults();
  // The editor has to read the defaults before the time set gets m_backup back below; the other
  // way round it would show the old rows.
  m_editor->Open(*m_data.timeSet);
  m_titleEdit->setText(m_data.timeSet->CurveTitle);
  ShowCurveSettings();
  // The shown defaults are saved by OK; until then the time set stays as it was.
  *m_data.timeSet = m_backup;
}

int CKYR2ViewLogicCurveSettingDlg::AskRestoreDefaults() {
  QMessageBox box(QMessageBox::Information, windowTitle(), LangText(kRestoreDefaultsString),
                  QMessageBox::Ok | QMessageBox::Cancel, this);
  box.setTextFormat(Qt::PlainText);
  // Closing the box in any way other than OK counts as Cancel, so the defaults are not applied.
  return box.exec() == QMessageBox::Ok ? IDOK : IDCANCEL;
}

void CKYR2ViewLogicCurveSettingDlg::OnBnClickedCancelButton() {
  // Restoring the defaults also reset the other sets and the import channels: put back all.
  if (m_putBackAll) m_putBackAll();
  // Follows the snapshot, so m_backup decides the time set's final content. After a successful
  // save m_putBackAll is null and m_backup equals the saved set.
  if (m_data.timeSet) *m_data.timeSet = m_backup;
  CBaseDialog::OnCancel();
  if (parentWidget()) parentWidget()->setFocus();
}

// Cancel in the question keeps the dialog open, Yes takes the OK path, whose checks can also keep
// it open, and No drops the edits through the Cancel path.
void CKYR2ViewLogicCurveSettingDlg::OnClose() {
  if (m_editor) TakeCheckBoxes();
  if (IsModified()) {
    const int answer = AskSaveChanges();
    if (answer == IDCANCEL) return;
    if (answer == kAnswerYes) {
      OnBnClickedOkButton();
      return;
    }
  }
  // Rows mended at opening were saved: the container redraws them.
  if (m_nChangedAtOpen == 1) controlmsg::PostToParent(this, WM_UPDATE_GRAPH_DATA, 0);
  OnBnClickedCancelButton();
}

// Escape in the box presses its Cancel button in Qt, so it gives IDCANCEL and the dialog stays
// open.
int CKYR2ViewLogicCurveSettingDlg::AskSaveChanges() {
  QMessageBox box(QMessageBox::Question, windowTitle(), LangText(kSaveChangesString),
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
  box.setTextFormat(Qt::PlainText);
  const int answer = box.exec();
  return answer == QMessageBox::Yes ? kAnswerYes : answer == QMessageBox::No ? kAnswerNo : IDCANCEL;
}

// Puts number in place of %d in the text. A text without %d is shown unchanged, so callers with no
// row to name pass 0.
int CKYR2ViewLogicCurveSettingDlg::ShowMessage(unsigned int id, int number) {
  QString text = LangText(id);
  text.replace(QStringLiteral("%d"), QString::number(number));
  QMessageBox box(QMessageBox::Information, windowTitle(), text, QMessageBox::Ok, this);
  box.setTextFormat(Qt::PlainText);
  box.exec();
  return IDOK;
}

// The dialog writes through the pointer into the caller's string. True only means that it was
// closed with OK, so the caller tests for an empty formula itself.
bool CKYR2ViewLogicCurveSettingDlg::RunFormulaDialog(QString& formula) {
  CKYR2ViewLogicCurveArbitraryDataCalculateDlg dialog(this);
  dialog.SetFormula(&formula);
  return dialog.DoModal() == IDOK;
}
