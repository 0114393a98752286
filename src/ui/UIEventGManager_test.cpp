/*
 * Sends clicks, drags and keys through the toolkit's own entry points and checks what reaches the
 * hub's static events. The first test goes from no subscription to two and back to one, then tries
 * a drag; the second subscribes to events that must stay silent. Both request the hub before
 * sending input, because that request reroutes the toolkit's handlers.
 */
#include "ui/UIEventGManager.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "platform/gui/UICamera.h"

using engine::GameObject;

namespace {

class UIEventTest : public qbtest::EngineTest {};

TEST_F(UIEventTest, ClicksAndDragStartsReachEverySubscription) {
    GameObject* button = GameObject::create("button");
    int previousHandler = 0;
    gui::UICamera::onClick = [&](GameObject*) { ++previousHandler; };
    UIEventGManager::GetInstance();  // installs itself in place of the old handler

    gui::UICamera::click(button);  // nobody subscribed: dropped
    EXPECT_EQ(previousHandler, 0);

    std::vector<std::string> calls;
    // One callable is subscribed twice on purpose: subscriptions are not merged, so a single click
    // adds two entries, and each token takes out just its own.
    auto handler = [&](GameObject* go) { calls.push_back(go ? go->name() : "none"); };
    auto t1 = UIEventGManager::onClick.subscribe(handler);
    auto t2 = UIEventGManager::onClick.subscribe(handler);
    gui::UICamera::click(button);
    EXPECT_EQ(calls, (std::vector<std::string>{"button", "button"}));

    EXPECT_TRUE(UIEventGManager::onClick.unsubscribe(t1));
    EXPECT_FALSE(UIEventGManager::onClick.unsubscribe(t1));  // not subscribed any more: no change
    calls.clear();
    gui::UICamera::click(button);
    EXPECT_EQ(calls.size(), 1u);
    UIEventGManager::onClick.unsubscribe(t2);

    int drags = 0;
    // Adds 1 only when the reported object is the button, so a start reported for something else
    // would leave the count at 0.
    UIEventGManager::onDragStart.subscribe([&](GameObject* go) { drags += go == button; });
    gui::UICamera::drag(button, {0, 0}, {100, 0});
    EXPECT_EQ(drags, 1);
    EXPECT_EQ(previousHandler, 0);
}

TEST_F(UIEventTest, TheOtherEventsCanBeSubscribedButAreNotRaised) {
    UIEventGManager::GetInstance();
    int hits = 0;
    auto token = UIEventGManager::onPress.subscribe([&](GameObject*, bool) { ++hits; });
    UIEventGManager::onMouseMove.subscribe([&](glm::vec2) { ++hits; });
    UIEventGManager::onKey.subscribe([&](GameObject*, int) { ++hits; });
    GameObject* button = GameObject::create("button");
    gui::UICamera::click(button);
    gui::UICamera::key(button, 27);
    EXPECT_EQ(hits, 0);
    EXPECT_TRUE(UIEventGManager::onPress.unsubscribe(token));
    EXPECT_TRUE(UIEventGManager::onPress.empty());
}

}  // namespace
