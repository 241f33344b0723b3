#pragma once
// A file copied over a target through a replacement file beside it, so that
// the target is replaced whole or kept; the target must be a regular file
// or missing, never a link.

#include <QString>

namespace mainapp {

bool CopyFileReplacing(const QString& source, const QString& target);

}  // namespace mainapp
