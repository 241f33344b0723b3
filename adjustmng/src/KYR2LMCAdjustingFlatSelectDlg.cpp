/*
 * Lets the user choose the planes to adjust, in one block of controls per system. The constructor
 * creates every control hidden; after that the model decides what is visible, checked and enabled,
 * and Sync places and fills the controls from it. User input goes straight to the model's rows,
 * while adding a plane or scrolling also runs Sync, because both change the layout. Sync sets
 * m_syncing so that the signals it causes itself are not taken for input.
 */
#include "KYR2LMCAdjustingFlatSelectDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

#include "lang/language_resource.h"

using namespace adjustmng;

namespace {

constexpr int kScrollWidth = 16;
// The scroll code handed to OnVScroll along with the bar's new value.
constexpr int kThumbTrack = 5;
// Within a block: the label and the fixed planes on its first line, the add
// button on its second, the free planes on a third once shown.
constexpr int kFixedX[3] = {56, 156, 256};
// Left edges of the free planes. Each needs room for a check box and two combo boxes, hence the
// wider spacing than for the fixed planes.
constexpr int kFreeX[3] = {56, 186, 316};

}  // namespace

CKYR2LMCAdjustingFlatSelectDlg::CKYR2LMCAdjustingFlatSelectDlg(QWidget* parent) : CBaseDialog(16472, parent) {
  setWindowFlags(Qt::Widget);
  for (int i = 0; i < kPlaneRowCount; ++i) {
    const PlaneControlRow& control = PlaneControlTable[static_cast<std::size_t>(i)];
    auto* box = new QCheckBox(this);
    box->hide();
    SetDlgItem(static_cast<unsigned int>(control.checkId), box);
    connect(box, &QCheckBox::toggled, this, [this, i](bool checked) {
      // The row index is captured by value, so each box writes to its own row. Changes made by
      // Sync are ignored, since they come from the model.
      if (m_model && !m_syncing) m_model->RowAt(i).checked = checked;
    });
    m_checks[static_cast<std::size_t>(i)] = box;
    // Only rows of kind 1 have axis combo boxes and a separator; the others consist of the check
    // box alone.
    if (control.kind != 1) continue;
    for (int which = 0; which < 2; ++which) {
      auto* combo = new QComboBox(this);
      combo->hide();
      SetDlgItem(static_cast<unsigned int>(which == 0 ? control.firstComboId : control.secondComboId), combo);
      connect(combo, &QComboBox::currentTextChanged, this, [this, i, which](const QString& text) {
        // Refilling a combo box in Sync changes its current text. Without this test the cleared
        // text would overwrite the axis stored in the model.
        if (!m_model || m_syncing) return;
        (which == 0 ? m_model->RowAt(i).firstAxis : m_model->RowAt(i).secondAxis) = text;
      });
      (which == 0 ? m_first : m_second)[static_cast<std::size_t>(i)] = combo;
    }
    auto* separator = new QLabel(QStringLiteral("-"), this);
    separator->setAlignment(Qt::AlignCenter);
    separator->hide();
    SetDlgItem(static_cast<unsigned int>(control.separatorId), separator);
    m_separators[static_cast<std::size_t>(i)] = separator;
  }
  for (int s = 0; s < kPlaneSystemCount; ++s) {
    auto* label = new QLabel(QStringLiteral("$%1").arg(s + 1), this);
    label->hide();
    SetDlgItem(static_cast<unsigned int>(kPlaneLabelFirstId + s), label);
    m_labels[static_cast<std::size_t>(s)] = label;
    auto* add = new QPushButton(QStringLiteral("Add plane"), this);
    add->setAutoDefault(false);
    add->hide();
    SetDlgItem(static_cast<unsigned int>(kPlaneAddFirstId + s), add);
    connect(add, &QPushButton::clicked, this, [this, s] {
      if (!m_model) return;
      // The model is given the button's control id, not the block number. Sync follows because a
      // new line of planes moves the blocks below it.
      m_model->OnBnClickedAddPlane(kPlaneAddFirstId + s);
      Sync();
    });
    m_add[static_cast<std::size_t>(s)] = add;
  }
  m_scroll = new QScrollBar(Qt::Vertical, this);
  m_scroll->hide();
  connect(m_scroll, &QScrollBar::valueChanged, this, [this](int value) {
    if (!m_model || m_syncing) return;
    m_model->OnVScroll(kThumbTrack, value);
    Sync();
  });
}

// Gives null for a row outside the table. Which 0 is the first axis; other values mean the second.
QComboBox* CKYR2LMCAdjustingFlatSelectDlg::AxisCombo(int row, int which) const {
  if (row < 0 || row >= kPlaneRowCount) return nullptr;
  return (which == 0 ? m_first : m_second)[static_cast<std::size_t>(row)];
}

