#pragma once
// The digital filters of the frequency-response bands: filter 1 before the
// band decimated by 2, filter 2 before the band decimated by 4 (filter 0
// passes the data as they are). Numerator b and denominator a, 8
// coefficients each, as the servo analysis library's DigitalFilter takes
// them.

namespace tunecmn {

inline constexpr int kFilterTaps = 8;

inline constexpr double kFilterB[2][kFilterTaps] = {
    {0.01447798, 0.04198009, 0.08183998, 0.1098267, 0.1098267, 0.08183998, 0.04198009, 0.01447798},
    {0.002522944, -0.004047837, 0.005520361, -0.001415263, -0.001415263, 0.005520361, -0.004047837, 0.002522944}};
inline constexpr double kFilterA[2][kFilterTaps] = {
    {1, -1.802373, 2.273462, -1.5846, 0.8052566, -0.2383892, 0.0463539, -0.003459998},
    {1, -4.635224, 9.503496, -11.08917, 7.920984, -3.453347, 0.8490822, -0.09066032}};

}  // namespace tunecmn
