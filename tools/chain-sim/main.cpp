// chain-sim: runs the chain-reaction simulator headless and prints its result lines.
//
//   chain-sim [--tests N] [--miss M] [--seed S] [--verbose]
//
// Each line is "run,test,missed dice,refills,cleared per refill," as the simulator logs
// it. The run number is kept in the per-user settings of the persistent-data path.
// Result lines are uploaded only when CHAIN_SIM_UPLOAD_URL names an https address.
#include <cstdlib>
#include <iostream>
#include <string>

#include "board/ChainReactionSimulator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/gui/UIInput.h"

namespace {
void usage() {
    std::cout << "usage: chain-sim [--tests N] [--miss M] [--seed S] [--verbose]\n"
                 "  --tests N   tests to run (0..20000, default 10)\n"
                 "  --miss M    dice the simulated move clears (2..23, default 6)\n"
                 "  --seed S    seed of the random source (default: 1)\n"
                 "  --verbose   keep the simulator's own log (boards, pools)\n";
}
}  // namespace

int main(int argc, char** argv) {
    std::string tests = "10", miss = "6";
    unsigned long seed = 1;
    bool verbose = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::cerr << "chain-sim: " << a << " needs a value\n";
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--tests") tests = next();
        else if (a == "--miss") miss = next();
        else if (a == "--seed") seed = std::strtoul(next().c_str(), nullptr, 10);
        else if (a == "--verbose") verbose = true;
        else if (a == "--help" || a == "-h") {
            usage();
            return 0;
        } else {
            std::cerr << "chain-sim: unknown argument " << a << "\n";
            usage();
            return 2;
        }
    }
    // The simulator logs every board; without --verbose only problems are shown.
    bool failed = false;
    engine::Log::setSink([verbose, &failed](engine::LogLevel level, const std::string& text) {
        if (level == engine::LogLevel::Error || level == engine::LogLevel::Exception) failed = true;
        if (verbose || level == engine::LogLevel::Error || level == engine::LogLevel::Exception)
            std::cerr << text << "\n";
    });
    engine::Random::seed(static_cast<uint32_t>(seed));

    auto* root = engine::GameObject::create("ChainReactionSimulator");
    auto* countInput = engine::GameObject::create("TestCountInput", root->transform())->addComponent<gui::UIInput>();
    auto* missInput = engine::GameObject::create("MissDiceInput", root->transform())->addComponent<gui::UIInput>();
    auto* mask = engine::GameObject::create("Mask", root->transform());
    auto* sim = root->addComponent<ChainReactionSimulator>();
    sim->testCountInput = engine::Ref<gui::UIInput>(countInput);
    sim->missDiceInput = engine::Ref<gui::UIInput>(missInput);
    sim->mask = engine::Ref<engine::GameObject>(mask);
    countInput->setValue(tests);
    missInput->setValue(miss);
    sim->onResultLine = [](const std::string& line) { std::cout << line << "\n"; };

    engine::Engine::step(1.0f / 60);
    sim->onSimulateBtnClick();
    int frames = 0;
    while (sim->running() && frames < 600) {
        engine::Engine::step(1.0f / 60);
        ++frames;
    }
    // Let uploads that were started finish their frames.
    for (int k = 0; k < 5; ++k) engine::Engine::step(1.0f / 60);
    std::cout << "chain-sim: " << sim->resultLines().size() << " result lines\n";
    return failed ? 1 : 0;
}
