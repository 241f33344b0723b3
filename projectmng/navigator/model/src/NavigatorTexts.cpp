/*
 * Turns a numbered text of the language resource into a QString, read as UTF-8.
 */
#include "navigator/NavigatorTexts.h"

#include <lang/language_resource.h>

namespace navigator {

QString NavText(unsigned int number) {
  return QString::fromStdString(lang::LoadString(number));
}

}  // namespace navigator
