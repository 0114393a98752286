#include "platform/gui/UIMath.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <typeinfo>
#include <unordered_map>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/engine/FreedTransforms.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/gui/UIMathKept.h"
#include "platform/gui/UITypeCache.h"
#include "platform/gui/UIWidget.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace gui {

namespace {
const engine::Quaternion kUIMathNoTurn(1, 0, 0, 0);
const engine::Vector3 kUIMathUnitScale(1, 1, 1);

// The transform's own matrix, computed as the transform computes it: translation × rotation
// × scale written out, the same numbers as the three products for finite values.
engine::Matrix4x4 uiMathLocalMatrix(const engine::Transform* t) {
    const engine::Quaternion q = t->localRotation();
    const engine::Vector3 s = t->localScale();
    // Most UI objects are only moved: for the identity rotation and unit scale, bit for bit,
    // the products are exactly the identity's ones and zeros (all +0), so they are skipped.
    if (std::memcmp(&q, &kUIMathNoTurn, sizeof q) == 0 && std::memcmp(&s, &kUIMathUnitScale, sizeof s) == 0) {
        engine::Matrix4x4 m(1.0f);
        m[3] = engine::Vector4(t->localPosition(), 1.0f);
        return m;
    }
    const glm::mat3 r = glm::mat3_cast(q);
    engine::Matrix4x4 m;
    m[0] = engine::Vector4(r[0] * s.x, 0.0f);
    m[1] = engine::Vector4(r[1] * s.y, 0.0f);
    m[2] = engine::Vector4(r[2] * s.z, 0.0f);
    m[3] = engine::Vector4(t->localPosition(), 1.0f);
    return m;
}

// The component as a widget, or null (a walk meets a few types thousands of times).
UIWidget* uiMathWidgetOf(engine::Component* c) { return uiTypeCast<UIWidget>(c); }

// Starts loading what the walk reads of an object before it gets there: a subtree of
// thousands of objects is pointer chasing through memory the caches no longer hold, and
// loads that wait on each other one by one are most of a walk's time.
void uiMathPrefetchObject(const engine::Transform* t) {
    __builtin_prefetch(t->gameObject());
}

// What a walk of one subtree reads, in the order it reads it: for each object it enters, its
// depth, its own matrix and the corners of its widgets. Replaying it gives the walk's answer
// bit for bit (the same products and comparisons in the same order) for any starting matrix
// and relative space, from a few contiguous arrays instead of thousands of scattered objects.
// It stays good while the subtree's stamp is not past the era it was taken in: the content's
// own placement and everything above it are inputs of the replay, not part of the shape.
// A walk that meets a child with a good shape of its own copies it instead of entering it,
// so after a change only the changed parts of a big table are walked again.
struct UIMathShapeNode {
    engine::Matrix4x4 local{1.0f};  // unused for the first node: the replay starts there
    uint32_t depth = 0;
    uint32_t cornerEnd = 0;  // this node's corners end here (they begin where the previous node's end)
};

struct UIMathShape {
    uint64_t contentId = 0;
    uint64_t era = 0;
    uint32_t maxDepth = 0;
    std::vector<UIMathShapeNode> nodes;
    std::vector<Vector3> corners;
};

struct UIMathShapeKey {
    const engine::Transform* content;
    bool considerInactive;
    bool operator==(const UIMathShapeKey&) const = default;
};

struct UIMathShapeHash {
    size_t operator()(const UIMathShapeKey& k) const {
        return std::hash<const void*>{}(k.content) * 2 + (k.considerInactive ? 1 : 0);
    }
};

// Main thread only, as the UI. A freed object's shapes and answers are dropped when the
// engine frees it (uiMathForget); an object freed at the same address later is still told
// apart by instance id. All are dropped when they grow large.
struct UIMathShapes {
    std::unordered_map<UIMathShapeKey, UIMathShape, UIMathShapeHash> byContent;
    size_t nodes = 0;
};
void uiMathForget(const engine::Transform* t);
UIMathShapes& uiMathShapes() {
    static UIMathShapes shapes;
    static const bool hooked = (engine::setTransformFreedHook(&uiMathForget), true);
    (void)hooked;
    return shapes;
}
constexpr size_t kUIMathMaxShapeNodes = 400000;

// The shape of t's subtree if one is kept and still good (t alive and entered by the walk).
const UIMathShape* uiMathGoodShape(const engine::Transform* t, bool considerInactive) {
    auto& all = uiMathShapes().byContent;
    auto it = all.find(UIMathShapeKey{t, considerInactive});
    if (it == all.end()) return nullptr;
    const UIMathShape& s = it->second;
    if (s.contentId != t->instanceId() || t->subtreeStamp() > s.era) return nullptr;
    return &s;
}

// A walked subtree below the content of this many nodes is kept as a shape of its own as
// well: when a table's section changes, the next walk of it copies every icon that did not
// change instead of entering its dozen objects again (a section of a thousand icons is walked
// by several measures of one layout pass). Small subtrees only: they are what a walk waits
// on (scattered objects), and a big one is kept when it is measured itself; keeping every
// level of a big table would fill the store several times over.
constexpr size_t kUIMathKeptChildMinNodes = 4;
constexpr size_t kUIMathKeptChildMaxNodes = 256;

// The subtrees a walk passed that are kept once the walk's era is known: (content, nodes from,
// corners from) into the walk's shape.
struct UIMathWalkedChild {
    const engine::Transform* t;
    size_t firstNode;
    uint32_t firstCorner;
};

// Top-down over the subtree, writing down each object's own matrix and its widgets' corners
// (the replay carries the world matrix down: the same products, in the same order, as a walk
// up from every widget, one matrix product per object).
void uiMathRecord(const engine::Transform* t, uint32_t depth, bool considerInactive, UIMathShape& out,
                  std::vector<UIMathWalkedChild>* walked) {
    const engine::GameObject* go = t->gameObject();
    if (!go->isAlive() || (!considerInactive && !go->activeInHierarchy())) return;
    // An object with fewer than two children is walked about as fast as its kept shape is
    // found (most objects of a table are leaves or hold one, and the store of shapes is too
    // big for the caches): only branching objects are looked up.
    if (depth > 0 && t->children().size() >= 2)
        if (const UIMathShape* kept = uiMathGoodShape(t, considerInactive)) {
            const uint32_t cornerBase = static_cast<uint32_t>(out.corners.size());
            const size_t first = out.nodes.size();
            out.nodes.insert(out.nodes.end(), kept->nodes.begin(), kept->nodes.end());
            out.corners.insert(out.corners.end(), kept->corners.begin(), kept->corners.end());
            for (size_t i = first; i < out.nodes.size(); ++i) {
                out.nodes[i].depth += depth;
                out.nodes[i].cornerEnd += cornerBase;
            }
            out.nodes[first].local = uiMathLocalMatrix(t);
            out.maxDepth = std::max(out.maxDepth, kept->maxDepth + depth);
            return;
        }
    const size_t self = out.nodes.size();
    const uint32_t firstCorner = static_cast<uint32_t>(out.corners.size());
    out.nodes.push_back(UIMathShapeNode{depth > 0 ? uiMathLocalMatrix(t) : engine::Matrix4x4(1.0f), depth, 0});
    out.maxDepth = std::max(out.maxDepth, depth);
    const engine::Component* own = t;
    const auto components = go->components();
    for (engine::Component* c : components)
        if (c != own) __builtin_prefetch(c);
    for (engine::Component* c : components) {
        if (c == own || !c->isAlive()) continue;
        UIWidget* w = uiMathWidgetOf(c);
        if (!w || !w->countsInBounds() || (!considerInactive && !w->isActiveAndEnabled())) continue;
        for (const Vector3& p : w->localCorners()) out.corners.push_back(p);
    }
    out.nodes[self].cornerEnd = static_cast<uint32_t>(out.corners.size());
    const auto children = t->children();
    const size_t n = children.size();
    if (n > 0) __builtin_prefetch(children[0]);
    if (n > 1) __builtin_prefetch(children[1]);
    if (n > 0) uiMathPrefetchObject(children[0]);
    for (size_t i = 0; i < n; ++i) {
        if (i + 2 < n) __builtin_prefetch(children[i + 2]);
        if (i + 1 < n) uiMathPrefetchObject(children[i + 1]);
        uiMathRecord(children[i], depth + 1, considerInactive, out, walked);
    }
    // An object with no widget at or below it adds nothing to any answer.
    if (depth > 0 && out.nodes.size() == self + 1 && (self == 0 || out.nodes[self - 1].cornerEnd == out.nodes[self].cornerEnd))
        out.nodes.pop_back();
    else if (depth > 0 && walked && out.nodes.size() - self >= kUIMathKeptChildMinNodes &&
             out.nodes.size() - self <= kUIMathKeptChildMaxNodes)
        walked->push_back({t, self, firstCorner});
}

// The part of a walk's shape from one walked subtree, as a walk started there writes it: the
// same nodes and corners, depths and corner ends counted from the subtree.
UIMathShape uiMathSubShape(const UIMathShape& walk, const UIMathWalkedChild& child, size_t nodeEnd) {
    UIMathShape sub;
    sub.contentId = child.t->instanceId();
    sub.era = walk.era;
    const uint32_t base = walk.nodes[child.firstNode].depth;
    const uint32_t cornerEnd = walk.nodes[nodeEnd - 1].cornerEnd;
    sub.nodes.assign(walk.nodes.begin() + static_cast<std::ptrdiff_t>(child.firstNode),
                     walk.nodes.begin() + static_cast<std::ptrdiff_t>(nodeEnd));
    sub.corners.assign(walk.corners.begin() + child.firstCorner, walk.corners.begin() + cornerEnd);
    for (UIMathShapeNode& n : sub.nodes) {
        n.depth -= base;
        n.cornerEnd -= child.firstCorner;
        sub.maxDepth = std::max(sub.maxDepth, n.depth);
    }
    sub.nodes.front().local = engine::Matrix4x4(1.0f);  // a walk from the subtree starts there
    return sub;
}

// The bounds from a shape: each object's world matrix is its parent's times its own, each
// corner goes through it (and into the relative space), in the order the walk met them.
// Written with four-wide operations in the order glm's products take them (a matrix product
// sums its four terms left to right, a matrix times a point sums them in pairs; min and max
// pick as glm's do), so the answer is the same bit for bit; the box is kept in registers
// rather than in the optional the caller passed (a shape of a big table has 200 000 corners).
#if defined(__SSE2__)
struct UIMathMatrix4 {
    __m128 c[4];
};

UIMathMatrix4 uiMathLoad(const engine::Matrix4x4& m) {
    return {{_mm_loadu_ps(&m[0][0]), _mm_loadu_ps(&m[1][0]), _mm_loadu_ps(&m[2][0]), _mm_loadu_ps(&m[3][0])}};
}

// a × b, glm's order: each column ((a0 b0 + a1 b1) + a2 b2) + a3 b3.
UIMathMatrix4 uiMathProduct(const UIMathMatrix4& a, const engine::Matrix4x4& b) {
    UIMathMatrix4 r;
    for (int j = 0; j < 4; ++j) {
        __m128 sum = _mm_add_ps(_mm_mul_ps(a.c[0], _mm_set1_ps(b[j][0])), _mm_mul_ps(a.c[1], _mm_set1_ps(b[j][1])));
        sum = _mm_add_ps(sum, _mm_mul_ps(a.c[2], _mm_set1_ps(b[j][2])));
        r.c[j] = _mm_add_ps(sum, _mm_mul_ps(a.c[3], _mm_set1_ps(b[j][3])));
    }
    return r;
}

// m × (x, y, z, 1), glm's order: (m0 x + m1 y) + (m2 z + m3 1); the fourth lane is not used.
__m128 uiMathPoint(const UIMathMatrix4& m, __m128 x, __m128 y, __m128 z) {
    const __m128 a0 = _mm_add_ps(_mm_mul_ps(m.c[0], x), _mm_mul_ps(m.c[1], y));
    const __m128 a1 = _mm_add_ps(_mm_mul_ps(m.c[2], z), _mm_mul_ps(m.c[3], _mm_set1_ps(1.0f)));
    return _mm_add_ps(a0, a1);
}

void uiMathReplay(const UIMathShape& shape, const engine::Matrix4x4& start, const engine::Matrix4x4* toRelative,
                  std::optional<UIBounds>& out) {
    static std::vector<UIMathMatrix4> worlds;
    if (worlds.size() < shape.maxDepth + 1) worlds.resize(shape.maxDepth + 1);
    const UIMathMatrix4 relative = uiMathLoad(toRelative ? *toRelative : engine::Matrix4x4(1.0f));
    bool any = out.has_value();
    __m128 lo = any ? _mm_setr_ps(out->min.x, out->min.y, out->min.z, 0) : _mm_setzero_ps();
    __m128 hi = any ? _mm_setr_ps(out->max.x, out->max.y, out->max.z, 0) : _mm_setzero_ps();
    const Vector3* corners = shape.corners.data();
    uint32_t corner = 0;
    for (const UIMathShapeNode& n : shape.nodes) {
        UIMathMatrix4& world = worlds[n.depth];
        world = n.depth == 0 ? uiMathLoad(start) : uiMathProduct(worlds[n.depth - 1], n.local);
        for (; corner < n.cornerEnd; ++corner) {
            const Vector3& c = corners[corner];
            __m128 p = uiMathPoint(world, _mm_set1_ps(c.x), _mm_set1_ps(c.y), _mm_set1_ps(c.z));
            if (toRelative)
                p = uiMathPoint(relative, _mm_shuffle_ps(p, p, _MM_SHUFFLE(0, 0, 0, 0)),
                                _mm_shuffle_ps(p, p, _MM_SHUFFLE(1, 1, 1, 1)), _mm_shuffle_ps(p, p, _MM_SHUFFLE(2, 2, 2, 2)));
            if (!any) {
                lo = hi = p;
                any = true;
            } else {
                lo = _mm_min_ps(p, lo);  // p < lo ? p : lo, as glm::min(lo, p)
                hi = _mm_max_ps(p, hi);  // hi < p ? p : hi, as glm::max(hi, p)
            }
        }
    }
    if (!any) return;
    alignas(16) float l[4], h[4];
    _mm_store_ps(l, lo);
    _mm_store_ps(h, hi);
    out = UIBounds{Vector3(l[0], l[1], l[2]), Vector3(h[0], h[1], h[2])};
}
#else
void uiMathReplay(const UIMathShape& shape, const engine::Matrix4x4& start, const engine::Matrix4x4* toRelative,
                  std::optional<UIBounds>& out) {
    static std::vector<engine::Matrix4x4> worlds;
    if (worlds.size() < shape.maxDepth + 1) worlds.resize(shape.maxDepth + 1);
    uint32_t corner = 0;
    for (const UIMathShapeNode& n : shape.nodes) {
        engine::Matrix4x4& world = worlds[n.depth];
        world = n.depth == 0 ? start : worlds[n.depth - 1] * n.local;
        for (; corner < n.cornerEnd; ++corner) {
            Vector3 p = engine::Vector3(world * engine::Vector4(shape.corners[corner], 1.0f));
            if (toRelative) p = Vector3(*toRelative * engine::Vector4(p, 1.0f));
            if (!out) {
                out = UIBounds{p, p};
            } else {
                out->min = glm::min(out->min, p);
                out->max = glm::max(out->max, p);
            }
        }
    }
}
#endif

// The shape of content's subtree, kept or walked now (content alive and entered by the walk).
const UIMathShape& uiMathShapeOf(const engine::Transform* content, bool considerInactive) {
    if (const UIMathShape* kept = uiMathGoodShape(content, considerInactive)) return *kept;
    UIMathShape fresh;
    fresh.contentId = content->instanceId();
    static std::vector<UIMathWalkedChild> walked;
    walked.clear();
    uiMathRecord(content, 0, considerInactive, fresh, &walked);
    fresh.era = engine::Transform::beginStampEra();
    auto& shapes = uiMathShapes();
    auto keep = [&shapes, considerInactive](const engine::Transform* t, UIMathShape&& shape) -> UIMathShape& {
        if (shapes.nodes + shape.nodes.size() > kUIMathMaxShapeNodes) {
            shapes.byContent.clear();
            shapes.nodes = 0;
        }
        UIMathShape& slot = shapes.byContent[UIMathShapeKey{t, considerInactive}];
        shapes.nodes -= std::min(shapes.nodes, slot.nodes.size());
        shapes.nodes += shape.nodes.size();
        slot = std::move(shape);
        return slot;
    };
    // Each walked subtree's nodes end where the next node at its depth or above begins.
    for (const UIMathWalkedChild& child : walked) {
        const uint32_t depth = fresh.nodes[child.firstNode].depth;
        size_t end = child.firstNode + 1;
        while (end < fresh.nodes.size() && fresh.nodes[end].depth > depth) ++end;
        keep(child.t, uiMathSubShape(fresh, child, end));
    }
    return keep(content, std::move(fresh));
}

// The last answer for one (content, relativeTo, considerInactive): the answer again while
// the content's shape is good and the replay would start from the same numbers (the
// content's world matrix and the relative space's inverse). A layout pass asks the same
// question of a big table several times between changes (scroll bars, restriction, both
// axes).
struct UIMathBoundsMemo {
    uint64_t contentId = 0;
    uint64_t relativeId = 0;
    uint64_t era = 0;
    engine::Matrix4x4 start{1.0f};
    engine::Matrix4x4 toRelative{1.0f};
    std::optional<UIBounds> result;
};

struct UIMathMemoKey {
    const engine::Transform* content;
    const engine::Transform* relativeTo;
    bool considerInactive;
    bool operator==(const UIMathMemoKey&) const = default;
};

struct UIMathMemoHash {
    size_t operator()(const UIMathMemoKey& k) const {
        auto h = std::hash<const void*>{};
        return h(k.content) * 31 + h(k.relativeTo) * 2 + (k.considerInactive ? 1 : 0);
    }
};

std::unordered_map<UIMathMemoKey, UIMathBoundsMemo, UIMathMemoHash>& uiMathMemos() {
    static std::unordered_map<UIMathMemoKey, UIMathBoundsMemo, UIMathMemoHash> memos;
    return memos;
}
// Under each content, the spaces it has answers in (a few: its own, its panel's), so that
// the answers of a freed content are found without a walk of every answer.
std::unordered_map<const engine::Transform*, std::vector<const engine::Transform*>>& uiMathMemoSpaces() {
    static std::unordered_map<const engine::Transform*, std::vector<const engine::Transform*>> spaces;
    return spaces;
}
constexpr size_t kUIMathMaxMemos = 8192;

void uiMathForget(const engine::Transform* t) {
    auto& shapes = uiMathShapes();
    for (bool considerInactive : {false, true}) {
        auto it = shapes.byContent.find(UIMathShapeKey{t, considerInactive});
        if (it == shapes.byContent.end()) continue;
        shapes.nodes -= std::min(shapes.nodes, it->second.nodes.size());
        shapes.byContent.erase(it);
    }
    auto& spaces = uiMathMemoSpaces();
    auto at = spaces.find(t);
    if (at == spaces.end()) return;
    auto& memos = uiMathMemos();
    for (const engine::Transform* relativeTo : at->second)
        for (bool considerInactive : {false, true}) memos.erase(UIMathMemoKey{t, relativeTo, considerInactive});
    spaces.erase(at);
}

bool uiMathSameMatrix(const engine::Matrix4x4& a, const engine::Matrix4x4& b) {
    return std::memcmp(&a, &b, sizeof(engine::Matrix4x4)) == 0;  // bit for bit (NaN, -0)
}

std::optional<UIBounds> bounds(engine::Transform* relativeTo, engine::Transform* content, bool considerInactive) {
    if (!content) return std::nullopt;
    const engine::GameObject* go = content->gameObject();
    if (!go->isAlive() || (!considerInactive && !go->activeInHierarchy())) return std::nullopt;
    // A subtree measured in its own space (every table child, a scroll view's content) needs
    // no world matrix: the local products alone give it, without the round trip through world
    // space and back, and the answer stays good wherever the content itself is moved.
    const bool ownSpace = relativeTo == content;
    const engine::Matrix4x4 start = ownSpace ? engine::Matrix4x4(1.0f) : content->localToWorldMatrix();
    engine::Matrix4x4 toRelative(1.0f);
    if (relativeTo && !ownSpace) toRelative = relativeTo->worldToLocalMatrix();

    auto& memos = uiMathMemos();
    const UIMathMemoKey key{content, relativeTo, considerInactive};
    auto it = memos.find(key);
    if (it != memos.end()) {
        const UIMathBoundsMemo& m = it->second;
        if (m.contentId == content->instanceId() && m.relativeId == (relativeTo ? relativeTo->instanceId() : 0) &&
            content->subtreeStamp() <= m.era && uiMathSameMatrix(m.start, start) &&
            uiMathSameMatrix(m.toRelative, toRelative))
            return m.result;
    }

    const UIMathShape& shape = uiMathShapeOf(content, considerInactive);
    std::optional<UIBounds> out;
    uiMathReplay(shape, start, relativeTo && !ownSpace ? &toRelative : nullptr, out);
    if (it == memos.end()) {
        auto& spaces = uiMathMemoSpaces();
        if (memos.size() >= kUIMathMaxMemos) {
            memos.clear();
            spaces.clear();
        }
        it = memos.emplace(key, UIMathBoundsMemo{}).first;
        auto& kept = spaces[content];
        if (std::find(kept.begin(), kept.end(), relativeTo) == kept.end()) kept.push_back(relativeTo);
    }
    UIMathBoundsMemo& m = it->second;
    m.contentId = content->instanceId();
    m.relativeId = relativeTo ? relativeTo->instanceId() : 0;
    m.era = shape.era;
    m.start = start;
    m.toRelative = toRelative;
    m.result = out;
    return out;
}
}  // namespace

