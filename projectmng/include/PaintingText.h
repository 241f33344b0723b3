#pragma once
// The running text of the drawing-in-progress dialog: each tick adds a dot;
// once more than six characters stand from the first dot on (the dot
// included), the text starts again as the restart text.

#include <QString>

inline constexpr int kPaintingMaxDotRun = 6;

QString NextPaintingText(const QString& current, const QString& restart);
