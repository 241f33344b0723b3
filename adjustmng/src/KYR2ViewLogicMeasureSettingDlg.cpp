/*
 * Shows the sampling settings (channels, interval, mode, sampling time, condition) in a dialog and
 * leaves the decisions to a model. A user action takes one path: ReadEdits copies the typed texts
 * into the model, the handler passes on what was chosen, the model reacts, and ShowModel writes
 * the model's state back to the controls. While ShowModel runs, m_showing keeps the combos' change
 * signals from being taken for user input. The dialog is also the model's host, answering its
 * questions about units, language and systems and sending watch parameters to the opener.
 */
#include "KYR2ViewLogicMeasureSettingDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include "KYR2CommoEdit.h"
#include "KYR2MaskedEdit.h"
#include "KYR2ViewLogicMeasureWatchDataDlg.h"
#include "MainWindowMessages.h"
#include "ValueTypes.h"
#include "lang/language_resource.h"
#include "platform/message_router.h"

using adjustmng::kSamplingChannelControls;
using adjustmng::kSamplingChannelRows;

namespace {

QString Text(int number) { return QString::fromStdString(lang::LoadString(static_cast<std::uint32_t>(number))); }

// The position in this array is the condition number, not the order of the ids: 13410 is condition
// 1 and 13408 is condition 2. ShowModel and OnConditionChanged both index it, so reordering
// changes the meaning.
constexpr unsigned int kConditionRadios[4] = {13407, 13410, 13408, 13412};
// ReadEdits and ShowModel use 13406 and the channels' deviceEdit ids as CKYR2MaskedEdit, so an id
// used that way has to be listed here to get its replacement widget.
constexpr unsigned int kMaskedEdits[9] = {13406, 13370, 13371, 13372, 13373, 13374, 13375, 13376, 13377};

// Puts the items into a combo without firing its selection change.
void Fill(QComboBox* combo, const QStringList& items, int index) {
  const QSignalBlocker block(combo);
  QStringList current;
  for (int i = 0; i < combo->count(); ++i) current.append(combo->itemText(i));
  // The entries are rebuilt only when they differ; otherwise just the selection moves.
  if (current != items) {
    combo->clear();
    combo->addItems(items);
  }
  // An index of -1 leaves the combo without a selection, which happens when a row's axis text is
  // not among the axis items.
  combo->setCurrentIndex(index);
}

}  // namespace

