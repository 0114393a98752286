#pragma once
// How the filter dialog talks to the filter controller of the list that opened it.
#include "heroes/FilterViewController.h"

class IFilterDelegate {
public:
    virtual ~IFilterDelegate() = default;
    virtual void Filter(FilterViewController::ElementType elements, FilterViewController::SortMode sortMode) = 0;
    virtual void FilterAllWithMode(FilterViewController::SortMode sortMode) = 0;
    virtual FilterViewController::SortMode CurrentSortMode() const = 0;
    virtual void CurrentSortMode(FilterViewController::SortMode sortMode) = 0;
    virtual FilterViewController::ElementType CurrentElements() const = 0;
    virtual void CurrentElements(FilterViewController::ElementType elements) = 0;
};
