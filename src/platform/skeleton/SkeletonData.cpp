/*
 * Builds the shared description of a model: bones, slots, skins, events and animations. Text is
 * parsed and handed to the JSON reader, which checks each field and gives null for a malformed
 * model; the asset reader instead repairs bad parent indices and goes on. Both sort and clamp
 * animations through addAnimation. They keep one rule that skeleton instances need: a bone's index
 * is its position in the list, and its parent stands before it. Lookups by name are linear and
 * return the first match.
 */
#include "platform/skeleton/SkeletonData.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/Assets.h"
#include "platform/engine/Log.h"

namespace skeleton {

// Appends a bone whose index is its place in the list. The parent must have been added already, or
// the bone is logged and made a root. The returned reference lasts only until the next bone is
// added, since the vector may then move its elements.
BoneData& SkeletonData::addBone(const std::string& boneName, const std::string& parentName, float x, float y) {
    BoneData b;
    b.name = boneName;
    b.index = static_cast<int>(bones.size());
    b.x = x;
    b.y = y;
    if (!parentName.empty()) {
        b.parent = findBoneIndex(parentName);
        if (b.parent < 0)
            engine::Log::error("SkeletonData '" + name + "': bone '" + boneName + "' has an unknown parent '" +
                               parentName + "'; made a root");
    }
    bones.push_back(b);
    return bones.back();
}

SlotData& SkeletonData::addSlot(const std::string& slotName, const std::string& bone, Color color) {
    SlotData s;
    s.name = slotName;
    s.index = static_cast<int>(slots.size());
    // An unknown bone name gives -1, which is raised to 0, so the slot hangs on the first bone.
    s.bone = std::max(0, findBoneIndex(bone));
    s.color = color;
    slots.push_back(s);
    return slots.back();
}

Animation& SkeletonData::addAnimation(const std::string& animName, float duration, std::vector<Event> evs) {
    // Playback needs events in time order. The sort is stable, so events at the same time keep the
    // order they were given: times 0.5(a), 0.2(b), 0.5(c) become b, a, c.
    std::stable_sort(evs.begin(), evs.end(), [](const Event& a, const Event& b) { return a.time < b.time; });
    // A negative or NaN duration fails the comparison and becomes 0.
    animations.push_back({animName, duration > 0 ? duration : 0, std::move(evs)});
    return animations.back();
}

const BoneData* SkeletonData::findBone(const std::string& n) const {
    // The stored index is used as a position here, so the two must agree for each bone in the
    // list.
    int i = findBoneIndex(n);
    return i < 0 ? nullptr : &bones[static_cast<size_t>(i)];
}

int SkeletonData::findBoneIndex(const std::string& n) const {
    for (const auto& b : bones)
        if (b.name == n) return b.index;
    return -1;
}

const SlotData* SkeletonData::findSlot(const std::string& n) const {
    for (const auto& s : slots)
        if (s.name == n) return &s;
    return nullptr;
}

const Skin* SkeletonData::findSkin(const std::string& n) const {
    for (const auto& s : skins)
        if (s.name == n) return &s;
    return nullptr;
}

const Animation* SkeletonData::findAnimation(const std::string& n) const {
    for (const auto& a : animations)
        if (a.name == n) return &a;
    return nullptr;
}

const EventData* SkeletonData::findEvent(const std::string& n) const {
    for (const auto& e : events)
        if (e.name == n) return &e;
    return nullptr;
}

namespace {

// Thrown by the field readers below to leave fromJson from any depth; its text becomes the end of
// the logged error.
struct Bad {
    std::string what;
};

// A missing or null field gives the fallback, but a present one of the wrong kind fails the whole
// model, so a mistyped value is not silently replaced by a default.
float number(const Value& obj, const char* key, float fallback) {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return fallback;
    if (!it->is_number()) throw Bad{std::string("'") + key + "' is not a number"};
    double v = it->get<double>();
    if (!std::isfinite(v)) throw Bad{std::string("'") + key + "' is not finite"};
    // Beyond a float the value would become infinite.
    if (std::fabs(v) > std::numeric_limits<float>::max()) throw Bad{std::string("'") + key + "' is out of range"};
    return static_cast<float>(v);
}

// A whole-number field: the number's integral part, which must fit an int.
int whole(const Value& obj, const char* key, int fallback) {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return fallback;
    if (!it->is_number()) throw Bad{std::string("'") + key + "' is not a number"};
    // The fraction is dropped before the range is checked: 2.9 gives 2 and -2.9 gives -2.
    const double v = std::trunc(it->get<double>());
    // Converting a double outside int's range is undefined, so it is refused first. The negated
    // test also refuses NaN, for which both comparisons are false.
    if (!(v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()))
        throw Bad{std::string("'") + key + "' is out of range"};
    return static_cast<int>(v);
}

// A missing or null field is an error when required and an empty text otherwise.
std::string text(const Value& obj, const char* key, bool required) {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) {
        if (required) throw Bad{std::string("missing '") + key + "'"};
        return "";
    }
    if (!it->is_string()) throw Bad{std::string("'") + key + "' is not a text"};
    return it->get<std::string>();
}

const Value& list(const Value& obj, const char* key) {
    // Static, because the function returns a reference that the caller loops over after the call
    // has ended.
    static const Value empty = Value::array();
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return empty;
    if (!it->is_array()) throw Bad{std::string("'") + key + "' is not a list"};
    return *it;
}

const Value& object(const Value& v, const std::string& where) {
    if (!v.is_object()) throw Bad{where + " is not an object"};
    return v;
}

}  // namespace

