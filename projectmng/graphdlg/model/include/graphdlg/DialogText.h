#pragma once
// Texts of the scale and setting dialogs of the graph view: a language text
// by number and its "%s", "%d" and "%f" placeholders filled in order with
// texts the caller has formatted.

#include <QString>
#include <QStringList>

namespace graphdlg {

QString Text(unsigned int number);
// Each placeholder takes the next argument; "%%" stays a percent sign; a
// placeholder without an argument is left out.
QString FillText(const QString& format, const QStringList& args);
// "%.6f" and "%lf" of the C locale.
QString Fixed6(double value);

// The icons of the message boxes (MB_ICONERROR, MB_ICONINFORMATION).
inline constexpr unsigned int kIconError = 0x10;
inline constexpr unsigned int kIconInformation = 0x40;

}  // namespace graphdlg
