// The measurement run dialog's template: the descriptive text (13365), the
// start condition (13366), the sampling mode (13367), the progress bar
// (13362), the status line (13363), and the Start (13364), Stop (13361) and
// Cancel buttons.

#include "MeasureRunTemplates.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "lang/language_resource.h"

namespace lang {
namespace {

QString Text(unsigned int number) { return QString::fromStdString(LoadString(number)); }

// The label starts empty and is reached later through its id. Word wrap lets a long text grow
// downwards instead of widening the dialog.
QLabel* AddText(QDialog& dialog, DialogItems& items, unsigned int id) {
  auto* label = new QLabel(&dialog);  // owned by the dialog
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  items[id] = label;
  return label;
}

// The control id and the text number are separate: Start is control 13364 with text 16498.
// Clearing auto-default keeps Enter from pressing a button by itself.
QPushButton* AddButton(QDialog& dialog, DialogItems& items, unsigned int id, unsigned int textId) {
  auto* button = new QPushButton(Text(textId), &dialog);
  button->setAutoDefault(false);
  items[id] = button;
  return button;
}

}  // namespace

void BuildMeasureSampling(QDialog& dialog, DialogItems& items) {
  auto* layout = new QVBoxLayout(&dialog);
  layout->setContentsMargins(14, 12, 14, 12);
  layout->addWidget(AddText(dialog, items, 13365));
  layout->addWidget(AddText(dialog, items, 13366));
  layout->addWidget(AddText(dialog, items, 13367));
  auto* bar = new QProgressBar(&dialog);
  // With a range of 0 to 100, the value set on the bar is also the percentage it shows.
  bar->setRange(0, 100);
  bar->setValue(0);
  bar->setTextVisible(true);
  items[13362] = bar;
  layout->addWidget(bar);
  layout->addWidget(AddText(dialog, items, 13363));
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  QPushButton* start = AddButton(dialog, items, 13364, 16498);
  QPushButton* stop = AddButton(dialog, items, 13361, 16592);
  // An explicit hide outlasts the showing of the dialog, so at first only Cancel is visible. Start
  // and Stop each need their own show call. Hidden buttons take no room in the row, and the
  // stretch holds Cancel at the right edge.
  start->hide();
  stop->hide();
  row->addWidget(start);
  row->addWidget(stop);
  row->addWidget(AddButton(dialog, items, 2, 15530));
  layout->addLayout(row);
}

}  // namespace lang
