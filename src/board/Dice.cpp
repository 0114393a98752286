/*
 * Runs a die through shared state objects and keeps its face elements, materials and top-face
 * reading in step. A new look goes through applyFaceLook or applyChestLook, which replace the
 * faces, drop the kept top reading and refill _usingMaterialList; sinking and floating then tint
 * whatever that list holds. Operations that end in a callback store it on the die before they
 * change state, because the state objects are static and serve every die. Materials are shared as
 * well, so equal colour tweens started at one moment are merged through a list common to the whole
 * file.
 */
#include "board/Dice.h"

#include <array>
#include <cmath>
#include <cstring>

#include "battle/cutscene/FXLManager.h"
#include "board/BoardObjects.h"
#include "board/Destroying_DiceState.h"
#include "board/DiceTweens.h"
#include "board/Falling_DiceState.h"
#include "board/Moving_DiceState.h"
#include "board/Shaking_DiceState.h"
#include "board/Standing_DiceState.h"
#include "foundation/DebugHelper.h"
#include "foundation/QB_Setting.h"
#include "platform/engine/Animation.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/tween/Tweens.h"
#include "platform/tween/Shortcuts.h"

using engine::Quaternion;
using engine::Vector3;
using QuorvelBrevint::Direction;

bool Dice::is_material_render_queue_set = false;

