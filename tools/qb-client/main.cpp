// The headless client: boots the engine, runs a start scene in a real-time loop at the
// target frame rate and exits on a frame count or a signal.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include "Autoplay.h"
#include "BattleDemoScene.h"
#include "ClientScenes.h"
#include "foundation/QB_Setting.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"

namespace {
std::atomic<bool> stopRequested{false};
void onSignal(int) { stopRequested = true; }

void usage() {
    std::cout << "usage: qb-client [--scene NAME] [--frames N] [--fps F] [--fast] [--quiet]\n"
                 "  --scene NAME  start scene (default: " << qbclient::defaultScene() << ")\n"
                 "  --frames N    exit after N frames (default: run until the scene ends or a signal)\n"
                 "  --fps F       target frame rate (default 60)\n"
                 "  --fast        do not sleep between frames (frames still advance by 1/F seconds)\n"
                 "  --quiet       log warnings and errors only\n"
                 "  --debug-log   also log the game's own debug lines\n"
                 "  --autoplay    play the start scene through to the lobby as a player would (in real\n"
                 "                time; default limit 7200 frames); exits 0 there, 1 on an error popup\n"
                 "  --login       with --autoplay: log in with PLAY_ACCOUNT_NAME / PLAY_ACCOUNT_PASSWORD\n"
                 "  --seed N      BattleDemo: the mission's seed (default 1)\n"
                 "  --step S      BattleDemo: the fixed game-time step in seconds (default 1/60)\n"
                 "  --presenters P  BattleDemo: null (default), real or instant\n"
                 "scenes:";
    for (auto& s : qbclient::sceneNames()) std::cout << " " << s;
    std::cout << "\n";
}
}  // namespace

int main(int argc, char** argv) {
    std::string scene = qbclient::defaultScene();
    long frames = -1;
    double fps = 60;
    bool fast = false;
    bool autoplay = false, login = false;
    qbclient::BattleDemoOptions battle;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::cerr << "qb-client: " << a << " needs a value\n";
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--scene") scene = next();
        else if (a == "--frames") frames = std::strtol(next().c_str(), nullptr, 10);
        else if (a == "--fps") fps = std::strtod(next().c_str(), nullptr);
        else if (a == "--fast") fast = true;
        else if (a == "--autoplay") autoplay = true;
        else if (a == "--login") login = true;
        else if (a == "--seed") battle.seed = static_cast<uint32_t>(std::strtoul(next().c_str(), nullptr, 10));
        else if (a == "--step") battle.step = std::strtof(next().c_str(), nullptr);
        else if (a == "--presenters") battle.presenters = next();
        else if (a == "--quiet") engine::Log::setVerbose(false);
        else if (a == "--debug-log") QB_Setting::SHOW_DEBUG_LOG = true;
        else if (a == "--help" || a == "-h") {
            usage();
            return 0;
        } else {
            std::cerr << "qb-client: unknown argument " << a << "\n";
            usage();
            return 2;
        }
    }
    if (fps <= 0 || fps > 1000) fps = 60;
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);

    if (login && !autoplay) {
        std::cerr << "qb-client: --login needs --autoplay\n";
        return 2;
    }
    qbclient::registerScenes();
    std::unique_ptr<qbclient::Autoplay> player;
    if (autoplay) {
        qbclient::setStopAtTitleMenu(false);
        player = std::make_unique<qbclient::Autoplay>(login);
        if (frames < 0) frames = 7200;
    }
    if (!engine::SceneManager::hasScene(scene)) {
        std::cerr << "qb-client: unknown scene " << scene << "\n";
        usage();
        return 2;
    }
    if (scene == "BattleDemo") {
        // The battle runner steps the engine itself, at its fixed game-time step.
        if (!(battle.step > 0.0f) || battle.step > 1.0f) {
            std::cerr << "qb-client: --step must be above 0 and at most 1 second\n";
            return 2;
        }
        const int rc = qbclient::runBattleDemo(battle);
        engine::Engine::shutdown();
        return rc;
    }
    engine::Log::log("qb-client: starting scene " + scene + " at " + std::to_string(static_cast<int>(fps)) + " fps");
    engine::SceneManager::loadSceneImmediately(scene);

    const auto frameTime = std::chrono::duration<double>(1.0 / fps);
    auto next = std::chrono::steady_clock::now();
    auto last = next;
    long frame = 0;
    while (!stopRequested && !qbclient::finished() && (frames < 0 || frame < frames)) {
        auto now = std::chrono::steady_clock::now();
        float realDt = fast ? static_cast<float>(1.0 / fps) : std::chrono::duration<float>(now - last).count();
        last = now;
        engine::Engine::step(static_cast<float>(1.0 / fps), realDt);
        ++frame;
        if (player) player->tick(frame);
        if (!fast) {
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(frameTime);
            std::this_thread::sleep_until(next);
        }
    }
    if (player && !qbclient::finished() && !stopRequested) player->frameLimitReached(frame);
    // Leaving as a phone application does: it loses the focus, goes to the background, quits.
    engine::Application::notifyFocus(false);
    engine::Application::notifyPause(true);
    engine::Application::notifyQuit();
    engine::Log::log("qb-client: stopped after " + std::to_string(frame) + " frames (" +
                     std::to_string(engine::Time::time()) + " s of game time)" +
                     (stopRequested ? ", on a signal" : ""));
    const int rc = qbclient::exitCode();
    engine::Engine::shutdown();
    return rc;
}
