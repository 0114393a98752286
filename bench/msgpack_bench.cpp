// Decoding a large user-data reply (thousands of owned heroes, items and teams) into the
// loose value, against msgpack-cxx's bare unpack of the same bytes.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <msgpack.hpp>

#include <string>

#include "net/MsgPackReader.h"

namespace {

std::string makeLoginReply(int heroes) {
    msgpack::sbuffer buf;
    msgpack::packer<msgpack::sbuffer> pk(buf);
    auto str = [&](const char* s) { pk.pack(std::string(s)); };
    pk.pack_map(4);
    str("suc"), pk.pack(1);
    str("ts"), pk.pack(int64_t{1800000000});
    str("ver");
    pk.pack_map(5);
    for (const char* k : {"data", "text", "asset", "sound"}) str(k), str("17");
    str("app_min"), str("2.1.3");
    str("i");
    pk.pack_map(3);
    str("uh");
    pk.pack_array(static_cast<uint32_t>(heroes));
    for (int h = 0; h < heroes; ++h) {
        pk.pack_map(18);
        str("user_hero_id"), pk.pack(1000000 + h);
        str("hero_id"), pk.pack(100 + h % 400);
        str("exp"), pk.pack(h * 37);
        str("active_skill_exp"), pk.pack(h % 900);
        str("lock"), pk.pack(h % 2);
        str("level"), pk.pack(1 + h % 99);
        str("attack"), pk.pack(1200 + h % 3000);
        str("hp"), pk.pack(5000 + h % 9000);
        str("critical"), pk.pack(80 + h % 50);
        str("critical_chance"), pk.pack(0.05f + static_cast<float>(h % 10) / 100.0f);
        str("active_skill_level"), pk.pack(1 + h % 10);
        str("active_skill_countdown"), pk.pack(5 + h % 4);
        str("swallow_count"), pk.pack(h % 20);
        str("damage_rate"), pk.pack(1.0 + (h % 7) / 10.0);
        str("new"), pk.pack(h % 5 == 0);
        str("team"), str("[1,2]");
        str("talent");
        str(R"({"1":{"talent_id":12,"talent_type":"Attack_Up","args":{"percentage":0.05},"level":2}})");
        str("leader_skill");
        pk.pack_map(1);
        str("extra"), str(R"([{"type":3,"value":1.5}])");
    }
    str("ui");
    pk.pack_array(200);
    for (int i = 0; i < 200; ++i) {
        pk.pack_map(5);
        str("user_item_id"), pk.pack(50000 + i);
        str("item_id"), pk.pack(i % 60);
        str("item_type"), pk.pack(1 + i % 5);
        str("qty"), pk.pack(i * 3);
        str("extra"), pk.pack_nil();
    }
    str("uu");  // an id-keyed map with integer keys
    pk.pack_map(300);
    for (int i = 0; i < 300; ++i) pk.pack(i), pk.pack(int64_t{1800000000} + i);
    return std::string(buf.data(), buf.size());
}

void BM_DecodeIntoValue(benchmark::State& state) {
    std::string bytes = makeLoginReply(static_cast<int>(state.range(0)));
    auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    for (auto _ : state) {
        auto v = MsgPackReader::decode(data, bytes.size());
        benchmark::DoNotOptimize(v);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}

// The same decode with the tree freed outside the timing: what the reading itself costs,
// apart from handing the nodes back to the allocator.
void BM_DecodeOnly(benchmark::State& state) {
    std::string bytes = makeLoginReply(static_cast<int>(state.range(0)));
    auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    for (auto _ : state) {
        auto v = MsgPackReader::decode(data, bytes.size());
        benchmark::DoNotOptimize(v);
        state.PauseTiming();
        v.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DecodeOnly)->Arg(5000)->Unit(benchmark::kMillisecond);
void BM_BareUnpack(benchmark::State& state) {
    std::string bytes = makeLoginReply(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        msgpack::object_handle h = msgpack::unpack(bytes.data(), bytes.size());
        benchmark::DoNotOptimize(h.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}

}  // namespace

BENCHMARK(BM_DecodeIntoValue)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareUnpack)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
// glibc hands the top of its heap back to the system once 128 KiB there is free, and faults
// it in again page by page at the next request. The bare unpack frees its whole zone after
// every round, so its figure held those page faults or not depending on whether an earlier
// benchmark had left a block above the zone: 1.6 or 5.2 ms for the same work, and the
// decode's ratio with it. Fixed thresholds give every figure here the heap of a client that
// has been running a while, whatever ran before it.
int main(int argc, char** argv) {
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);  // glibc's largest
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
