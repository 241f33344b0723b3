#pragma once
// What the template builders share: a text of the string table, and a
// control made under its number as a child of the dialog or of a group.

#include <QString>
#include <QWidget>

#include "lang/DialogTemplates.h"
#include "lang/language_resource.h"

namespace lang {

inline QString TemplateText(unsigned int number) { return QString::fromStdString(LoadString(number)); }

template <typename Widget>
Widget* AddControl(QWidget& parent, DialogItems& items, unsigned int id) {
  auto* widget = new Widget(&parent);  // owned by its parent
  items[id] = widget;
  return widget;
}

template <typename Button>
Button* AddButton(QWidget& parent, DialogItems& items, unsigned int id, const QString& text) {
  Button* button = AddControl<Button>(parent, items, id);
  button->setText(text);
  return button;
}

}  // namespace lang