// Sections are read in the order they depend on each other: slots look up bones, and animation
// events look up the declared events. Any failure discards the partly built model, so the caller
// gets a complete one or null.
std::shared_ptr<SkeletonData> SkeletonData::fromJson(const Value& json) {
    auto d = std::make_shared<SkeletonData>();
    try {
        object(json, "the model");
        d->name = text(json, "name", false);
        d->width = number(json, "width", 0);
        d->height = number(json, "height", 0);
        d->scale = number(json, "scale", 1);
        for (const auto& b : list(json, "bones")) {
            object(b, "a bone");
            std::string n = text(b, "name", true);
            // Bones are found by name, so a second one with the same name could not be reached.
            if (d->findBone(n)) throw Bad{"bone '" + n + "' appears twice"};
            std::string parent = text(b, "parent", false);
            // Requiring the parent first keeps parent indices below their children's and rules out
            // cycles. It also means that addBone's fallback to a root is not used from here.
            if (!parent.empty() && !d->findBone(parent))
                throw Bad{"bone '" + n + "' names parent '" + parent + "' before it is defined"};
            BoneData& bd = d->addBone(n, parent, number(b, "x", 0), number(b, "y", 0));
            bd.rotation = number(b, "rotation", 0);
            bd.scaleX = number(b, "scaleX", 1);
            bd.scaleY = number(b, "scaleY", 1);
            bd.length = number(b, "length", 0);
        }
        for (const auto& s : list(json, "slots")) {
            object(s, "a slot");
            std::string n = text(s, "name", true);
            std::string bone = text(s, "bone", true);
            if (!d->findBone(bone)) throw Bad{"slot '" + n + "' names unknown bone '" + bone + "'"};
            Color c{1, 1, 1, 1};
            // Without a colour the slot is opaque white; one that is given must be a list of
            // exactly four numbers.
            if (auto it = s.find("color"); it != s.end()) {
                if (!it->is_array() || it->size() != 4) throw Bad{"slot '" + n + "' colour is not 4 numbers"};
                for (int i = 0; i < 4; ++i) {
                    if (!(*it)[i].is_number()) throw Bad{"slot '" + n + "' colour is not 4 numbers"};
                    c[i] = (*it)[i].get<float>();
                }
            }
            d->addSlot(n, bone, c).attachment = text(s, "attachment", false);
        }
        for (const auto& s : list(json, "skins")) {
            object(s, "a skin");
            Skin skin{text(s, "name", true), {}};
            // Attachments are read leniently: a value that is not an object, or an entry that is
            // not a text, is passed over without failing the model.
            if (auto it = s.find("attachments"); it != s.end() && it->is_object())
                for (auto& [slot, att] : it->items())
                    if (att.is_string()) skin.attachments[slot] = att.get<std::string>();
            d->skins.push_back(std::move(skin));
        }
        for (const auto& e : list(json, "events")) {
            object(e, "an event");
            d->events.push_back({text(e, "name", true), whole(e, "int", 0), number(e, "float", 0), text(e, "string", false)});
        }
        for (const auto& a : list(json, "animations")) {
            object(a, "an animation");
            std::string n = text(a, "name", true);
            float duration = number(a, "duration", 0);
            if (duration < 0) throw Bad{"animation '" + n + "' has a negative duration"};
            std::vector<Event> evs;
            for (const auto& e : list(a, "events")) {
                object(e, "an animation event");
                Event ev;
                ev.name = text(e, "name", false);  // an event may have no name
                ev.time = number(e, "time", 0);
                // A declared event of the same name supplies defaults, which the entry's own
                // fields then override. With int 5 and float 1 declared, an entry that gives only
                // float 2 ends up with 5 and 2.
                if (const EventData* data = d->findEvent(ev.name)) {
                    ev.intValue = data->intValue;
                    ev.floatValue = data->floatValue;
                    ev.stringValue = data->stringValue;
                }
                ev.intValue = whole(e, "int", ev.intValue);
                ev.floatValue = number(e, "float", ev.floatValue);
                // Checked for presence first, since text returns an empty string for a missing
                // field and would wipe the declared value.
                if (e.contains("string")) ev.stringValue = text(e, "string", false);
                evs.push_back(std::move(ev));
            }
            d->addAnimation(n, duration, std::move(evs));
        }
    } catch (const Bad& bad) {
        engine::Log::error("SkeletonData: malformed model '" + d->name + "': " + bad.what);
        return nullptr;
    } catch (const std::exception& e) {
        engine::Log::error("SkeletonData: malformed model '" + d->name + "': " + e.what());
        return nullptr;
    }
    return d;
}

