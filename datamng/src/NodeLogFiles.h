#pragma once
// Optional log files of a data node (engine data, imported data): the
// configuration switches are asked of the main window, the files go to the
// folder of the configured log path.

#include "SamplingMessages.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace datamng {

// Whether section "LOG" key `switchKey` is 1; the folder of "LogOutput" (or
// of the data folder's "log/zovora.log") goes into `folder`.
bool NodeLogEnabled(const QString& switchKey, QString& folder);

// The current time as the log names use it ("26-12-17 04-05-06").
QString NodeLogTimeText();

// Creates (truncating) and writes a log file; false when it cannot.
bool WriteNodeLogFile(const QString& path, const QByteArray& bytes);

}  // namespace datamng
