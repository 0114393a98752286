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
#include "TestStore.h"
#include "foundation/QB_Setting.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/http/CurlClient.h"

namespace {
// Written by the signal handler and polled by the main loop, so a signal lets the current frame
// finish and then takes the normal way out.
std::atomic<bool> stopRequested{false};

// The game's HTTP client, noting which of its requests are still on the wire (read on the
// main thread, where outcomes arrive), so a fast run can wait for replies as a device does.
class WireWatchClient : public http::CurlClient {
public:
    // Answers and prunes in one pass: a request that is gone or in another state than Processing
    // is dropped for good. With three started, one finished and one destroyed, the list shrinks to
    // one and the answer is true.
    bool onWire() {
        bool any = false;
        std::vector<std::weak_ptr<http::Request>> kept;
        for (auto& w : started_) {
            auto r = w.lock();
            if (r && r->state() == http::RequestState::Processing) {
                any = true;
                kept.push_back(w);
            }
        }
        started_.swap(kept);
        return any;
    }

protected:
    // Notes the request before handing it to the real client, so it is already listed when its
    // transfer begins.
    void start(const std::shared_ptr<http::Request>& request) override {
        started_.push_back(request);
        http::CurlClient::start(request);
    }

private:
    // Weak pointers, so that watching a request does not keep it alive.
    std::vector<std::weak_ptr<http::Request>> started_;
};

// Does nothing but set the flag; logging and shutdown are not fit for a signal handler and happen
// in main.
void onSignal(int) { stopRequested = true; }

// The scene list comes from sceneNames(), which is kept apart from the registrations: GameScene
// can be started although it is not listed.
void usage() {
    std::cout << "usage: qb-client [--scene NAME] [--frames N] [--fps F] [--fast] [--quiet]\n"
                 "  --scene NAME  start scene (default: " << qbclient::defaultScene() << ")\n"
                 "  --frames N    exit after N frames (default: run until the scene ends or a signal)\n"
                 "  --fps F       target frame rate (default 60)\n"
                 "  --fast        do not sleep between frames (frames still advance by 1/F seconds),\n"
                 "                except while a request is on the wire\n"
                 "  --quiet       log warnings and errors only\n"
                 "  --debug-log   also log the game's own debug lines\n"
                 "  --autoplay [lobby|mission|shop|constellation|rewards|stars]  play as a player would: lobby\n"
                 "                stops at the lobby's home screen; mission (the default) goes on through a\n"
                 "                mission, its battle and result, and back to the lobby; shop walks the shop\n"
                 "                screens from the lobby; constellation walks the constellation tutorial, a real\n"
                 "                extraction with the partners and joining a partner's, rewards the login-bonus box,\n"
                 "                the mission screen's tabs, the daily-mission, side-mission and lucky-draw screens,\n"
                 "                stars both. Exits 0 at the end, 1 with the reason\n"
                 "  --limit S     with --autoplay: the game seconds the run may take, not counting\n"
                 "                waits for replies (default 240 for lobby, which takes a new player\n"
                 "                through the tutorial, 1800 for the walks)\n"
                 "  --wall-limit S  with --autoplay: the wall-clock seconds the run may take (default 900)\n"
                 "  --login       with --autoplay: log in with PLAY_ACCOUNT_NAME / PLAY_ACCOUNT_PASSWORD\n"
                 "  --seed N      seeds both random streams (BattleDemo: the mission's seed, default 1)\n"
                 "  --step S      BattleDemo: the fixed game-time step in seconds (default 1/60)\n"
                 "  --presenters P  BattleDemo: null (default), real or instant\n"
                 "  --clock-offset S  the wall clock moved by S seconds (as qb-server's --clock-offset)\n"
                 "scenes:";
    for (auto& s : qbclient::sceneNames()) std::cout << " " << s;
    std::cout << "\n";
}
}  // namespace

