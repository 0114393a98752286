// pcs-check: checks cut-scene graph files against a skeletal model, as the in-game
// validator does, and prints its findings.
//
//   pcs-check --model MODEL.json [--id NAME] [--normal TREE.json] [--skill TREE.json]
//
// MODEL.json is a skeleton in the engine's JSON form (bones, animations with their
// events); the trees are graph files of the cut-scene content form. Each finding is one
// line "pcs-check: finding: <text>"; the last line is "pcs-check: N findings". The exit
// status is 0 without findings, 1 with findings and 2 when an input cannot be read.
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "battle/cutscene/PCSTreeLoader.h"
#include "battle/cutscene/SkeletonChecker.h"
#include "foundation/QB_Setting.h"
#include "foundation/Value.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Files.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/skeleton/SkeletonData.h"

namespace {

void usage() {
    std::cout << "usage: pcs-check --model MODEL.json [--id NAME] [--normal TREE.json] [--skill TREE.json]\n"
                 "  --model   the skeletal model (bones, animations and their events)\n"
                 "  --id      the name the findings give the model (default: the model's name)\n"
                 "  --normal  the normal-attack graph file\n"
                 "  --skill   the active-skill graph file\n";
}

std::optional<std::string> read(const std::string& path) {
    std::string error;
    auto text = engine::files::readAllText(path, &error);
    if (!text) std::cerr << "pcs-check: cannot read " << path << ": " << error << "\n";
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    std::string modelPath, id, normalPath, skillPath;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::cerr << "pcs-check: " << a << " needs a value\n";
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--model") modelPath = next();
        else if (a == "--id") id = next();
        else if (a == "--normal") normalPath = next();
        else if (a == "--skill") skillPath = next();
        else if (a == "--help" || a == "-h") {
            usage();
            return 0;
        } else {
            std::cerr << "pcs-check: unknown argument " << a << "\n";
            usage();
            return 2;
        }
    }
    if (modelPath.empty() || (normalPath.empty() && skillPath.empty())) {
        usage();
        return 2;
    }

    // The validator reports through the error log: every error line is a finding.
    std::vector<std::string> findings;
    engine::Log::setSink([&findings](engine::LogLevel level, const std::string& text) {
        if (level == engine::LogLevel::Error || level == engine::LogLevel::Exception) findings.push_back(text);
    });
    QB_Setting::SHOW_DEBUG_LOG = true;  // the findings are debug error lines

    auto modelText = read(modelPath);
    if (!modelText) return 2;
    Value modelJson = Value::parse(*modelText, nullptr, false);
    auto data = modelJson.is_discarded() ? nullptr : skeleton::SkeletonData::fromJson(modelJson);
    if (!data) {
        std::cerr << "pcs-check: " << modelPath << " is no skeleton model\n";
        return 2;
    }
    if (id.empty()) id = data->name;
    // The bone lookup names the model's parent, as in the game: the checked identifier.
    auto* holder = engine::GameObject::create(id);
    auto* model = engine::GameObject::create(data->name, holder->transform())->addComponent<skeleton::SkeletonAnimation>(data);
    auto* checker = engine::GameObject::create("SkeletonChecker")->addComponent<SkeletonChecker>();

    SkeletonChecker::checkModelBones(model, data->name);
    for (const auto& [treeName, path] : {std::pair<std::string, std::string>{"pcsTreeNormal", normalPath},
                                         std::pair<std::string, std::string>{"pcsTreeSkill", skillPath}}) {
        if (path.empty()) continue;
        auto text = read(path);
        if (!text) return 2;
        std::string error;
        const size_t before = findings.size();
        auto tree = PCSTreeLoader::parse(*text, path, &error);
        if (!tree) {
            findings.resize(before);
            std::cerr << "pcs-check: " << error << "\n";
            return 2;
        }
        checker->checkPCSTreeValid(id, model, treeName, tree.get());
    }
    engine::Engine::step(1.0f / 60);
    for (const auto& f : findings) std::cout << "pcs-check: finding: " << f << "\n";
    std::cout << "pcs-check: " << findings.size() << " findings\n";
    return findings.empty() ? 0 : 1;
}
