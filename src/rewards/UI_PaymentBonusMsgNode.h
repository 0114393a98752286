#pragma once
// The row of one payment bonus (no progress, no claim sound; a bonus claimed before the list was built is not dimmed); the shared steps are UI_TaskMsgNode's.
#include <memory>

#include "net/PaymentBonusData.h"
#include "rewards/UI_TaskMsgNode.h"

class UI_PaymentBonusMsgNode : public UI_TaskMsgNode {
public:
    static constexpr const char* kTemplateName = "UI_PaymentBonusMsgNode";

    std::shared_ptr<PaymentBonusData> paymentBonusData;
    // One detail popup for every row of this kind; released when a row goes back to the pool.
    static inline engine::Ref<MailBoxPopupController> _mailBoxPopupController;

    void init(std::shared_ptr<PaymentBonusData> record);

    static void buildTemplate(engine::GameObject* root);

protected:
    bool hasRecord() const override { return paymentBonusData != nullptr; }
    int recordId() const override { return paymentBonusData ? paymentBonusData->paymentBonusID : 0; }
    bool recordDone() const override { return paymentBonusData && paymentBonusData->completed; }
    bool recordClaimed() const override { return paymentBonusData && paymentBonusData->claimed; }
    void markRecordClaimed() override { paymentBonusData->claimed = true; }
    std::string recordName() const override { return paymentBonusData ? paymentBonusData->name : std::string(); }
    std::string recordDescription() const override { return paymentBonusData ? paymentBonusData->description : std::string(); }
    std::shared_ptr<Reward> recordReward() const override { return paymentBonusData ? paymentBonusData->reward : nullptr; }
    engine::Ref<MailBoxPopupController>& sharedPopup() override { return _mailBoxPopupController; }
    void clearRecord() override { paymentBonusData.reset(); }
    bool isMissionRow() const override { return false; }
};
