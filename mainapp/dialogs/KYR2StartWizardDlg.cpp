// The start wizard.

#include "KYR2StartWizardDlg.h"

#include "CurveColors.h"
#include "KYR2ViewDataMng.h"
#include "StartWizard.h"
#include "lang/ResourceBitmap.h"
#include "lang/language_resource.h"

#include <platform/message_router.h>

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

namespace {

// The button pictures are drawn on this mask colour.
constexpr std::uint32_t kBitmapMask = 0xFF00FF;
// Edge length of the pictures in pixels. AddButton adds 16 to it, so the buttons are at least 80
// pixels high.
constexpr int kImageSize = 64;

// The pictures of the bitmap buttons: normal, hot (pointer over it), disabled.
struct ButtonImages {
  unsigned int button;
  unsigned int normal;
  unsigned int hot;
  unsigned int disabled;
};
// The disabled state reuses the normal picture. The close button has no row, so it shows text only
// and ImagesOf returns null for it.
constexpr ButtonImages kButtonImages[] = {
    {mainapp::kWizardNewProject, 14005, 14004, 14005},
    {mainapp::kWizardOpenProject, 14007, 14006, 14007},
    {mainapp::kWizardDisabled, 14003, 14002, 14003},
};

QString Text(unsigned int id) { return QString::fromStdString(lang::LoadString(id)); }

// A bitmap that can't be loaded yields an empty pixmap.
QPixmap Picture(unsigned int number) {
  const QImage image = lang::LoadBitmap(number, kBitmapMask);
  return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

// Supplying the disabled picture explicitly stops Qt from deriving a greyed one from the normal
// picture.
QIcon ButtonIcon(unsigned int normal, unsigned int disabled) {
  QIcon icon;
  icon.addPixmap(Picture(normal), QIcon::Normal);
  icon.addPixmap(Picture(disabled), QIcon::Disabled);
  return icon;
}

const ButtonImages* ImagesOf(unsigned int button) {
  for (const ButtonImages& row : kButtonImages) {
    if (row.button == button) return &row;
  }
  return nullptr;
}

}  // namespace

// kBackground is a COLORREF with blue in the high byte, while QColor wants red there, hence the
// conversion: 0xFFFBF8 means red F8, green FB, blue FF. The buttons get their pictures later, in
// OnInitDialog.
CKYR2StartWizardDlg::CKYR2StartWizardDlg(CKYR2ViewDataMng* dataMng, QWidget* parent)
    : CBaseDialog(kTemplate, parent), m_dataMng(dataMng), m_brush(QColor::fromRgb(ArgbFromColorRef(kBackground))) {
  setWindowTitle(Text(kTemplate));
  auto* title = new QLabel(Text(kTitle), this);
  title->setTextFormat(Qt::PlainText);
  auto* description = new QLabel(Text(kDescription), this);
  description->setTextFormat(Qt::PlainText);
  description->setWordWrap(true);
  m_showAtStart = new QCheckBox(Text(kShowAtStart), this);
  SetDlgItem(kTitle, title);
  SetDlgItem(kDescription, description);
  SetDlgItem(kShowAtStart, m_showAtStart);

  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(24, 20, 24, 16);
  grid->setHorizontalSpacing(16);
  grid->setVerticalSpacing(12);
  grid->addWidget(title, 0, 0, 1, 2);
  grid->addWidget(description, 1, 0, 1, 2);
  grid->addWidget(AddButton(mainapp::kWizardNewProject), 2, 0);
  grid->addWidget(AddButton(mainapp::kWizardOpenProject), 2, 1);
  grid->addWidget(AddButton(mainapp::kWizardDisabled), 3, 0);
  grid->addWidget(AddButton(mainapp::kWizardClose), 3, 1);
  grid->addWidget(m_showAtStart, 4, 0, 1, 2);
  setFixedSize(500, 380);

  // The dialog's brush behind everything, the check box's text and 14019
  // on it too (the controls' own backgrounds stay transparent).
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setBrush(QPalette::Window, m_brush);
  setPalette(palette);
  // The clicked signal comes from user action only. With toggled, the setChecked call in
  // OnInitDialog could already write to the configuration.
  connect(m_showAtStart, &QCheckBox::clicked, this, [this] { OnShowAtStartClicked(); });
}

// Makes a button whose caption is the string with the same number as its ID, and routes its click
// to OnButton with that ID.
QPushButton* CKYR2StartWizardDlg::AddButton(unsigned int id) {
  auto* button = new QPushButton(Text(id), this);
  button->setMinimumHeight(kImageSize + 16);
  // eventFilter reads this property to find the button's row in kButtonImages.
  button->setProperty("kyrId", id);
  SetDlgItem(id, button);
  connect(button, &QPushButton::clicked, this, [this, id] { OnButton(id); });
  return button;
}

// The unchecked cast needs each button of the table to have been registered by AddButton, so a new
// row here also needs its button in the constructor.
void CKYR2StartWizardDlg::SetButtonImages() {
  for (const ButtonImages& row : kButtonImages) {
    auto* button = static_cast<QPushButton*>(GetDlgItem(row.button));
    button->setIcon(ButtonIcon(row.normal, row.disabled));
    button->setIconSize(QSize(kImageSize, kImageSize));
  }
}

bool CKYR2StartWizardDlg::OnInitDialog() {
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    // Centres the wizard in the part of the screen free of task bars. With an available area of
    // 1920 x 1040 at the origin, the centre (959, 519) minus the 500 x 380 dialog's own (249, 189)
    // puts the corner at (710, 330).
    move(screen->availableGeometry().center() - rect().center());
  }
  CBaseDialog::OnInitDialog();
  QWidget* title = GetDlgItem(kTitle);
  QFont heading = title->font();
  // A QFont is sized in pixels or in points, and the unused one reads as -1, so the size in use is
  // the one to scale by 1.6. In the integer form the multiplication must come first: 15 * 8 / 5 is
  // 24, whereas 8 / 5 alone would be 1.
  if (heading.pixelSize() > 0) {
    heading.setPixelSize(heading.pixelSize() * 8 / 5);
  } else {
    heading.setPointSizeF(heading.pointSizeF() * 1.6);
  }
  heading.setBold(true);
  title->setFont(heading);
  SetButtonImages();
  GetDlgItem(mainapp::kWizardDisabled)->setEnabled(false);
  m_showAtStart->setChecked(true);  // shown only while the setting is on
  return true;
}

