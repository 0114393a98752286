// Widget bounds of a subtree stay right when asked again after each kind of change: the
// answer is remembered between changes, and any change below, or of where the walk starts,
// gives the new box.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/engine/Transform.h"
#include "platform/gui/UIMath.h"
#include "platform/gui/UIMathKept.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UIWidget.h"

using engine::GameObject;
using namespace gui;

namespace {

class UIMathBoundsTest : public qbtest::EngineTest {};

UISprite* uiMathTestSprite(const std::string& name, engine::Transform* parent, Vector3 pos, int w, int h) {
    auto* go = GameObject::create(name, parent);
    go->transform()->setLocalPosition(pos);
    auto* s = go->addComponent<UISprite>();
    s->setDimensions(w, h);
    return s;
}

struct UIMathTestBox {
    float minX, minY, maxX, maxY;
};

void uiMathExpectBox(const std::optional<UIBounds>& b, const std::optional<UIMathTestBox>& want, const std::string& what) {
    ASSERT_EQ(b.has_value(), want.has_value()) << what;
    if (!want) return;
    EXPECT_EQ(b->min.x, want->minX) << what;
    EXPECT_EQ(b->min.y, want->minY) << what;
    EXPECT_EQ(b->max.x, want->maxX) << what;
    EXPECT_EQ(b->max.y, want->maxY) << what;
}

TEST_F(UIMathBoundsTest, AskedAgainAfterEachChangeTheBoundsAreTheNewOnes) {
    // content holds a 100x40 sprite at its origin and, two levels down, a 20x20 one at (200, 0).
    GameObject* top = GameObject::create("top");
    GameObject* content = GameObject::create("content", top->transform());
    UISprite* near = uiMathTestSprite("near", content->transform(), {0, 0, 0}, 100, 40);
    GameObject* group = GameObject::create("group", content->transform());
    UISprite* far = uiMathTestSprite("far", group->transform(), {200, 0, 0}, 20, 20);
    GameObject* elsewhere = GameObject::create("elsewhere");
    struct Step {
        const char* what;
        std::function<void()> change;
        std::optional<UIMathTestBox> own;    // relative to content itself
        std::optional<UIMathTestBox> inTop;  // relative to top
    };
    const std::vector<Step> steps{
        {"as built", [] {}, UIMathTestBox{-50, -20, 210, 20}, UIMathTestBox{-50, -20, 210, 20}},
        {"far sprite moved", [&] { far->transform()->setLocalPosition({300, 10, 0}); },
         UIMathTestBox{-50, -20, 310, 20}, UIMathTestBox{-50, -20, 310, 20}},
        {"group moved", [&] { group->transform()->setLocalPosition({0, 100, 0}); },
         UIMathTestBox{-50, -20, 310, 120}, UIMathTestBox{-50, -20, 310, 120}},
        {"far sprite resized", [&] { far->setDimensions(40, 20); }, UIMathTestBox{-50, -20, 320, 120},
         UIMathTestBox{-50, -20, 320, 120}},
        {"far sprite pivot", [&] { far->setPivot(Pivot::BottomLeft); }, UIMathTestBox{-50, -20, 320, 120},
         UIMathTestBox{-50, -20, 320, 120}},
        {"content moved", [&] { content->transform()->setLocalPosition({5, 0, 0}); },
         UIMathTestBox{-50, -20, 320, 120}, UIMathTestBox{-45, -20, 325, 120}},
        {"top scaled", [&] { top->transform()->setLocalScale({2, 2, 1}); }, UIMathTestBox{-50, -20, 320, 120},
         UIMathTestBox{-45, -20, 325, 120}},
        {"group scaled", [&] { group->transform()->setLocalScale({0.5f, 0.5f, 1}); },
         UIMathTestBox{-50, -20, 160, 110}, UIMathTestBox{-45, -20, 165, 110}},
        {"group deactivated", [&] { group->setActive(false); }, UIMathTestBox{-50, -20, 50, 20},
         UIMathTestBox{-45, -20, 55, 20}},
        {"group active again", [&] { group->setActive(true); }, UIMathTestBox{-50, -20, 160, 110},
         UIMathTestBox{-45, -20, 165, 110}},
        {"far sprite disabled", [&] { far->setEnabled(false); }, UIMathTestBox{-50, -20, 50, 20},
         UIMathTestBox{-45, -20, 55, 20}},
        {"far sprite enabled", [&] { far->setEnabled(true); }, UIMathTestBox{-50, -20, 160, 110},
         UIMathTestBox{-45, -20, 165, 110}},
        {"far sprite left out of bounds", [&] { far->setCountsInBounds(false); }, UIMathTestBox{-50, -20, 50, 20},
         UIMathTestBox{-45, -20, 55, 20}},
        {"far sprite counted again", [&] { far->setCountsInBounds(true); }, UIMathTestBox{-50, -20, 160, 110},
         UIMathTestBox{-45, -20, 165, 110}},
        {"group moved elsewhere", [&] { group->transform()->setParent(elsewhere->transform(), false); },
         UIMathTestBox{-50, -20, 50, 20}, UIMathTestBox{-45, -20, 55, 20}},
        {"group back", [&] { group->transform()->setParent(content->transform(), false); },
         UIMathTestBox{-50, -20, 160, 110}, UIMathTestBox{-45, -20, 165, 110}},
        {"a widget added below", [&] { uiMathTestSprite("new", group->transform(), {0, -400, 0}, 10, 10); },
         UIMathTestBox{-50, -102.5f, 160, 110}, UIMathTestBox{-45, -102.5f, 165, 110}},
        {"near sprite destroyed", [&] { engine::destroy(near); }, UIMathTestBox{-2.5f, -102.5f, 160, 110},
         UIMathTestBox{2.5f, -102.5f, 165, 110}},
        {"group destroyed", [&] { engine::destroy(group); }, std::nullopt, std::nullopt},
        {"content deactivated", [&] { content->setActive(false); }, std::nullopt, std::nullopt},
    };
    for (const Step& s : steps) {
        s.change();
        for (int ask = 0; ask < 2; ++ask) {  // the second answer is the remembered one
            uiMathExpectBox(UIMath::calculateRelativeWidgetBounds(content->transform()), s.own,
                            std::string(s.what) + " (own space)");
            uiMathExpectBox(UIMath::calculateRelativeWidgetBounds(top->transform(), content->transform()), s.inTop,
                            std::string(s.what) + " (top's space)");
        }
    }
}

TEST_F(UIMathBoundsTest, AnInactiveSubtreeCountsWhenAskedToAndNotOtherwise) {
    GameObject* content = GameObject::create("content");
    UISprite* s = uiMathTestSprite("s", content->transform(), {0, 0, 0}, 10, 10);
    s->gameObject()->setActive(false);
    for (int ask = 0; ask < 2; ++ask) {
        uiMathExpectBox(UIMath::calculateRelativeWidgetBounds(content->transform(), false), std::nullopt, "inactive left out");
        uiMathExpectBox(UIMath::calculateRelativeWidgetBounds(content->transform(), true), UIMathTestBox{-5, -5, 5, 5},
                        "inactive counted");
    }
}

// The bounds as a plain walk over the objects gives them, with nothing remembered.
std::optional<UIBounds> uiMathReferenceBounds(engine::Transform* relativeTo, engine::Transform* content, bool inactive) {
    std::optional<UIBounds> out;
    std::function<void(engine::Transform*)> walk = [&](engine::Transform* t) {
        GameObject* go = t->gameObject();
        if (!go->isAlive() || (!inactive && !go->activeInHierarchy())) return;
        for (UIWidget* w : go->getComponents<UIWidget>()) {
            if (!w->countsInBounds() || (!inactive && !w->isActiveAndEnabled())) continue;
            for (Vector3 p : w->worldCorners()) {
                p = relativeTo->inverseTransformPoint(p);
                if (!out) out = UIBounds{p, p};
                out->min = glm::min(out->min, p);
                out->max = glm::max(out->max, p);
            }
        }
        for (engine::Transform* k : t->children()) walk(k);
    };
    walk(content);
    return out;
}

// A section as the hero table has it (content: a title bar and a grid of icons whose marks are
// mostly inactive), measured with and without inactive widgets in changing orders: the shapes
// kept by one question are reused by later walks of the section, its content or the list above
// it. Every answer is the plain walk's, after every kind of change.
TEST_F(UIMathBoundsTest, KeptShapesGiveThePlainWalksAnswersInAnyOrderOfAsking) {
    GameObject* list = GameObject::create("list");
    GameObject* cell = GameObject::create("cell", list->transform());
    GameObject* content = GameObject::create("content", cell->transform());
    GameObject* bar = GameObject::create("bar", content->transform());
    uiMathTestSprite("barSprite", bar->transform(), {0, 0, 0}, 600, 50);
    GameObject* grid = GameObject::create("grid", content->transform());
    grid->transform()->setLocalPosition({0, -100, 0});
    std::vector<GameObject*> icons;
    std::vector<UISprite*> marks;
    for (int i = 0; i < 12; ++i) {
        GameObject* icon = GameObject::create("icon" + std::to_string(i), grid->transform());
        icon->transform()->setLocalPosition({static_cast<float>(100 * (i % 4)), static_cast<float>(-100 * (i / 4)), 0});
        icon->addComponent<UISprite>()->setDimensions(80, 80);
        uiMathTestSprite("face", icon->transform(), {0, 0, 0}, 60, 60);
        // A large inactive mark and a disabled one: they count only with inactive widgets.
        UISprite* mark = uiMathTestSprite("mark", icon->transform(), {0, static_cast<float>(-30 - 10 * i), 0}, 200, 20);
        mark->gameObject()->setActive(false);
        UISprite* off = uiMathTestSprite("off", icon->transform(), {static_cast<float>(50 + i), 0, 0}, 10, 10);
        off->setEnabled(false);
        icons.push_back(icon);
        marks.push_back(mark);
    }
    GameObject* other = GameObject::create("otherCell", list->transform());
    other->transform()->setLocalPosition({0, -800, 0});
    uiMathTestSprite("otherSprite", other->transform(), {0, 0, 0}, 30, 30);

    struct Question {
        engine::Transform* relativeTo;
        engine::Transform* content;
        bool inactive;
        const char* name;
    };
    const std::vector<Question> questions = {
        {grid->transform(), grid->transform(), false, "grid"},
        {content->transform(), content->transform(), true, "content with inactive"},
        {cell->transform(), cell->transform(), false, "cell"},
        {list->transform(), list->transform(), false, "list"},
        {content->transform(), content->transform(), false, "content"},
        {grid->transform(), grid->transform(), true, "grid with inactive"},
        {list->transform(), cell->transform(), true, "cell in the list with inactive"},
        {list->transform(), list->transform(), true, "list with inactive"},
    };
    const std::vector<std::pair<std::string, std::function<void()>>> steps = {
        {"as built", [] {}},
        {"a mark shown", [&] { marks[3]->gameObject()->setActive(true); }},
        {"an icon moved", [&] { icons[5]->transform()->setLocalPosition({900, 40, 0}); }},
        {"the grid laid out elsewhere", [&] { grid->transform()->setLocalPosition({10, -120, 0}); }},
        {"the grid switched off", [&] { grid->setActive(false); }},
        {"the grid on again", [&] { grid->setActive(true); }},
        {"the cell switched off and on", [&] {
             cell->setActive(false);
             cell->setActive(true);
         }},
        {"an icon moved to the other cell", [&] { icons[0]->transform()->setParent(other->transform(), false); }},
        {"a mark hidden again", [&] { marks[3]->gameObject()->setActive(false); }},
        {"the title bar hidden", [&] { bar->setActive(false); }},
        {"a mark resized", [&] { marks[7]->setDimensions(500, 20); }},
        {"an icon destroyed", [&] { engine::destroy(icons[8]); }},
        {"the title bar shown", [&] { bar->setActive(true); }},
    };
    for (size_t step = 0; step < steps.size(); ++step) {
        steps[step].second();
        // Each step asks in another order, twice (the second answers are the remembered ones).
        for (size_t round = 0; round < 2 * questions.size(); ++round) {
            const Question& q = questions[(round * (step + 1) + step) % questions.size()];
            const std::string what = steps[step].first + ", " + q.name;
            const auto got = UIMath::calculateRelativeWidgetBounds(q.relativeTo, q.content, q.inactive);
            const auto want = q.content->gameObject()->activeInHierarchy() || q.inactive
                                  ? uiMathReferenceBounds(q.relativeTo, q.content, q.inactive)
                                  : std::nullopt;
            ASSERT_EQ(got.has_value(), want.has_value()) << what;
            if (!want) continue;
            EXPECT_EQ(got->min, want->min) << what;
            EXPECT_EQ(got->max, want->max) << what;
        }
    }
}

// A walk keeps each small subtree it walked (an icon, a row of marks inside it) as a shape of
// its own, and a later walk of the section copies the ones still good instead of entering
// them. The icons here have rows nested inside them, so kept subtrees sit at several depths
// and inside each other; each change below touches one icon or a row inside one, and only
// the walk of the whole section or list is asked for: every answer is the plain walk's.
TEST_F(UIMathBoundsTest, SubtreesKeptByAWalkOfTheirSectionGiveThePlainWalksAnswers) {
    GameObject* list = GameObject::create("list");
    GameObject* section = GameObject::create("section", list->transform());
    section->transform()->setLocalPosition({5, -40, 0});
    std::vector<GameObject*> icons, rows;
    std::vector<UISprite*> stars;
    for (int i = 0; i < 6; ++i) {
        GameObject* icon = GameObject::create("icon" + std::to_string(i), section->transform());
        icon->transform()->setLocalPosition({static_cast<float>(130 * i), static_cast<float>(-20 * (i % 2)), 0});
        icon->addComponent<UISprite>()->setDimensions(120, 120);
        uiMathTestSprite("face", icon->transform(), {0, 0, 0}, 100, 100);
        UISprite* label = uiMathTestSprite("label", icon->transform(), {0, -70, 0}, 90, 20);
        label->gameObject()->setActive(i % 2 == 0);
        GameObject* row = GameObject::create("row", icon->transform());
        row->transform()->setLocalPosition({-40, 50, 0});
        for (int k = 0; k < 5; ++k)
            stars.push_back(uiMathTestSprite("star", row->transform(), {static_cast<float>(20 * k), 0, 0}, 16, 16));
        icons.push_back(icon);
        rows.push_back(row);
    }
    uiMathTestSprite("footer", list->transform(), {0, -400, 0}, 700, 30);

    const std::vector<std::pair<std::string, std::function<void()>>> steps = {
        {"as built", [] {}},
        {"a star inside an icon resized", [&] { stars[7]->setDimensions(60, 60); }},
        {"an icon moved within the section", [&] { icons[3]->transform()->setLocalPosition({40, 300, 0}); }},
        {"a row moved inside its icon", [&] { rows[4]->transform()->setLocalPosition({-90, 140, 0}); }},
        {"an icon's label shown", [&] { icons[1]->transform()->find("label")->gameObject()->setActive(true); }},
        {"a row switched off", [&] { rows[2]->setActive(false); }},
        {"a star moved to another icon's row", [&] { stars[26]->transform()->setParent(rows[0]->transform(), false); }},
        {"an icon turned and scaled", [&] {
             icons[5]->transform()->setLocalRotation(engine::math::euler(0, 0, 30));
             icons[5]->transform()->setLocalScale({2, 0.5f, 1});
         }},
        {"the section moved", [&] { section->transform()->setLocalPosition({-30, 10, 0}); }},
        {"an icon destroyed", [&] { engine::destroy(icons[0]); }},
        {"the row on again", [&] { rows[2]->setActive(true); }},
    };
    for (const auto& [name, change] : steps) {
        change();
        // The section first (it keeps the icons and rows), then the list above it, which copies
        // them; both flavours, each asked twice.
        for (int round = 0; round < 2; ++round)
            for (bool inactive : {true, false})
                for (engine::Transform* content : {section->transform(), list->transform()}) {
                    const std::string what = name + (inactive ? ", with inactive, " : ", ") + content->name();
                    const auto got = UIMath::calculateRelativeWidgetBounds(list->transform(), content, inactive);
                    const auto want = uiMathReferenceBounds(list->transform(), content, inactive);
                    ASSERT_EQ(got.has_value(), want.has_value()) << what;
                    if (!want) continue;
                    EXPECT_EQ(got->min, want->min) << what;
                    EXPECT_EQ(got->max, want->max) << what;
                }
    }
}

// The bounds as the products from the content down give them: each object's matrix is its
// parent's times its own (translation, rotation and scale written out), each corner goes
// through it and then into the relative space, in glm's arithmetic.
std::optional<UIBounds> uiMathTopDownBounds(engine::Transform* relativeTo, engine::Transform* content, bool inactive) {
    const bool ownSpace = relativeTo == content;
    const engine::Matrix4x4 start = ownSpace ? engine::Matrix4x4(1.0f) : content->localToWorldMatrix();
    const engine::Matrix4x4 toRelative = relativeTo->worldToLocalMatrix();
    auto local = [](const engine::Transform* t) {
        const glm::mat3 r = glm::mat3_cast(t->localRotation());
        const Vector3 s = t->localScale();
        engine::Matrix4x4 m;
        m[0] = Vector4(r[0] * s.x, 0.0f);
        m[1] = Vector4(r[1] * s.y, 0.0f);
        m[2] = Vector4(r[2] * s.z, 0.0f);
        m[3] = Vector4(t->localPosition(), 1.0f);
        return m;
    };
    std::optional<UIBounds> out;
    std::function<void(engine::Transform*, const engine::Matrix4x4&)> walk = [&](engine::Transform* t,
                                                                                const engine::Matrix4x4& world) {
        GameObject* go = t->gameObject();
        if (!go->isAlive() || (!inactive && !go->activeInHierarchy())) return;
        for (UIWidget* w : go->getComponents<UIWidget>()) {
            if (!inactive && !w->isActiveAndEnabled()) continue;
            for (const Vector3& c : w->localCorners()) {
                Vector3 p = Vector3(world * Vector4(c, 1.0f));
                if (!ownSpace) p = Vector3(toRelative * Vector4(p, 1.0f));
                if (!out) out = UIBounds{p, p};
                out->min = glm::min(out->min, p);
                out->max = glm::max(out->max, p);
            }
        }
        for (engine::Transform* k : t->children()) walk(k, world * local(k));
    };
    walk(content, start);
    return out;
}

// Turned, scaled, mirrored and only moved objects at every level, measured in their own space and in
// another turned one, with and without inactive widgets: every answer is the top-down
// products' bit for bit (signs of zero included), asked first and asked again.
TEST_F(UIMathBoundsTest, TurnedAndScaledSubtreesGiveTheTopDownProductsBitForBit) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> coord(-300, 300), angle(0, 360), scale(0.25f, 3);
    auto place = [&](GameObject* go) {
        // Some positions exactly zero, one of them negative zero, as layouts give them.
        const float x = rng() % 5 == 0 ? -0.0f : coord(rng);
        go->transform()->setLocalPosition({x, rng() % 4 == 0 ? 0.0f : coord(rng), 0});
        // A third only moved (no turn, unit scale), as most of a table's objects are.
        if (rng() % 3 == 0) return;
        if (rng() % 3) go->transform()->setLocalEulerAngles({angle(rng), angle(rng), angle(rng)});
        go->transform()->setLocalScale({scale(rng) * (rng() % 4 == 0 ? -1.0f : 1.0f), scale(rng), scale(rng)});
    };
    GameObject* frame = GameObject::create("frame");
    place(frame);
    GameObject* content = GameObject::create("content", frame->transform());
    place(content);
    GameObject* viewer = GameObject::create("viewer");
    place(viewer);
    std::vector<GameObject*> level = {content};
    for (int depth = 0; depth < 3; ++depth) {
        std::vector<GameObject*> next;
        for (GameObject* parent : level)
            for (int k = 0; k < 3; ++k) {
                UISprite* s = uiMathTestSprite("s", parent->transform(), {0, 0, 0}, 10 + static_cast<int>(rng() % 90),
                                               10 + static_cast<int>(rng() % 90));
                place(s->gameObject());
                if (rng() % 5 == 0) s->gameObject()->setActive(false);
                next.push_back(s->gameObject());
            }
        level = next;
    }
    auto sameBits = [](const Vector3& a, const Vector3& b) { return std::memcmp(&a, &b, sizeof(Vector3)) == 0; };
    for (engine::Transform* relativeTo : {content->transform(), viewer->transform(), frame->transform()})
        for (bool inactive : {false, true})
            for (int ask = 0; ask < 2; ++ask) {
                const std::string what = relativeTo->name() + (inactive ? ", with inactive" : "") + ", ask " +
                                         std::to_string(ask);
                const auto got = UIMath::calculateRelativeWidgetBounds(relativeTo, content->transform(), inactive);
                const auto want = uiMathTopDownBounds(relativeTo, content->transform(), inactive);
                ASSERT_TRUE(got.has_value() && want.has_value()) << what;
                EXPECT_TRUE(sameBits(got->min, want->min) && sameBits(got->max, want->max))
                    << what << ": (" << got->min.x << ", " << got->min.y << ", " << got->min.z << ")-(" << got->max.x
                    << ", " << got->max.y << ", " << got->max.z << ") against (" << want->min.x << ", " << want->min.y
                    << ", " << want->min.z << ")-(" << want->max.x << ", " << want->max.y << ", " << want->max.z << ")";
            }
}

}  // namespace

