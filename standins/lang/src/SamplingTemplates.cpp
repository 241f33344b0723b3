// The sampling setting and watched-parameter dialog templates: plain
// controls under their numbers; the dialogs put their own edits and list
// in place of the edits and the list's frame.

#include "SamplingTemplates.h"
#include "TemplateControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "lang/language_resource.h"

namespace lang {
namespace {

QString Text(unsigned int number) { return TemplateText(number); }

template <typename Widget>
Widget* Add(QWidget& parent, DialogItems& items, unsigned int id) {
  return AddControl<Widget>(parent, items, id);
}

// For captions that stay as they are: the label gets no id and is not in the map.
QLabel* AddLabel(QWidget& parent, const QString& text) {
  auto* label = new QLabel(text, &parent);
  label->setTextFormat(Qt::PlainText);
  return label;
}

// For texts that are set later: the label starts empty and is found through its id.
QLabel* AddValue(QWidget& parent, DialogItems& items, unsigned int id) {
  QLabel* label = Add<QLabel>(parent, items, id);
  label->setTextFormat(Qt::PlainText);
  return label;
}

// The buttons belong to the dialog; the row only arranges them, and the caller must add it to a
// layout. OK has its own id in each dialog, while Cancel is 2 in both.
QHBoxLayout* OkCancel(QDialog& dialog, DialogItems& items, unsigned int okId) {
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  QPushButton* ok = AddButton<QPushButton>(dialog, items, okId, Text(62861));
  ok->setDefault(true);
  AddButton<QPushButton>(dialog, items, 2, Text(15530));
  row->addWidget(ok);
  // The entry was stored just above; for a missing id, operator[] would insert a null instead.
  row->addWidget(static_cast<QWidget*>(items[2]));
  return row;
}

}  // namespace

void BuildSamplingSettings(QDialog& dialog, DialogItems& items) {
  auto* outer = new QVBoxLayout(&dialog);
  auto* columns = new QHBoxLayout;
  outer->addLayout(columns, 1);

  auto* channels = new QGridLayout;
  channels->addWidget(AddLabel(dialog, Text(62865)), 0, 1);
  channels->addWidget(AddLabel(dialog, Text(62866)), 0, 2);
  // Each row lists the check box, axis combo, signal combo and device edit of one channel. The ids
  // mostly run in step, but the last axis combo is 13360, not 13402, because 13402 is the timing
  // combo below. Keep the table explicit rather than computing the ids.
  const unsigned int rows[8][4] = {{13378, 13388, 13387, 13370}, {13379, 13390, 13389, 13371},
                                   {13380, 13392, 13391, 13372}, {13381, 13394, 13393, 13373},
                                   {13382, 13396, 13395, 13374}, {13383, 13398, 13397, 13375},
                                   {13384, 13400, 13399, 13376}, {13385, 13360, 13401, 13377}};
  const unsigned int checkTexts[8] = {13378, 13379, 13380, 13381, 13382, 13383, 13384, 13385};
  for (int r = 0; r < 8; ++r) {
    // Grid row 0 holds the two headings, so channel 0 sits in row 1 and channel 7 in row 8.
    channels->addWidget(AddButton<QCheckBox>(dialog, items, rows[r][0], Text(checkTexts[r])), r + 1, 0);
    auto* axis = Add<QComboBox>(dialog, items, rows[r][1]);
    axis->setFixedWidth(170);
    channels->addWidget(axis, r + 1, 1);
    // The signal combo and the device edit share the cell; one is shown.
    auto* signal = Add<QComboBox>(dialog, items, rows[r][2]);
    signal->setFixedWidth(260);
    channels->addWidget(signal, r + 1, 2);
    auto* device = Add<QLineEdit>(dialog, items, rows[r][3]);
    // The same width as the signal combo, so swapping one for the other does not move the column.
    device->setFixedWidth(260);
    // Hidden explicitly, so it stays hidden when the dialog is shown and the signal combo is what
    // appears first.
    device->hide();
    channels->addWidget(device, r + 1, 2);
  }
  // Row 9 is the first empty one; it takes the spare height and keeps the channel rows together at
  // the top.
  channels->setRowStretch(9, 1);
  columns->addLayout(channels, 1);

  auto* side = new QVBoxLayout;
  columns->addLayout(side);
  auto* mode = new QGroupBox(Text(62863), &dialog);
  auto* modeRow = new QHBoxLayout(mode);
  // The radios must be children of their group box. Radios with the same parent exclude one
  // another, so with the dialog as parent these two and the four condition radios would form a
  // single set of six.
  modeRow->addWidget(AddButton<QRadioButton>(*mode, items, 13411, Text(13411)));
  modeRow->addWidget(AddButton<QRadioButton>(*mode, items, 13409, Text(13409)));
  side->addWidget(mode);

  auto* timing = new QGridLayout;
  timing->addWidget(AddLabel(dialog, Text(62860)), 0, 0);
  timing->addWidget(Add<QComboBox>(dialog, items, 13402), 0, 1);
  timing->addWidget(AddLabel(dialog, Text(62862)), 1, 0);
  timing->addWidget(AddValue(dialog, items, 13405), 1, 1);
  timing->addWidget(AddButton<QCheckBox>(dialog, items, 13386, Text(13386)), 2, 0);
  timing->addWidget(Add<QLineEdit>(dialog, items, 13413), 2, 1);
  // This caption is in the map, unlike those from AddLabel, so the dialog can reach it by id. Its
  // text has to be set separately, as AddValue makes an empty label.
  timing->addWidget(AddValue(dialog, items, 13531), 3, 0);
  static_cast<QLabel*>(items[13531])->setText(Text(13531));
  timing->addWidget(Add<QComboBox>(dialog, items, 13530), 3, 1);
  side->addLayout(timing);

  auto* condition = new QGroupBox(Text(62864), &dialog);
  auto* conditionGrid = new QGridLayout(condition);
  // The rows do not follow the order of the ids: 13407, 13410, 13408, 13412. Only the last two
  // have an edit beside them, 13403 and 13406.
  conditionGrid->addWidget(AddButton<QRadioButton>(*condition, items, 13407, Text(13407)), 0, 0);
  conditionGrid->addWidget(AddButton<QRadioButton>(*condition, items, 13410, Text(13410)), 1, 0);
  conditionGrid->addWidget(AddButton<QRadioButton>(*condition, items, 13408, Text(13408)), 2, 0);
  conditionGrid->addWidget(Add<QLineEdit>(*condition, items, 13403), 2, 1);
  conditionGrid->addWidget(AddButton<QRadioButton>(*condition, items, 13412, Text(13412)), 3, 0);
  conditionGrid->addWidget(Add<QLineEdit>(*condition, items, 13406), 3, 1);
  QLabel* description = AddValue(*condition, items, 13404);
  description->setWordWrap(true);
  // Keeps room for the text while the label is still empty, so the group does not start out flat.
  description->setMinimumHeight(40);
  // One row high and two columns wide, so the text runs under the radios and the edits alike.
  conditionGrid->addWidget(description, 4, 0, 1, 2);
  side->addWidget(condition);
  side->addWidget(AddButton<QPushButton>(dialog, items, 13369, Text(13369)));
  side->addStretch(1);

  outer->addLayout(OkCancel(dialog, items, 1));
}

void BuildWatchData(QDialog& dialog, DialogItems& items) {
  auto* outer = new QVBoxLayout(&dialog);
  // A bare widget that only reserves the place and a minimum size of 620 by 130 for the list.
  auto* list = Add<QWidget>(dialog, items, 13415);  // the list's frame
  list->setMinimumSize(620, 130);
  outer->addWidget(list, 1);
  auto* pages = new QHBoxLayout;
  // These two are the only radios in this dialog, so having the dialog as parent is enough to make
  // them exclusive.
  pages->addWidget(AddButton<QRadioButton>(dialog, items, 13418, Text(13418)));
  pages->addWidget(AddButton<QRadioButton>(dialog, items, 13417, Text(13417)));
  pages->addStretch(1);
  outer->addLayout(pages);
  auto* scroll = new QScrollArea(&dialog);
  // Lets the help label fill the width of the view; otherwise it would keep the size it had when
  // it was put in.
  scroll->setWidgetResizable(true);
  scroll->setMinimumHeight(150);
  QLabel* help = AddValue(dialog, items, 13414);
  help->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // The scroll area takes over ownership of the label here. The pointer in the map stays good for
  // as long as the scroll area lives.
  scroll->setWidget(help);
  outer->addWidget(scroll, 1);
  outer->addLayout(OkCancel(dialog, items, 13416));
}

}  // namespace lang
