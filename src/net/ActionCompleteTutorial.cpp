/*
 * Ends the tutorial and loads the player state that comes back. parseResponse reads the reward and
 * checks "i" at once, then leaves the rest to a routine on layerToCall, where a worker applies the
 * user data before the base class's parsing runs on a later frame. The sender therefore has to set
 * layerToCall before the reply arrives, and must not expect the request to be complete when
 * parseResponse returns.
 */
#include "net/ActionCompleteTutorial.h"

#include "foundation/DebugHelper.h"
#include "foundation/Exceptions.h"
#include "net/DictReader.h"
#include "net/JsonWriter.h"
#include "net/ResponseParserHelper.h"
#include "net/Reward.h"
#include "platform/engine/Workers.h"

void ActionCompleteTutorial::setParams(const std::string& userName, int32_t gender, int32_t zodiac, int32_t heroId,
                                       const std::string& referralCode) {
    Value p{{"c", "u"}, {"a", "t"}, {"n", userName}, {"g", gender}, {"z", zodiac}, {"h", heroId}};
    if (!referralCode.empty()) p["r"] = referralCode;
    Value blocks = Value::object();
    AddUserRequestParams(true, blocks);
    p["i"] = JsonWriter::Serialize(blocks);
    setActionParams(p);
}

void ActionCompleteTutorial::send() {
    _actionName = ActionName::ACTION_COMPLETE_TUTORIAL;
    postRequest(true);
}

void ActionCompleteTutorial::parseResponse(Value& reply) {
    // The reward is optional: a reply without one completes with no reward.
    completeTutoReward.reset();
    auto reward = reply.is_object() ? reply.find("reward") : reply.end();
    if (reward != reply.end() && reward->is_object()) {
        auto inner = reward->find("reward");
        completeTutoReward = std::make_shared<Reward>(
            inner != reward->end() && inner->is_object() ? std::make_shared<Value>(*inner) : nullptr);
    }
    // Checked before the routine starts, so a malformed reply throws to the caller instead of
    // failing on the worker.
    if (!DictReader::require(reply, "i").is_object()) throw InvalidCastException("The reply's \"i\" is not an object.");
    auto self = std::static_pointer_cast<ActionCompleteTutorial>(shared_from_this());
    // The routine outlives this call, so it gets its own copy of the reply and a shared pointer
    // that keeps the action alive. shared_from_this needs the action to be owned by a shared_ptr
    // already.
    auto shared = std::make_shared<Value>(reply);
    if (auto* layer = layerToCall.get()) {
        layer->startRoutine(replyRoutine(self, shared));
    } else {
        DebugHelper::LogError("ActionCompleteTutorial: no layer to run the reply on");
        // Without a layer no routine will finish the request, so it is ended here as a failure and
        // the user data is not applied.
        finalFailure(NetworkStatus::FAILURE, "", "");
    }
}

engine::Routine ActionCompleteTutorial::replyRoutine(std::shared_ptr<ActionCompleteTutorial> self,
                                                     std::shared_ptr<Value> reply) {
    engine::Workers::runOnWorkerAndWait([reply] { ResponseParserHelper::handleLoginUserData((*reply)["i"]); });
    co_await engine::NextFrame{};
    // The qualified name skips this class's override, which would start the routine again.
    self->ActionBase::parseResponse(*reply);
}
