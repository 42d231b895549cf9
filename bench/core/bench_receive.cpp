// The receive path: bytes arriving in 1,460-byte reads are cut into messages,
// split into fields and dispatched by name. Prints messages per second, bytes
// per second and the ratio to a plain memchr scan of the same bytes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "model/Limits.h"
#include "net/wire/Dispatcher.h"
#include "net/wire/MessageBuilder.h"

using namespace corvel;

namespace {

constexpr std::size_t kReadSize = 1460;

std::string SmallMessages(std::size_t count) {
    std::string out;
    const std::string a = MessageBuilder("playermove").number(12).number(3).number(1).build();
    const std::string b = MessageBuilder("npcdir").number(2).number(1).build();
    const std::string c = MessageBuilder("saymsg").text("hi there").number(15).build();
    for (std::size_t i = 0; i < count; ++i) out += (i % 3 == 0) ? a : (i % 3 == 1 ? b : c);
    return out;
}

std::string LargeMessages(std::size_t count) {
    // The shape of a map transfer: a name and 1,554 numeric fields.
    MessageBuilder m("mapdata");
    for (int i = 0; i < 1554; ++i) m.number((i * 37) % 400);
    const std::string one = m.build();
    std::string out;
    for (std::size_t i = 0; i < count; ++i) out += one;
    return out;
}

struct Sink {
    Dispatcher dispatcher;
    std::int64_t fieldsSeen = 0;
    Sink() {
        for (const char* name : {"playermove", "npcdir", "saymsg", "mapdata"})
            dispatcher.on(
                name, [this](const MessageFields& f) { fieldsSeen += static_cast<std::int64_t>(f.size()); });
    }
};

std::size_t CountMessages(const std::string& bytes) {
    std::size_t n = 0;
    for (char c : bytes) n += c == MESSAGE_TERMINATOR;
    return n;
}

void RunPipe(benchmark::State& state, const std::string& bytes) {
    Sink sink;
    MessagePipe pipe(sink.dispatcher);
    const std::size_t messages = CountMessages(bytes);
    for (auto _ : state) {
        for (std::size_t at = 0; at < bytes.size(); at += kReadSize)
            pipe.ReceiveData(bytes.data() + at, std::min(kReadSize, bytes.size() - at));
        benchmark::DoNotOptimize(sink.fieldsSeen);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * messages));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void RunMemchr(benchmark::State& state, const std::string& bytes) {
    const std::size_t messages = CountMessages(bytes);
    for (auto _ : state) {
        std::size_t found = 0;
        for (std::size_t at = 0; at < bytes.size(); at += kReadSize) {
            const char* p = bytes.data() + at;
            const char* end = p + std::min(kReadSize, bytes.size() - at);
            while (const void* t = std::memchr(p, static_cast<unsigned char>(MESSAGE_TERMINATOR),
                                               static_cast<std::size_t>(end - p))) {
                ++found;
                p = static_cast<const char*>(t) + 1;
            }
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * messages));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

const std::string& Small() {
    static const std::string bytes = SmallMessages(30000);
    return bytes;
}
const std::string& Large() {
    static const std::string bytes = LargeMessages(40);
    return bytes;
}

void BM_SmallMessages(benchmark::State& s) {
    RunPipe(s, Small());
}
void BM_SmallMemchrFloor(benchmark::State& s) {
    RunMemchr(s, Small());
}
void BM_LargeMessages(benchmark::State& s) {
    RunPipe(s, Large());
}
void BM_LargeMemchrFloor(benchmark::State& s) {
    RunMemchr(s, Large());
}

BENCHMARK(BM_SmallMessages);
BENCHMARK(BM_SmallMemchrFloor);
BENCHMARK(BM_LargeMessages);
BENCHMARK(BM_LargeMemchrFloor);

// Collects the rates so main can print the summary.
class Summary : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            rates[run.benchmark_name()] = {run.counters.at("items_per_second"),
                                           run.counters.at("bytes_per_second")};
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, std::pair<double, double>> rates;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Summary reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto& r = reporter.rates;
    auto get = [&](const char* n) { return r.count(n) ? r.at(n) : std::pair<double, double>{0, 0}; };
    const auto small = get("BM_SmallMessages"), smallFloor = get("BM_SmallMemchrFloor");
    const auto large = get("BM_LargeMessages"), largeFloor = get("BM_LargeMemchrFloor");
    std::printf("\nReceive path, 1,460-byte reads:\n");
    std::printf("  small messages: %.1f million messages/s (memchr floor %.1f million/s, %.1fx slower than "
                "the floor)\n",
                small.first / 1e6, smallFloor.first / 1e6,
                small.first > 0 ? smallFloor.first / small.first : 0.0);
    std::printf("  1,555-field messages: %.0f MB/s, %.0f messages/s (memchr floor %.0f MB/s, %.1fx)\n",
                large.second / 1e6, large.first, largeFloor.second / 1e6,
                large.second > 0 ? largeFloor.second / large.second : 0.0);
    benchmark::Shutdown();
    return 0;
}
