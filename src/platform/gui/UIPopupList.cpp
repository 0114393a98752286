/*
 * Builds the open list as child objects on demand and destroys them on close. A click on the
 * control toggles the list through handleUIEvent, while a click on an entry reaches choose through
 * its UIPopupListItem. While the list is open, update watches the UI's selection and closes the
 * list once that has left both the control and the entries.
 */
#include "platform/gui/UIPopupList.h"

#include "platform/engine/BoxCollider.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/gui/UICamera.h"
#include "platform/gui/UIEventSystem.h"
#include "platform/gui/UIPanel.h"

namespace gui {

namespace {
UIPopupList* gCurrentPopupList = nullptr;
}

// The click target of one entry of an open list.
class UIPopupListItem : public engine::Behaviour, public UIEventHandler {
public:
    engine::Ref<UIPopupList> owner;
    std::string item;
    void onClick() override {
        if (UIPopupList* o = owner.get()) o->choose(item);
    }
};

UIPopupList* UIPopupList::current() { return gCurrentPopupList; }

void UIPopupList::onEnable() { UIEventSystem::install(); }

void UIPopupList::setValue(const std::string& v) {
    // The label is written even when the value stays the same, so it matches after every call;
    // onChange runs only on a real change.
    if (label) label->setText(v);
    if (v == value_) return;
    value_ = v;
    // Restoring the earlier list keeps current() right when an onChange handler sets the value of
    // another list.
    UIPopupList* saved = gCurrentPopupList;
    gCurrentPopupList = this;
    EventDelegate::execute(onChange);
    gCurrentPopupList = saved;
}

void UIPopupList::choose(const std::string& item) {
    close();
    setValue(item);
}

void UIPopupList::show() {
    if (isOpen() || !isActiveAndEnabled()) return;
    if (items.empty()) {
        engine::Log::warning("UIPopupList on '" + name() + "' has no items to show");
        return;
    }
    auto* root = engine::GameObject::create("Drop-down List", transform());
    root->setLayer(gameObject()->layer());
    auto* panel = root->addComponent<UIPanel>();
    UIPanel* own = UIPanel::find(transform());
    // A control in a panel of depth 3 gets a list at 4; without a panel the list gets 1.
    panel->setDepth((own ? own->depth() : 0) + 1);
    engine::Ref<UIPopupList> self(this);
    for (size_t i = 0; i < items.size(); ++i) {
        auto* go = engine::GameObject::create(items[i], root->transform());
        go->setLayer(gameObject()->layer());
        // With the default height of 40, entry 0 sits at y -40 and entry 1 at -80, so the first
        // starts below the control's origin.
        go->transform()->setLocalPosition(Vector3(0, -itemHeight * static_cast<float>(i + 1), 0));
        auto* l = go->addComponent<UILabel>();
        l->setFontSize(fontSize);
        l->setText(items[i]);
        auto* box = go->addComponent<engine::BoxCollider>();
        box->size = Vector3(static_cast<float>(l->width()), itemHeight, 1);
        auto* it = go->addComponent<UIPopupListItem>();
        it->owner = self;
        it->item = items[i];
    }
    list_ = root;
}

void UIPopupList::close() {
    if (engine::GameObject* go = list_.get()) engine::destroy(go);
    list_.reset();
}

std::vector<engine::GameObject*> UIPopupList::itemObjects() const {
    std::vector<engine::GameObject*> out;
    if (engine::GameObject* go = list_.get())
        for (engine::Transform* t : go->transform()->children()) out.push_back(t->gameObject());
    return out;
}

void UIPopupList::update() {
    if (!isOpen()) return;
    engine::GameObject* sel = UICamera::selectedObject();
    // The control's own click does the closing here. If this closed the list first, that click
    // would find it closed and open it again.
    if (sel == gameObject()) return;
    if (sel && list_ && sel->transform()->isChildOf(list_->transform())) return;
    if (UICamera::touchCount() > 0) return;  // an item's press is still on its way to a click
    close();
}

void UIPopupList::handleUIEvent(UIEventKind kind, const UIEventArgs&) {
    if (kind != UIEventKind::Click) return;
    if (isOpen())
        close();
    else
        show();
}

}  // namespace gui
