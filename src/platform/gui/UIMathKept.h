#pragma once
// What the widget-bounds measure keeps between calls: the shapes of measured subtrees, the
// last answers and their index, counted together. Entries of a freed object leave when the
// engine frees it, so the count does not grow over objects that come and go.
#include <cstddef>

namespace gui {

size_t uiMathKeptMeasures();

}  // namespace gui