std::optional<UIBounds> UIMath::calculateRelativeWidgetBounds(engine::Transform* relativeTo, engine::Transform* content,
                                                              bool considerInactive) {
    return bounds(relativeTo, content, considerInactive);
}

size_t uiMathKeptMeasures() {
    size_t spaces = 0;
    for (const auto& [content, list] : uiMathMemoSpaces()) spaces += list.size();
    return uiMathShapes().byContent.size() + uiMathMemos().size() + spaces;
}

Vector2 UIMath::constrainRect(Vector2 rectMin, Vector2 rectMax, Vector2 areaMin, Vector2 areaMax) {
    Vector2 offset(0, 0);
    for (int axis = 0; axis < 2; ++axis) {
        float content = rectMax[axis] - rectMin[axis];
        float area = areaMax[axis] - areaMin[axis];
        if (content > area) {
            // Grow the area to the content's size so the content can cover it exactly.
            float extra = content - area;
            areaMin[axis] -= extra;
            areaMax[axis] += extra;
        }
        if (rectMin[axis] < areaMin[axis]) offset[axis] += areaMin[axis] - rectMin[axis];
        if (rectMax[axis] > areaMax[axis]) offset[axis] -= rectMax[axis] - areaMax[axis];
    }
    return offset;
}

Vector2 UIMath::constrainOffset(Vector2 cMin, Vector2 cMax, Vector2 aMin, Vector2 aMax, Vector2 pivot) {
    Vector2 offset{0, 0};
    for (int i = 0; i < 2; ++i) {
        float contentSize = cMax[i] - cMin[i];
        float areaSize = aMax[i] - aMin[i];
        if (contentSize <= areaSize) {
            // Sits at the pivot's side: pivot 0 aligns the low edges, 1 the high edges.
            float target = aMin[i] + (areaSize - contentSize) * pivot[i];
            offset[i] = target - cMin[i];
        } else if (cMin[i] > aMin[i]) {
            offset[i] = aMin[i] - cMin[i];
        } else if (cMax[i] < aMax[i]) {
            offset[i] = aMax[i] - cMax[i];
        }
    }
    return offset;
}

std::optional<UIBounds> UIMath::calculateAbsoluteWidgetBounds(engine::Transform* content, bool considerInactive) {
    return bounds(nullptr, content, considerInactive);
}

}  // namespace gui
