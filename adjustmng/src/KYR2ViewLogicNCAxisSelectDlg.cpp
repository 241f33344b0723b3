/*
 * Shows a scrollable grid of check boxes, one column per system and one row per axis, with a
 * separate box that switches them together. Bind stores the model and Rebuild creates the boxes
 * from its names. A click is written to the model first, then SyncFromModel copies the model's
 * state back to the boxes, so the model decides what is shown. The model is held as a plain
 * pointer and has to outlive its use here.
 */
#include "KYR2ViewLogicNCAxisSelectDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "lang/language_resource.h"

namespace {
QString Text(int number) { return number ? QString::fromStdString(lang::LoadString(number)) : QString(); }
}  // namespace

CKYR2ViewLogicNCAxisSelectDlg::CKYR2ViewLogicNCAxisSelectDlg(QWidget* parent) : CBaseDialog(16487, parent) {
  setWindowFlags(Qt::Widget);
  auto* layout = new QVBoxLayout(this);
  m_title = new QLabel(this);
  SetDlgItem(16301, m_title);
  layout->addWidget(m_title);
  m_scroll = new QScrollArea(this);
  m_scroll->setWidgetResizable(true);
  m_scroll->setFrameShape(QFrame::NoFrame);
  layout->addWidget(m_scroll, 1);
  m_btnAll = new QCheckBox(QStringLiteral("All"), this);
  SetDlgItem(16284, m_btnAll);
  layout->addWidget(m_btnAll);
  // The clicked signal comes from the user only. The setChecked calls in SyncFromModel do not emit
  // it, so syncing cannot start the handler again.
  connect(m_btnAll, &QCheckBox::clicked, this, [this](bool checked) {
    if (!m_model) return;
    m_model->OnBnClickedAll(checked);
    SyncFromModel();
  });
}

void CKYR2ViewLogicNCAxisSelectDlg::Bind(adjustmng::CAxisSelectModel* model) {
  m_model = model;
  Rebuild();
}

// Systems can have different numbers of axes, so the axis is tested against its own column, after
// the system index has been tested.
QCheckBox* CKYR2ViewLogicNCAxisSelectDlg::AxisCheck(int system, int axis) const {
  if (system < 0 || system >= m_checks.size() || axis < 0 || axis >= m_checks[system].size()) return nullptr;
  return m_checks[system][axis];
}

void CKYR2ViewLogicNCAxisSelectDlg::Rebuild() {
  // These pointers refer to boxes in the old content widget, which setWidget deletes below, so
  // they are dropped first.
  m_checks.clear();
  m_content = new QWidget;
  auto* grid = new QGridLayout(m_content);
  grid->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  if (m_model) {
    m_title->setText(Text(m_model->StepTitle()));
    const auto& names = m_model->Names();
    for (int s = 0; s < names.size(); ++s) {
      // One column per system, one box per listed axis (no fixed 8 x 8 grid).
      auto* label = new QLabel(m_model->SystemLabel(s), m_content);
      grid->addWidget(label, 0, s);
      QList<QCheckBox*> boxes;
      for (int k = 0; k < names[s].size(); ++k) {
        auto* box = new QCheckBox(m_content);
        box->setText(names[s][k]);  // NC names show as plain text
        // Row 0 holds the system label: the third axis of the first system (k = 2, s = 0) goes to
        // row 3, column 0.
        grid->addWidget(box, k + 1, s);
        connect(box, &QCheckBox::clicked, this, [this, s, k](bool checked) {
          if (!m_model) return;
          m_model->SetChecked(s, k, checked);
          SyncFromModel();
        });
        boxes.append(box);
      }
      m_checks.append(boxes);
    }
    m_scroll->setVerticalScrollBarPolicy(m_model->HasScrollBar() ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
  }
  // The scroll area takes ownership of the new content and deletes the previous one.
  m_scroll->setWidget(m_content);
  SyncFromModel();
}

void CKYR2ViewLogicNCAxisSelectDlg::SyncFromModel() {
  if (!m_model) return;
  for (int s = 0; s < m_checks.size(); ++s) {
    for (int k = 0; k < m_checks[s].size(); ++k) m_checks[s][k]->setChecked(m_model->IsChecked(s, k));
  }
  m_btnAll->setVisible(m_model->AllVisible());
  m_btnAll->setChecked(m_model->AllChecked());
}
