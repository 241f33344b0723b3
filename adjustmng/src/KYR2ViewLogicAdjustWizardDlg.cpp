/*
 * Draws the adjusting wizard and passes its input on to CAdjustWizardModel, which holds the steps.
 * Clicks, keys and the run's messages go to the model; Refresh then takes a WizardFrame and sets
 * radios, marks, labels, buttons and the page from it. PageWidget finds or creates the page for a
 * frame, asking the cutting, lost motion and travel page sets in turn. SetModel has to come before
 * SetLmcRoad and SetCuttingRoad, which do nothing without a model.
 */
#include "KYR2ViewLogicAdjustWizardDlg.h"

#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "AdjustWizardKindMark.h"
#include "CuttingWizardPages.h"
#include "KYR2TravelAllAdjustingDlg.h"
#include "KYR2ViewLogicCurveContainerDlg.h"
#include "KYR2ViewLogicNCAxisSelectDlg.h"
#include "LmcWizardPages.h"
#include "TravelTorqueWizardPages.h"
#include "lang/language_resource.h"

using namespace adjustmng;

namespace {

QString Text(int number) { return number ? QString::fromStdString(lang::LoadString(number)) : QString(); }

// The frame's fixed geometry.
constexpr int kWidth = 660;
constexpr int kHeight = 460;
// Ends at x = 650, as the button slot does, which leaves 10 pixels to the window's edge.
constexpr QRect kPageRect(170, 40, 480, 320);
// The right button's place; the others stand left of it, each as wide
// ("Measure again" is the longest text).
constexpr QRect kButtonSlot(505, 420, 145, 26);
// The kind radios' places, with room for the marks between them.
constexpr int kRadioTop = 44;
constexpr int kRadioPitch = 40;
constexpr int kRadioHeight = 24;

// Indexed by kind like kKinds, m_radios and the kind arrays of a frame, so the order has to stay
// the same in all of them.
const char* const kKindTexts[kKindCount] = {"Speed loop", "Cutting (G01)", "Cutting 1", "Cutting 2",
                                            "All travel",       "Torque check",  "Lost motion"};

}  // namespace

CKYR2ViewLogicAdjustWizardDlg::CKYR2ViewLogicAdjustWizardDlg(QWidget* parent) : CBaseDialog(16460, parent) {
  setWindowTitle(Text(16460));
  setFixedSize(kWidth, kHeight);
  // The kind radios; LMC sits on the second place (the G01 radio's).
  for (int k = 0; k < kKindCount; ++k) {
    auto* radio = new QRadioButton(QString::fromLatin1(kKindTexts[k]), this);
    // The G01 radio moves to the last place in exchange: place 6 puts it at 44 + 40 * 6 = 284. The
    // other kinds stand at their own index.
    const int place = k == kKindLMC ? 1 : (k == kKindG01 ? 6 : k);
    radio->setGeometry(10, kRadioTop + kRadioPitch * place, 152, kRadioHeight);
    SetDlgItem(static_cast<unsigned int>(kKinds[k].control), radio);
    // clicked comes from the user's action and not from setChecked, so the radios set in Refresh
    // do not report back to the model.
    connect(radio, &QRadioButton::clicked, this, [this, k] {
      if (m_model) m_model->OnKindClicked(k);
    });
    m_radios[k] = radio;
  }
  // The marks 13017-13022 below the places 0-5, down to the next place.
  for (std::size_t i = 0; i < m_links.size(); ++i) {
    auto* mark = new CAdjustWizardKindMark(this);
    // Mark 0 starts at 44 + 24 + 1 = 69 and is 14 high, so one pixel stays free below the radio
    // above it and one before the next radio at 84.
    mark->setGeometry(12, kRadioTop + kRadioPitch * static_cast<int>(i) + kRadioHeight + 1, 10,
                      kRadioPitch - kRadioHeight - 2);
    mark->hide();
    SetDlgItem(static_cast<unsigned int>(kKindLinks[i].control), mark);
    m_links[i] = mark;
  }
  for (int i = 0; i < 3; ++i) {
    auto* label = new QLabel(this);
    label->setGeometry(kPageRect.left() + 160 * i, 10, 150, 22);
    label->setAlignment(Qt::AlignCenter);
    label->setAutoFillBackground(false);
    SetDlgItem(static_cast<unsigned int>(kIdStepLabels[i]), label);
    m_labels[i] = label;
  }
  auto* frame = new QFrame(this);
  frame->setFrameShape(QFrame::StyledPanel);
  frame->setGeometry(kPageRect);
  m_pageFrame = frame;
  SetDlgItem(kIdPageFrame, frame);
  m_hint = new QLabel(this);
  m_hint->setGeometry(kPageRect.left(), kPageRect.bottom() + 8, kPageRect.width(), 44);
  m_hint->setWordWrap(true);
  m_hint->setTextFormat(Qt::PlainText);
  SetDlgItem(kIdHint, m_hint);
  // First texts, in the order of kAllWizardButtons; Refresh replaces each one for which a frame
  // names a string.
  const char* const texts[8] = {"&Next >", "< &Back", "Redo", "Cancel", "Start", "Next axis", "Finish",
                                "Next kind"};
  for (int i = 0; i < 8; ++i) {
    auto* button = new QPushButton(QString::fromLatin1(texts[i]), this);
    button->setAutoDefault(false);
    button->hide();
    const WizardButton which = kAllWizardButtons[i];
    SetDlgItem(static_cast<unsigned int>(which), button);
    connect(button, &QPushButton::clicked, this, [this, which] { OnButton(which); });
    m_buttons[i] = button;
  }
}

