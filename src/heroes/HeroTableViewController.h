#pragma once
// The scrolling table of hero cells that a hero selector popup fills. A small stand-in:
// the hero collection builds the real table (cells, sorting, paging) behind this name;
// the selector base only holds it for its subclasses.
#include "platform/engine/Component.h"

class HeroTableViewController : public engine::MonoBehaviour {};
