#pragma once
// The measurement wizard's texts by string number, and the printf-style
// string-table texts filled in order ("%d", "%s" and "%%").

#include <QString>
#include <QStringList>

namespace measuretexts {

QString Text(int number);
// Each "%d" or "%s" of the text takes the next argument; missing ones stay empty.
QString Fill(const QString& format, const QStringList& arguments);
inline QString Format(int number, const QStringList& arguments) { return Fill(Text(number), arguments); }

}  // namespace measuretexts
