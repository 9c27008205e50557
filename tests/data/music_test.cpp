// The music: the WAV in data/, the music tool, and PlaySoundA playing it on
// SDL's dummy audio driver.
#include "ctab_reader.h"
#include "music_builder.h"
#include "score.h"
#include "synth.h"

#include <mmsystem.h>
#include <port_testing.h>

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace
{
std::uint32_t U32(const std::vector<std::uint8_t>& i_bytes, std::size_t i_offset)
{
    std::uint32_t value;
    std::memcpy(&value, &i_bytes[i_offset], 4);
    return value;
}

std::uint16_t U16(const std::vector<std::uint8_t>& i_bytes, std::size_t i_offset)
{
    std::uint16_t value;
    std::memcpy(&value, &i_bytes[i_offset], 2);
    return value;
}
}

TEST(MusicFile, IsA16BitPcmWavUnderTwoMegabytes)
{
    const std::vector<std::uint8_t> bytes = ReadBinaryFile("data/LevelOne.wav");
    ASSERT_GE(bytes.size(), 44u);
    EXPECT_LT(bytes.size(), 2u * 1024 * 1024);
    EXPECT_EQ(std::memcmp(&bytes[0], "RIFF", 4), 0);
    EXPECT_EQ(U32(bytes, 4), bytes.size() - 8);
    EXPECT_EQ(std::memcmp(&bytes[8], "WAVEfmt ", 8), 0);
    EXPECT_EQ(U32(bytes, 16), 16u);
    EXPECT_EQ(U16(bytes, 20), 1);  // PCM
    const unsigned channels = U16(bytes, 22);
    const unsigned rate = U32(bytes, 24);
    EXPECT_TRUE(rate == 22050 || rate == 44100) << rate;
    EXPECT_EQ(U16(bytes, 34), 16);
    EXPECT_EQ(U16(bytes, 32), channels * 2);
    EXPECT_EQ(U32(bytes, 28), rate * channels * 2);
    EXPECT_EQ(std::memcmp(&bytes[36], "data", 4), 0);
    EXPECT_EQ(U32(bytes, 40), bytes.size() - 44);
    // A few bars, and not silent.
    const double seconds = double(bytes.size() - 44) / (rate * channels * 2);
    EXPECT_GT(seconds, 4.0);
    EXPECT_LT(seconds, 40.0);
    int peak = 0;
    for (std::size_t i = 44; i + 1 < bytes.size(); i += 2)
    {
        peak = std::max(peak, std::abs(int(std::int16_t(U16(bytes, i)))));
    }
    EXPECT_GT(peak, 10000);
}

TEST(MusicTool, PitchNamesGiveEqualTemperedFrequencies)
{
    const struct
    {
        const char* name;
        double frequency;
    } cases[] = {{"A4", 440.0}, {"A5", 880.0}, {"A3", 220.0}, {"C4", 261.6256}, {"C#4", 277.1826},
                 {"Bb2", 116.5409}, {"G1", 48.9994}, {"C0", 16.3516}};
    for (const auto& pitch : cases)
    {
        double frequency = 0;
        ASSERT_TRUE(Music::PitchFrequency(pitch.name, &frequency)) << pitch.name;
        EXPECT_NEAR(frequency, pitch.frequency, 1e-3) << pitch.name;
    }
    for (const char* bad : {"H4", "A", "A9", "A#", "a4", "A44", ""})
    {
        double frequency = 0;
        EXPECT_FALSE(Music::PitchFrequency(bad, &frequency)) << bad;
    }
}

TEST(MusicTool, SineMatchesTheLibraryToSevenPlaces)
{
    for (double cycles = -3.0; cycles < 3.0; cycles += 0.0137)
    {
        EXPECT_NEAR(Music::SineOfCycles(cycles), std::sin(2 * 3.14159265358979323846 * cycles), 1e-7) << cycles;
    }
}

