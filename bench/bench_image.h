// The image the benchmarks browse: a long file of varied sectors, and a
// track of sectors that differ from each other in one dump row only.
#pragma once

#include <string>

#include "image_builder.h"

// A file of `sectors` sectors (the first listed file), and on track 30
// sectors whose 8th dump row holds their sector number.
ImageBuilder benchImage(int sectors = 300);
