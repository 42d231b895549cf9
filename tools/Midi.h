#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A small standard MIDI file writer (format 1) and the tunes of the sample world.
namespace corvel::worldgen {

struct MidiNote {
    int start = 0;  // in ticks
    int length = 0; // in ticks
    int key = 60;   // MIDI key number, 60 = middle C
    int velocity = 90;
};

struct MidiTrack {
    std::string name;
    int channel = 0; // 0..15; 9 is percussion
    int program = 0; // General MIDI program, 0..127
    int volume = 100;
    std::vector<MidiNote> notes;
};

struct MidiSong {
    std::string title; // the name of the first track, which players of the file show as its title
    int ticksPerQuarter = 480;
    int beatsPerMinute = 100;
    std::vector<MidiTrack> tracks;
};

std::vector<std::uint8_t> EncodeMidi(const MidiSong& song);

// Parses a line of notes such as "E5:1 F#5:.5 r:1" (name with octave, or r for a
// rest, then the length in beats) and appends them starting at beat `at`.
// Returns the beat after the last note.
double AppendNotes(MidiTrack& track, int ticksPerQuarter, double at, std::string_view line, int velocity);

// The tunes: 1 village, 2 fields, 3 dungeon.
MidiSong VillageTune();
MidiSong FieldTune();
MidiSong DungeonTune();

} // namespace corvel::worldgen