TEST(MusicTool, TailsWrapAroundSoTheLoopJoinsSeamlessly)
{
    // A pad chord held to the very end of the loop rings on into its start.
    Music::Score score;
    score.tempo = 120;
    score.loopBeats = 4;
    Music::Track pad;
    pad.instrument = Music::Instrument::Pad;
    double beats = 0;
    std::string problem;
    ASSERT_TRUE(Music::ParseSequence("r/2 A4/2", pad.instrument, &pad.notes, &beats, &problem)) << problem;
    score.tracks.push_back(pad);
    const std::vector<std::int16_t> samples = Music::Render(score);
    ASSERT_EQ(samples.size(), 44100u);  // 4 beats at 120 bpm, 22050 Hz
    int startLevel = 0;
    for (std::size_t i = 0; i < 2000; ++i)
    {
        startLevel = std::max(startLevel, std::abs(int(samples[i])));
    }
    EXPECT_GT(startLevel, 1000);  // the release of the last note
    // And the step across the joint is no larger than a step inside the loop.
    const int joint = std::abs(int(samples.front()) - int(samples.back()));
    int largestStep = 0;
    for (std::size_t i = 1; i < samples.size(); ++i)
    {
        largestStep = std::max(largestStep, std::abs(int(samples[i]) - int(samples[i - 1])));
    }
    EXPECT_LE(joint, largestStep);
}

TEST(MusicTool, MalformedScoresAreRejectedWithFileAndNoOutput)
{
    const std::string header = "return { sampleRate = 22050, tempo = 100, bars = 1, beatsPerBar = 4, ";
    struct Case
    {
        std::string source;
        const char* expectedMessage;
    };
    const Case cases[] = {
        {header + "tracks = { { instrument = 'lead', notes = 'C4/4' } } ", "bad.lua:1:"},
        {header + "tracks = { { instrument = 'flute', notes = 'C4/4' } } }", "bad.lua: tracks[1]: \"instrument\""},
        {header + "tracks = { { instrument = 'lead', notes = 'C4/3' } } }",
         "bad.lua: tracks[1]: the notes last 3 beats, the loop 4"},
        {header + "tracks = { { instrument = 'lead', notes = 'C4/2 H2/2' } } }",
         "bad.lua: tracks[1]: event 2 \"H2/2\": \"H2\" is not a pitch"},
        {header + "tracks = { { instrument = 'lead', notes = 'C4 E4/4' } } }",
         "bad.lua: tracks[1]: event 1 \"C4\": expected <pitches>/<beats>"},
        {header + "tracks = { { instrument = 'lead', notes = 'C4/0 E4/4' } } }",
         "bad.lua: tracks[1]: event 1 \"C4/0\": the length must be"},
        {header + "tracks = { { instrument = 'drums', notes = 'k/2 x/2' } } }",
         "bad.lua: tracks[1]: event 2 \"x/2\": drums play k, s or h"},
        {header + "tracks = {} }", "bad.lua: \"tracks\" must be a list of tracks"},
        {"return { sampleRate = 8000, tempo = 100, bars = 1, beatsPerBar = 4, tracks = {} }",
         "bad.lua: \"sampleRate\" must be 22050 or 44100"},
        {"return { sampleRate = 22050, bars = 1, beatsPerBar = 4, tracks = {} }", "bad.lua: \"tempo\" must be a number"},
        {"return { sampleRate = 22050, tempo = 30, bars = 64, beatsPerBar = 16, tracks = {} }",
         "bad.lua: the loop must last at most 10 minutes"},
        {"return { sampleRate = 22050, tempo = 100, bars = 1.5, beatsPerBar = 4, tracks = {} }",
         "bad.lua: tempo 30 to 300, 1 to 64 whole bars"},
    };
    const std::string sourcePath = testing::TempDir() + "bad.lua";
    const std::string outputPath = testing::TempDir() + "bad.wav";
    for (const Case& badCase : cases)
    {
        SCOPED_TRACE(badCase.source);
        std::remove(outputPath.c_str());
        std::ofstream(sourcePath) << badCase.source;
        std::string error;
        EXPECT_FALSE(MusicBuild::BuildMusicFile(sourcePath, outputPath, &error));
        EXPECT_NE(error.find(badCase.expectedMessage), std::string::npos) << error;
        std::FILE* output = std::fopen(outputPath.c_str(), "rb");
        EXPECT_EQ(output, nullptr);
        if (output)
        {
            std::fclose(output);
        }
    }
}