namespace {
// Registers the reset during static initialisation. The number itself is not used for anything,
// and the cast in resetForTests merely counts as a use of it.
const int kResetHook = engine::Engine::addResetHook([] { Dice::resetForTests(); });

bool approximatelyZeroAngle(float degrees) {
    const float eps = 1e-3f;
    return std::fabs(degrees) < eps || std::fabs(degrees - 360.0f) < eps;
}

// Awaited objects are made in statements of their own: g++ 12 releases twice the
// temporaries of a co_await expression that have destructors.
engine::Routine waitTween(tween::TweenPtr t) {
    co_await engine::waitFor(std::move(t));
}

// Lifts the chest on a temporary pivot, turns it upright, then starts the box's animation with
// sound and effect and ends when the animation stops. The die is held by a Ref and tested again
// after the waits, since it may disappear while the routine is suspended.
engine::Routine chestOpenRoutine(engine::Ref<Dice> dice) {
    if (!dice || !dice->chestBox()) co_return;
    engine::Transform* t = dice->transform();
    engine::Transform* parent = t->parent();
    engine::Transform* pivot = BoardObjects::spawn(BoardObjects::InGame, dice->anchorTemplate, parent);
    engine::Ref<engine::Transform> pivotRef(pivot);
    if (pivot) {
        // The pivot takes the die's position before the die becomes its child, so the lift starts
        // from where the die lies and carries it along.
        pivot->setPosition(t->position());
        t->setParent(pivot, true);
        engine::Routine lift = waitTween(tween::localMoveY(pivot, 1.0f, 0.5f));
        co_await std::move(lift);
        if (!dice) co_return;
        // The die leaves the pivot before the pivot goes back to the pool; otherwise the pivot
        // would be pooled with the die still under it. If the pivot is gone, the parent read at
        // the start takes its place.
        t->setParent(pivotRef ? pivotRef->parent() : parent, true);
        BoardObjects::despawn(BoardObjects::InGame, pivotRef.get());
    }
    // Upright, one axis at a time.
    for (int axis = 0; axis < 3; ++axis) {
        if (!dice) co_return;
        // The angles are read afresh for each axis, because the tween before has changed the
        // rotation. A chest at (0, 90, 0) skips x and z and spends half a second on y alone.
        Vector3 e = t->eulerAngles();
        if (approximatelyZeroAngle(e[axis])) continue;
        e[axis] = 0;
        engine::Routine upright = waitTween(tween::rotate(t, e, 0.5f));
        co_await std::move(upright);
    }
    if (!dice || !dice->chestBox()) co_return;
    auto* anim = dice->chestBox()->gameObject()->getComponentInChildren<engine::Animation>(true);
    if (anim) {
        // Playing once lets the wait at the end finish; a looping clip would go on reporting that
        // it plays.
        anim->wrapMode = engine::WrapMode::Once;
        anim->play();
    }
    BoardObjects::play("#sfx_024");
    FXLManager::playGFX("GFX0070", dice->gameObject(), engine::Layers::nameToLayer("Indicator"));
    if (anim) {
        engine::Ref<engine::Animation> animRef(anim);
        // A vanished animation ends the wait just as a finished one does.
        engine::WaitWhile opening([animRef] { return animRef && animRef->isPlaying(); });
        co_await opening;
    }
}

// Fades the first material found among the box's renderers. applyChestLook gives all of them the
// same one, so the first stands for the rest. The material is shared, so the fade shows on other
// chests using it too, and the next applyChestLook with that material sets its alpha again.
engine::Routine chestCloseRoutine(engine::Ref<Dice> dice) {
    if (!dice || !dice->chestBox()) co_return;
    engine::MaterialPtr m;
    for (auto* r : dice->chestBox()->gameObject()->getComponentsInChildren<engine::Renderer>(true))
        if (r->sharedMaterial()) {
            m = r->sharedMaterial();
            break;
        }
    if (!m) co_return;
    engine::Routine fading = waitTween(tween::fade(m, 0, 0.5f));
    co_await std::move(fading);
}

// Dice sinking or rising together tween the materials they share, all at one moment. Colour
// tweens of one material with one end and length, started at one moment before a pass has
// reached any of them and with no other tween of the material listed between them, write
// the same value at every step (each starts from where the one before left the material,
// which a tween at its start leaves where it is) and end together: the first stands for the
// rest. Kept only for the moment they were started at.
struct SharedColour {
    // Only compared by address, never followed, so the entry does not have to keep the material
    // alive.
    const engine::Material* material;
    engine::Color end;
    float duration;
    std::weak_ptr<tween::Tween> tween;
};
struct SharedColours {
    // Frame and fraction together name the moment the list belongs to; -1 stands for no moment
    // yet.
    int64_t frame = -1;
    double fraction = -1;
    std::vector<SharedColour> list;
};
SharedColours& sharedColours() {
    static SharedColours s;
    return s;
}

// Starts a colour tween unless an equal one from this same moment can stand for it. Ten dice that
// share a material and sink at one moment start one grey tween instead of ten, provided nothing
// else begins to tween that material in between.
void colourWithOthers(const engine::MaterialPtr& m, const engine::Color& end, float duration) {
    auto& shared = sharedColours();
    const int64_t frame = engine::Time::frameCount();
    const double fraction = engine::Engine::frameFraction();
    if (shared.frame != frame || shared.fraction != fraction) {
        shared.list.clear();
        shared.frame = frame;
        shared.fraction = fraction;
    }
    SharedColour* entry = nullptr;
    for (auto& c : shared.list)
        if (c.material == m.get()) entry = &c;
    if (entry && entry->end == end && entry->duration == duration) {
        // A tween that has been released, stopped or already begun cannot stand for a new request,
        // which has to start from the material's present colour.
        if (tween::TweenPtr kept = entry->tween.lock(); kept && kept->isActive() && !kept->hasStarted()) {
            const std::vector<tween::TweenPtr> onIt = tween::Tweens::find(tween::TweenId(m.get()));
            // The kept tween must also be the last one listed for the material. A later one would
            // write over it, so leaving out the new request would let the wrong colour win.
            if (!onIt.empty() && onIt.back() == kept) return;
        }
    }
    tween::TweenPtr t = tween::color(m, end, duration);
    // Each material has one entry, holding its latest request. Grey, white and grey again at one
    // moment therefore start three tweens, since the last grey is compared with white.
    if (entry)
        *entry = SharedColour{m.get(), end, duration, t};
    else
        shared.list.push_back(SharedColour{m.get(), end, duration, t});
}

}  // namespace

// Slots do not follow the numeric values of the faces: Front is 0 but uses slot 2. Code that
// touches the renderer's list has to go through this table.
const std::map<Dice::FaceName, int>& Dice::c_materialsToFaceName() {
    static const std::map<FaceName, int> table = {{FaceName::Front, 2}, {FaceName::Back, 4}, {FaceName::Up, 1},
                                                  {FaceName::Down, 0},  {FaceName::Left, 3}, {FaceName::Right, 5}};
    return table;
}

namespace {
// c_materialsToFaceName as a table by face, for the look's six lookups.
size_t slotOfFace(Dice::FaceName face) {
    // Filled once from the map, so the map stays the one place where slots are defined. The face
    // values 0 to 5 serve directly as indexes, which a new or renumbered face would upset.
    static const std::array<size_t, 6> slots = [] {
        std::array<size_t, 6> out{};
        for (const auto& [f, slot] : Dice::c_materialsToFaceName()) out[static_cast<size_t>(f)] = static_cast<size_t>(slot);
        return out;
    }();
    return slots[static_cast<size_t>(face)];
}
}  // namespace

