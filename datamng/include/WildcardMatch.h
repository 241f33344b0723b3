#pragma once
// A wildcard pattern matched against a whole text: "*" stands for any run
// of characters, "?" for at most one character; every other character,
// regular-expression metacharacters included, stands for itself.

#include <QStringView>

bool MatchWildcard(QStringView pattern, QStringView text);
