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

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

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

Harness& TheHarness() {
    static Harness* h = [] {
        // Sessions come and go by the thousand: keep the informational log quiet.
        QLoggingCategory::setFilterRules(QStringLiteral("corvel.*.info=false\ncorvel.*.debug=false"));
        qputenv("QT_NO_GLIB", "1");
        return new Harness;
    }();
    return *h;
}

// Brings a new connection to the wanted state with the requests a client would send.
void Prepare(ServerFixture& fx, std::uint64_t id, int state, const FixtureAccount& account) {
    if (state == 0) return;
    fx.feed(id, MessageBuilder("login")
                    .text(account.account)
                    .text(kFixturePassword)
                    .number(1)
                    .number(0)
                    .number(0)
                    .build());
    fx.settle();
    if (state == 1) return;
    fx.feed(id, MessageBuilder("usechar").number(1).build());
    fx.feed(id, MessageBuilder("needmap").text("yes").build());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    Harness& h = TheHarness();
    ServerFixture& fx = h.fixture;
    // Map items picked up stay gone for the life of a server: start afresh now and then.
    if (++h.runs % 4096 == 0) fx.rebuild();

    const std::uint8_t setup = data[0];
    static constexpr std::size_t kPayload[] = {1, 8, 64, 4096};
    const std::size_t payload = kPayload[setup >> 6];

    std::array<QPointer<NullSocket>, 3> sockets;
    std::array<std::uint64_t, 3> ids{};
    int count = 0;
    ids[count] = fx.connect(sockets[count]);
    Prepare(fx, ids[count++], setup & 3, kFixtureAccounts[0]);
    if (setup & 0x10) {
        ids[count] = fx.connect(sockets[count]);
        Prepare(fx, ids[count++], (setup >> 2) & 3, kFixtureAccounts[1]);
    }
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
    fx.settle();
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
