/*
 * Tests PoolHelper's spawn, despawn and pool lookup, then the template registry of
 * TemplateGManager. Templates come from a small factory whose objects carry a tag and a recorder,
 * so a test can tell which template built an instance and which callbacks it received. Pools and
 * the manager are reached through static calls, so the tests lean on the EngineTest fixture for
 * their starting state, and several check first that a pool does not exist yet.
 */
#include "foundation/PoolHelper.h"

#include <gtest/gtest.h>

#include <set>

#include "EngineFixture.h"
#include "foundation/QB_Setting.h"
#include "foundation/TemplateGManager.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Templates.h"
#include "platform/gui/UIRoot.h"

using engine::GameObject;
using engine::PoolTemplate;
using Pool = PoolHelper::PoolType;

namespace {

// Counts enable and despawn callbacks, so a test can see what a despawn triggered.
struct LifecycleRecorder : engine::Behaviour {
    int enables = 0;
    int despawns = 0;
    void onEnable() override { ++enables; }
    void onDespawned() override { ++despawns; }
};

// Builds a template whose objects start with an odd position and scale, so that the reset done by
// a spawn is visible. The tag is captured by copy because the factory runs later, at spawn time.
std::shared_ptr<PoolTemplate> factory(const std::string& name, const std::string& tag) {
    return PoolTemplate::fromFactory(name, [tag](engine::Transform* parent) {
        auto* go = GameObject::create("x", parent);
        go->setTag(tag);
        go->transform()->setLocalPosition({3, 4, 5});
        go->transform()->setLocalScale({2, 2, 2});
        go->addComponent<LifecycleRecorder>();
        return go;
    });
}

class PoolTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // MissingArgumentsAndTheUiPool reads a logged error back, so debug logging is on.
        QB_Setting::SHOW_DEBUG_LOG = true;
    }
};

TEST_F(PoolTest, SameNamedTemplatesArePooledApart) {
    auto first = factory("Coin", "first");
    auto second = factory("Coin", "second");
    engine::Transform* a = PoolHelper::QuickSpawn(Pool::FX, first);
    ASSERT_NE(a, nullptr);
    // The factory placed it at (3, 4, 5) with scale 2; the spawn must have cleared both.
    EXPECT_EQ(a->localPosition(), engine::Vector3(0, 0, 0));
    EXPECT_EQ(a->localScale(), engine::Vector3(1, 1, 1));
    engine::Transform* b = PoolHelper::QuickSpawn(Pool::FX, second);
    ASSERT_NE(b, nullptr);
    // The newcomer is renamed, and the template that already holds the name keeps it.
    EXPECT_EQ(second->name(), "Coin(Repeated)");
    EXPECT_EQ(first->name(), "Coin");
    EXPECT_EQ(b->gameObject()->tag(), "second");
    engine::ObjectPool* fx = engine::ObjectPool::find("FX");
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->instanceCount("Coin"), 1);
    EXPECT_EQ(fx->instanceCount("Coin(Repeated)"), 1);

    // A third one of the name goes further; the first reuses its own instance.
    auto third = factory("Coin", "third");
    // Both "Coin" and "Coin(Repeated)" are taken by now, so the rename loop runs twice.
    PoolHelper::QuickSpawn(Pool::FX, third);
    EXPECT_EQ(third->name(), "Coin(Repeated)(Repeated)");
    PoolHelper::QuickDespawn(Pool::FX, a);
    // The same pointer comes back, which shows that the despawned instance was reused and no new
    // one built.
    EXPECT_EQ(PoolHelper::QuickSpawn(Pool::FX, first), a);
    EXPECT_EQ(a->gameObject()->tag(), "first");
}

