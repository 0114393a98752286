/*
 * Stores a daily mission in its row and fills the widgets from it; a null record is stored without
 * refilling anything.
 */
#include "rewards/UI_DailyMissionMsgNode.h"

#include "platform/engine/GameObject.h"

void UI_DailyMissionMsgNode::init(std::shared_ptr<DailyMissionData> record) {
    dailyMissionData = std::move(record);
    if (!dailyMissionData) return;
    fill();
}

void UI_DailyMissionMsgNode::buildTemplate(engine::GameObject* root) { buildWidgets(root, root->addComponent<UI_DailyMissionMsgNode>()); }
