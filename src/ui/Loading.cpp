#include "ui/Loading.h"

#include "platform/engine/Engine.h"

namespace {

struct State {
    bool active = false;
    int shows = 0;
    int hides = 0;
    std::vector<Loading::SceneLoad> loads;
};

State& state() {
    static State s;
    static int hook = engine::Engine::addResetHook([] { Loading::resetForTests(); });
    (void)hook;
    return s;
}

}  // namespace

void Loading::Show(bool, bool, bool) {
    state().active = true;
    ++state().shows;
}

void Loading::Hide() {
    if (state().active) ++state().hides;
    state().active = false;
}

bool Loading::IsActive() { return state().active; }

void Loading::LoadScene(const std::string& sceneName, bool opaque, bool fadeIn, bool fadeOut, std::function<void()> onLoaded) {
    state().loads.push_back({sceneName, opaque, fadeIn, fadeOut});
    if (onLoaded) onLoaded();
}

int Loading::showCount() { return state().shows; }
int Loading::hideCount() { return state().hides; }
std::vector<Loading::SceneLoad> Loading::sceneLoads() { return state().loads; }
void Loading::resetForTests() { state() = State{}; }