namespace {

// A table's icons come and go (a filter pass, a world of a new size): what the measure keeps
// of an icon leaves with it, so the store holds no more after ten rounds than after one, and
// the answers stay right.
TEST_F(UIMathBoundsTest, WhatIsKeptOfMeasuredObjectsLeavesWithThemOverCreateAndDestroyRounds) {
    GameObject* panel = GameObject::create("panel");
    const size_t before = uiMathKeptMeasures();
    size_t afterFirst = 0;
    for (int round = 0; round < 10; ++round) {
        GameObject* table = GameObject::create("table", panel->transform());
        for (int i = 0; i < 40; ++i) {
            GameObject* icon = GameObject::create("icon", table->transform());
            icon->transform()->setLocalPosition({static_cast<float>(10 * i), 0, 0});
            uiMathTestSprite("frame", icon->transform(), {0, 0, 0}, 8, 8);
            uiMathTestSprite("mark", icon->transform(), {2, 2, 0}, 2, 2);
            // Each icon measured in its own space and in the panel's, as a table's layout does.
            uiMathExpectBox(UIMath::calculateRelativeWidgetBounds(icon->transform()), UIMathTestBox{-4, -4, 4, 4},
                            "icon in its own space");
            UIMath::calculateRelativeWidgetBounds(panel->transform(), icon->transform());
        }
        const float right = 10 * 39 + 4;
        uiMathExpectBox(UIMath::calculateRelativeWidgetBounds(panel->transform(), table->transform()),
                        UIMathTestBox{-4, -4, right, 4}, "round " + std::to_string(round));
        EXPECT_GT(uiMathKeptMeasures(), before + 80) << "the round's measures are kept while its icons live";
        engine::destroy(table);
        step(1);
        if (round == 0) afterFirst = uiMathKeptMeasures();
        EXPECT_EQ(uiMathKeptMeasures(), afterFirst) << "round " << round;
    }
    EXPECT_EQ(afterFirst, before);
}

}  // namespace