// A message of 0 means the button has nothing to announce, so the wizard just closes.
void CKYR2StartWizardDlg::OnButton(unsigned int button) {
  if (const std::uint32_t message = mainapp::StartWizardMessage(button)) platform::PostToMainWindow(message);
  OnOK();
}

// Written at the click, not on closing, so the choice holds however the wizard is left. Without a
// data manager the click changes only the box.
void CKYR2StartWizardDlg::OnShowAtStartClicked() {
  if (m_dataMng) m_dataMng->SetDispStartWizard(m_showAtStart->isChecked() ? 1 : 0);
}

// Swaps the picture and then passes the event on, so normal button handling is unaffected. Leave
// restores the normal picture.
bool CKYR2StartWizardDlg::eventFilter(QObject* watched, QEvent* event) {
  // The hot picture while the pointer is over an enabled bitmap button.
  const bool enter = event->type() == QEvent::Enter;
  if (enter || event->type() == QEvent::Leave) {
    auto* button = qobject_cast<QPushButton*>(watched);
    // Objects that aren't push buttons give null here. A button without the property reads as ID
    // 0, which has no row in the table.
    const ButtonImages* images = button ? ImagesOf(button->property("kyrId").toUInt()) : nullptr;
    if (images && button->isEnabled()) button->setIcon(ButtonIcon(enter ? images->hot : images->normal, images->disabled));
  }
  return CBaseDialog::eventFilter(watched, event);
}