// One object per state is made at first use and handed to every die, so anything that differs
// between dice has to live on the die.
DiceState* Dice::standingState() {
    static Standing_DiceState s;
    return &s;
}
DiceState* Dice::fallingState() {
    static Falling_DiceState s(QB_Setting::diceFallDuration);
    return &s;
}
// The same class as in fallingState, but a separate object with its own duration, so the two
// compare as different states.
DiceState* Dice::feverFallingState() {
    static Falling_DiceState s(QB_Setting::diceFeverFallDuration);
    return &s;
}
DiceState* Dice::movingState() {
    static Moving_DiceState s;
    return &s;
}
DiceState* Dice::shakingState() {
    static Shaking_DiceState s;
    return &s;
}
DiceState* Dice::destroyingState() {
    static Destroying_DiceState s;
    return &s;
}

void Dice::resetForTests() {
    (void)kResetHook;
    is_material_render_queue_set = false;
}

engine::Renderer* Dice::diceRenderer() const { return gameObject()->getComponent<engine::Renderer>(); }

// The flag is static, so the first die to get here sets the queues from its own material members
// and later dice return at once. That is enough because the template's materials are shared. Lower
// queues draw first: Fire at 3001 comes before Water at 3002. Materials that are not set are
// passed over.
void Dice::setRenderQueuesOnce() {
    if (is_material_render_queue_set) return;
    is_material_render_queue_set = true;
    const std::pair<engine::MaterialPtr, int> queues[] = {
        {FireMaterial, 3001},           {WaterMaterial, 3002},           {WoodMaterial, 3003},
        {ThunderMaterial, 3004},        {HeartMaterial, 3005},           {Fire_Virtual_Material, 3006},
        {Water_Virtual_Material, 3007}, {Wood_Virtual_Material, 3008},   {Thunder_Virtual_Material, 3009},
        {Heart_Virtual_Material, 3010}, {ChestBoxMaterial, 3011},        {ChestBox_Virtual_Material, 3012}};
    for (const auto& [m, q] : queues)
        if (m) m->setRenderQueue(q);
}

// Brings a reused die back to a known start. Cell (2, 3) gives the local position (2, 20, 3). The
// scale has to be written because clearing leaves it at zero, and the standing state is entered
// last, when pose and look are complete.
void Dice::init(int x, int z, const FaceElementDict& faceMap, const Quaternion& rotation) {
    setRenderQueuesOnce();
    coordinate = IntVector2(x, z);
    transform()->setLocalPosition({float(x), c_startY, float(z)});
    transform()->setLocalRotation(rotation);
    transform()->setLocalScale(Vector3(c_diceDefaultScale));
    setDiceAppearance(faceMap, false, 1);
    setDiceState(standingState());
}

void Dice::setDiceAppearance(const FaceElementDict& faceMap, bool isVirtual, float alpha) {
    // Both looks append to this list, so it must be empty before either runs.
    _usingMaterialList.clear();
    auto up = faceMap.find(FaceName::Up);
    // Up alone decides for the chest, so a chest map needs no Front or Right.
    if (up != faceMap.end() && up->second.type() == Element::Type::Chest) {
        applyChestLook(isVirtual, alpha);
        return;
    }
    auto front = faceMap.find(FaceName::Front);
    auto right = faceMap.find(FaceName::Right);
    if (up == faceMap.end() || front == faceMap.end() || right == faceMap.end()) {
        // An incomplete map is logged, and the faces and the renderer keep what they had.
        DebugHelper::LogError("Dice.setDiceAppearance: the face map of " + gameObject()->name() +
                              " lacks Up, Front or Right");
        return;
    }
    applyFaceLook(up->second, front->second, right->second, isVirtual, alpha);
}