void CKYR2ViewLogicAdjustWizardDlg::SetLmcRoad(CKYR2ViewCoreIF* core, CKYR2ViewProjectData* project) {
  if (!m_model) return;
  // One set of pages for the dialog's life: the page frame holds them.
  if (!m_lmc) m_lmc = std::make_unique<CLmcWizardPages>(*m_model, GetWindowId(), m_pageFrame);
  // Runs at every call, so an existing page set also gets the new core and project.
  m_lmc->SetCore(core, project);
}

void CKYR2ViewLogicAdjustWizardDlg::SetCuttingRoad(CKYR2ViewCoreIF* core) {
  if (!m_model) return;
  if (!m_cutting) m_cutting = std::make_unique<CCuttingWizardPages>(*m_model, GetWindowId(), m_pageFrame);
  m_cutting->SetCore(core);
}

CKYR2ViewLogicAdjustWizardDlg::~CKYR2ViewLogicAdjustWizardDlg() {
  if (m_routed) platform::UnregisterReceiver(GetWindowId());
}

// The model must not be null, since it is used at once. A second call keeps the travel pages and
// only points them to the new model.
void CKYR2ViewLogicAdjustWizardDlg::SetModel(CAdjustWizardModel* model, CAdjustWizardModel::Ports ports) {
  m_model = model;
  if (!m_travel)
    m_travel = std::make_unique<CTravelTorqueWizardPages>(*model, GetWindowId(), m_pageFrame);
  else
    m_travel->SetWizard(*model);
  // ports is this method's own copy, so the caller's view entry stays as it was.
  ports.view = this;
  model->SetPorts(ports);
  // Passed as left, top, right and bottom: 505, 420, 650, 446.
  model->SetButtonSlot({kButtonSlot.left(), kButtonSlot.top(), kButtonSlot.left() + kButtonSlot.width(),
                        kButtonSlot.top() + kButtonSlot.height()});
  // Registered once for the dialog's life. The receiver reads m_model when a message arrives, so a
  // model set later gets the messages too.
  if (!m_routed) {
    // The run workers' messages reach the model on this thread.
    m_routed = platform::RegisterReceiver(GetWindowId(), this, [this](platform::Message& m) -> std::intptr_t {
      // The two curve window messages are handled by the dialog itself; the others go to the
      // model, or give 0 without one.
      if (m.number == WM_ADJUST_AXIS_DATA) return OnAdjustAxisData(reinterpret_cast<CKYR2ViewOneTimeAdjustData*>(m.wParam));
      if (m.number == WM_PLACE_CURVE_CONTAINER) return OnPlaceCurveContainer();
      return m_model ? m_model->OnMessage(m.number, m.wParam, m.lParam) : 0;
    });
  }
}

bool CKYR2ViewLogicAdjustWizardDlg::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  if (m_model) m_model->OnInitDialog();
  return true;
}

