#pragma once
// The graph container's function-button pictures: 20 x 20 on mask 0xFF00FF,
// one per bitmap number of its button table.

#include <QImage>

#include <vector>

namespace kyrbitmaps {

struct NumberedPicture {
  unsigned int number;
  QImage image;
};

std::vector<NumberedPicture> GraphButtonPictures();

}  // namespace kyrbitmaps
