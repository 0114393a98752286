#pragma once
// One remembered filter choice of a kind of list (see FilterHelper).
#include "heroes/FilterViewController.h"

class FilterSetting {
public:
    FilterSetting(FilterViewController::ElementType elementType, FilterViewController::SortMode sortMode)
        : elementType(elementType), sortMode(sortMode) {}
    FilterViewController::ElementType elementType;
    FilterViewController::SortMode sortMode;
};