// Does not close the dialog itself; the model is asked and decides what follows.
void CKYR2ViewLogicAdjustWizardDlg::OnCancel() {
  if (m_model) m_model->OnCancel();
}

void CKYR2ViewLogicAdjustWizardDlg::closeEvent(QCloseEvent* event) {
  // Refuses the close in any case, so the window stays open until the model has dealt with the
  // request.
  event->ignore();
  if (m_model) m_model->OnSysClose();
}

bool CKYR2ViewLogicAdjustWizardDlg::PreTranslateMessage(QObject* target, QEvent* event) {
  if (event->type() == QEvent::KeyPress && m_model) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape) {
      // Escape is swallowed only if the model says so; otherwise it takes the usual way through
      // the base class.
      if (m_model->PreTranslateEscape()) return true;
    } else if (key->key() == Qt::Key_Space || key->key() == Qt::Key_Tab) {
      for (auto* radio : m_radios) {
        // On a kind radio, Space would choose the kind and Tab would move the focus, so both keys
        // are swallowed there.
        if (target == radio) return true;
      }
    }
  }
  return CBaseDialog::PreTranslateMessage(target, event);
}

QPushButton* CKYR2ViewLogicAdjustWizardDlg::Button(WizardButton button) const {
  for (int i = 0; i < 8; ++i) {
    if (kAllWizardButtons[i] == button) return m_buttons[i];
  }
  return nullptr;
}

bool CKYR2ViewLogicAdjustWizardDlg::Press(WizardButton button) {
  QPushButton* widget = Button(button);
  // isVisibleTo asks whether the button would show if the dialog did, so a press also works while
  // the dialog itself is hidden. Hidden or disabled buttons refuse it with false.
  if (!widget || !widget->isVisibleTo(this) || !widget->isEnabled()) return false;
  OnButton(button);
  return true;
}

void CKYR2ViewLogicAdjustWizardDlg::OnButton(WizardButton button) {
  if (!m_model) return;
  switch (button) {
    case WizardButton::Next: m_model->OnNext(); break;
    case WizardButton::Back: m_model->OnBack(); break;
    case WizardButton::Redo: m_model->OnRedo(); break;
    case WizardButton::Cancel: m_model->OnCancelButton(); break;
    case WizardButton::StartStop:
      // Each page set gets its call only at its own step, and before OnStartStop, so that its
      // preparation is done when the model starts.
      if (m_lmc && m_model->Step() == 220) m_lmc->BeforeStart();
      if (m_cutting && m_model->Step() == 320) m_cutting->BeforeStart();
      // One button both starts and stops. Its text tells which is due, and the program settings
      // are stored only ahead of a start.
      if (m_travel && m_model->Step() == 420 && m_model->Frame().startStopText == kTextStart)
        m_travel->StoreProgramSettings();
      m_model->OnStartStop();
      break;
    case WizardButton::NextAxis:
      // Stores the page's input before the model goes on to the next axis.
      if (m_travel && m_model->Step() == 440) m_travel->StoreProgramSettings();
      m_model->OnNextAxis();
      break;
    case WizardButton::Finish: m_model->OnFinish(); break;
    case WizardButton::NextKind: m_model->OnNextKind(); break;
  }
}

CKYR2ViewLogicNCAxisSelectDlg* CKYR2ViewLogicAdjustWizardDlg::CurrentAxisPage() const {
  if (!m_model) return nullptr;
  const int slot = AxisPageSlot(m_model->Frame().page);
  // Also null while the axis page of this slot has not been created by PageWidget.
  return slot < 0 ? nullptr : m_axisPages[slot];
}

