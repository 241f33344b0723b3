// kyr-bitmaps: draws the bitmaps of the language resource library as PNG
// files: 462 (the grid's 16-pixel check boxes on mask 0xFF00FF), 437 (the
// waiting animation, 12 frames of 48 x 48 on mask 0xF0F0F0), 13005 (the list
// control's 16-pixel check images on mask 0xFF00FF) and 17001 (the project
// tree's 16-pixel images on mask 0xFF00FF), 14002-14007 (the start wizard's
// 64 x 64 button pictures on mask 0xFF00FF), the graph container's 20 x 20
// function-button pictures (graph_buttons.cpp), the adjustment result
// page's 160 x 120 explanation pictures 13001-13004 (result_pictures.cpp).
// The build runs it into
// the program folder's bitmaps/437/.

#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>

#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <string>

#include "cli/command_line.h"
#include "graph_buttons.h"
#include "result_pictures.h"

namespace {

const QColor kMagentaMask(255, 0, 255);
const QColor kGreyMask(240, 240, 240);

QImage Canvas(int width, int height, const QColor& mask) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(mask);
  return image;
}

// One 13 x 13 check box at the left of a 16-pixel cell; the cell's other
// pixels stay mask. Drawn without antialiasing so that no edge pixel mixes
// with the mask colour.
void DrawCheckBox(QPainter& painter, int left, bool checked, bool fixed) {
  const QColor frame = fixed ? QColor(160, 160, 160) : QColor(51, 51, 51);
  const QColor face = fixed ? QColor(224, 224, 224) : QColor(255, 255, 255);
  painter.fillRect(left + 1, 2, 12, 12, face);
  painter.setPen(frame);
  painter.drawRect(left, 1, 12, 12);
  if (!checked) return;
  painter.setPen(QPen(fixed ? QColor(128, 128, 128) : QColor(0, 0, 0), 2));
  painter.drawLine(left + 3, 7, left + 5, 10);
  painter.drawLine(left + 5, 10, left + 10, 4);
}

// Images 0 none, 1 unchecked, 2 checked, 3 unchecked in a fixed state,
// 4 checked in a fixed state.
QImage CheckBoxes() {
  QImage image = Canvas(16 * 5, 16, kMagentaMask);
  QPainter painter(&image);
  DrawCheckBox(painter, 16 * 1, false, false);
  DrawCheckBox(painter, 16 * 2, true, false);
  DrawCheckBox(painter, 16 * 3, false, true);
  DrawCheckBox(painter, 16 * 4, true, true);
  return image;
}

// Twelve dots on a ring; frame f lights dot f and lets the three before it
// fade, so that the ring turns clockwise.
QImage WaitingAnimation() {
  constexpr int kFrames = 12;
  QImage image = Canvas(48 * kFrames, 48, kGreyMask);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  for (int frame = 0; frame < kFrames; ++frame) {
    const QPointF centre(48 * frame + 24.0, 24.0);
    for (int dot = 0; dot < kFrames; ++dot) {
      const int age = (frame - dot + kFrames) % kFrames;
      const int shade = age == 0 ? 40 : age < 4 ? 40 + age * 45 : 205;
      const QColor colour = age == 0 ? QColor(0, 102, 204) : QColor(shade, shade, shade);
      const double angle = 2.0 * std::numbers::pi * dot / kFrames - std::numbers::pi / 2.0;
      const QPointF at = centre + QPointF(17.0 * std::cos(angle), 17.0 * std::sin(angle));
      painter.setBrush(colour);
      painter.drawEllipse(at, age == 0 ? 4.5 : 3.5, age == 0 ? 4.5 : 3.5);
    }
  }
  return image;
}