TEST_F(PoolTest, DespawningAnInactiveInstanceActivatesItFirst) {
    auto tpl = factory("Chip", "chip");
    GameObject* holderParent = GameObject::create("parent");
    // A layer other than the default, to show that the spawned child takes over its parent's
    // layer.
    holderParent->setLayer(7);
    engine::Transform* inst = PoolHelper::QuickSpawn(Pool::InGame, tpl, holderParent->transform());
    ASSERT_NE(inst, nullptr);
    EXPECT_EQ(inst->parent(), holderParent->transform());
    EXPECT_EQ(inst->gameObject()->layer(), 7);
    auto* rec = inst->gameObject()->getComponent<LifecycleRecorder>();
    inst->gameObject()->setActive(false);
    // Read after the deactivation, so the one extra enable expected below can only come from
    // QuickDespawn.
    const int enables = rec->enables;

    PoolHelper::QuickDespawn(Pool::InGame, inst);
    EXPECT_EQ(rec->enables, enables + 1);
    EXPECT_EQ(rec->despawns, 1);
    engine::ObjectPool* pool = engine::ObjectPool::find("InGame");
    EXPECT_FALSE(pool->isSpawned(inst));
    EXPECT_EQ(inst->parent(), pool->holder()->transform());
    EXPECT_FALSE(inst->gameObject()->activeSelf());

    // Despawning into a pool that does not exist yet creates it.
    EXPECT_EQ(engine::ObjectPool::find("Map"), nullptr);
    // This object was never spawned by a pool, and it goes in through the GameObject overload.
    PoolHelper::QuickDespawn(Pool::Map, GameObject::create("stray"));
    EXPECT_NE(engine::ObjectPool::find("Map"), nullptr);
}

TEST_F(PoolTest, MissingArgumentsAndTheUiPool) {
    EXPECT_EQ(PoolHelper::QuickSpawn(Pool::UI, nullptr), nullptr);
    EXPECT_TRUE(logs.contains("the template is missing (pool UI)", engine::LogLevel::Error));
    // The cast picks an overload; a bare nullptr would fit both and not compile.
    PoolHelper::QuickDespawn(Pool::UI, static_cast<engine::Transform*>(nullptr));
    // Neither null call may create the pool, as both return before asking for it.
    EXPECT_EQ(engine::ObjectPool::find("UI"), nullptr);

    // The root must exist, with its layer set, before the first UI spawn: the pool's holder is put
    // under a root only at the moment the pool is created.
    GameObject* root = GameObject::create("UI Root");
    root->addComponent<gui::UIRoot>();
    root->setLayer(5);
    PoolHelper::QuickSpawn(Pool::UI, factory("Widget", "w"));
    engine::ObjectPool* ui = engine::ObjectPool::find("UI");
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(ui->holder()->transform()->parent(), root->transform());
    EXPECT_EQ(ui->holder()->layer(), 5);
    EXPECT_STREQ(PoolHelper::poolName(Pool::UI3D), "UI3D");
}

// The pool of each type is looked up once; dropping the pools must not leave a spawn in a
// dropped one, nor a pool made elsewhere under the same name unseen.
TEST_F(PoolTest, ThePoolOfATypeIsTheLivePoolOfItsName) {
    for (Pool type : {Pool::Layer, Pool::UI, Pool::Map, Pool::Zone, Pool::InGame, Pool::FX, Pool::UI3D, Pool::Sound}) {
        const std::string name = PoolHelper::poolName(type);
        engine::ObjectPool* first = PoolHelper::pool(type);
        ASSERT_NE(first, nullptr) << name;
        EXPECT_EQ(engine::ObjectPool::find(name), first) << name;
        // The second call is answered from the kept pointer and must agree with the lookup by
        // name.
        EXPECT_EQ(PoolHelper::pool(type), first) << name;

        // Drops the pools behind PoolHelper's back, so the pointer it kept is stale from here on.
        engine::ObjectPool::resetForTests();
        EXPECT_EQ(engine::ObjectPool::find(name), nullptr) << name;
        engine::ObjectPool* again = PoolHelper::pool(type);
        EXPECT_EQ(engine::ObjectPool::find(name), again) << name;
        ASSERT_NE(again, nullptr) << name;
        engine::Transform* t = PoolHelper::QuickSpawn(type, factory("Item", name));
        ASSERT_NE(t, nullptr) << name;
        EXPECT_TRUE(again->isSpawned(t)) << name;

        // Made by the engine's own call after a drop, before any spawn asked.
        engine::ObjectPool::resetForTests();
        // The kept pointer is again from before the drop, so pool() must find this one by name and
        // not create another.
        engine::ObjectPool* direct = engine::ObjectPool::get(name);
        EXPECT_EQ(PoolHelper::pool(type), direct) << name;
        // Leaves no pool behind for the next type in the loop.
        engine::ObjectPool::resetForTests();
    }
}

