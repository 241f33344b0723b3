/*
 * Adds one dot per call, restarting once the text from its first dot exceeds kPaintingMaxDotRun.
 */
#include "PaintingText.h"

QString NextPaintingText(const QString& current, const QString& restart) {
  const QString next = current + QLatin1Char('.');
  const qsizetype firstDot = next.indexOf(QLatin1Char('.'));
  if (next.size() - firstDot > kPaintingMaxDotRun) return restart;
  return next;
}
