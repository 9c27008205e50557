// Builds the game's music: a Lua score -> one seamless loop as a WAV file
// (PCM, 16-bit, mono).
//
// A score returns one table:
//   { sampleRate = 22050, tempo = 100, bars = 8, beatsPerBar = 4, volume = 0.8,
//     tracks = { { instrument = "lead" | "bass" | "pad" | "drums", volume = 1,
//                  notes = "C4/1 E4+G4/0.5 r/2 ..." }, ... } }
// Every track's notes must last exactly bars x beatsPerBar beats.
#ifndef MUSIC_BUILDER_H
#define MUSIC_BUILDER_H

#include <cstdint>
#include <string>
#include <vector>

namespace MusicBuild
{
std::vector<std::uint8_t> EncodeWav(const std::vector<std::int16_t>& i_samples, unsigned i_sampleRate);

bool BuildMusic(const std::string& i_sourcePath, std::vector<std::uint8_t>* o_wav, std::string* o_error);

// Score file -> .wav file; on any failure no output file is written.
bool BuildMusicFile(const std::string& i_sourcePath, const std::string& i_outputPath, std::string* o_error);
}

#endif
