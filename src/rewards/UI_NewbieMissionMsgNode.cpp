/*
 * Keeps the mission record handed to a row and starts the shared fill, which a null record skips.
 */
#include "rewards/UI_NewbieMissionMsgNode.h"

#include "platform/engine/GameObject.h"

void UI_NewbieMissionMsgNode::init(std::shared_ptr<NewbieMissionData> record) {
    newbieMissionData = std::move(record);
    if (!newbieMissionData) return;
    fill();
}

void UI_NewbieMissionMsgNode::buildTemplate(engine::GameObject* root) { buildWidgets(root, root->addComponent<UI_NewbieMissionMsgNode>()); }
