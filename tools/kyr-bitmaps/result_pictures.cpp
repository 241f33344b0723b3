#include "result_pictures.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <functional>
#include <numbers>

namespace kyrbitmaps {

namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;
// The plot area inside the axes.
constexpr int kLeft = 14, kRight = 152, kTop = 10, kBottom = 104;

const QColor kCommand(0, 102, 204);
const QColor kFeedback(220, 60, 40);
const QColor kMark(40, 150, 60);

// White with a time axis and a speed (or position) axis.
QImage Axes(QPainter& painter, QImage& image) {
  image.fill(Qt::white);
  painter.begin(&image);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(QPen(QColor(80, 80, 80), 1));
  painter.drawLine(kLeft, kBottom, kRight, kBottom);
  painter.drawLine(kLeft, kBottom, kLeft, kTop);
  painter.drawLine(kRight, kBottom, kRight - 5, kBottom - 3);
  painter.drawLine(kRight, kBottom, kRight - 5, kBottom + 3);
  painter.drawLine(kLeft, kTop, kLeft - 3, kTop + 5);
  painter.drawLine(kLeft, kTop, kLeft + 3, kTop + 5);
  return image;
}

// A curve over the plot's width: y(t) for t in 0..1, 0 the axis, 1 the top.
void Curve(QPainter& painter, const QColor& colour, const std::function<double(double)>& y) {
  QPainterPath path;
  for (int x = kLeft + 1; x <= kRight - 6; ++x) {
    const double t = double(x - kLeft) / double(kRight - 6 - kLeft);
    const QPointF point(x, kBottom - y(t) * (kBottom - kTop - 12));
    if (x == kLeft + 1) path.moveTo(point);
    else path.lineTo(point);
  }
  painter.setPen(QPen(colour, 2));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(path);
}

// A speed trapezoid: up from 0.1 to 0.1 + ramp, level, down before 0.9.
double Trapezoid(double t, double ramp) {
  if (t < 0.1 || t > 0.9) return 0;
  if (t < 0.1 + ramp) return (t - 0.1) / ramp * 0.8;
  if (t > 0.9 - ramp) return (0.9 - t) / ramp * 0.8;
  return 0.8;
}

// 13001: the speed waveform with the time constant marked on its rise.
QImage SpeedWaveform() {
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  QPainter painter;
  Axes(painter, image);
  Curve(painter, kCommand, [](double t) { return Trapezoid(t, 0.15); });
  painter.setPen(QPen(kMark, 1, Qt::DashLine));
  const int x0 = kLeft + int(0.1 * (kRight - 6 - kLeft)), x1 = kLeft + int(0.25 * (kRight - 6 - kLeft));
  painter.drawLine(x0, kBottom - 4, x0, kTop + 8);
  painter.drawLine(x1, kBottom - 4, x1, kTop + 8);
  painter.setPen(QPen(kMark, 2));
  painter.drawLine(x0, kTop + 10, x1, kTop + 10);
  painter.end();
  return image;
}

// 13002: the acceleration at the start, a steep and a gentle rise.
QImage Acceleration() {
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  QPainter painter;
  Axes(painter, image);
  Curve(painter, kFeedback, [](double t) { return Trapezoid(t, 0.05); });
  Curve(painter, kCommand, [](double t) { return Trapezoid(t, 0.2); });
  painter.end();
  return image;
}

// 13003: the position settling on its target with an overshoot.
QImage Overshoot() {
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  QPainter painter;
  Axes(painter, image);
  painter.setPen(QPen(kMark, 1, Qt::DashLine));
  const int target = kBottom - int(0.7 * (kBottom - kTop - 12));
  painter.drawLine(kLeft + 2, target, kRight - 6, target);
  Curve(painter, kFeedback, [](double t) {
    if (t < 0.45) return 0.7 * (1 - std::cos(std::numbers::pi * t / 0.45)) / 2;
    const double u = (t - 0.45) * 14;
    return 0.7 + 0.16 * std::exp(-u / 2.5) * std::sin(u);
  });
  painter.end();
  return image;
}

// 13004: a vibration on the constant speed.
QImage Vibration() {
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  QPainter painter;
  Axes(painter, image);
  Curve(painter, kFeedback, [](double t) {
    const double level = Trapezoid(t, 0.12);
    const bool constant = t > 0.22 && t < 0.78;
    return level + (constant ? 0.06 * std::sin(t * 90) : 0.0);
  });
  painter.end();
  return image;
}

}  // namespace

std::vector<NumberedPicture> ResultPictures() {
  return {{13001, SpeedWaveform()}, {13002, Acceleration()}, {13003, Overshoot()}, {13004, Vibration()}};
}

}  // namespace kyrbitmaps
