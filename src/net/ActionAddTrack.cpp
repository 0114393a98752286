/*
 * Reports one newbie step without the loading overlay; setParams fills the envelope, then send
 * posts it.
 */
#include "net/ActionAddTrack.h"

#include "net/JsonWriter.h"

// Step 3 travels as a JSON text holding s = 3.
void ActionAddTrack::setParams(TrackType track_type, int32_t step) {
    setActionParams(Value{{"c", "t"},
                          {"a", "a"},
                          {"x", track_type == TrackType::User ? "user_newbie_step" : "device_newbie_step"},
                          {"p", JsonWriter::Serialize(Value{{"s", step}})}});
}

void ActionAddTrack::send() {
    _actionName = ActionName::ACTION_ADD_TRACK;
    postRequest(false);
}