// Copies bones, skin names and animations from an already loaded asset. It does not return null: a
// bad parent index costs the bone its parent, not the model.
std::shared_ptr<SkeletonData> SkeletonData::fromAsset(const engine::SkeletonDataAsset& asset) {
    auto d = std::make_shared<SkeletonData>();
    d->name = asset.name;
    d->width = asset.width;
    d->height = asset.height;
    for (size_t i = 0; i < asset.bones.size(); ++i) {
        const auto& b = asset.bones[i];
        BoneData bd;
        bd.name = b.name;
        bd.index = static_cast<int>(i);
        bd.parent = b.parent;
        // A parent must come earlier in the list, and -1 marks a root. For bone 2, parents 0 and 1
        // are kept, while 2, 5 or -3 become -1.
        if (bd.parent >= static_cast<int>(i) || bd.parent < -1) {
            engine::Log::error("SkeletonData '" + asset.name + "': bone '" + b.name + "' has parent index " +
                               std::to_string(b.parent) + " that does not come before it; made a root");
            bd.parent = -1;
        }
        bd.x = b.x;
        bd.y = b.y;
        bd.rotation = b.rotation;
        bd.scaleX = b.scaleX;
        bd.scaleY = b.scaleY;
        d->bones.push_back(bd);
    }
    // These skins carry a name and no attachments, so applying one changes no slot.
    for (const auto& skin : asset.skins) d->skins.push_back({skin, {}});
    for (const auto& a : asset.animations) {
        std::vector<Event> evs;
        for (const auto& e : a.events) evs.push_back({e.name, e.time, e.intValue, e.floatValue, e.stringValue});
        d->addAnimation(a.name, a.duration, std::move(evs));
    }
    return d;
}

std::shared_ptr<SkeletonData> SkeletonData::fromText(const std::string& textForm) {
    // With exceptions turned off, a syntax error comes back as a discarded value, which is tested
    // next.
    Value v = Value::parse(textForm, nullptr, false);
    if (v.is_discarded()) {
        engine::Log::error("SkeletonData: the model text is not JSON");
        return nullptr;
    }
    return fromJson(v);
}

}  // namespace skeleton