// Inline: a look asks it eleven times (only this file does).
inline const engine::MaterialPtr& Dice::materialFor(Element::Type type, int set) const {
    // The result is a reference, so the empty pointer for Chest and Other needs static storage to
    // outlive the call.
    static const engine::MaterialPtr kNone;
    switch (type) {
        case Element::Type::Fire: return set == 1 ? Fire_Virtual_Material : set == 2 ? Fire_Multi_Material : FireMaterial;
        case Element::Type::Water:
            return set == 1 ? Water_Virtual_Material : set == 2 ? Water_Multi_Material : WaterMaterial;
        case Element::Type::Wood: return set == 1 ? Wood_Virtual_Material : set == 2 ? Wood_Multi_Material : WoodMaterial;
        case Element::Type::Thunder:
            return set == 1 ? Thunder_Virtual_Material : set == 2 ? Thunder_Multi_Material : ThunderMaterial;
        case Element::Type::Heart:
            return set == 1 ? Heart_Virtual_Material : set == 2 ? Heart_Multi_Material : HeartMaterial;
        default: return kNone;
    }
}

void Dice::applyFaceLook(const Element& upArg, const Element& frontArg, const Element& rightArg, bool isVirtual,
                         float alpha) {
    // Copies: the arguments may be entries of the map written below (a die given its own faces).
    const Element up = upArg, front = frontArg, right = rightArg;
    engine::Renderer* renderer = diceRenderer();
    // Undoes a chest look from an earlier use: the die's own renderer comes back on and the box is
    // hidden but kept for the next chest look.
    if (renderer) renderer->setEnabled(true);
    if (_chestBoxTrans) _chestBoxTrans->gameObject()->setActive(false);

    const bool upFront = up.type() == front.type(), upRight = up.type() == right.type(),
               frontRight = front.type() == right.type();
    // Two equal pairs imply the third, so two tests prove a single element. Fire, Fire, Water
    // matches one pair and gives 2; three different elements match none and give 3.
    _numOfElementOfDice = (upFront && upRight) ? 1 : (upFront || upRight || frontRight) ? 2 : 3;

    // Virtual goes before the count, so a translucent copy with mixed faces still uses set 1. A
    // solid die takes set 2 for two or three elements and set 0 for one.
    const int set = isVirtual ? 1 : (_numOfElementOfDice > 1 ? 2 : 0);
    // All five materials of the set are written, not just those on this die, and every die using
    // them changes along. White also removes the grey that doSink leaves on them.
    for (Element::Type t : {Element::Type::Fire, Element::Type::Water, Element::Type::Wood, Element::Type::Thunder,
                            Element::Type::Heart})
        if (const auto& m = materialFor(t, set)) m->setColor({1, 1, 1, alpha});

    // In the map's key order.
    const std::pair<FaceName, Element> faces[] = {{FaceName::Front, front}, {FaceName::Back, front},
                                                  {FaceName::Up, up},       {FaceName::Down, up},
                                                  {FaceName::Left, right},  {FaceName::Right, right}};
    // The die's own map is written again in place when nothing else holds it (a pooled die
    // takes a new look at every spawn); a map shared with anything else is left alone.
    bool inPlace = facesElement && facesElement.use_count() == 1 && facesElement->size() == std::size(faces);
    // Six entries alone do not prove which keys they have, so the keys are compared in order
    // first; the values are then written by position, without a search.
    if (inPlace) {
        auto it = facesElement->begin();
        for (const auto& [face, element] : faces) {
            if ((it++)->first != face) {
                inPlace = false;
                break;
            }
        }
    }
    if (inPlace) {
        auto it = facesElement->begin();
        for (const auto& [face, element] : faces) (it++)->second = element;
    } else {
        auto fresh = std::make_shared<FaceElementDict>();
        // The pairs come in key order, so hinting at the end lets each entry go in at the back.
        for (const auto& [face, element] : faces) fresh->emplace_hint(fresh->end(), face, element);
        facesElement = std::move(fresh);
    }
    _lastTopReading.reset();  // it holds the old faces' top element

    // The slot of each face's material; the renderer's list is replaced only when one differs.
    std::array<const engine::MaterialPtr*, 6> wanted{};
    _usingMaterialList.reserve(std::size(faces));
    for (size_t i = 0; i < std::size(faces); ++i) {
        const auto& [face, element] = faces[i];
        const engine::MaterialPtr& m = materialFor(element.type(), set);
        if (!m) {
            DebugHelper::LogError("Dice.setDiceAppearance: no material for a face of " + gameObject()->name());
            continue;
        }
        // The address of a material member is kept, not a copy, and stays valid for this call. A
        // slot left null here means that the renderer's present material stays.
        wanted[slotOfFace(face)] = &m;
        _usingMaterialList.push_back(m);
    }
    // Without a renderer the faces and the material list are still up to date; only the slots are
    // skipped.
    if (!renderer) return;
    const std::vector<engine::MaterialPtr>& current = renderer->materials();
    bool same = current.size() >= 6;
    for (size_t slot = 0; same && slot < 6; ++slot)
        if (wanted[slot] && *wanted[slot] != current[slot]) same = false;
    if (same) return;
    std::vector<engine::MaterialPtr> slots = current;
    // A short list grows to six, and slots beyond the sixth are carried over unchanged.
    if (slots.size() < 6) slots.resize(6);
    for (size_t slot = 0; slot < 6; ++slot)
        if (wanted[slot]) slots[slot] = *wanted[slot];
    renderer->setMaterials(std::move(slots));
}