void DrawTreeImage(QPainter& painter, int index) {
  const int x = 16 * index;
  painter.setPen(QColor(64, 64, 64));
  switch (index) {
    case 0:  // project: a closed box with a lid
      painter.fillRect(x + 2, 4, 12, 10, QColor(70, 130, 180));
      painter.drawRect(x + 2, 4, 11, 9);
      painter.fillRect(x + 1, 2, 14, 3, QColor(100, 160, 210));
      break;
    case 1:  // function: a folder
      painter.fillRect(x + 1, 4, 6, 2, QColor(230, 180, 60));
      painter.fillRect(x + 1, 5, 14, 9, QColor(240, 200, 80));
      painter.drawRect(x + 1, 5, 13, 8);
      break;
    case 2:  // plain data node: a sheet with a curve
      painter.fillRect(x + 3, 1, 10, 14, QColor(255, 255, 255));
      painter.drawRect(x + 3, 1, 9, 13);
      painter.setPen(QColor(200, 40, 40));
      painter.drawLine(x + 4, 11, x + 7, 5);
      painter.drawLine(x + 7, 5, x + 11, 9);
      break;
    case 3:  // unchecked
    case 4:  // checked
      DrawCheckBox(painter, x + 1, index == 4, false);
      break;
    case 5:  // compare-mode node: two overlapping sheets
      painter.fillRect(x + 1, 1, 9, 11, QColor(255, 255, 255));
      painter.drawRect(x + 1, 1, 8, 10);
      painter.fillRect(x + 6, 4, 9, 11, QColor(220, 235, 255));
      painter.drawRect(x + 6, 4, 8, 10);
      break;
    default:
      break;
  }
}

// Images 0 project, 1 function, 2 data node, 3 unchecked, 4 checked,
// 5 compare-mode node.
QImage TreeImages() {
  QImage image = Canvas(16 * 6, 16, kMagentaMask);
  QPainter painter(&image);
  for (int index = 0; index < 6; ++index) DrawTreeImage(painter, index);
  return image;
}

// The list control's check images: 0 the first column's mark (a small
// grey bar), 1 unchecked, 2 checked.
QImage ListCheckImages() {
  QImage image = Canvas(16 * 3, 16, kMagentaMask);
  QPainter painter(&image);
  painter.fillRect(5, 6, 6, 4, QColor(128, 128, 128));
  DrawCheckBox(painter, 16 * 1 + 1, false, false);
  DrawCheckBox(painter, 16 * 2 + 1, true, false);
  return image;
}

// The start wizard's button pictures, 64 x 64 on mask 0xFF00FF, drawn
// without antialiasing so that no edge pixel mixes with the mask. The hot
// picture (the pointer is over the button) has a light tile behind it.
enum class WizardPicture { Tutorial, NewProject, OpenProject };

QImage WizardButton(WizardPicture picture, bool hot) {
  QImage image = Canvas(64, 64, kMagentaMask);
  QPainter painter(&image);
  const QColor outline(40, 60, 90);
  if (hot) {
    painter.fillRect(2, 2, 60, 60, QColor(221, 236, 255));
    painter.setPen(QColor(0, 102, 204));
    painter.drawRect(2, 2, 59, 59);
  }
  painter.setPen(outline);
  switch (picture) {
    case WizardPicture::Tutorial:  // an open book
      painter.fillRect(10, 16, 22, 32, QColor(250, 250, 240));
      painter.fillRect(32, 16, 22, 32, QColor(250, 250, 240));
      painter.drawRect(10, 16, 21, 31);
      painter.drawRect(32, 16, 21, 31);
      for (int y = 22; y <= 40; y += 6) {
        painter.drawLine(14, y, 27, y);
        painter.drawLine(36, y, 49, y);
      }
      painter.fillRect(30, 14, 4, 36, QColor(160, 60, 40));
      break;
    case WizardPicture::NewProject:  // a sheet with a plus
      painter.fillRect(16, 8, 30, 44, QColor(255, 255, 255));
      painter.drawRect(16, 8, 29, 43);
      painter.setPen(QColor(200, 40, 40));
      painter.drawLine(20, 40, 28, 24);
      painter.drawLine(28, 24, 40, 34);
      painter.fillRect(36, 38, 20, 6, QColor(30, 150, 60));
      painter.fillRect(43, 31, 6, 20, QColor(30, 150, 60));
      break;
    case WizardPicture::OpenProject:  // an open folder with an arrow out of it
      painter.fillRect(8, 18, 18, 6, QColor(230, 180, 60));
      painter.fillRect(8, 22, 46, 30, QColor(240, 200, 80));
      painter.drawRect(8, 22, 45, 29);
      painter.fillRect(14, 32, 44, 20, QColor(250, 215, 110));
      painter.drawRect(14, 32, 43, 19);
      painter.fillRect(40, 8, 6, 18, QColor(0, 102, 204));
      for (int row = 0; row < 6; ++row) painter.fillRect(37 + row, 8 - row, 12 - 2 * row, 1, QColor(0, 102, 204));
      break;
  }
  return image;
}