CKYR2ViewLogicMeasureSettingDlg::CKYR2ViewLogicMeasureSettingDlg(ISamplingCore& core, IAdjustPrompter& prompter,
                                                                 platform::WindowId opener, QWidget* parent)
    : CBaseDialog(16476, parent),
      m_model(std::make_unique<adjustmng::CMeasureSettingModel>(core, prompter, static_cast<ISamplingHost&>(*this))),
      m_opener(opener) {
  // The template's plain controls are swapped here, before OnInitDialog sets masks on them and
  // before their text is first read.
  for (unsigned int id : kMaskedEdits) Replace(id, new CKYR2MaskedEdit);
  auto* time = new CKYR2CommoEdit;
  time->SetValueType(VALUE_TYPE_POS_INT7);
  time->setMaxLength(adjustmng::CMeasureSettingModel::kMaskedChars);
  Replace(13413, time);

  for (int r = 0; r < kSamplingChannelRows; ++r) {
    const auto& row = kSamplingChannelControls[r];
    connect(Item<QCheckBox>(row.check), &QCheckBox::clicked, this, [this] { OnChannelChecked(); });
    // currentIndexChanged also fires when code changes the selection, hence the m_showing test.
    // The check boxes and radio buttons use clicked, which setChecked does not emit, so they need
    // no such test.
    connect(Item<QComboBox>(row.axisCombo), &QComboBox::currentIndexChanged, this, [this, r] {
      if (!m_showing) OnAxisChanged(r);
    });
    connect(Item<QComboBox>(row.signalCombo), &QComboBox::currentIndexChanged, this, [this, r] {
      if (!m_showing) OnSignalChanged(r);
    });
  }
  for (unsigned int id : {13411u, 13409u})
    connect(Item<QRadioButton>(id), &QRadioButton::clicked, this, [this] { OnModeChanged(); });
  for (unsigned int id : kConditionRadios)
    connect(Item<QRadioButton>(id), &QRadioButton::clicked, this, [this] { OnConditionChanged(); });
  connect(Item<QComboBox>(13402), &QComboBox::currentIndexChanged, this, [this] {
    if (!m_showing) OnIntervalChanged();
  });
  connect(Item<QCheckBox>(13386), &QCheckBox::clicked, this, [this] { OnSamplingTimeChecked(); });
  connect(Item<QPushButton>(13369), &QPushButton::clicked, this, [this] { OnWatchData(); });
  connect(Item<QPushButton>(1), &QPushButton::clicked, this, [this] { OnBnClickedOK(); });
  connect(Item<QPushButton>(2), &QPushButton::clicked, this, [this] { OnCancel(); });
  // Returns 1 for the one message handled here and 0 for others. lParam carries the address of a
  // row number, not the number itself; a null address becomes row -1, which is what the watch data
  // dialog sends.
  m_routed = platform::RegisterReceiver(GetWindowId(), this, [this](platform::Message& m) -> std::intptr_t {
    if (m.number != WM_UPDATE_MONITOR_TEXT) return 0;
    const int* row = reinterpret_cast<const int*>(m.lParam);
    OnUpdateMonitorText(static_cast<int>(m.wParam), row != nullptr ? *row : -1);
    return 1;
  });
}

CKYR2ViewLogicMeasureSettingDlg::~CKYR2ViewLogicMeasureSettingDlg() {
  // The receiver captured this, so it must not stay registered once the dialog is gone.
  if (m_routed) platform::UnregisterReceiver(GetWindowId());
}

// Puts a new widget in the place of a template control: same parent, layout cell, visibility and
// id. It does nothing if the id has no control.
void CKYR2ViewLogicMeasureSettingDlg::Replace(unsigned int id, QWidget* widget) {
  QWidget* old = GetDlgItem(id);
  if (old == nullptr) return;
  QWidget* holder = old->parentWidget();
  widget->setParent(holder);
  // Equal minimum and maximum widths mean the template fixed the width, so the new widget gets it
  // too.
  if (old->minimumWidth() == old->maximumWidth()) widget->setFixedWidth(old->minimumWidth());
  // replaceWidget hands back the old layout item, which the caller must delete.
  if (holder != nullptr && holder->layout() != nullptr) delete holder->layout()->replaceWidget(old, widget);
  // isHidden is asked of the old control because isVisible is false for every child until the
  // dialog itself is shown.
  widget->setVisible(!old->isHidden());
  // The id is moved to the new widget before the old one is deleted, so it does not point to a
  // dead widget.
  SetDlgItem(id, widget);
  delete old;
}

bool CKYR2ViewLogicMeasureSettingDlg::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  for (unsigned int id : kMaskedEdits) {
    auto* edit = Item<CKYR2MaskedEdit>(id);
    // The mask has seven places and blanks for the unfilled ones; ShowModel therefore trims the
    // input before comparing it with the model's text.
    edit->SetMask(QStringLiteral("UUUUUUU"));
    edit->SetPromptSymbol(u' ');
  }
  if (!m_model->OnInitDialog()) return false;
  ShowModel();
  return true;
}

