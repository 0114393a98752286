// The development server's summons: drawing the eleven heroes of a ten summon from a pool of
// 1,000 weighted heroes (target: under 5 us), and a whole ten-summon request answered in
// process, its request check, store transaction and reply included (target: under 5 ms).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <random>
#include <string>

#include "DevServer.h"
#include "ShopContent.h"
#include "foundation/QB_Setting.h"

namespace {

void BM_SummonDrawElevenOfAThousand(benchmark::State& state) {
    std::vector<std::pair<int, uint32_t>> weights;
    for (int hero = 1; hero <= 1000; ++hero) weights.emplace_back(hero, static_cast<uint32_t>(1 + hero % 97));
    const qbserver::SummonPool pool(weights);
    std::mt19937_64 random(11);
    for (auto _ : state) {
        int drawn[11];
        for (int& h : drawn) h = pool.heroAt(std::uniform_int_distribution<uint64_t>(0, pool.total() - 1)(random));
        benchmark::DoNotOptimize(drawn);
    }
}
BENCHMARK(BM_SummonDrawElevenOfAThousand);

qbtest::FormFields summonBenchSigned(qbtest::FormFields f) {
    f.emplace_back("zz", qbtest::RequestCheck(QB_Setting::SECRET_SALT(), QB_Setting::SECRET_TS_DIFF()).signatureOf(f));
    return f;
}

void BM_TenSummonRequestInProcess(benchmark::State& state) {
    const std::string dir = (std::filesystem::temp_directory_path() / ("qb-summon-bench-" + std::to_string(::getpid()))).string();
    std::filesystem::remove_all(dir);
    qbserver::ServerOptions o;
    o.dataDir = dir;
    o.log = [](const std::string&) {};
    qbserver::DevServer server(o);
    const std::string ts = std::to_string(server.now());
    // The client's field order: device, reply kind, time, token, then the request's own.
    auto made = Value::parse(
        server.answerForm("/api.php", summonBenchSigned({{"d", "bench"}, {"e", "j"}, {"ts", ts}, {"c", "u"}, {"a", "r"}, {"l", "en"}, {"t", ""}})).body,
        nullptr, false);
    if (!made.is_object()) {
        state.SkipWithError("the account was not made");
        return;
    }
    const std::string token = made.value("access_token", "");
    Value done = Value::parse(server.answerForm("/api.php", summonBenchSigned({{"d", "bench"}, {"e", "j"}, {"ts", ts}, {"t", token}, {"c", "u"}, {"a", "t"},
                                                                     {"n", "Bench"}, {"g", "1"}, {"z", "3"}, {"h", "1"}, {"i", R"({"us":[]})"}}))
                                  .body,
                              nullptr, false);
    if (!done.is_object() || done.value("suc", 0) != 1 || !done.contains("i")) {
        state.SkipWithError(("the tutorial was not completed: " + done.dump()).c_str());
        return;
    }
    const int64_t account = done["i"]["us"].value("account_id", int64_t{0});
    {
        sqlite3* db = nullptr;
        sqlite3_open((dir + "/players.db").c_str(), &db);
        const std::string rich = "UPDATE profile SET credit = 1000000000, hero_limit = 1000000000 WHERE account_id = " + std::to_string(account);
        sqlite3_exec(db, rich.c_str(), nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    int64_t n = 0;
    for (auto _ : state) {
        // Each request its own: a different device text gives a different signature.
        auto a = server.answerForm("/api.php", summonBenchSigned({{"d", "bench-" + std::to_string(n++)}, {"e", "j"}, {"ts", ts}, {"t", token},
                                                                  {"c", "h"}, {"a", "c"}, {"s", "1"}, {"m", "10"}, {"i", R"({"us":[]})"}}));
        if (a.body.find("\"suc\":1") == std::string::npos) {
            state.SkipWithError(a.body.c_str());
            break;
        }
        benchmark::DoNotOptimize(a);
    }
    std::filesystem::remove_all(dir);
}
// Each request is remembered for replay refusal: a bounded count stays below the server's limit.
BENCHMARK(BM_TenSummonRequestInProcess)->Iterations(2000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