// Hides the die's own renderer and shows a box under it instead. All six faces become Chest, so
// the top reads as Chest however the die lies.
void Dice::applyChestLook(bool isVirtual, float alpha) {
    if (auto* r = diceRenderer()) r->setEnabled(false);
    auto faces = std::make_shared<FaceElementDict>();
    for (const auto& [face, slot] : c_materialsToFaceName()) {
        (void)slot;
        (*faces)[face] = Element(Element::Type::Chest);
    }
    facesElement = faces;
    _lastTopReading.reset();  // it holds the old faces' top element
    // A chest carries one element; a reused die must not keep the count of its old faces.
    _numOfElementOfDice = 1;

    // The box is spawned only while the die holds none, and later chest looks use it again. If it
    // cannot be spawned, the faces are already Chest but no material is listed.
    if (!_chestBoxTrans) _chestBoxTrans = BoardObjects::spawn(BoardObjects::InGame, chestTemplate, transform());
    if (!_chestBoxTrans) return;
    _chestBoxTrans->gameObject()->setActive(true);
    _chestBoxTrans->setLocalScale(Vector3(0.38f));
    engine::MaterialPtr m = isVirtual ? ChestBox_Virtual_Material : ChestBoxMaterial;
    if (!m) return;
    for (auto* r : _chestBoxTrans->gameObject()->getComponentsInChildren<engine::Renderer>(true)) {
        std::vector<engine::MaterialPtr> list = r->materials();
        // A renderer without materials gets one slot, so the loop after this has something to
        // fill.
        if (list.empty()) list.resize(1);
        for (auto& slot : list) slot = m;
        r->setMaterials(list);
    }
    m->setColor({1, 1, 1, alpha});
    _usingMaterialList.push_back(m);
}

Dice::FaceName Dice::diceTopFace() const {
    // One world rotation for the three axes: block searches ask every die in turn.
    return topFaceFor(transform()->rotation());
}

// The face whose outward axis is within the 0.8 threshold of the world's up, none when the
// die stands between faces.
static std::optional<Dice::FaceName> diceTopFaceWithin(const Quaternion& q) {
    using FaceName = Dice::FaceName;
    const Vector3 up = engine::math::up();
    // Each value is the cosine between one of the die's axes and the world's up. Two perpendicular
    // axes cannot both reach 0.8, as 0.64 + 0.64 exceeds 1, so the order of the tests does not
    // matter. A die tipped 30 degrees from flat still reads (0.87), one at 45 degrees does not
    // (0.71).
    const float f = glm::dot(q * engine::math::forward(), up), r = glm::dot(q * engine::math::right(), up),
                u = glm::dot(q * engine::math::up(), up);
    if (f >= 0.8f) return FaceName::Front;
    if (f <= -0.8f) return FaceName::Back;
    if (r >= 0.8f) return FaceName::Right;
    if (r <= -0.8f) return FaceName::Left;
    if (u >= 0.8f) return FaceName::Up;
    if (u <= -0.8f) return FaceName::Down;
    return std::nullopt;
}

Dice::FaceName Dice::topFaceFor(const Quaternion& q) const {
    if (auto face = diceTopFaceWithin(q)) return *face;
    // Callers get a face even from a die between faces: the case is logged and Up is answered.
    DebugHelper::LogError("Cannot get valid Top Face: " + gameObject()->name());
    return FaceName::Up;
}

