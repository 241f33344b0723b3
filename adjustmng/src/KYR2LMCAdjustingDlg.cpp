/*
 * Shows the adjustment of one plane, first with the embedded program dialog and then with the
 * run's texts and bars. InitAdjustingPage writes the plane's title, binds the program model and
 * hides the run controls; ShowRunView swaps the two views; OnAdjustProgress then updates the texts
 * and both bars from each report. The program dialog covers the area of the run controls, so it
 * has to be hidden before they can be seen.
 */
#include "KYR2LMCAdjustingDlg.h"

#include <QLabel>
#include <QProgressBar>

#include "LmcPorts.h"
#include "LmcResultModel.h"
#include "NcSysRecords.h"
#include "TextValueUtils.h"
#include "coreif/KYR2ViewCoreIF.h"
#include "coreif/Lm3Records.h"
#include "lang/language_resource.h"

using namespace adjustmng;

namespace {
QString Text(int number) { return number ? QString::fromStdString(lang::LoadString(number)) : QString(); }
}  // namespace

CKYR2LMCAdjustingDlg::CKYR2LMCAdjustingDlg(QWidget* parent) : CBaseDialog(16470, parent), m_dlgCreatPrg(this) {
  setWindowFlags(Qt::Widget);
  m_title = new QLabel(this);
  m_title->setGeometry(6, 4, 460, 22);
  m_title->setTextFormat(Qt::PlainText);
  SetDlgItem(13106, m_title);
  // The placeholder 13105: where the program dialog sits.
  m_dlgCreatPrg.setGeometry(4, 30, 472, 266);
  // Five text lines, 28 pixels apart from y = 40 to 152, with the ids 13107 to 13111 in the same
  // order.
  for (int i = 0; i < 5; ++i) {
    m_texts[i] = new QLabel(this);
    m_texts[i]->setGeometry(20, 40 + 28 * i, 440, 24);
    m_texts[i]->hide();
    SetDlgItem(static_cast<unsigned int>(13107 + i), m_texts[i]);
  }
  m_status = new QLabel(this);
  m_status->setGeometry(20, 190, 440, 22);
  SetDlgItem(13103, m_status);
  m_percent = new QProgressBar(this);
  m_percent->setGeometry(20, 214, 440, 18);
  SetDlgItem(13104, m_percent);
  m_planeText = new QLabel(this);
  m_planeText->setGeometry(20, 240, 440, 22);
  SetDlgItem(13099, m_planeText);
  m_planes = new QProgressBar(this);
  m_planes->setGeometry(20, 264, 440, 18);
  SetDlgItem(13100, m_planes);
}

void CKYR2LMCAdjustingDlg::HideTexts() {
  for (QLabel* text : m_texts) text->hide();
}

void CKYR2LMCAdjustingDlg::InitAdjustingPage(const _stNcSysInfo* nc, _stCircleAdjustInfo* settings, int plane,
                                             CLmcProgramModel* program) {
  // Settings may be null and the plane out of range; the record is then null and the title keeps
  // its earlier text.
  const _stCircleFlatInfo* record =
      settings && plane >= 0 && plane < settings->FlatList.size() ? settings->FlatList[plane] : nullptr;
  if (record) m_title->setText(FillFields(Text(16577), {LmcPlaneTitle(nc ? nc->NcSubSysInfo : 0, *record)}));
  HideTexts();
  // The program model is set up for this plane before the dialog is bound to it. Without a model
  // the dialog keeps its earlier binding.
  if (program) {
    program->InitProgramDialog(nc, settings, plane);
    m_dlgCreatPrg.Bind(program);
  }
  m_dlgCreatPrg.show();
  for (QProgressBar* bar : {m_percent, m_planes}) {
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->hide();
  }
  m_status->hide();
  m_planeText->hide();
}

// Shows the two texts of stage 1 and both bars before the first report arrives. repaint draws this
// at once and does not wait for the event loop.
void CKYR2LMCAdjustingDlg::ShowRunView() {
  m_dlgCreatPrg.hide();
  HideTexts();
  m_texts[0]->setText(Text(16578));
  m_texts[1]->setText(Text(16579));
  m_texts[0]->show();
  m_texts[1]->show();
  m_percent->show();
  m_planes->show();
  repaint();
}

void CKYR2LMCAdjustingDlg::OnAdjustProgress(const _stAdjustProgressInfo& progress) {
  HideTexts();
  // HideTexts has cleared the view, so a stage other than 1 and 2 leaves the text lines hidden.
  if (progress.Stage == 1) {
    m_texts[0]->setText(Text(16578));
    m_texts[1]->setText(Text(16579));
    m_texts[0]->show();
    m_texts[1]->show();
  } else if (progress.Stage == 2) {
    m_texts[0]->setText(Text(16580));
    m_texts[1]->setText(Text(16581));
    m_texts[2]->setText(Text(16582));
    for (QLabel* text : m_texts) text->show();
  }
  m_percent->setValue(std::clamp(progress.Percent, 0, 100));
  m_percent->show();
  // The core is tested only for presence, as the message comes from a static function. Stage 0 has
  // no NC status message here and uses text 16583.
  if (m_pCoreIF) {
    m_status->setText(progress.Stage != 0 ? CKYR2ViewCoreIF::GetNCStatusMessage(progress.Stage) : Text(16583));
    m_status->show();
  }
  // Ten units per plane allow half steps. With three planes the range is 0 to 30: stage 1 of plane
  // 2 stands at 15, and its other stages stand at 20. The lower limits keep plane 0 from giving -5
  // and the range from being 0 to 0, which Qt shows as a busy bar.
  m_planes->setRange(0, std::max(1, progress.AxisCount * 10));
  if (progress.Stage == 1) {
    m_planes->setValue(std::max(0, progress.CurrentAxis * 10 - 5));
    m_planeText->setText(Text(16521));
  } else {
    m_planes->setValue(progress.CurrentAxis * 10);
    m_planeText->setText(FillFields(Text(16576), {QString::number(progress.CurrentAxis)}));
  }
  m_planes->show();
  m_planeText->show();
}
