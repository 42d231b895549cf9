// Feeds arbitrary bytes to the real client in the game: its own dispatcher and
// every handler it registers, the windows they refresh, the game loop's passes
// and key presses, through the same ReceiveData path the socket uses.
//
// Input: operations, each an op byte and its operands.
//   op & 7  0, 1  raw bytes: op >> 3 picks a length (31: the next two bytes, little
//                 endian); that many bytes arrive in one piece
//           2, 3  a message: the next byte picks a registered name, the byte after
//                 it how many field codes follow (see Fields below); op bit 3 leaves
//                 out the separator after the last field, op >> 4 picks the size of
//                 the pieces it arrives in
//           4     game-loop passes: 1 + (op >> 3 & 1), each after a step of the clock
//                 (op >> 4: 50 ms mostly, or 0, 17, 250 or 1000 ms)
//           5     a key: the next byte picks it (bit 6 released, bit 7 auto-repeated);
//                 op bits 3-5 hold Shift, Control and Alt
//           6     a typed character: the next byte; op >> 3 & 3 picks Latin-1, the
//                 byte plus 0x100, or one of a few special characters
//           7     op >> 3 & 7: 0 events run (painting, deferred deletes), 1 the game
//                 window is resized (two bytes), 2 minimised and restored, 3 the next
//                 question is answered Yes, 4 the clock jumps (a byte of minutes),
//                 5 the application loses the focus, 6 the game window is closed,
//                 7 a mouse click on the map view (two bytes: x / 2, y / 2)
// The input stops where the program ends (through the exit service).
//
// It traps on a crash or sanitizer report, a table accessed out of range (the
// build checks every index), the receive buffer past its bound, an inconsistent
// ClientState, a frame that cannot be composed while the game runs, and windows
// that pile up from input to input.
//
// Environment: CORVEL_FUZZ_PRINT_DICTIONARY=1 prints a libFuzzer dictionary of every
// registered message name and exits; CORVEL_FUZZ_HANDLER_COUNTS=1 prints, at exit,
// how often each registered message was dispatched.
#include <QApplication>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QSet>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/client/GameClientFixture.h"
#include "fuzz/client/StateChecks.h"
#include "game/GameWindow.h"
#include "model/Limits.h"
#include "render/Display.h"
#include "render/MapView.h"

using namespace corvel;
using namespace corvel::fuzzing;

namespace {

struct Harness {
    int argc = 1;
    char name[16] = "fuzz_client";
    char* argv[2] = {name, nullptr};
    QApplication app{argc, argv};
    GameClientFixture fixture;
    bool countHandlers = false;
    std::map<std::string, std::uint64_t> dispatched;
};

// libFuzzer's entry points take no context: the one client lives here from start-up to exit.
Harness* TheHarness = nullptr;

[[noreturn]] void Trap(const std::string& what) {
    std::fprintf(stderr, "fuzz_client: %s\n", what.c_str());
    std::fflush(stderr);
    __builtin_trap();
}

// Qt's own warnings are shown once each: new ones point at a misuse worth a look.
void QtMessage(QtMsgType type, const QMessageLogContext&, const QString& text) {
    static QSet<QString> seen;
    if (type == QtFatalMsg) Trap("Qt fatal: " + text.toStdString());
    if (seen.size() < 64 && !seen.contains(text)) {
        seen.insert(text);
        std::fprintf(stderr, "Qt: %s\n", qPrintable(text));
    }
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

void PrintDictionary(const std::vector<std::string>& names) {
    std::printf("# Every message name the client registers, as it starts a message.\n");
    for (const std::string& name : names) std::printf("\"%s\\x00\"\n", name.c_str());
}

void PrintHandlerCounts(const Harness& h) {
    std::fprintf(stderr, "dispatched messages per registered name:\n");
    for (const std::string& name : h.fixture.messageNames()) {
        const auto it = h.dispatched.find(name);
        std::fprintf(stderr, "  %-20s %llu\n", name.c_str(),
                     static_cast<unsigned long long>(it == h.dispatched.end() ? 0 : it->second));
    }
}

} // namespace

// Freed memory is held back far less than by default: messages and widgets churn
// with every input, and a smaller quarantine keeps the process small and fast.
extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=16";
}

// Fontconfig keeps what Qt's first look-up of a font allocates for the life of the
// process; it is no leak of the client.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