// The height goes to the model before Sync, which reads the scroll position and range back from
// it. With a null model the controls stay as they were.
void CKYR2LMCAdjustingFlatSelectDlg::Bind(CLmcPlaneSelectModel* model) {
  m_model = model;
  if (m_model) m_model->SetClientHeight(height());
  Sync();
}

// A new height changes how far the page can scroll, so the model is told before the controls are
// placed again.
void CKYR2LMCAdjustingFlatSelectDlg::resizeEvent(QResizeEvent* event) {
  CBaseDialog::resizeEvent(event);
  if (m_model) m_model->SetClientHeight(height());
  Sync();
}

void CKYR2LMCAdjustingFlatSelectDlg::Sync() {
  if (!m_model) return;
  m_syncing = true;
  // Scrolling moves the controls themselves: at scroll position 40 the first line starts at y =
  // -40.
  const int top = -m_model->ScrollPosition();
  for (int s = 0; s < kPlaneSystemCount; ++s) {
    const auto& block = m_model->BlockAt(s);
    const int y = top + m_model->BlockTopLine(s) * kPlaneLinePixels;
    m_labels[static_cast<std::size_t>(s)]->setGeometry(8, y + 4, 44, 22);
    m_labels[static_cast<std::size_t>(s)]->setVisible(block.labelVisible);
    QPushButton* add = m_add[static_cast<std::size_t>(s)];
    add->setGeometry(kFixedX[0], y + kPlaneLinePixels + 3, 100, 24);
    add->setVisible(block.addVisible);
    add->setEnabled(block.addEnabled);
    for (int j = 0; j < kPlaneRowsPerSystem; ++j) {
      // Rows are stored block after block. The first three of a block are fixed planes and the
      // rest free ones; as kFixedX and kFreeX have three entries each, a block can hold six rows
      // at most. The rows from j = 3 on must be of kind 1 in PlaneControlTable, because their
      // combo boxes are used below without a null check.
      const int row = kPlaneRowsPerSystem * s + j;
      const auto& state = m_model->RowAt(row);
      QCheckBox* box = m_checks[static_cast<std::size_t>(row)];
      box->setChecked(state.checked);
      box->setVisible(state.visible);
      if (j < 3) {
        box->setText(state.checkText);  // NC names as plain text
        box->setGeometry(kFixedX[j], y + 4, 96, 22);
        continue;
      }
      const int x = kFreeX[j - 3];
      const int freeY = y + 2 * kPlaneLinePixels + 4;
      box->setText(QString());
      box->setGeometry(x, freeY, 20, 22);
      QComboBox* combos[2] = {m_first[static_cast<std::size_t>(row)], m_second[static_cast<std::size_t>(row)]};
      const QString texts[2] = {state.firstAxis, state.secondAxis};
      for (int c = 0; c < 2; ++c) {
        QComboBox* combo = combos[c];
        // The extra 1 is the blank entry in front of the axis names, which stands for no axis
        // chosen.
        if (combo->count() != state.comboItems.size() + 1) {
          combo->clear();
          combo->addItem(QString());
          combo->addItems(state.comboItems);
        }
        // findText gives -1 for a name that is not in the list, and the max turns that into the
        // blank entry at index 0.
        combo->setCurrentIndex(std::max(0, combo->findText(texts[c])));
        // The parts sit side by side: check box up to x + 20, first combo box to x + 66, the
        // separator's 14 pixels to x + 80, then the second combo box.
        combo->setGeometry(x + 20 + c * 60, freeY, 46, 22);
        combo->setVisible(state.visible);
      }
      QLabel* separator = m_separators[static_cast<std::size_t>(row)];
      separator->setGeometry(x + 66, freeY, 14, 22);
      separator->setVisible(state.visible);
    }
  }
  const int h = height();
  m_scroll->setGeometry(width() - kScrollWidth, 0, kScrollWidth, h);
  // The bar counts the position of the top edge, so the visible height is taken off: a maximum of
  // 500 with a height of 300 scrolls from 0 to 200. Content that fits gives 0.
  m_scroll->setRange(0, std::max(0, m_model->ScrollMaximum() - h));
  m_scroll->setPageStep(h);
  m_scroll->setValue(m_model->ScrollPosition());
  m_scroll->setVisible(m_model->ScrollBarShown());
  // Cleared last, because setRange and setValue above can raise valueChanged, which would
  // otherwise call Sync again from within itself.
  m_syncing = false;
}
