/*
 * Writes Standard MIDI File bytes from note lists and composes three looping tunes. AppendNotes
 * turns melody strings of name:beats tokens into notes, and Accompany turns chord symbols into
 * accompaniment. Build lays both out for a number of repeats. EncodeMidi then writes a format-1
 * header, a conductor track holding title, tempo and time signature, and one track per MidiTrack
 * whose notes become timed note-on and note-off events. Every track is padded to the same end
 * tick, rounded up to a whole four-beat bar.
 */
#include "tools/Midi.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace corvel::worldgen {

namespace {

// Writes the most significant byte first, as the file format requires.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>((v >> shift) & 0xFF));
}

void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
}

// Writes a variable-length quantity: seven bits per byte, most significant group first, with the
// top bit set on every byte but the last. For example, 200 is written 0x81 0x48, and 0 is written
// as a single 0x00. Five bytes are enough for 32 bits.
void PutVarLen(std::vector<std::uint8_t>& out, std::uint32_t v) {
    std::uint8_t bytes[5];
    int n = 0;
    bytes[n++] = static_cast<std::uint8_t>(v & 0x7F);
    while ((v >>= 7) != 0) bytes[n++] = static_cast<std::uint8_t>(0x80 | (v & 0x7F));
    while (n > 0) out.push_back(bytes[--n]);
}

struct Event {
    int tick;
    int order; // note-offs before note-ons at the same tick
    std::vector<std::uint8_t> bytes;
};