namespace {

// Qt keeps caches (glyphs, text layouts, style data) that grow during many an
// input, and libFuzzer then searches for leaks after that input, which costs
// far more than the input itself. Unless the command line asks for it, leaks
// are looked for once, when the process ends.
void LeakCheckAtExitOnly(int* argc, char*** argv) {
    for (int i = 1; i < *argc; ++i)
        if (std::string_view((*argv)[i]).starts_with("-detect_leaks=")) return;
    static std::vector<char*> args;
    static char flag[] = "-detect_leaks=0";
    args.assign(*argv, *argv + *argc);
    args.push_back(flag);
    args.push_back(nullptr);
    *argc += 1;
    *argv = args.data();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    LeakCheckAtExitOnly(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_NO_GLIB", "1");
    qInstallMessageHandler(QtMessage);
    TheHarness = new Harness;
    Harness& h = *TheHarness;
    if (qEnvironmentVariableIntValue("CORVEL_FUZZ_PRINT_DICTIONARY") != 0) {
        PrintDictionary(h.fixture.messageNames());
        std::fflush(stdout);
        std::_Exit(0);
    }
    if (qEnvironmentVariableIntValue("CORVEL_FUZZ_HANDLER_COUNTS") != 0) {
        h.countHandlers = true;
        h.fixture.client().dispatcher().setEcho([&h](std::string_view name) {
            const std::string lower = Lower(name);
            if (h.fixture.client().dispatcher().knows(lower)) ++h.dispatched[lower];
        });
    }
    // libFuzzer ends with exit(), after which some of Qt's globals are gone: the
    // client and its windows stay as they are (still reachable, so no leak) and
    // only the temporary program folder is removed.
    std::atexit([] {
        if (TheHarness->countHandlers) PrintHandlerCounts(*TheHarness);
        TheHarness->fixture.RemoveProgramFolder();
    });
    return 0;
}

namespace {

// Reads the input front to back; past its end every byte reads as 0.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool done() const { return at_ >= size_; }
    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::string_view bytes(std::size_t n) {
        n = std::min(n, size_ - std::min(at_, size_));
        std::string_view out(reinterpret_cast<const char*>(data_ + at_), n);
        at_ += n;
        return out;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

constexpr std::size_t kRawLengths[31] = {1,   2,   3,   4,   5,    6,    7,    8,    10,  12,  16,
                                         20,  24,  32,  40,  48,   64,   80,   96,   128, 160, 192,
                                         256, 384, 512, 768, 1024, 1536, 2048, 3072, 4096};
constexpr std::size_t kPieceSizes[16] = {0, 1, 2, 3, 5, 7, 8, 13, 16, 31, 64, 100, 255, 1000, 1460, 4096};

// Numbers where tables, ranges and field widths end.
// clang-format off
constexpr const char* kEdgeNumbers[48] = {
    "0", "1", "-1", "2", "3", "4", "5", "6", "11", "12", "15", "16", "19", "20", "21", "49",
    "50", "51", "69", "70", "71", "127", "128", "-128", "-129", "255", "256", "999", "1000", "1001",
    "32767", "32768", "-32768", "-32769", "65535", "65536", "2147483647", "2147483648", "-2147483648",
    "-2147483649", "4294967296", "9223372036854775807", "-9223372036854775809", "1e400", "2.5", "-0.5",
    " +7", "0x10"};
// clang-format on

// Fields of a message, each from a code byte:
//   0x00-0xAF  the number code - 0x20 (-32 to 143)
//   0xB0-0xDF  a number where a range or a field's width ends
//   0xE0-0xEE  text of code - 0xE0 bytes from the input; 0xEF: a byte gives the length
//   0xF0-0xFF  the previous field (code - 0xEF) * 16 times more
void AppendFields(Input& in, std::size_t codes, std::string& out) {
    std::string previous;
    for (std::size_t i = 0; i < codes && !in.done(); ++i) {
        const std::uint8_t code = in.byte();
        std::string field;
        if (code < 0xB0) {
            field = std::to_string(static_cast<int>(code) - 0x20);
        } else if (code < 0xE0) {
            field = kEdgeNumbers[code - 0xB0];
        } else if (code < 0xF0) {
            const std::size_t length = code == 0xEF ? in.byte() : static_cast<std::size_t>(code - 0xE0);
            field = std::string(in.bytes(length));
        } else {
            const std::size_t times = static_cast<std::size_t>(code - 0xEF) * 16;
            for (std::size_t k = 0; k < times; ++k) {
                out += previous;
                out += FIELD_SEPARATOR;
            }
            continue;
        }
        out += field;
        out += FIELD_SEPARATOR;
        previous = std::move(field);
    }
}

void Deliver(GameClientFixture& fx, std::string_view bytes, std::size_t piece) {
    if (piece == 0) piece = bytes.size();
    for (std::size_t at = 0; at < bytes.size() && !fx.ended(); at += piece)
        fx.feed(bytes.substr(at, std::min(piece, bytes.size() - at)));
}

struct KeyChoice {
    int key;
    const char* text;
};
constexpr KeyChoice kKeys[] = {
    {Qt::Key_Up, ""},      {Qt::Key_Down, ""},        {Qt::Key_Left, ""},        {Qt::Key_Right, ""},
    {Qt::Key_Shift, ""},   {Qt::Key_Control, ""},     {Qt::Key_Alt, ""},         {Qt::Key_Return, "\r"},
    {Qt::Key_Enter, "\r"}, {Qt::Key_Escape, "\x1b"},  {Qt::Key_Backspace, "\b"}, {Qt::Key_Delete, "\x7f"},
    {Qt::Key_Tab, "\t"},   {Qt::Key_Backtab, ""},     {Qt::Key_Space, " "},      {Qt::Key_Home, ""},
    {Qt::Key_End, ""},     {Qt::Key_PageUp, ""},      {Qt::Key_PageDown, ""},    {Qt::Key_Insert, ""},
    {Qt::Key_F1, ""},      {Qt::Key_F2, ""},          {Qt::Key_F3, ""},          {Qt::Key_F4, ""},
    {Qt::Key_F5, ""},      {Qt::Key_F6, ""},          {Qt::Key_F7, ""},          {Qt::Key_F8, ""},
    {Qt::Key_F9, ""},      {Qt::Key_F10, ""},         {Qt::Key_F11, ""},         {Qt::Key_F12, ""},
    {Qt::Key_Slash, "/"},  {Qt::Key_Apostrophe, "'"}, {Qt::Key_Exclam, "!"},     {Qt::Key_QuoteDbl, "\""},
    {Qt::Key_A, "a"},      {Qt::Key_Z, "z"},          {Qt::Key_0, "0"},          {Qt::Key_1, "1"},
};
constexpr std::size_t kKeyCount = sizeof kKeys / sizeof kKeys[0];

QWidget& KeyTarget(GameClientFixture& fx) {
    if (QWidget* focus = QApplication::focusWidget()) return *focus;
    return fx.window();
}

void SendKey(GameClientFixture& fx, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers,
             const QString& text, bool autoRepeat) {
    QKeyEvent event(type, key, modifiers, text, autoRepeat);
    QCoreApplication::sendEvent(&KeyTarget(fx), &event);
}

void KeyOp(GameClientFixture& fx, std::uint8_t op, Input& in) {
    const std::uint8_t choice = in.byte();
    const KeyChoice& k = kKeys[(choice & 0x3F) % kKeyCount];
    Qt::KeyboardModifiers modifiers;
    if (op & 0x08) modifiers |= Qt::ShiftModifier;
    if (op & 0x10) modifiers |= Qt::ControlModifier;
    if (op & 0x20) modifiers |= Qt::AltModifier;
    SendKey(fx, (choice & 0x40) ? QEvent::KeyRelease : QEvent::KeyPress, k.key, modifiers,
            QString::fromLatin1(k.text), (choice & 0x80) != 0);
}

void TypeOp(GameClientFixture& fx, std::uint8_t op, Input& in) {
    static const char32_t kSpecial[] = {0x20AC, 0x2019, 0xFFFD, 0x1F600, 0x0000, 0x00ED, 0x00A0, 0x0100};
    const std::uint8_t b = in.byte();
    char32_t c = b;
    switch (op >> 3 & 3) {
    case 1:
        c = 0x100 + b;
        break;
    case 2:
        c = kSpecial[b % (sizeof kSpecial / sizeof kSpecial[0])];
        break;
    default:
        break;
    }
    const QString text = QString::fromUcs4(&c, 1);
    const int key = c < 0x80 ? static_cast<int>(QChar::toUpper(c)) : static_cast<int>(Qt::Key_unknown);
    SendKey(fx, QEvent::KeyPress, key, Qt::NoModifier, text, false);
    SendKey(fx, QEvent::KeyRelease, key, Qt::NoModifier, text, false);
}

void ClickOp(GameClientFixture& fx, Input& in) {
    MapView& view = fx.window().screen();
    const int x = in.byte() * 2;
    const QPointF at(x, in.byte() * 2);
    const QPointF global = view.mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &release);
}

void WindowOp(GameClientFixture& fx, std::uint8_t op, Input& in) {
    GameWindow& w = fx.window();
    switch (op >> 3 & 7) {
    case 0:
        QCoreApplication::processEvents();
        break;
    case 1: {
        const int width = w.minimumWidth() + in.byte() * 4;
        w.resize(width, w.minimumHeight() + in.byte() * 4);
        break;
    }
    case 2:
        w.showMinimized();
        QCoreApplication::processEvents();
        w.showNormal();
        break;
    case 3:
        fx.dialogs().answers.append(true);
        break;
    case 4:
        fx.clock().advance(std::int64_t{in.byte()} * 60'000);
        break;
    case 5: {
        QEvent event(QEvent::ApplicationDeactivate);
        QCoreApplication::sendEvent(QCoreApplication::instance(), &event);
        break;
    }
    case 6:
        w.close();
        break;
    default:
        ClickOp(fx, in);
        break;
    }
}

void CheckAfterOp(GameClientFixture& fx) {
    const ReceiveBuffer& buffer = fx.client().connection().pipe().buffer();
    // Whatever arrives, the buffer holds at most one message in the making.
    if (buffer.pending() > static_cast<std::size_t>(MAX_MESSAGE_LENGTH))
        Trap("receive buffer holds " + std::to_string(buffer.pending()) + " bytes");
    if (buffer.capacity() > 4 * static_cast<std::size_t>(MAX_MESSAGE_LENGTH) + 4 * 65536)
        Trap("receive buffer grew to " + std::to_string(buffer.capacity()) + " bytes");
    const std::string fault = Inconsistency(fx.state());
    if (!fault.empty()) Trap("client state: " + fault);
}

void CheckFrame(GameClientFixture& fx) {
    const corvel::Display& display = fx.window().display();
    if (!display.IsCreated() || display.SurfacesLost() ||
        display.BackBuffer().size() != QSize(MAP_VIEW_WIDTH, MAP_VIEW_HEIGHT))
        Trap("the game runs but its frame cannot be composed");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Harness& h = *TheHarness;
    GameClientFixture& fx = h.fixture;
    fx.reset();
    const std::vector<std::string>& names = fx.messageNames();

    Input in(data, size);
    while (!in.done() && !fx.ended()) {
        const std::uint8_t op = in.byte();
        switch (op & 7) {
        case 0:
        case 1: {
            const std::size_t pick = op >> 3;
            std::size_t length = kRawLengths[std::min<std::size_t>(pick, 30)];
            if (pick == 31) {
                const std::size_t low = in.byte();
                length = low | std::size_t{in.byte()} << 8;
            }
            fx.feed(in.bytes(length));
            break;
        }
        case 2:
        case 3: {
            std::string message = names[in.byte() % names.size()];
            message += FIELD_SEPARATOR;
            AppendFields(in, in.byte(), message);
            if ((op & 0x08) && message.back() == FIELD_SEPARATOR) message.pop_back();
            message += MESSAGE_TERMINATOR;
            Deliver(fx, message, kPieceSizes[op >> 4]);
            break;
        }
        case 4: {
            // Composing a frame costs far more than handling a message: one or two passes at a time.
            static constexpr std::int64_t kStepMs[16] = {50, 50, 50, 50, 50, 50, 50,  50,
                                                         50, 50, 50, 0,  17, 17, 250, 1000};
            const int passes = 1 + (op >> 3 & 1);
            for (int i = 0; i < passes && !fx.ended(); ++i) {
                fx.clock().advance(kStepMs[op >> 4]);
                fx.pass();
                if (!fx.ended() && fx.state().GameActive) CheckFrame(fx);
            }
            break;
        }
        case 5:
            KeyOp(fx, op, in);
            break;
        case 6:
            TypeOp(fx, op, in);
            break;
        default:
            WindowOp(fx, op, in);
            break;
        }
        CheckAfterOp(fx);
    }

    // What was deleted later goes now, so that windows left over can be counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    CheckAfterOp(fx);
    const int windows = static_cast<int>(QApplication::topLevelWidgets().size());
    if (windows > fx.windowsAtEntry() + 16)
        Trap(std::to_string(windows) + " top-level windows, " + std::to_string(fx.windowsAtEntry()) +
             " when the game started");
    return 0;
}