class TemplateTest : public qbtest::EngineTest {};

TEST_F(TemplateTest, BuiltInFieldsAreRegisteredFromWhatShips) {
    // Two templates and one sound are registered before the manager is first asked for; they make
    // up the count of 3 below.
    engine::Templates::registerTemplate("GeneralPopup", [](GameObject*) {});
    engine::Templates::registerTemplate("Template_GFX_0196", [](GameObject*) {});
    engine::Resources::registerAudioClip(TemplateGManager::ClickSoundResource, 0.2f);
    auto* t = TemplateGManager::GetInstance();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->templateCount(), 3u);
    auto popup = t->getTemplate<PoolTemplate>("GeneralPopup");
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->name(), "GeneralPopup");
    // The short effect name must map to the name registered above, Template_GFX_0196.
    EXPECT_TRUE(t->getTemplate<PoolTemplate>(TemplateGManager::effectTemplateName("GFX0196")));
    EXPECT_FALSE(t->getTemplate<PoolTemplate>("DialogPopup"));  // nothing ships under it
    EXPECT_TRUE(t->getTemplate<engine::AudioClipAsset>("Template_SFX_0001"));
    // Asking for a known name as the wrong type gives an empty pointer, not a miscast one.
    EXPECT_FALSE(t->getTemplate<engine::TextureAsset>("Template_SFX_0001"));  // of another kind
    EXPECT_FALSE(t->getTemplate<PoolTemplate>("Template_SFX_0001"));

    const auto& names = TemplateGManager::builtInTemplateNames();
    // A set drops duplicates, so equal sizes mean that no name is listed twice.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
    EXPECT_EQ(names.front(), "Template_GFX_0000");
    // The number in the name equals its index at 0 and at 228, so an entry inserted or lost
    // between them would show here.
    EXPECT_EQ(names[228], "Template_GFX_0228");
    EXPECT_EQ(names.back(), "shieldEffectNodeTemplate");
    EXPECT_GT(names.size(), 320u);
}

TEST_F(TemplateTest, AddTemplateKeepsTheFirstRegistrationAndTheManagerIsUnique) {
    auto* t = TemplateGManager::GetInstance();
    auto a = factory("Spine", "a");
    auto b = factory("Spine", "b");
    t->addTemplate("#npc_001-spine", a);
    t->addTemplate("#npc_001-spine", b);
    // The second registration under a taken name is ignored, not swapped in.
    EXPECT_EQ(t->getTemplate<PoolTemplate>("#npc_001-spine"), a);
    t->addTemplate("DialogPopup", b);  // a built-in field is set too
    // A built-in name can be read back as a field as well; a name that is not built in, as on the
    // next line, has no field.
    EXPECT_EQ(t->field("DialogPopup").object, b);
    EXPECT_FALSE(t->field("#npc_001-spine"));

    GameObject* extra = GameObject::create("second manager");
    extra->addComponent<TemplateGManager>();
    // The Ref turns false once its object is destroyed, where a raw pointer would dangle.
    engine::Ref<GameObject> ref(extra);
    // One engine step gives the surplus manager time to be removed; the first must still be the
    // instance afterwards.
    step();
    EXPECT_FALSE(ref);
    EXPECT_EQ(TemplateGManager::GetInstance(), t);
}

}  // namespace