// Has to run before the model reacts, because ShowModel afterwards overwrites edits that differ
// from the model and would drop text just typed. The system combo 13530 has no handler of its own,
// so its choice reaches the model only here.
void CKYR2ViewLogicMeasureSettingDlg::ReadEdits() {
  for (int r = 0; r < kSamplingChannelRows; ++r)
    m_model->SetDeviceText(r, Item<CKYR2MaskedEdit>(kSamplingChannelControls[r].deviceEdit)->GetInputData());
  m_model->SetSamplingTimeText(Item<CKYR2CommoEdit>(13413)->text());
  m_model->SetCommonText(Item<QLineEdit>(13403)->text());
  m_model->SetPlcDeviceText(Item<CKYR2MaskedEdit>(13406)->GetInputData());
  m_model->SelectSystem(Item<QComboBox>(13530)->currentIndex());
}

void CKYR2ViewLogicMeasureSettingDlg::ShowModel() {
  m_showing = true;
  const adjustmng::CMeasureSettingModel& m = *m_model;
  const QStringList axes = m.AxisItems();
  for (int r = 0; r < kSamplingChannelRows; ++r) {
    const auto& ids = kSamplingChannelControls[r];
    const adjustmng::SamplingRowView& row = m.RowView(r);
    Item<QCheckBox>(ids.check)->setChecked(row.checked);
    auto* axis = Item<QComboBox>(ids.axisCombo);
    Fill(axis, axes, static_cast<int>(axes.indexOf(row.axisText)));
    auto* signal = Item<QComboBox>(ids.signalCombo);
    Fill(signal, row.signalItems, row.signalIndex);
    auto* device = Item<CKYR2MaskedEdit>(ids.deviceEdit);
    // The edit is written only when its text differs, so a refresh leaves an unchanged field
    // alone.
    if (device->GetInputData().trimmed() != row.deviceText) device->SetWindowText(row.deviceText);
    // The signal combo and the device edit are alternatives: deviceShown decides which one of the
    // two the row shows.
    signal->setVisible(!row.deviceShown);
    device->setVisible(row.deviceShown);
    for (QWidget* w : {static_cast<QWidget*>(axis), static_cast<QWidget*>(signal), static_cast<QWidget*>(device)})
      w->setEnabled(m.RowEnabled(r));
  }
  Fill(Item<QComboBox>(13402), m.Intervals(), m.IntervalIndex());
  Item<QComboBox>(13402)->setEnabled(m.IntervalEnabled());
  Item<QRadioButton>(m.Mode() == 1 ? 13409 : 13411)->setChecked(true);
  Item<QRadioButton>(13409)->setEnabled(m.HighCycleEnabled());
  Item<QLabel>(13405)->setText(m.LongestTime());
  Item<QCheckBox>(13386)->setChecked(m.SamplingTimeChecked());
  auto* time = Item<CKYR2CommoEdit>(13413);
  if (time->text() != m.SamplingTimeText()) time->setText(m.SamplingTimeText());
  time->setEnabled(m.SamplingTimeChecked());
  // Condition() is used as an index without a check, so it must stay within 0 to 3.
  Item<QRadioButton>(kConditionRadios[m.Condition()])->setChecked(true);
  if (Item<QLineEdit>(13403)->text() != m.CommonText()) Item<QLineEdit>(13403)->setText(m.CommonText());
  auto* plc = Item<CKYR2MaskedEdit>(13406);
  if (plc->GetInputData().trimmed() != m.PlcDeviceText()) plc->SetWindowText(m.PlcDeviceText());
  Item<QLabel>(13404)->setText(Text(m.ConditionText()));
  Fill(Item<QComboBox>(13530), m.Systems(), m.SystemIndex());
  Item<QComboBox>(13530)->setVisible(m.SystemsShown());
  Item<QLabel>(13531)->setVisible(m.SystemsShown());
  Item<QPushButton>(13369)->setEnabled(m.WatchEnabled());
  m_showing = false;
}

void CKYR2ViewLogicMeasureSettingDlg::OnModeChanged() {
  ReadEdits();
  m_model->OnModeChanged(Item<QRadioButton>(13409)->isChecked() ? 1 : 0);
  ShowModel();
}

