/*
 * Builds the hero table once and keeps it across shows; _tableCreated carries that state, and
 * init, rebuild and onDespawned clear it.
 */
#include "ui/SelectorPopupBaseController.h"

#include "heroes/FilterBaseController.h"

void SelectorPopupBaseController::rebuild() { _tableCreated = false; }

void SelectorPopupBaseController::init() { _tableCreated = false; }

void SelectorPopupBaseController::resetFilter() {
    if (FilterBaseController* f = filter.get()) f->reset();
}

void SelectorPopupBaseController::onDespawned() {
    resetFilter();
    _tableCreated = false;
    userHeroUpdateCallback = nullptr;
    PopupBaseControllerV2::onDespawned();
}

void SelectorPopupBaseController::showPopUp() {
    if (_tableCreated) return;
    // The table comes before updatePanelCount, so the count takes in the panels it adds.
    createTable();
    updatePanelCount();
    _tableCreated = true;
}

void SelectorPopupBaseController::closePopUp() { resetFilter(); }