int main(int argc, char** argv) {
    std::string scene = qbclient::defaultScene();
    // Negative means no frame limit, while 0 runs no frame at all.
    long frames = -1;
    double fps = 60;
    bool fast = false;
    bool autoplay = false, login = false;
    qbclient::Autoplay::Mode mode = qbclient::Autoplay::Mode::Mission;
    bool seeded = false;
    // A game limit of zero or less counts as not given; the default depends on the mode and is
    // filled in after parsing.
    double gameLimit = -1, wallLimit = 900;
    qbclient::BattleDemoOptions battle;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the value after the current option and moves i onto it, so the loop does not read
        // it as an option. With "--frames" at index 3 and "100" at 4, it returns "100" and parsing
        // goes on at 5. An option without a value exits with 2.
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
        else if (a == "--autoplay") {
            autoplay = true;
            // The mode word is optional and is consumed only when known. In "--autoplay --fast" i
            // stays put and --fast is parsed next, while an unknown word falls through to the
            // unknown-argument error. "mission" is consumed without a change, being the default.
            if (i + 1 < argc && std::string(argv[i + 1]) == "lobby") mode = qbclient::Autoplay::Mode::Lobby, ++i;
            else if (i + 1 < argc && std::string(argv[i + 1]) == "shop") mode = qbclient::Autoplay::Mode::Shop, ++i;
            else if (i + 1 < argc && std::string(argv[i + 1]) == "mission") ++i;
            else if (i + 1 < argc && std::string(argv[i + 1]) == "rewards") mode = qbclient::Autoplay::Mode::Rewards, ++i;
            else if (i + 1 < argc && std::string(argv[i + 1]) == "constellation") mode = qbclient::Autoplay::Mode::Constellation, ++i;
            else if (i + 1 < argc && std::string(argv[i + 1]) == "stars") mode = qbclient::Autoplay::Mode::Stars, ++i;
        } else if (a == "--limit") gameLimit = std::strtod(next().c_str(), nullptr);
        else if (a == "--wall-limit") wallLimit = std::strtod(next().c_str(), nullptr);
        else if (a == "--login") login = true;
        else if (a == "--seed") {
            battle.seed = static_cast<uint32_t>(std::strtoul(next().c_str(), nullptr, 10));
            seeded = true;
        }
        else if (a == "--step") battle.step = std::strtof(next().c_str(), nullptr);
        else if (a == "--presenters") battle.presenters = next();
        else if (a == "--clock-offset") {
            // The wall clock moved by whole seconds, as the development server's --clock-offset:
            // a walk at an instant a test chooses.
            const std::string v = next();
            char* end = nullptr;
            const long long s = std::strtoll(v.c_str(), &end, 10);
            // Refuses an empty value, trailing characters and anything beyond 2^40 seconds either
            // way. "90" passes, "1.5" stops at the point and fails. strtoll clamps an overflowing
            // number to the type's limit, which the range test then refuses, and the bound keeps
            // the multiplication by 1000 within 64 bits.
            if (v.empty() || *end || s < -(1LL << 40) || s > (1LL << 40)) {
                std::cerr << "qb-client: --clock-offset needs whole seconds, not " << v << "\n";
                return 2;
            }
            engine::Clock::shiftSystem(s * 1000);
        } else if (a == "--quiet") engine::Log::setVerbose(false);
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
    // A rate out of range falls back to 60 instead of stopping the client; text that strtod cannot
    // read gives 0 and ends up here too.
    if (fps <= 0 || fps > 1000) fps = 60;
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);

    // Tested after the whole command line is read, so the two options may come in either order.
    if (login && !autoplay) {
        std::cerr << "qb-client: --login needs --autoplay\n";
        return 2;
    }
    // main keeps its own pointer to ask onWire() every frame. The client is installed before a
    // scene is loaded, so requests made through the shared client are noted from the start.
    auto wire = std::make_shared<WireWatchClient>();
    http::Client::setShared(wire);
    qbclient::installTestStore();
    qbclient::registerScenes();
    std::unique_ptr<qbclient::Autoplay> player;
    if (autoplay) {
        // By default reaching the title menu calls finish(0), which would end an autoplay run
        // before the lobby.
        qbclient::setStopAtTitleMenu(false);
        player = std::make_unique<qbclient::Autoplay>(login, mode);
        if (gameLimit <= 0) gameLimit = mode == qbclient::Autoplay::Mode::Lobby ? 240 : 1800;
    }
    // Needs registerScenes() to have run, since it looks in the registry and not in the printed
    // list.
    if (!engine::SceneManager::hasScene(scene)) {
        std::cerr << "qb-client: unknown scene " << scene << "\n";
        usage();
        return 2;
    }
    if (scene == "BattleDemo") {
        // The battle runner steps the engine itself, at its fixed game-time step.
        if (!(battle.step > 0.0f) || battle.step > 1.0f) {
            // The negated comparison also refuses NaN, which compares false with everything;
            // unreadable text gives 0 and is refused as well.
            std::cerr << "qb-client: --step must be above 0 and at most 1 second\n";
            return 2;
        }
        // The options carry the seed, and the result is the exit code. The loop below is not
        // entered, so its frame and time limits do not apply.
        const int rc = qbclient::runBattleDemo(battle);
        engine::Engine::shutdown();
        return rc;
    }
    engine::Log::log("qb-client: starting scene " + scene + " at " + std::to_string(static_cast<int>(fps)) + " fps");
    if (seeded) {
        // Both streams, so a seeded run draws the same rule and presentation numbers.
        engine::Random::seed(battle.seed);
        // The XOR gives the presentation stream a different seed from the rule stream, yet one
        // that still follows from --seed.
        engine::Random::presentation().seed(battle.seed ^ 0x9e3779b9u);
    }
    // Loaded after seeding, so numbers drawn while the scene is built are repeatable too.
    engine::SceneManager::loadSceneImmediately(scene);

    const auto frameTime = std::chrono::duration<double>(1.0 / fps);
    // next is the time the coming frame is due, last the time the previous frame began.
    auto next = std::chrono::steady_clock::now();
    auto last = next;
    long frame = 0;
    // Game seconds played outside waits for replies; the autoplay limit counts these.
    double playedSeconds = 0;
    const auto wallStart = std::chrono::steady_clock::now();
    bool overLimit = false;
    while (!stopRequested && !qbclient::finished() && (frames < 0 || frame < frames)) {
        auto now = std::chrono::steady_clock::now();
        // Asked once per frame, before the step, so that the sleep, the real delta and the played
        // time all go by the same answer.
        const bool waiting = wire->onWire();
        // A fast run sleeps as a device would while a reply is awaited, so a slow reply does
        // not let game time race ahead of it.
        const bool sleepFrame = !fast || waiting;
        // A normal run passes the measured time. A fast run passes the fixed frame time, or while
        // waiting the measured time capped at one frame: at 60 fps a 50 ms gap becomes 0.05 in a
        // normal run and about 0.0167 in a waiting fast one.
        float realDt = !sleepFrame ? static_cast<float>(1.0 / fps) : std::chrono::duration<float>(now - last).count();
        if (fast && realDt > 1.0 / fps) realDt = static_cast<float>(1.0 / fps);
        last = now;
        // Game time advances by exactly 1/fps in every mode; only the second argument varies.
        engine::Engine::step(static_cast<float>(1.0 / fps), realDt);
        ++frame;
        // At 60 fps a limit of 240 game seconds is 14400 frames without a pending request.
        if (!waiting) playedSeconds += 1.0 / fps;
        // Ticks after the step, so the player sees this frame's result. It may finish the run
        // here, which is why the limits are tested only if the run is still open.
        if (player) player->tick(frame);
        if (player && !qbclient::finished()) {
            // Wall time includes the waits, so a reply that never comes still ends the run.
            const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
            if (playedSeconds > gameLimit || wall > wallLimit) {
                overLimit = true;
                break;
            }
        }
        if (sleepFrame) {
            // The due time moves by a fixed amount, not from now, so a slightly late frame is made
            // up by shorter sleeps.
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(frameTime);
            // After falling more than a second behind, the schedule restarts from now. Otherwise a
            // 3 second stall at 60 fps would be followed by about 180 frames without sleep.
            if (next < std::chrono::steady_clock::now() - std::chrono::seconds(1)) next = std::chrono::steady_clock::now();
            std::this_thread::sleep_until(next);
        } else {
            // Keeps the schedule current through unslept frames, so the first waiting frame sleeps
            // a normal interval.
            next = std::chrono::steady_clock::now();
        }
    }
    // Reached with the run still open only through a time limit or the frame limit. It comes
    // before exitCode() is read, so a code set through finish() here still counts.
    if (player && !qbclient::finished() && !stopRequested) {
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        player->limitReached(frame, overLimit ? "the limit (" + std::to_string(static_cast<int>(gameLimit)) +
                                                    " game seconds, " + std::to_string(static_cast<int>(wallLimit)) +
                                                    " wall seconds) passed after " +
                                                    std::to_string(static_cast<int>(playedSeconds)) + " game s and " +
                                                    std::to_string(static_cast<int>(wall)) + " wall s"
                                              : "the frame limit (" + std::to_string(frame) + " frames) passed");
    }
    // Leaving as a phone application does: it loses the focus, goes to the background, quits.
    engine::Application::notifyFocus(false);
    engine::Application::notifyPause(true);
    engine::Application::notifyQuit();
    engine::Log::log("qb-client: stopped after " + std::to_string(frame) + " frames (" +
                     std::to_string(engine::Time::time()) + " s of game time, " +
                     std::to_string(std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count()) +
                     " s of wall time)" +
                     (stopRequested ? ", on a signal" : ""));
    // Stays 0 if finish() was never called, as when a plain run ends on a signal or its frame
    // count.
    const int rc = qbclient::exitCode();
    engine::Engine::shutdown();
    return rc;
}
