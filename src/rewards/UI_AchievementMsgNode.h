#pragma once
// The row of one achievement step; the shared steps are UI_TaskMsgNode's. A step that is
// not unlocked yet shows "not finished" on a disabled button (there is nowhere to go for
// it), and its detail popup shows the description alone.
#include <memory>

#include "net/AchievementData.h"
#include "rewards/UI_TaskMsgNode.h"

class UI_AchievementMsgNode : public UI_TaskMsgNode {
public:
    static constexpr const char* kTemplateName = "UI_AchievementMsgNode";
    // The row's own size, which the replacement slide moves the bodies by.
    static constexpr int kRowWidth = 640;
    static constexpr int kRowHeight = 140;

    std::shared_ptr<AchievementData> achievementData;
    // One detail popup for every achievement row; released when a row goes back to the pool.
    static inline engine::Ref<MailBoxPopupController> _mailBoxPopupController;

    void init(std::shared_ptr<AchievementData> record);

    static void buildTemplate(engine::GameObject* root);

protected:
    bool hasRecord() const override { return achievementData != nullptr; }
    int recordId() const override { return achievementData ? achievementData->id : 0; }
    bool recordDone() const override { return achievementData && achievementData->IsUnlocked(); }
    bool recordClaimed() const override { return achievementData && achievementData->IsClaimed(); }
    void markRecordClaimed() override { achievementData->claimed = true; }
    std::string recordName() const override { return achievementData ? achievementData->name : std::string(); }
    std::string recordDescription() const override { return achievementData ? achievementData->description : std::string(); }
    std::shared_ptr<Reward> recordReward() const override { return achievementData ? achievementData->reward : nullptr; }
    engine::Ref<MailBoxPopupController>& sharedPopup() override { return _mailBoxPopupController; }
    void clearRecord() override { achievementData.reset(); }
    float recordProgress() const override { return achievementData ? achievementData->progress : 0; }
    int recordStep() const override { return achievementData ? achievementData->step : 0; }
    std::string unfinishedCaption() const override { return "[[common_not_finish]]"; }
    bool unfinishedButtonEnabled() const override { return false; }
    bool detailShowsRewardText() const override { return false; }
};
