/*
 * Checks how scene loads replace, keep or add objects, and how templates build object trees. The
 * fixture registers three scenes whose builders each create one distinctly named object, so
 * looking up that name shows whether the scene's content is live. Tests typically load "First"
 * immediately as a baseline, queue an operation, then call step() to run the frame in which it
 * takes effect. Assertions placed before step() therefore check that nothing has happened yet.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Templates.h"

using namespace engine;

class SceneTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The builder runs when the scene is loaded, not here, so a test sees only the objects of
        // scenes it loads.
        SceneManager::registerScene("First", [](const Scene&) { GameObject::create("first-object"); });
        SceneManager::registerScene("Second", [](const Scene&) { GameObject::create("second-object"); });
        SceneManager::registerScene("Extra", [](const Scene&) { GameObject::create("extra-object"); });
    }
};

TEST_F(SceneTest, SingleLoadDestroysWhatIsNotMarkedAndKeepsWhatIs) {
    SceneManager::loadSceneImmediately("First");
    auto* kept = GameObject::create("kept");
    dontDestroyOnLoad(kept);
    // The child is never marked itself; it must survive because its parent is.
    auto* keptChild = GameObject::create("kept-child", kept->transform());
    // A Ref turns false once its object is destroyed, so it can still be tested after the load,
    // when a raw pointer could not be relied on.
    Ref<GameObject> first(GameObject::find("first-object"));
    ASSERT_TRUE(first);
    std::vector<std::string> loaded;
    // Subscribed after "First" was built, so the list should end up holding "Second" alone.
    SceneManager::sceneLoaded().subscribe([&](const Scene& s, LoadSceneMode) { loaded.push_back(s.name); });
    SceneManager::loadScene("Second");
    EXPECT_TRUE(first);  // loads happen at the activation step
    step();
    EXPECT_FALSE(first);
    EXPECT_TRUE(kept->isAlive());
    EXPECT_TRUE(keptChild->isAlive());
    EXPECT_NE(GameObject::find("second-object"), nullptr);
    EXPECT_EQ(SceneManager::activeScene().name, "Second");
    EXPECT_EQ(loaded, (std::vector<std::string>{"Second"}));
}

TEST_F(SceneTest, AsyncLoadHoldsAtNinetyPercentUntilAllowed) {
    SceneManager::loadSceneImmediately("First");
    auto op = SceneManager::loadSceneAsync("Second");
    // Activation is allowed by default, so it must be held back before the first step or the load
    // would complete there.
    op->allowSceneActivation = false;
    EXPECT_FALSE(op->isDone());
    step();
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    step(5);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_NE(GameObject::find("first-object"), nullptr);
    op->allowSceneActivation = true;
    step();
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(GameObject::find("first-object"), nullptr);
    EXPECT_NE(GameObject::find("second-object"), nullptr);
}

TEST_F(SceneTest, AdditiveLoadKeepsTheActiveScene) {
    SceneManager::loadSceneImmediately("First");
    auto op = SceneManager::loadSceneAsync("Extra", LoadSceneMode::Additive);
    // With activation allowed, a single step takes the load all the way to done, with no separate
    // stop at 0.9.
    step();
    EXPECT_TRUE(op->isDone());
    EXPECT_NE(GameObject::find("first-object"), nullptr);
    auto* extra = GameObject::find("extra-object");
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(SceneManager::activeScene().name, "First");
    // An object stores its scene as an integer handle, which has to be resolved to reach the name.
    EXPECT_EQ(SceneManager::sceneByHandle(extra->scene()).name, "Extra");
    EXPECT_EQ(SceneManager::loadedScenes().size(), 2u);
}

TEST_F(SceneTest, UnknownSceneIsReported) {
    SceneManager::loadSceneImmediately("First");
    SceneManager::loadScene("Nowhere");
    auto op = SceneManager::loadSceneAsync("Nowhere");
    // An unknown name still yields an operation, already done and failed before any step, so
    // waiting code does not hang.
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(op->failed());
    step();
    // One error comes from each call, loadScene and loadSceneAsync; the step adds none.
    EXPECT_EQ(logs.count("Nowhere", LogLevel::Error), 2);
    EXPECT_NE(GameObject::find("first-object"), nullptr);
}

TEST_F(SceneTest, TemplatesBuildTheirTreeUnderAParent) {
    // The builder receives an existing root and only fills it; instantiate supplies the root's
    // name and parent.
    Templates::registerTemplate("Panel", [](GameObject* root) { GameObject::create("Title", root->transform()); });
    auto* parent = GameObject::create("parent");
    auto* inst = Templates::instantiate("Panel", parent->transform());
    ASSERT_NE(inst, nullptr);
    EXPECT_EQ(inst->name(), "Panel");
    EXPECT_EQ(inst->transform()->parent(), parent->transform());
    EXPECT_NE(inst->transform()->find("Title"), nullptr);
    EXPECT_EQ(Templates::instantiate("Missing"), nullptr);
    EXPECT_TRUE(logs.contains("Missing", LogLevel::Error));
}

TEST_F(SceneTest, RootObjectsAndUnloadUnusedAssetsWaitAFrame) {
    SceneManager::loadSceneImmediately("First");
    auto* child = GameObject::create("child", GameObject::find("first-object")->transform());
    auto roots = SceneManager::rootObjects(SceneManager::activeScene());
    // The scene holds two objects, but "child" has a parent and so is not counted as a root.
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(roots[0]->name(), "first-object");
    EXPECT_EQ(child->scene(), SceneManager::activeScene().handle);
    auto op = Application::unloadUnusedAssets();
    EXPECT_FALSE(op->isDone());
    step();
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(SceneManager::activeScene().name, "First");
}
