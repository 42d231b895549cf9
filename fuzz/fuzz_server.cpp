// Feeds arbitrary bytes through the reference server's request path: framing,
// rate limit, dispatch and every handler, over up to three connections that
// start fresh, logged in or in the game, on a small world and a real database.
//
// Input: one set-up byte, then chunks of a control byte and a payload.
//  set-up  bits 0-1  first connection: 0 fresh, 1 logged in, 2-3 in the game
//          bits 2-3  second connection (same meaning), bit 4 whether it exists
//          bit 5     a third, fresh connection
//          bits 6-7  payload size: 1, 8, 64 or 4096 bytes
//  control bits 0-1  connection the payload goes to
//          bit 2     let password jobs and queued work finish first
//          bits 3-7  clock advance in steps of 50 ms
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QPointer>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "fuzz/server/ServerFixture.h"
#include "net/wire/MessageBuilder.h"

using namespace corvel;
using namespace corvel::server;
using namespace corvel::server::fuzzing;

namespace {

struct Harness {
    int argc = 1;
    char name[16] = "fuzz_server";
    char* argv[2] = {name, nullptr};
    QCoreApplication app{argc, argv};
    ServerFixture fixture;
    std::uint64_t runs = 0;
};

// libFuzzer's entry points take no context: the one server lives here from start-up to exit.
Harness* TheHarness = nullptr;

} // namespace

// Freed memory is held back far less than by default: sessions and messages churn with
// every input, and a smaller quarantine keeps the process small and fast.
extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=16";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Every input logs in and out: keep the informational log quiet.
    QLoggingCategory::setFilterRules(QStringLiteral("corvel.*.info=false\ncorvel.*.debug=false"));
    qputenv("QT_NO_GLIB", "1");
    TheHarness = new Harness;
    // libFuzzer ends with exit(): remove the temporary world and database then.
    std::atexit([] {
        delete TheHarness;
        TheHarness = nullptr;
    });
    return 0;
}

namespace {

// Brings new connections to the wanted states with the requests a client would
// send; the logins share one wait for their password checks.
void Prepare(ServerFixture& fx, const std::uint64_t* ids, const int* states, int count) {
    bool any = false;
    for (int i = 0; i < count; ++i) {
        if (states[i] == 0) continue;
        const FixtureAccount& account = kFixtureAccounts[i];
        fx.feed(ids[i], MessageBuilder("login")
                            .text(account.account)
                            .text(kFixturePassword)
                            .number(1)
                            .number(0)
                            .number(0)
                            .build());
        any = true;
    }
    if (!any) return;
    fx.settle();

    for (int i = 0; i < count; ++i) {
        if (states[i] < 2) continue;
        fx.feed(ids[i], MessageBuilder("usechar").number(1).build());
        fx.feed(ids[i], MessageBuilder("needmap").text("yes").build());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    Harness& h = *TheHarness;
    ServerFixture& fx = h.fixture;
    // Map items picked up stay gone for the life of a server: start afresh now and then.
    if (++h.runs % 4096 == 0) fx.rebuild();

    const std::uint8_t setup = data[0];
    static constexpr std::size_t kPayload[] = {1, 8, 64, 4096};
    const std::size_t payload = kPayload[setup >> 6];

    std::array<QPointer<NullSocket>, 3> sockets;
    std::array<std::uint64_t, 3> ids{};
    int count = 0;
    std::array<int, 2> states{setup & 3, (setup >> 2) & 3};
    ids[count] = fx.connect(sockets[count]), ++count;
    if (setup & 0x10) ids[count] = fx.connect(sockets[count]), ++count;
    Prepare(fx, ids.data(), states.data(), count);
    if (setup & 0x20) ids[count] = fx.connect(sockets[count]), ++count;

    for (std::size_t at = 1; at < size;) {
        const std::uint8_t control = data[at++];
        const std::size_t n = std::min(payload, size - at);
        if (control & 4) fx.settle();
        fx.clock().advance(50 * (control >> 3));
        fx.feed(ids[static_cast<std::size_t>(control & 3) % static_cast<std::size_t>(count)],
                std::string_view(reinterpret_cast<const char*>(data + at), n));
        at += n;
    }
    fx.settle();

    // Every connection hangs up; nothing of them may outlive the input.
    for (auto& s : sockets)
        if (s) s->hangUp();
    fx.settle(2);
    if (fx.server().connections() != 0 || fx.server().playersInGame() != 0) {
        std::fprintf(stderr, "connections %d, players %d left after every client hung up\n",
                     fx.server().connections(), fx.server().playersInGame());
        __builtin_trap();
    }
    for (auto& s : sockets)
        if (s) {
            std::fprintf(stderr, "a socket outlived its connection\n");
            __builtin_trap();
        }
    fx.resetStorage();
    return 0;
}
