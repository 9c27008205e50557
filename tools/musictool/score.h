// A score: tracks of notes, each track played by one instrument. Every track
// lasts exactly the length of the loop, so the piece repeats seamlessly.
#ifndef MUSIC_SCORE_H
#define MUSIC_SCORE_H

#include <string>
#include <vector>

namespace Music
{
enum class Instrument
{
    Lead,
    Bass,
    Pad,
    Drums,
};

enum class Drum
{
    None,
    Kick,
    Snare,
    HiHat,
};

struct Note
{
    double startBeat = 0;
    double lengthBeats = 0;
    double frequency = 0;  // Hz; 0 for drums
    Drum drum = Drum::None;
};

struct Track
{
    Instrument instrument = Instrument::Lead;
    double volume = 1;
    std::vector<Note> notes;
};

struct Score
{
    unsigned sampleRate = 22050;
    double tempo = 100;  // beats per minute
    double loopBeats = 0;
    double volume = 0.8;  // peak of the mix, 0..1
    std::vector<Track> tracks;
};

// Frequency of a pitch name such as "A4" (440 Hz), "C#3" or "Bb2"; false when
// the name is not a pitch from C0 to B8.
bool PitchFrequency(const std::string& i_name, double* o_frequency);

// Parses a sequence such as "C4/1 E4+G4/0.5 r/2": whitespace-separated events
// of one or more pitches joined by '+' (or 'r' for a rest), '/', and a length
// in beats. Drum tracks use k (kick), s (snare) and h (hi-hat) as pitches.
// o_beats receives the total length.
bool ParseSequence(const std::string& i_sequence, Instrument i_instrument, std::vector<Note>* o_notes, double* o_beats,
    std::string* o_problem);

// Runs the score file and checks it. Errors name the file.
bool ReadScore(const std::string& i_path, Score* o_score, std::string* o_error);
}

#endif
