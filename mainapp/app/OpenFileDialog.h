#pragma once
// The open file dialog of the frame's imports: filter entries given as
// "text|pattern", an existing file chosen.

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

std::optional<QString> RunOpenFileDialog(QWidget* owner, const QString& title, const QStringList& filters,
                                         const QString& folder, const QString& defaultExtension);
