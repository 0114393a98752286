/*
 * Fills an achievement row from its record and builds the row's object at 640 by 140; a null
 * record is stored, but the widgets are not refilled.
 */
#include "rewards/UI_AchievementMsgNode.h"

#include "platform/engine/GameObject.h"
#include "platform/gui/UIWidget.h"

void UI_AchievementMsgNode::init(std::shared_ptr<AchievementData> record) {
    achievementData = std::move(record);
    if (!achievementData) return;
    fill();
}

void UI_AchievementMsgNode::buildTemplate(engine::GameObject* root) {
    root->addComponent<gui::UIWidget>()->setDimensions(kRowWidth, kRowHeight);
    buildWidgets(root, root->addComponent<UI_AchievementMsgNode>());
}
