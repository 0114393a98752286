/*
 * Keeps the payment bonus handed to a row and starts the shared fill, which a null record skips.
 */
#include "rewards/UI_PaymentBonusMsgNode.h"

#include "platform/engine/GameObject.h"

void UI_PaymentBonusMsgNode::init(std::shared_ptr<PaymentBonusData> record) {
    paymentBonusData = std::move(record);
    if (!paymentBonusData) return;
    fill();
}

void UI_PaymentBonusMsgNode::buildTemplate(engine::GameObject* root) { buildWidgets(root, root->addComponent<UI_PaymentBonusMsgNode>()); }
