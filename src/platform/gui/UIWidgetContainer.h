#pragma once
// The marker base of components that lay out child widgets (grids, tables).
#include "platform/engine/Component.h"

namespace gui {

class UIWidgetContainer : public engine::Behaviour {};

}  // namespace gui
