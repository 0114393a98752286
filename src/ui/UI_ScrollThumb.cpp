/*
 * Compares the target collider's size with the last one applied and, on a change, resizes the
 * middle piece and its own collider, then moves the end pieces against the middle.
 */
#include "ui/UI_ScrollThumb.h"

#include "platform/engine/GameObject.h"

void UI_ScrollThumb::start() { collider = getComponent<engine::BoxCollider>(); }

void UI_ScrollThumb::update() {
    engine::BoxCollider* t = target.get();
    if (!t || t->size == cacheSize) return;
    const engine::Vector3 size = t->size;
    gui::UISprite* m = middle.get();
    gui::UISprite* tp = top.get();
    gui::UISprite* bt = bottom.get();
    if (m) {
        // The ends keep their height and the middle takes the rest: a size of 100 with ends of 10
        // leaves 80.
        int h = static_cast<int>(size.y) - (tp ? tp->height() : 0) - (bt ? bt->height() : 0);
        m->setDimensions(m->width(), h);
    }
    if (auto* c = collider.get()) c->size = size;
    if (m) {
        const float my = m->transform()->localPosition().y;
        // Read back after the resize, so the ends follow the height the widget really has: 80 at y
        // 0 puts a top of 10 at 45.
        const float mh = static_cast<float>(m->height());
        if (tp) {
            engine::Vector3 p = tp->transform()->localPosition();
            p.y = my + (mh + tp->height()) / 2;
            tp->transform()->setLocalPosition(p);
        }
        if (bt) {
            engine::Vector3 p = bt->transform()->localPosition();
            p.y = my - (mh + bt->height()) / 2;
            bt->transform()->setLocalPosition(p);
        }
    }
    cacheSize = size;
}
