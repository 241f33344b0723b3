#pragma once
// The adjustment result page's explanation pictures 13001-13004: 160 x 120
// curve sketches on white (no mask colour in them).

#include <vector>

#include "graph_buttons.h"

namespace kyrbitmaps {

std::vector<NumberedPicture> ResultPictures();

}  // namespace kyrbitmaps
