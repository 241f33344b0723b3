#pragma once
// The dialog templates of the language resource library, built in code: one
// row per template number with its caption string, its size and a builder
// that creates the controls under their numbers in a Qt layout.

#include <QWidget>

#include <map>

class QDialog;

namespace lang {

using DialogItems = std::map<unsigned int, QWidget*>;

struct DialogTemplate {
  unsigned int number;
  unsigned int caption;  // string number; 0 for none
  int width;             // fixed size in pixels; 0 lets the layout decide
  int height;
  bool closeBox;         // false: no close button in the title bar
  // Creates the controls as children of the dialog and lists them by number.
  void (*build)(QDialog& dialog, DialogItems& items);
};

// The row of a template number; null for a number the library lacks.
const DialogTemplate* FindDialogTemplate(unsigned int number);

}  // namespace lang