class PlaySound : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A 50 ms beep: long enough to hear, short enough to end quickly.
        std::vector<std::int16_t> beep(1102);
        for (std::size_t i = 0; i < beep.size(); ++i)
        {
            beep[i] = std::int16_t(8000 * Music::SineOfCycles(440.0 * double(i) / 22050.0));
        }
        const std::vector<std::uint8_t> wav = MusicBuild::EncodeWav(beep, 22050);
        m_beepPath = testing::TempDir() + "beep.wav";
        std::ofstream(m_beepPath, std::ios::binary).write(reinterpret_cast<const char*>(wav.data()),
                                                           std::streamsize(wav.size()));
    }
    void TearDown() override
    {
        PlaySoundA(nullptr, nullptr, 0);
        PortTest::ClearInjectedFailures();
    }
    std::string m_beepPath;
};

TEST_F(PlaySound, TheLevelMusicStartsAtOnceAndKeepsPlaying)
{
    ASSERT_TRUE(PlaySoundA("data/LevelOne.wav", nullptr, SND_ASYNC | SND_LOOP));
    EXPECT_EQ(Mix_Playing(-1), 1);
}

// The mixer opens at the rate of the sounds (every sound here is 22050 Hz), so
// loading the level's song converts no sample rate.
TEST_F(PlaySound, TheMixerRunsAtTheSoundsOwnRate)
{
    ASSERT_TRUE(PlaySoundA("data/LevelOne.wav", nullptr, SND_ASYNC | SND_LOOP));
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    ASSERT_EQ(Mix_QuerySpec(&frequency, &format, &channels), 1);
    EXPECT_EQ(frequency, 22050);
}

TEST_F(PlaySound, ALoopingSoundRepeatsPastItsEnd)
{
    ASSERT_TRUE(PlaySoundA(m_beepPath.c_str(), nullptr, SND_ASYNC | SND_LOOP | SND_FILENAME));
    SDL_Delay(300);  // six times the beep's length
    EXPECT_EQ(Mix_Playing(-1), 1);
}

TEST_F(PlaySound, ASynchronousSoundHasEndedWhenTheCallReturns)
{
    ASSERT_TRUE(PlaySoundA(m_beepPath.c_str(), nullptr, SND_SYNC | SND_FILENAME));
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(PlaySound, ANullNameStopsTheSound)
{
    ASSERT_TRUE(PlaySoundA(m_beepPath.c_str(), nullptr, SND_ASYNC | SND_LOOP));
    EXPECT_TRUE(PlaySoundA(nullptr, nullptr, 0));
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(PlaySound, ANewSoundReplacesThePlayingOne)
{
    ASSERT_TRUE(PlaySoundA(m_beepPath.c_str(), nullptr, SND_ASYNC | SND_LOOP));
    ASSERT_TRUE(PlaySoundA("data/LevelOne.wav", nullptr, SND_ASYNC | SND_LOOP));
    EXPECT_EQ(Mix_Playing(-1), 1);
}

TEST_F(PlaySound, FailuresReturnFalseAndPlayNothing)
{
    const struct
    {
        const char* name;
        DWORD flags;
        const char* why;
    } cases[] = {
        {"data/NoSuchSound.wav", SND_ASYNC | SND_NODEFAULT, "missing file"},
        {"data/plane.mesh.bin", SND_ASYNC, "not a sound"},
        {"data/LevelOne.wav", SND_SYNC | SND_LOOP, "a loop that would never return"},
    };
    for (const auto& failure : cases)
    {
        EXPECT_FALSE(PlaySoundA(failure.name, nullptr, failure.flags)) << failure.why;
        EXPECT_EQ(Mix_Playing(-1), 0) << failure.why;
    }
    PortTest::FailNextCall("PlaySoundA", 1);
    EXPECT_FALSE(PlaySoundA("data/LevelOne.wav", nullptr, SND_ASYNC | SND_LOOP));
}

TEST(PlaySoundWithoutDevice, ReturnsFalseAndTheCallerGoesOn)
{
    if (SDL_WasInit(SDL_INIT_AUDIO))
    {
        GTEST_SKIP() << "audio already opened by an earlier test in this process";
    }
    const char* previous = SDL_getenv("SDL_AUDIODRIVER");
    const std::string saved = previous ? previous : "";
    SDL_setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_FALSE(PlaySoundA("data/LevelOne.wav", nullptr, SND_ASYNC | SND_LOOP));
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_AUDIO));
    SDL_setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
}
