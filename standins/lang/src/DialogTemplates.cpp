#include "lang/DialogTemplates.h"

#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>

#include <iterator>

#include "FrequencyResponseTemplates.h"
#include "MeasureRunTemplates.h"
#include "SamplingTemplates.h"
#include "lang/language_resource.h"

namespace lang {
namespace {

// A static text control; texts on controls are always plain text.
QLabel* AddStatic(QDialog& dialog, DialogItems& items, unsigned int id, unsigned int textId) {
  auto* label = new QLabel(&dialog);  // owned by the dialog
  label->setTextFormat(Qt::PlainText);
  if (textId != 0) label->setText(QString::fromStdString(LoadString(textId)));
  items[id] = label;
  return label;
}

// 17498, the drawing-in-progress dialog: one line of text (17499) that
// grows its dots.
void BuildPainting(QDialog& dialog, DialogItems& items) {
  auto* layout = new QVBoxLayout(&dialog);
  layout->setContentsMargins(24, 12, 24, 12);
  QLabel* text = AddStatic(dialog, items, 17499, 17499);
  text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  layout->addWidget(text);
}

// 17726, the waiting dialog: the animation is painted in the top 58 pixels,
// the text (17727) sits below it.
void BuildWaiting(QDialog& dialog, DialogItems& items) {
  auto* layout = new QVBoxLayout(&dialog);
  layout->setContentsMargins(12, 64, 12, 10);
  QLabel* text = AddStatic(dialog, items, 17727, 0);
  text->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  text->setWordWrap(true);
  layout->addWidget(text);
}

// Dialogs whose controls their classes make themselves: the graph window
// (17107), the graph container (17108), the project export (17112) and
// import (17113) dialogs.
void BuildNothing(QDialog&, DialogItems&) {}

constexpr DialogTemplate kTemplates[] = {
    {17107, 0, 0, 0, false, BuildNothing},
    {17108, 0, 0, 0, false, BuildNothing},
    {17112, 0, 0, 0, true, BuildNothing},
    {17113, 0, 0, 0, true, BuildNothing},
    {17498, 17498, 280, 64, false, BuildPainting},
    {17726, 17726, 280, 110, false, BuildWaiting},
    {16476, 16476, 0, 0, true, BuildSamplingSettings},
    {16477, 16477, 0, 0, true, BuildWatchData},
    {16475, 0, 380, 0, false, BuildMeasureSampling},
    {16466, 16466, 0, 0, true, BuildFrequencyResponse},
    {16465, 16465, 0, 0, true, BuildFrequencyResponseShake},
};

}  // namespace

const DialogTemplate* FindDialogTemplate(unsigned int number) {
  for (const DialogTemplate& row : kTemplates) {
    if (row.number == number) return &row;
  }
  return nullptr;
}

}  // namespace lang