QImage TutorialHot() { return WizardButton(WizardPicture::Tutorial, true); }
QImage TutorialNormal() { return WizardButton(WizardPicture::Tutorial, false); }
QImage NewProjectHot() { return WizardButton(WizardPicture::NewProject, true); }
QImage NewProjectNormal() { return WizardButton(WizardPicture::NewProject, false); }
QImage OpenProjectHot() { return WizardButton(WizardPicture::OpenProject, true); }
QImage OpenProjectNormal() { return WizardButton(WizardPicture::OpenProject, false); }

// The adjustment result icons: 16 pixels on mask 0xFF00FF, a green tick
// in a circle for an adjusted axis (16492), a grey cross for one that is
// not (16493).
QImage AxisStateIcon(bool adjusted) {
  QImage image = Canvas(16, 16, kMagentaMask);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, false);
  const QColor colour = adjusted ? QColor(0, 150, 60) : QColor(140, 140, 140);
  painter.setPen(QPen(colour.darker(130), 1));
  painter.setBrush(colour);
  painter.drawEllipse(1, 1, 13, 13);
  painter.setPen(QPen(Qt::white, 2));
  if (adjusted) {
    painter.drawLine(4, 8, 7, 11);
    painter.drawLine(7, 11, 11, 4);
  } else {
    painter.drawLine(5, 5, 10, 10);
    painter.drawLine(10, 5, 5, 10);
  }
  return image;
}
QImage AxisAdjusted() { return AxisStateIcon(true); }
QImage AxisNotAdjusted() { return AxisStateIcon(false); }

struct Bitmap {
  const char* number;
  QImage (*draw)();
};

const Bitmap kBitmaps[] = {
    {"437", WaitingAnimation},
    {"462", CheckBoxes},
    {"13005", ListCheckImages},
    {"17001", TreeImages},
    {"14002", TutorialHot},
    {"14003", TutorialNormal},
    {"14004", NewProjectHot},
    {"14005", NewProjectNormal},
    {"14006", OpenProjectHot},
    {"14007", OpenProjectNormal},
    {"16492", AxisAdjusted},
    {"16493", AxisNotAdjusted},
};

}  // namespace

int main(int argc, char** argv) {
  return cli::RunMain("kyr-bitmaps", [&]() -> int {
    cli::CommandLine line({"kyr-bitmaps", "kyr-bitmaps --output DIR",
                           "Draws the bitmaps of the language resource library (437, 462, 13001-13005, 17001, 14002-14007, 16492-16493 and the graph "
                           "buttons' 17002-17834) into DIR as "
                           "<number>.png."},
                          {{"output", "DIR", "folder to write the pictures into (created when missing)"}});
    if (const auto done = line.Parse(argc, argv)) return *done;
    const auto output = line.Value("output");
    if (!output || output->empty()) return line.UsageError("--output DIR is required");
    if (!line.Positionals().empty()) return line.UsageError("unexpected argument \"" + line.Positionals()[0] + "\"");
    const QString folder = QString::fromStdString(*output);
    if (!QDir().mkpath(folder)) return line.Failure(*output + ": the folder cannot be created");
    for (const Bitmap& bitmap : kBitmaps) {
      const QString file = QDir(folder).filePath(QString::fromLatin1(bitmap.number) + ".png");
      if (!bitmap.draw().save(file, "PNG")) return line.Failure(file.toStdString() + ": cannot be written");
    }
    std::vector<kyrbitmaps::NumberedPicture> pictures = kyrbitmaps::GraphButtonPictures();
    for (kyrbitmaps::NumberedPicture& picture : kyrbitmaps::ResultPictures()) pictures.push_back(std::move(picture));
    for (const kyrbitmaps::NumberedPicture& picture : pictures) {
      const QString file = QDir(folder).filePath(QString::number(picture.number) + ".png");
      if (!picture.image.save(file, "PNG")) return line.Failure(file.toStdString() + ": cannot be written");
    }
    return cli::kExitOk;
  });
}
