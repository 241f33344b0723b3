#pragma once
// A printf-style text of the string table filled with arguments without
// handing the table's text to printf: each conversion (%d, %s, %f with
// flags, width and precision) takes the next argument; %% is a percent
// sign; a conversion without an argument stays empty.

#include <QString>

#include <variant>
#include <vector>

using FormatArg = std::variant<int, double, QString>;

QString FormatResource(const QString& format, const std::vector<FormatArg>& args);