void PutTrack(std::vector<std::uint8_t>& out, std::vector<Event> events, int endTick) {
    // Sorting by tick and then by order puts a note-off (order 0) before a note-on (order 1) at
    // the same tick, so a repeated key is released before it is struck again. stable_sort keeps
    // equal events in the order they were added, so the name, program and volume set-up stay
    // first.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    std::vector<std::uint8_t> body;
    int now = 0;
    for (const Event& e : events) {
        // Each event is preceded by the ticks elapsed since the previous event, not by its
        // absolute tick.
        PutVarLen(body, static_cast<std::uint32_t>(e.tick - now));
        now = e.tick;
        body.insert(body.end(), e.bytes.begin(), e.bytes.end());
    }
    // End of track is delayed to endTick so all tracks have the same length. If the last event
    // already lies past endTick, the delay is 0.
    PutVarLen(body, static_cast<std::uint32_t>(std::max(0, endTick - now)));
    body.insert(body.end(), {0xFF, 0x2F, 0x00});
    out.insert(out.end(), {'M', 'T', 'r', 'k'});
    // The chunk length counts only the body, not the 8-byte chunk header.
    Put32(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
}

// Builds a meta event: 0xFF, the type, the text length as a variable-length quantity, then the
// text bytes.
std::vector<std::uint8_t> MetaText(std::uint8_t type, const std::string& text) {
    std::vector<std::uint8_t> b{0xFF, type};
    PutVarLen(b, static_cast<std::uint32_t>(text.size()));
    b.insert(b.end(), text.begin(), text.end());
    return b;
}

// Converts a name such as "C4", "F#5" or "Bb3" to a key number, with C4 = 12 × (4 + 1) + 0 = 60.
// "G#4" gives 12 × 5 + 7 + 1 = 68. A missing octave is read as 0 by atoi, and a letter outside A
// to G throws invalid_argument.
int KeyOf(std::string_view name) {
    static constexpr int base[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    if (name.empty() || name[0] < 'A' || name[0] > 'G') throw std::invalid_argument("bad note");
    int key = base[name[0] - 'A'];
    std::size_t i = 1;
    if (i < name.size() && name[i] == '#')
        ++key, ++i;
    else if (i < name.size() && name[i] == 'b')
        --key, ++i;
    const int octave = std::atoi(std::string(name.substr(i)).c_str());
    return 12 * (octave + 1) + key;
}

// Rounds to the nearest tick, so 0.5 beats is exactly half of tpq when tpq is even.
int Ticks(double beats, int tpq) {
    return static_cast<int>(std::lround(beats * tpq));
}

// Chord symbols: root name and octave, "m" for minor, e.g. "Am3", "G3", "E3".
struct Chord {
    int root;
    bool minor;
};

// Splits a symbol into a note name and a minor flag, for example "Am3" to A3 minor and "F#m3" to
// F#3 minor.
Chord ChordOf(std::string_view symbol) {
    std::string name(1, symbol[0]);
    std::size_t i = 1;
    if (symbol[i] == '#' || symbol[i] == 'b') name += symbol[i++];
    bool minor = false;
    if (symbol[i] == 'm') minor = true, ++i;
    name += symbol.substr(i);
    return {KeyOf(name), minor};
}

void AddNote(MidiTrack& t, int tpq, double at, double beats, int key, int velocity) {
    // Each note is shortened by tpq / 32 ticks, to at least 1, so back-to-back notes on one key
    // stay separate. If tpq were 480, a one-beat note would last 465 ticks.
    t.notes.push_back({Ticks(at, tpq), std::max(1, Ticks(beats, tpq) - tpq / 32), key, velocity});
}

// Accompaniment over a chord progression, one chord per 4-beat bar.
enum class Style { Arpeggio, Pad, Bass, WalkingBass };

void Accompany(MidiTrack& t, int tpq, double at, const std::vector<std::string>& bars, Style style,
               int velocity) {
    for (std::size_t b = 0; b < bars.size(); ++b) {
        const Chord ch = ChordOf(bars[b]);
        // The third is 3 semitones above the root for minor and 4 for major. The fifth is always
        // 7.
        const int third = ch.root + (ch.minor ? 3 : 4), fifth = ch.root + 7;
        const double start = at + 4.0 * static_cast<double>(b);
        switch (style) {
        case Style::Arpeggio: {
            // Eight eighth notes climb into the next octave and back down, and the off-beats are
            // 10 softer.
            const int pattern[] = {ch.root,    fifth,      ch.root + 12, third + 12,
                                   fifth + 12, third + 12, ch.root + 12, fifth};
            for (int k = 0; k < 8; ++k)
                AddNote(t, tpq, start + 0.5 * k, 0.5, pattern[k], velocity - (k % 2) * 10);
            break;
        }
        case Style::Pad:
            for (int key : {ch.root, third, fifth}) AddNote(t, tpq, start, 4, key, velocity);
            break;
        case Style::Bass:
            // Plays the root an octave down for beats 1 and 2, then the fifth two octaves down for
            // beats 3 and 4. For C4 = 60 that gives 48, then 43.
            AddNote(t, tpq, start, 2, ch.root - 12, velocity);
            AddNote(t, tpq, start + 2, 2, fifth - 24, velocity - 8);
            break;
        case Style::WalkingBass: {
            // Plays one note per beat: root, root, low fifth, root, with beats 2 and 4 made 8
            // softer.
            const int walk[] = {ch.root - 12, ch.root - 12, fifth - 24, ch.root - 12};
            for (int k = 0; k < 4; ++k) AddNote(t, tpq, start + k, 1, walk[k], velocity - (k % 2) * 8);
            break;
        }
        }
    }
}

// Plays the melody lines (one per bar) and the progression twice.
MidiSong Build(int bpm, const std::vector<std::string>& melody, const std::vector<std::string>& chords,
               std::vector<MidiTrack> tracks, const std::vector<Style>& styles, int repeats) {
    MidiSong song;
    song.beatsPerMinute = bpm;
    const int tpq = song.ticksPerQuarter;
    // Each repeat starts 4 beats per melody line later, so eight lines make a 32-beat pass.
    for (int r = 0; r < repeats; ++r) {
        const double at = 4.0 * static_cast<double>(melody.size()) * r;
        double beat = at;
        for (const std::string& bar : melody) {
            // Track 0 carries the melody, at velocity 92 on the first pass and 100 on later
            // passes.
            const double end = AppendNotes(tracks[0], tpq, beat, bar, r == 0 ? 92 : 100);
            // A line shorter than 4 beats still takes a full bar. A longer line pushes the
            // following lines back, while the chords stay at 4 beats per bar.
            beat = std::max(end, beat + 4);
        }
        for (std::size_t k = 1; k < tracks.size(); ++k)
            Accompany(tracks[k], tpq, at, chords, styles[k - 1], tracks[k].channel == 9 ? 70 : 72);
    }
    song.tracks = std::move(tracks);
    return song;
}

} // namespace

// Reads space-separated name:beats tokens, adding each note at the running beat and returning the
// beat after the last token. "r" is a rest that only moves time on. For example, "C5:3 r:1" from
// beat 28 adds C5 at 28 for 3 beats and returns 32. A token without a colon throws
// invalid_argument.
double AppendNotes(MidiTrack& track, int ticksPerQuarter, double at, std::string_view line, int velocity) {
    std::size_t pos = 0;
    while (pos < line.size()) {
        while (pos < line.size() && line[pos] == ' ') ++pos;
        if (pos >= line.size()) break;
        std::size_t end = line.find(' ', pos);
        if (end == std::string_view::npos) end = line.size();
        const std::string_view token = line.substr(pos, end - pos);
        pos = end;
        const std::size_t colon = token.find(':');
        if (colon == std::string_view::npos) throw std::invalid_argument("note without length");
        const double beats = std::atof(std::string(token.substr(colon + 1)).c_str());
        const std::string_view name = token.substr(0, colon);
        if (name != "r") AddNote(track, ticksPerQuarter, at, beats, KeyOf(name), velocity);
        at += beats;
    }
    return at;
}

std::vector<std::uint8_t> EncodeMidi(const MidiSong& song) {
    std::vector<std::uint8_t> out{'M', 'T', 'h', 'd'};
    Put32(out, 6);
    Put16(out, 1);
    // The track count is the song's tracks plus the conductor track written first.
    Put16(out, static_cast<std::uint16_t>(song.tracks.size() + 1));
    Put16(out, static_cast<std::uint16_t>(song.ticksPerQuarter));

    int endTick = 0;
    for (const MidiTrack& t : song.tracks)
        for (const MidiNote& n : t.notes) endTick = std::max(endTick, n.start + n.length);
    // Round the end up to a whole bar, so the piece loops cleanly.
    const int bar = 4 * song.ticksPerQuarter;
    // If tpq were 480, a bar would be 1920 ticks, and a last note ending at 7000 would round up to
    // 7680.
    endTick = (endTick + bar - 1) / bar * bar;

    // The tempo is given in microseconds per quarter note, so 104 bpm gives 576923.
    const std::uint32_t tempo = static_cast<std::uint32_t>(60000000 / song.beatsPerMinute);
    std::vector<Event> conductor;
    if (!song.title.empty()) conductor.push_back({0, 0, MetaText(0x03, song.title)});
    conductor.push_back(
        {0,
         0,
         {0xFF, 0x51, 0x03, static_cast<std::uint8_t>(tempo >> 16),
          static_cast<std::uint8_t>((tempo >> 8) & 0xFF), static_cast<std::uint8_t>(tempo & 0xFF)}});
    // Sets a 4/4 time signature: the denominator is written as the power of two 2, with 24 clocks
    // per click and 8 thirty-seconds per quarter.
    conductor.push_back({0, 0, {0xFF, 0x58, 0x04, 4, 2, 24, 8}});
    PutTrack(out, conductor, endTick);

    for (const MidiTrack& t : song.tracks) {
        // The channel is masked to 0–15 and the program and volume to 0–127. Controller 7 sets the
        // channel volume.
        const auto ch = static_cast<std::uint8_t>(t.channel & 0x0F);
        std::vector<Event> events;
        events.push_back({0, 0, MetaText(0x03, t.name)});
        events.push_back(
            {0, 0, {static_cast<std::uint8_t>(0xC0 | ch), static_cast<std::uint8_t>(t.program & 0x7F)}});
        events.push_back(
            {0, 0, {static_cast<std::uint8_t>(0xB0 | ch), 7, static_cast<std::uint8_t>(t.volume & 0x7F)}});
        for (const MidiNote& n : t.notes) {
            const auto key = static_cast<std::uint8_t>(std::clamp(n.key, 0, 127));
            // Velocity is clamped to at least 1, because a note-on with velocity 0 would count as
            // a note-off.
            const auto vel = static_cast<std::uint8_t>(std::clamp(n.velocity, 1, 127));
            events.push_back({n.start, 1, {static_cast<std::uint8_t>(0x90 | ch), key, vel}});
            // Each note-off is released with velocity 64.
            events.push_back({n.start + n.length, 0, {static_cast<std::uint8_t>(0x80 | ch), key, 64}});
        }
        PutTrack(out, std::move(events), endTick);
    }
    return out;
}

// Plays eight melody bars over eight chords at 104 bpm, twice through. The two accompaniment
// tracks take Arpeggio and Bass, in that order.
MidiSong VillageTune() {
    const std::vector<std::string> melody = {"E5:.5 F5:.5 G5:1 E5:1 C5:1", "D5:1 G4:1 B4:1 D5:1",
                                             "C5:.5 D5:.5 E5:1 A5:1 G5:1", "F5:1.5 E5:.5 D5:1 C5:1",
                                             "E5:.5 F5:.5 G5:1 C6:1 G5:1", "A5:1 G5:.5 F5:.5 E5:1 D5:1",
                                             "D5:.5 E5:.5 F5:1 B4:1 D5:1", "C5:3 r:1"};
    const std::vector<std::string> chords = {"C4", "G3", "Am3", "F3", "C4", "F3", "G3", "C4"};
    std::vector<MidiTrack> tracks = {
        {"Flute", 0, 73, 100, {}}, {"Guitar", 1, 24, 88, {}}, {"Bass", 2, 32, 96, {}}};
    MidiSong song = Build(104, melody, chords, std::move(tracks), {Style::Arpeggio, Style::Bass}, 2);
    song.title = "Village Green";
    return song;
}

MidiSong FieldTune() {
    const std::vector<std::string> melody = {
        "B4:.5 D5:.5 G5:1 F#5:.5 E5:.5 D5:1", "E5:1 G5:.5 F#5:.5 E5:1 B4:1",
        "C5:.5 E5:.5 G5:1 A5:1 G5:.5 E5:.5",  "F#5:1.5 E5:.5 D5:2",
        "B4:.5 D5:.5 G5:1 B5:1 A5:.5 G5:.5",  "G5:1 E5:1 B4:1 E5:1",
        "A5:1 F#5:.5 E5:.5 D5:1 F#5:1",       "G5:3 r:1"};
    const std::vector<std::string> chords = {"G3", "Em3", "C4", "D3", "G3", "Em3", "D3", "G3"};
    std::vector<MidiTrack> tracks = {{"Recorder", 0, 74, 100, {}},
                                     {"Strings", 1, 48, 70, {}},
                                     {"Bass", 2, 33, 96, {}},
                                     {"Harp", 3, 46, 70, {}}};
    // Plays at 118 bpm. The three accompaniment tracks take Pad, WalkingBass and Arpeggio, in that
    // order.
    MidiSong song =
        Build(118, melody, chords, std::move(tracks), {Style::Pad, Style::WalkingBass, Style::Arpeggio}, 2);
    song.title = "Open Fields";
    return song;
}

MidiSong DungeonTune() {
    const std::vector<std::string> melody = {
        "A4:2 C5:1 B4:1", "A4:1 F4:1 E4:2", "D4:1 F4:1 A4:1 D5:1",  "C5:1 B4:1 G#4:2",
        "E5:2 D5:1 C5:1", "C5:1 A4:1 F4:2", "E4:1 G#4:1 B4:1 D5:1", "C5:1 B4:.5 G#4:.5 A4:2"};
    const std::vector<std::string> chords = {"Am3", "F3", "Dm3", "E3", "Am3", "F3", "E3", "Am3"};
    std::vector<MidiTrack> tracks = {
        {"Celesta", 0, 8, 96, {}}, {"Choir", 1, 52, 72, {}}, {"Contrabass", 2, 43, 100, {}}};
    // Plays at 72 bpm over a minor progression, with Pad and Bass accompaniment.
    MidiSong song = Build(72, melody, chords, std::move(tracks), {Style::Pad, Style::Bass}, 2);
    song.title = "Deep Halls";
    return song;
}

} // namespace corvel::worldgen
