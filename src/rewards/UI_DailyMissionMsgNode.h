/*
 * Adapts a daily-mission record to the questions the shared task row asks about its record. init
 * stores the record and the base class then reads it back through the overrides below. With no
 * record held, the getters answer with false, 0, empty text or null, so the row can be asked at
 * any time.
 */
#pragma once
// The row of one daily mission; the shared steps are UI_TaskMsgNode's.
#include <memory>

#include "net/DailyMissionData.h"
#include "rewards/UI_TaskMsgNode.h"

class UI_DailyMissionMsgNode : public UI_TaskMsgNode {
public:
    static constexpr const char* kTemplateName = "UI_DailyMissionMsgNode";

    std::shared_ptr<DailyMissionData> dailyMissionData;
    // One detail popup for every row of this kind; released when a row goes back to the pool.
    static inline engine::Ref<MailBoxPopupController> _mailBoxPopupController;

    void init(std::shared_ptr<DailyMissionData> record);

    static void buildTemplate(engine::GameObject* root);

protected:
    bool hasRecord() const override { return dailyMissionData != nullptr; }
    int recordId() const override { return dailyMissionData ? dailyMissionData->id : 0; }
    bool recordDone() const override { return dailyMissionData && dailyMissionData->completed; }
    bool recordClaimed() const override { return dailyMissionData && dailyMissionData->claimed; }
    // Needs a record, unlike the getters around it. The flag is written into the shared record
    // itself, so whoever else holds the same object sees the mission as claimed.
    void markRecordClaimed() override { dailyMissionData->claimed = true; }
    std::string recordName() const override { return dailyMissionData ? dailyMissionData->name : std::string(); }
    std::string recordDescription() const override { return dailyMissionData ? dailyMissionData->description : std::string(); }
    std::shared_ptr<Reward> recordReward() const override { return dailyMissionData ? dailyMissionData->reward : nullptr; }
    engine::Ref<MailBoxPopupController>& sharedPopup() override { return _mailBoxPopupController; }
    // Gives up this row's share alone; a record still held elsewhere lives on.
    void clearRecord() override { dailyMissionData.reset(); }
    std::shared_ptr<Value> recordRedirect() const override { return dailyMissionData ? dailyMissionData->incompleteRedirectDict : nullptr; }
    float recordProgress() const override { return dailyMissionData ? dailyMissionData->progress : 0; }
    int recordStep() const override { return dailyMissionData ? dailyMissionData->step : 0; }
};
