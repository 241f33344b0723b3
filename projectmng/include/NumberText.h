#pragma once
// Number texts of the graph view's scale and setting dialogs: powers and
// rounding to a decimal power, range checks with a rounding margin, digit
// counts, fixed-fraction texts, and the labels that three scale dialogs
// replace when values are shown in inch. No state.

#include <QString>

#include <vector>

// x^n by repeated squaring; a negative n gives 1 / x^|n|, n = 0 gives 1.
double IntegerPower(double x, int n);
// *v rounded to a multiple of 10^p: mode 0 half away from zero (a quotient
// v / 10^p within 2.220446e-16 of zero leaves v as it is), 1 up, 2 down,
// any other half away from zero. 0 for a null pointer.
double RoundToDecimalPower(const double* v, int p, int mode);
// The value, rounded to 10^p, lies within the rounded bounds widened by
// 9 x 10^(p-1).
int IsValueInRange(double value, double upper, double lower, int p);
// Integer digits of the value written "%.6f" (1 for 0.5, 3 for -123.4).
int CountIntegerDigits(const double* v);
// An optional sign, at most n integer digits without leading zeros and at
// most 6 fraction digits; a lone sign and a signed 0 match too.
int IsSignedDecimalText(QString text, int n);
// The value with n fraction digits, rounded (round set) or cut; a value a
// hair below a decimal is carried into it first.
QString FormatDoubleText(int n, int round, double value);
QString FormatNumberText(QString text, int n, int round);
// The text's value held within [lower, upper] and written with n digits.
void ClampAndFormatNumberText(QString& text, int n, double upper, double lower);

struct _stDialogUnitLabel {
  int nDialogTemplate;
  int nControl;
  int nStringId;
};

// Labels the scale dialogs replace in inch display: two-circle scale
// (17109), arbitrary-error scale (17851), circle scale (17104).
inline constexpr _stDialogUnitLabel DialogUnitLabelTable[] = {
    {17109, 1180, 20729}, {17109, 1183, 20730}, {17109, 1184, 20731},
    {17109, 1185, 20732}, {17109, 1186, 20733}, {17851, 1180, 20734},
    {17104, 1180, 20735}, {17104, 1182, 20736}, {17104, 1181, 20737},
};

// The rows a dialog applies for the display unit (1 inch; any other unit
// keeps the template's labels), in table order.
std::vector<_stDialogUnitLabel> GetDialogUnitLabels(int dialogTemplate, int displayUnit);
