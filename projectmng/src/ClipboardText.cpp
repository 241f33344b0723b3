/*
 * Puts text on the system clipboard, or returns false when no GUI application exists to provide
 * one.
 */
#include "ClipboardText.h"

#include <QClipboard>
#include <QGuiApplication>

bool CopyTextToClipboard(const QString& text) {
  // The cast gives null for a missing application as well as for a console-only one.
  QClipboard* clipboard = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard()
                                                                                         : nullptr;
  if (!clipboard) return false;
  clipboard->setText(text);
  return true;
}