// One handler serves all rows and is not told which box was clicked, so the state of each row is
// copied before the model judges them together.
void CKYR2ViewLogicMeasureSettingDlg::OnChannelChecked() {
  ReadEdits();
  for (int r = 0; r < kSamplingChannelRows; ++r)
    m_model->SetRowChecked(r, Item<QCheckBox>(kSamplingChannelControls[r].check)->isChecked());
  m_model->OnChannelChecked();
  ShowModel();
}

void CKYR2ViewLogicMeasureSettingDlg::OnAxisChanged(int row) {
  ReadEdits();
  // The axis is passed by its text, and ShowModel finds its place again by that text; the signal
  // is passed by index.
  m_model->SelectAxis(row, Item<QComboBox>(kSamplingChannelControls[row].axisCombo)->currentText());
  m_model->OnAxisChanged(row);
  ShowModel();
}

void CKYR2ViewLogicMeasureSettingDlg::OnSignalChanged(int row) {
  ReadEdits();
  m_model->SelectSignal(row, Item<QComboBox>(kSamplingChannelControls[row].signalCombo)->currentIndex());
  m_model->OnSignalChanged();
  ShowModel();
}

void CKYR2ViewLogicMeasureSettingDlg::OnIntervalChanged() {
  ReadEdits();
  m_model->SelectInterval(Item<QComboBox>(13402)->currentIndex());
  m_model->OnIntervalChanged();
  ShowModel();
}

void CKYR2ViewLogicMeasureSettingDlg::OnConditionChanged() {
  ReadEdits();
  for (int c = 0; c < 4; ++c)
    if (Item<QRadioButton>(kConditionRadios[c])->isChecked()) m_model->OnConditionChanged(c);
  ShowModel();
}

void CKYR2ViewLogicMeasureSettingDlg::OnSamplingTimeChecked() {
  ReadEdits();
  m_model->OnSamplingTimeChecked(Item<QCheckBox>(13386)->isChecked());
  ShowModel();
}

void CKYR2ViewLogicMeasureSettingDlg::OnWatchData() {
  ReadEdits();
  // This window is given as the opener, so the watch dialog's WM_UPDATE_MONITOR_TEXT comes back to
  // the receiver above, which refreshes the controls. Both models point to the same measure data,
  // and the result of DoModal is not needed.
  CKYR2ViewLogicMeasureWatchDataDlg watch(GetWindowId(), this);
  watch.Model().m_pMeasureData = m_model->m_pMeasureData;
  watch.DoModal();
}

// Does not read the edits: OnWatchData did so before the modal dialog opened.
void CKYR2ViewLogicMeasureSettingDlg::OnUpdateMonitorText(int watchParams, int row) {
  m_model->OnUpdateMonitorText(watchParams, row);
  ShowModel();
}

void CKYR2ViewLogicMeasureSettingDlg::OnBnClickedOK() {
  ReadEdits();
  const int result = m_model->OnBnClickedOK();
  // Shown whatever the result, so that changes the model made during its check are visible if the
  // dialog stays open. Only kIdOk closes it.
  ShowModel();
  if (result == adjustmng::kIdOk) EndDialog(IDOK);
}

void CKYR2ViewLogicMeasureSettingDlg::OnCancel() {
  m_model->OnCancel();
  EndDialog(IDCANCEL);
}

void CKYR2ViewLogicMeasureSettingDlg::SettingParam(int watchParams) {
  if (m_opener != 0) platform::Send(m_opener, WM_SETTING_PARAM, static_cast<std::uintptr_t>(watchParams));
}

int CKYR2ViewLogicMeasureSettingDlg::SystemMask() {
  // The opener sets m_pNcSysInfo after construction; until then the mask is 0.
  return m_model->m_pNcSysInfo != nullptr ? m_model->m_pNcSysInfo->NcSubSysInfo : 0;
}

int CKYR2ViewLogicMeasureSettingDlg::UnitInfo() { return datamng::RequestUnitInfo().InputUnit; }

int CKYR2ViewLogicMeasureSettingDlg::LanguageId() { return lang::CurrentLanguageId(); }
