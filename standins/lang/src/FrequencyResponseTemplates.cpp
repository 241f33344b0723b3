// The frequency-response measurement dialog (the axis list, the shake
// setting and measure buttons) and its shake-level dialog (four level
// radios, the value edit, OK and Cancel): plain controls under their numbers.

#include "FrequencyResponseTemplates.h"
#include "TemplateControls.h"

#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace lang {
namespace {

QString Text(unsigned int number) { return TemplateText(number); }

}  // namespace

// The list and the three buttons go into the map under their ids; the caption label does not, so
// GetDlgItem cannot find it.
void BuildFrequencyResponse(QDialog& dialog, DialogItems& items) {
  auto* outer = new QVBoxLayout(&dialog);
  auto* axisRow = new QHBoxLayout;
  auto* label = new QLabel(Text(62865), &dialog);
  label->setTextFormat(Qt::PlainText);
  axisRow->addWidget(label);
  auto* axes = AddControl<QComboBox>(dialog, items, 13062);
  axes->setMinimumWidth(220);
  // The stretch of 1 gives the list all the width the caption leaves over.
  axisRow->addWidget(axes, 1);
  outer->addLayout(axisRow);
  auto* buttons = new QHBoxLayout;
  // No button is the default: Enter presses none of them.
  auto* setting = AddButton<QPushButton>(dialog, items, 13063, Text(13063));
  auto* measure = AddButton<QPushButton>(dialog, items, 13064, Text(13064));
  auto* cancel = AddButton<QPushButton>(dialog, items, 2, Text(15530));
  // A QPushButton inside a QDialog starts out as auto-default, so the property has to be cleared
  // on each button, Cancel included.
  for (QPushButton* button : {setting, measure, cancel}) button->setAutoDefault(false);
  buttons->addWidget(setting);
  buttons->addStretch(1);
  buttons->addWidget(measure);
  buttons->addWidget(cancel);
  outer->addLayout(buttons);
}

void BuildFrequencyResponseShake(QDialog& dialog, DialogItems& items) {
  auto* outer = new QVBoxLayout(&dialog);
  auto* levels = new QGroupBox(Text(16465), &dialog);
  auto* levelRow = new QHBoxLayout(levels);
  // The four radios have the group box as parent, which makes them exclude one another: checking
  // 13057 clears 13056. The map still lists them by id next to the dialog's own controls.
  levelRow->addWidget(AddButton<QRadioButton>(*levels, items, 13056, Text(13056)));
  levelRow->addWidget(AddButton<QRadioButton>(*levels, items, 13057, Text(13057)));
  levelRow->addWidget(AddButton<QRadioButton>(*levels, items, 13058, Text(13058)));
  levelRow->addWidget(AddButton<QRadioButton>(*levels, items, 13059, Text(13059)));
  outer->addWidget(levels);
  auto* valueRow = new QHBoxLayout;
  auto* label = new QLabel(Text(62931), &dialog);
  label->setTextFormat(Qt::PlainText);
  valueRow->addWidget(label);
  valueRow->addWidget(AddControl<QLineEdit>(dialog, items, 13061), 1);
  outer->addLayout(valueRow);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* ok = AddButton<QPushButton>(dialog, items, 13060, Text(13060));
  // Unlike the axis dialog, this one has a default button, so Enter in the value edit presses OK.
  ok->setDefault(true);
  buttons->addWidget(ok);
  // Cancel has id 2 but text 15530; the other buttons here use one number for both.
  buttons->addWidget(AddButton<QPushButton>(dialog, items, 2, Text(15530)));
  outer->addLayout(buttons);
}

}  // namespace lang