Element::Type Dice::topFaceElementTypeUnder(const Quaternion& parentRotation, const Quaternion& local) const {
    if (!facesElement) return Element::Type::Other;
    // The same bits in give the same face out; a bitwise match also tells -0 from 0.
    const bool same = _lastTopReading &&
                      std::memcmp(&_lastTopReading->parentRotation, &parentRotation, sizeof(Quaternion)) == 0 &&
                      std::memcmp(&_lastTopReading->localRotation, &local, sizeof(Quaternion)) == 0;
    if (same) return _lastTopReading->element;
    const Quaternion world = glm::normalize(parentRotation * local);
    const std::optional<FaceName> found = diceTopFaceWithin(world);
    const FaceName face = found ? *found : topFaceFor(world);  // reports the die between faces at every reading
    auto it = facesElement->find(face);
    const Element::Type element = it == facesElement->end() ? Element::Type::Other : it->second.type();
    // Only a reading that found a face is kept. Keeping the Up fallback as well would answer the
    // next call from the cache and silence the error that topFaceFor logs.
    if (found) _lastTopReading = TopReading{parentRotation, local, element};
    return element;
}

Element::Type Dice::diceTopFaceElementType() const {
    if (!facesElement) return Element::Type::Other;
    return topFaceElementTypeFor(transform()->rotation());
}

// A die between faces is logged by topFaceFor and gives the element of its Up face; a face absent
// from the map gives Other.
Element::Type Dice::topFaceElementTypeFor(const Quaternion& worldRotation) const {
    if (!facesElement) return Element::Type::Other;
    auto it = facesElement->find(topFaceFor(worldRotation));
    return it == facesElement->end() ? Element::Type::Other : it->second.type();
}

// Only the record of the cell changes, not the transform. The cell before is remembered one step
// back, so a second call overwrites it.
void Dice::updateCoordinate(Direction dir) {
    prevousCoordinate = coordinate;
    coordinate = coordinate + dir.dirVector();
}

Vector3 Dice::sideVector(Direction dir) {
    switch (dir.side()) {
        case Direction::front: return engine::math::forward();
        case Direction::back: return engine::math::back();
        case Direction::left: return engine::math::left();
        case Direction::right: return engine::math::right();
    }
    return {0, 0, 0};
}

// Degrees: front and back are a quarter turn about X, left and right about Z. Opposite sides have
// opposite signs, so a roll and its reverse cancel out. A side that is none of the four gives no
// turn.
Vector3 Dice::rollEuler(Direction dir) {
    switch (dir.side()) {
        case Direction::front: return {90, 0, 0};
        case Direction::back: return {-90, 0, 0};
        case Direction::left: return {0, 0, 90};
        case Direction::right: return {0, 0, -90};
    }
    return {0, 0, 0};
}

Quaternion Dice::rollRotation(Direction dir) { return engine::math::euler(rollEuler(dir)); }

// The copy stays inactive until moveVirtualDice shows it.
void Dice::initAsVirtualDice() {
    transform()->setLocalScale(Vector3(c_diceDefaultScale));
    gameObject()->setActive(false);
}

// Takes over cell, rotation and faces, the faces at half alpha, but not the position, which
// moveVirtualDice works out from the cell. It has to run before the first of a series of virtual
// moves, since those step on from the values set here.
void Dice::setVirtualDiceWithRealDiceStatus(Dice* realDice) {
    if (!realDice) return;
    coordinate = realDice->coordinate;
    transform()->setRotation(realDice->transform()->rotation());
    if (realDice->facesElement) setDiceAppearance(*realDice->facesElement, true, 0.5f);
}

void Dice::moveVirtualDice(Direction dir) {
    prevousCoordinate = coordinate;
    coordinate = coordinate + dir.dirVector();
    gameObject()->setActive(true);
    transform()->setPosition({float(coordinate.x), 0, float(coordinate.z)});
    // The roll stands on the left, so it turns about the world's axes however the die already
    // lies. On the right it would turn about the die's own axes, and a second roll could tip it
    // the wrong way.
    transform()->setRotation(rollRotation(dir) * transform()->rotation());
}

void Dice::hideVirtualDice() { gameObject()->setActive(false); }

// The old state is left first and told which one follows. _diceState already names the new state
// when enterState runs, so a change made from inside it leaves the right one. A null state is
// ignored, while the current state given again is left and entered afresh.
void Dice::setDiceState(DiceState* state) {
    if (!state) return;
    if (_diceState) _diceState->leaveState(this, state);
    _diceState = state;
    state->enterState(this);
}

void Dice::fall(bool fallInFever, DiceCallback onFallDone) {
    // setDiceState enters the state at once, so the callback has to be in place before it. One
    // still pending from an earlier fall is overwritten without being called.
    _onFallDone = std::move(onFallDone);
    setDiceState(fallInFever ? feverFallingState() : fallingState());
}

