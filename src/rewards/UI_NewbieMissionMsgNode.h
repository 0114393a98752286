/*
 * Adapts a newbie mission record to the row logic of its base class, which reads it through the
 * hooks below. init() sets the record before the base fills the widgets, and clearRecord() drops
 * it when the row is reset. The getters answer with 0, false, empty or null when there is no
 * record.
 */
#pragma once
// The row of one newbie mission; the shared steps are UI_TaskMsgNode's.
#include <memory>

#include "net/NewbieMissionData.h"
#include "rewards/UI_TaskMsgNode.h"

class UI_NewbieMissionMsgNode : public UI_TaskMsgNode {
public:
    static constexpr const char* kTemplateName = "UI_NewbieMissionMsgNode";

    // Shared with whoever passed it to init(), so the claimed flag set below is visible to them
    // too.
    std::shared_ptr<NewbieMissionData> newbieMissionData;
    // One detail popup for every row of this kind; released when a row goes back to the pool.
    static inline engine::Ref<MailBoxPopupController> _mailBoxPopupController;

    void init(std::shared_ptr<NewbieMissionData> record);

    static void buildTemplate(engine::GameObject* root);

protected:
    bool hasRecord() const override { return newbieMissionData != nullptr; }
    int recordId() const override { return newbieMissionData ? newbieMissionData->id : 0; }
    // Done follows the unlocked flag; progress and step serve the progress text and are not
    // compared here.
    bool recordDone() const override { return newbieMissionData && newbieMissionData->unlocked; }
    bool recordClaimed() const override { return newbieMissionData && newbieMissionData->claimed; }
    // No null check, unlike the getters: Claimed() asks hasRecord() first.
    void markRecordClaimed() override { newbieMissionData->claimed = true; }
    std::string recordName() const override { return newbieMissionData ? newbieMissionData->name : std::string(); }
    std::string recordDescription() const override { return newbieMissionData ? newbieMissionData->description : std::string(); }
    std::shared_ptr<Reward> recordReward() const override { return newbieMissionData ? newbieMissionData->reward : nullptr; }
    engine::Ref<MailBoxPopupController>& sharedPopup() override { return _mailBoxPopupController; }
    void clearRecord() override { newbieMissionData.reset(); }
    std::shared_ptr<Value> recordRedirect() const override { return newbieMissionData ? newbieMissionData->incompleteRedirectDict : nullptr; }
    float recordProgress() const override { return newbieMissionData ? newbieMissionData->progress : 0; }
    int recordStep() const override { return newbieMissionData ? newbieMissionData->step : 0; }
};