QWidget* CKYR2ViewLogicAdjustWizardDlg::PageWidget(WizardPage page) {
  if (page == WizardPage::None) return nullptr;
  const int slot = AxisPageSlot(page);
  if (slot >= 0) {
    // Axis pages are created at first use and then kept, one for each slot.
    if (!m_axisPages[slot]) {
      m_axisPages[slot] = new CKYR2ViewLogicNCAxisSelectDlg(m_pageFrame);
      m_axisPages[slot]->setGeometry(0, 0, kPageRect.width(), kPageRect.height());
    }
    return m_axisPages[slot];
  }
  if (m_kindPages) {
    // Asked each time and ahead of the stored pages, so a page from here wins over one found
    // earlier.
    if (QWidget* kindPage = m_kindPages(page)) return kindPage;
  }
  // A page found once is kept for its number, the placeholder below included. The page sets
  // therefore have to be in place before their pages are first asked for.
  for (const auto& [which, widget] : m_otherPages) {
    if (which == page) return widget;
  }
  if (m_cutting) {
    if (QWidget* cutting = m_cutting->Page(page)) {
      m_otherPages.append({page, cutting});
      return cutting;
    }
  }
  if (m_lmc) {
    if (QWidget* lmc = m_lmc->Page(page)) {
      m_otherPages.append({page, lmc});
      return lmc;
    }
  }
  if (m_travel) {
    if (QWidget* travel = m_travel->Page(page)) {
      m_otherPages.append({page, travel});
      return travel;
    }
  }
  // The pages of the kinds still to come: a frame naming the template.
  auto* placeholder = new QLabel(QStringLiteral("Page %1").arg(PageTemplate(page)), m_pageFrame);
  placeholder->setAlignment(Qt::AlignCenter);
  placeholder->setGeometry(0, 0, kPageRect.width(), kPageRect.height());
  m_otherPages.append({page, placeholder});
  return placeholder;
}

void CKYR2ViewLogicAdjustWizardDlg::Refresh(const WizardFrame& frame) {
  for (int k = 0; k < kKindCount; ++k) {
    m_radios[k]->setVisible(frame.kindVisible[k]);
    // The current kind stays enabled even if the frame locks it, so its radio does not turn grey.
    m_radios[k]->setEnabled(frame.kindEnabled[k] || k == frame.kindIndex);
    m_radios[k]->setChecked(k == frame.kindIndex);
  }
  for (std::size_t i = 0; i < m_links.size(); ++i) m_links[i]->setVisible(frame.linkVisible[i]);
  for (int i = 0; i < 3; ++i) {
    m_labels[i]->setText(Text(frame.labelTexts[i]));
    m_labels[i]->setFont(CBaseDialog::m_pFontMain[0]);
    QPalette palette = m_labels[i]->palette();
    palette.setColor(QPalette::WindowText,
                     i == frame.currentLabel ? QColor(255, 111, 40) : this->palette().color(QPalette::WindowText));
    m_labels[i]->setPalette(palette);
  }
  m_hint->setText(Text(frame.hint));
  for (int i = 0; i < 8; ++i) {
    const ButtonState& state = frame.buttons[i];
    QPushButton* button = m_buttons[i];
    // A text number of 0 keeps the button's last text.
    if (state.text != 0) button->setText(Text(state.text));
    // The model chooses only x; height and size come from the slot, so the buttons stay in one
    // line.
    button->setGeometry(state.x, kButtonSlot.top(), kButtonSlot.width(), kButtonSlot.height());
    button->setVisible(state.visible);
    button->setEnabled(state.enabled);
  }
  QWidget* page = PageWidget(frame.page);
  // Bound at every frame, since one widget serves its slot throughout while the model's current
  // axis page may change.
  if (auto* axes = qobject_cast<CKYR2ViewLogicNCAxisSelectDlg*>(page)) axes->Bind(m_model->CurrentAxisPage());
  // The page sets hear of the frame only after PageWidget has had the chance to create its page.
  if (m_lmc) m_lmc->OnFrame(frame);
  if (m_cutting) m_cutting->OnFrame(frame);
  if (m_travel) m_travel->OnFrame(frame);
  // The travel-all run reports to the travel-all progress page once it is made.
  if (m_cutting && m_travel && m_travel->TravelPage())
    m_cutting->SetTravelProgressPage(m_travel->TravelPage()->GetWindowId());
  // A page that stays current is not hidden and shown again.
  if (m_shownPage && m_shownPage != page) m_shownPage->hide();
  if (page) page->show();
  m_shownPage = page;
  update();
}

// Takes no result from its caller, so the dialog ends with IDCANCEL whatever led here.
void CKYR2ViewLogicAdjustWizardDlg::EndDialog() { CBaseDialog::EndDialog(IDCANCEL); }
