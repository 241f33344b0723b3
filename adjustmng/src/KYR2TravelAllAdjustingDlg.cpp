/*
 * Shows the progress of a travel run, with the program page embedded above two progress bars. The
 * constructor registers a receiver for the window id, and each WM_TRAVEL_PROGRESS message goes
 * through it to OnTravelProgress, which updates the texts and bars. OnInitDialog has to run before
 * InitAdjustingPage, because it measures the area where the program page is placed.
 */
#include "KYR2TravelAllAdjustingDlg.h"

#include <QLabel>
#include <QProgressBar>

#include <algorithm>

#include "TextValueUtils.h"
#include "lang/language_resource.h"

using namespace adjustmng;

namespace {

QString Text(int number) { return QString::fromStdString(lang::LoadString(static_cast<std::uint32_t>(number))); }

QLabel* AddLabel(QWidget* parent, const QRect& place) {
  auto* label = new QLabel(parent);
  label->setGeometry(place);
  label->setTextFormat(Qt::PlainText);
  return label;
}

QProgressBar* AddBar(QWidget* parent, const QRect& place) {
  auto* bar = new QProgressBar(parent);
  bar->setGeometry(place);
  bar->setTextVisible(false);
  bar->setRange(0, 100);
  bar->setValue(0);
  return bar;
}

}  // namespace

CKYR2TravelAllAdjustingDlg::CKYR2TravelAllAdjustingDlg(QWidget* parent) : CBaseDialog(16461, parent) {
  setWindowFlags(Qt::Widget);
  SetDlgItem(13038, AddLabel(this, QRect(4, 4, 472, 20)));
  // 13037 only marks where the program page goes.
  SetDlgItem(13037, AddLabel(this, QRect(4, 26, 472, 196)));
  SetDlgItem(13031, AddLabel(this, QRect(4, 228, 472, 20)));
  m_ctrlProgress = AddBar(this, QRect(4, 252, 270, 18));
  SetDlgItem(13035, m_ctrlProgress);
  SetDlgItem(13036, AddLabel(this, QRect(282, 251, 194, 20)));
  m_ctrlAxisProgress = AddBar(this, QRect(4, 280, 270, 18));
  SetDlgItem(13033, m_ctrlAxisProgress);
  SetDlgItem(13034, AddLabel(this, QRect(282, 279, 194, 20)));
  // The message's lParam carries a pointer to the progress data, which is read during the call.
  // m_routed keeps whether the registration succeeded, and the destructor unregisters only then.
  m_routed = platform::RegisterReceiver(GetWindowId(), this, [this](platform::Message& m) -> std::intptr_t {
    if (m.number == WM_TRAVEL_PROGRESS) return OnTravelProgress(reinterpret_cast<const _stAdjustProgressInfo*>(m.lParam));
    return 0;
  });
}

CKYR2TravelAllAdjustingDlg::~CKYR2TravelAllAdjustingDlg() {
  if (m_routed) platform::UnregisterReceiver(GetWindowId());
}

// The cast is unchecked, so the id has to belong to one of the labels made in the constructor.
QLabel* CKYR2TravelAllAdjustingDlg::Label(unsigned int id) const { return static_cast<QLabel*>(GetDlgItem(id)); }

void CKYR2TravelAllAdjustingDlg::SetCore(ITravelPagesCore* core) {
  m_pCoreIF = core;
  m_dlgCreatePrg.SetCore(core);
}

bool CKYR2TravelAllAdjustingDlg::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  // Only the marker's place is needed, so it is hidden once measured.
  m_rcPrgArea = GetDlgItem(13037)->geometry();
  GetDlgItem(13037)->hide();
  Label(13031)->hide();
  return true;
}

int CKYR2TravelAllAdjustingDlg::InitAdjustingPage(const _stNcSysInfo* ncSysInfo, _stALLTData* travelSettings,
                                                  int entryIndex, const QString& name) {
  if (!ncSysInfo && !travelSettings) return 0;
  m_strName = name;
  m_pTravelSettings = travelSettings;
  m_nEntryIndex = entryIndex;
  // The program page is created on the first call only; later calls just bind it to another entry.
  if (!m_programPageMade) {
    m_dlgCreatePrg.setParent(this);
    m_dlgCreatePrg.setGeometry(m_rcPrgArea);
    m_dlgCreatePrg.Create();
    m_programPageMade = true;
  }
  // Binding comes first, since the settings loaded and the program made next belong to the bound
  // entry.
  m_dlgCreatePrg.Bind(travelSettings, entryIndex, name);
  m_dlgCreatePrg.LoadProgramSettings();
  m_dlgCreatePrg.OnBnClickedMakeProgram();
  m_dlgCreatePrg.ShowNameTitle();
  m_dlgCreatePrg.UpdateData(false);
  m_dlgCreatePrg.show();
  Label(13036)->clear();
  Label(13034)->clear();
  for (QProgressBar* bar : {m_ctrlProgress, m_ctrlAxisProgress}) {
    // OnTravelProgress changes the axis bar's range, so a new entry has to start from 0 to 100
    // again.
    bar->setRange(0, 100);
    bar->setValue(0);
  }
  return 1;
}

void CKYR2TravelAllAdjustingDlg::ShowNameTitle() { Label(13038)->setText(NameTitleText(m_strName)); }

std::intptr_t CKYR2TravelAllAdjustingDlg::OnTravelProgress(const _stAdjustProgressInfo* progress) {
  if (!progress) return 0;
  const TravelProgressView view = TravelProgressViewOf(*progress, m_pCoreIF);
  QLabel* stage = Label(13031);
  // Hidden at each report, so the text disappears as soon as a report no longer asks for it.
  stage->hide();
  if (view.stageTextShown) {
    stage->setText(Text(kTravelStageTwoString));
    stage->show();
  }
  // QProgressBar ignores a value outside its range: 120 would leave the bar where it was, while
  // the clamped 100 fills it.
  m_ctrlProgress->setValue(std::clamp(view.percent, 0, 100));
  if (view.hasStatus) Label(13036)->setText(view.ncStatus);
  // The range is set before the position, which is checked against it. A negative maximum counts
  // as 0, which also keeps the clamp's bounds in order.
  m_ctrlAxisProgress->setRange(0, std::max(0, view.axisBar.maximum));
  m_ctrlAxisProgress->setValue(std::clamp(view.axisBar.position, 0, std::max(0, view.axisBar.maximum)));
  Label(13034)->setText(FillFields(Text(view.axisText), {QString::number(view.axisNumber)}));
  // Told last, when the page already shows this report.
  if (m_observer) m_observer(*progress);
  return 1;
}