void Dice::move(DiceCallback onMoveDone, Direction dir) {
    _onMoveDone = std::move(onMoveDone);
    _movingDir = dir;
    setDiceState(movingState());
}

void Dice::stand() { setDiceState(standingState()); }
void Dice::shake() { setDiceState(shakingState()); }

// Both values are stored first because the clearing routine reads them from the die. A block of 7
// with Water on top plays GFX0118, and the callback runs once that effect's length has passed.
void Dice::destroy(DiceCallback onDestroyDone, int destroyingBlockSize) {
    _onDestroyDone = std::move(onDestroyDone);
    _destroyingBlockSize = destroyingBlockSize;
    setDiceState(destroyingState());
}

// The die sinks as the child of a pivot spawned at its own place, and the pivot alone is tweened.
// Without a pivot the die stays where it is and only its colour changes.
void Dice::doSink(float duration) {
    engine::Transform* t = transform();
    engine::Transform* parent = t->parent();
    engine::Transform* pivot = BoardObjects::spawn(BoardObjects::InGame, anchorTemplate, parent);
    if (pivot) {
        pivot->setPosition(t->position());
        t->setParent(pivot, true);
        engine::Ref<Dice> self(this);
        engine::Ref<engine::Transform> pivotRef(pivot);
        // Either object may be gone when the tween completes, hence the Refs. The die is handed to
        // the pivot's parent before the pivot is pooled, so it does not go along.
        tween::localMoveY(pivot, -0.99f, duration)->onComplete([self, pivotRef] {
            if (!pivotRef) return;
            if (self) self->transform()->setParent(pivotRef->parent(), true);
            BoardObjects::despawn(BoardObjects::InGame, pivotRef.get());
        });
    }
    // The grey is reached early in the descent: a sink of 1 second tints the die within 0.3
    // seconds.
    forEachUsedMaterial([&](const engine::MaterialPtr& m) { colourWithOthers(m, engine::colors::grey(), 0.3f * duration); });
}

void Dice::doFloat(float duration) {
    diceTweens::rise(transform(), 0, c_diceDefaultScale, duration);
    // White undoes the grey of doSink, here over the whole duration, in step with the rise.
    forEachUsedMaterial([&](const engine::MaterialPtr& m) { colourWithOthers(m, engine::colors::white(), duration); });
}

engine::Routine Dice::doChestOpenAnimation() { return chestOpenRoutine(engine::Ref<Dice>(this)); }
engine::Routine Dice::doChestCloseAnimation() { return chestCloseRoutine(engine::Ref<Dice>(this)); }

void Dice::changeDiceToSingleElement(Element::Type type) {
    // applyFaceLook only appends to the list, so without this the next sink or float would also
    // tint materials the die no longer wears.
    _usingMaterialList.clear();
    applyFaceLook(Element(type), Element(type), Element(type), false, 1);
}

// Takes 2 or 3 elements; with another count the die keeps its look. The faces are drawn first and
// applied together at the end.
void Dice::changeDiceToMultiRandomElements(int n) {
    Element up, front, right;
    if (n == 3) {
        // Each draw excludes the elements before it, so that the three axes differ.
        up = Element::getRandomElement();
        front = Element::getRandomElementExcepts(std::vector<Element>{up});
        right = Element::getRandomElementExcepts(std::vector<Element>{up, front});
    } else if (n == 2) {
        // Picks which of Up, Front and Right gets the single element; the other two share the
        // second one. With 1 chosen, Fire single and Water as the pair, front and back are Fire
        // and the other four faces Water.
        const int chosen = engine::Random::range(0, 3);
        Element single = Element::getRandomElement();
        Element pair = Element::getRandomElementExcepts(std::vector<Element>{single});
        up = chosen == 0 ? single : pair;
        front = chosen == 1 ? single : pair;
        right = chosen == 2 ? single : pair;
    } else {
        return;
    }
    _usingMaterialList.clear();
    applyFaceLook(up, front, right, false, 1);
}

float Dice::playChangeElementFX() {
    FXLManager* fx = FXLManager::playGFX("GFX0029", gameObject(), engine::Layers::nameToLayer("Indicator"));
    // A missing effect has no length: the caller then waits nothing.
    return fx ? fx->duration() : 0.0f;
}
