// The music: the WAV in data/, the music tool, and PlaySoundA playing it on
// SDL's dummy audio driver.
#include "ctab_reader.h"
#include "music_builder.h"
#include "score.h"
#include "synth.h"
#include "test_window.h"

#include <mmsystem.h>
#include <port_testing.h>

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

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
    } cases[] = {{"A4", 440.0}, {"A5", 880.0}, {"A3", 220.0}, {"C4", 261.6256}, {"C#4", 277.1826}, {"Bb2", 116.5409},
        {"G1", 48.9994}, {"C0", 16.3516}};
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
        {"return { sampleRate = 22050, bars = 1, beatsPerBar = 4, tracks = {} }",
            "bad.lua: \"tempo\" must be a number"},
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

namespace
{
void PutU16(std::vector<std::uint8_t>* io_bytes, unsigned i_value)
{
    io_bytes->push_back(std::uint8_t(i_value & 0xff));
    io_bytes->push_back(std::uint8_t((i_value >> 8) & 0xff));
}

void PutU32(std::vector<std::uint8_t>* io_bytes, std::uint32_t i_value)
{
    PutU16(io_bytes, i_value & 0xffff);
    PutU16(io_bytes, i_value >> 16);
}

struct PcmFormat
{
    unsigned rate;
    unsigned channels;
    unsigned bitsPerSample;  // 8 (unsigned samples) or 16
};

// Writes a WAV file of a 440 Hz tone in the given PCM format into the test's
// temporary folder and returns its path.
std::string WriteToneWav(const std::string& i_name, const PcmFormat& i_format, unsigned i_milliseconds)
{
    std::vector<std::uint8_t> samples;
    const unsigned frames = i_format.rate * i_milliseconds / 1000;
    for (unsigned frame = 0; frame < frames; ++frame)
    {
        const double level = 0.25 * Music::SineOfCycles(440.0 * frame / i_format.rate);
        for (unsigned channel = 0; channel < i_format.channels; ++channel)
        {
            if (i_format.bitsPerSample == 8)
            {
                samples.push_back(std::uint8_t(128 + int(127 * level)));
            }
            else
            {
                PutU16(&samples, std::uint16_t(std::int16_t(32767 * level)));
            }
        }
    }
    const unsigned blockAlign = i_format.channels * i_format.bitsPerSample / 8;
    std::vector<std::uint8_t> wav = {'R', 'I', 'F', 'F'};
    PutU32(&wav, std::uint32_t(36 + samples.size()));
    wav.insert(wav.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutU32(&wav, 16);
    PutU16(&wav, 1);  // PCM
    PutU16(&wav, i_format.channels);
    PutU32(&wav, i_format.rate);
    PutU32(&wav, i_format.rate * blockAlign);
    PutU16(&wav, blockAlign);
    PutU16(&wav, i_format.bitsPerSample);
    wav.insert(wav.end(), {'d', 'a', 't', 'a'});
    PutU32(&wav, std::uint32_t(samples.size()));
    wav.insert(wav.end(), samples.begin(), samples.end());
    const std::string path = testing::TempDir() + i_name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(wav.data()), std::streamsize(wav.size()));
    return path;
}

// Waits until the condition holds, for a few seconds at most: the dummy
// driver asks for samples at the pace a real device would.
template <typename Condition>
bool Eventually(Condition i_condition)
{
    for (Uint32 waited = 0; waited < 5000; waited += 5)
    {
        if (i_condition())
        {
            return true;
        }
        SDL_Delay(5);
    }
    return i_condition();
}

bool HasRepeated(unsigned i_times)
{
    return PortTest::GetSoundRepeatCount() >= i_times;
}

struct DeviceFormat
{
    int rate = 0;
    int channels = 0;
    int bitsPerSample = 0;
};

// The format of the audio device once the player's thread has opened one;
// false when none opened within a few seconds.
bool WaitForDeviceFormat(DeviceFormat* o_format)
{
    return Eventually(
        [&] { return PortTest::GetSoundDeviceFormat(&o_format->rate, &o_format->channels, &o_format->bitsPerSample); });
}
}

class PlaySound : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A 50 ms beep: long enough to hear, short enough to end quickly.
        m_beepPath = WriteToneWav("beep.wav", {22050, 1, 16}, 50);
    }
    void TearDown() override
    {
        PlaySoundA(nullptr, nullptr, 0);
        PortTest::ClearInjectedFailures();
    }
    std::string m_beepPath;
};

// What the device played, from SDL's disk audio driver, which writes the
// device's output to a file at a real device's pace. The test data.sound_output
// runs these cases with that driver (the others run on the dummy driver).
class PlaySoundOutput : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* driver = std::getenv("SDL_AUDIODRIVER");
        const char* file = std::getenv("SDL_DISKAUDIOFILE");
        if (!driver || std::string(driver) != "disk" || !file)
        {
            GTEST_SKIP() << "needs SDL_AUDIODRIVER=disk and SDL_DISKAUDIOFILE (the test data.sound_output)";
        }
        m_outputPath = file;
    }
    void TearDown() override { PlaySoundA(nullptr, nullptr, 0); }

    // The largest 16-bit sample among the output's last i_milliseconds.
    int PeakOfLastOutput(unsigned i_milliseconds, int i_rate, int i_channels) const
    {
        const std::vector<std::uint8_t> bytes = ReadBinaryFile(m_outputPath.c_str());
        const std::size_t wanted = std::size_t(i_rate) * i_channels * 2 * i_milliseconds / 1000;
        std::size_t first = bytes.size() > wanted ? bytes.size() - wanted : 0;
        first -= first % 2;
        int peak = 0;
        for (std::size_t i = first; i + 1 < bytes.size(); i += 2)
        {
            peak = std::max(peak, std::abs(int(std::int16_t(U16(bytes, i)))));
        }
        return peak;
    }

    std::string m_outputPath;
};

// The music starts with the call and is still heard seconds later: the device
// keeps being given the song's samples, not silence.
TEST_F(PlaySoundOutput, TheLevelMusicStartsAtOnceAndKeepsPlaying)
{
    ASSERT_TRUE(PlaySoundA("data/LevelOne.wav", nullptr, SND_ASYNC | SND_LOOP));
    EXPECT_TRUE(PortTest::IsSoundPlaying());
    DeviceFormat format;
    ASSERT_TRUE(WaitForDeviceFormat(&format));
    ASSERT_EQ(format.bitsPerSample, 16);
    const int rate = format.rate;
    const int channels = format.channels;
    EXPECT_TRUE(Eventually([&] { return PeakOfLastOutput(500, rate, channels) > 1000; }))
        << "the music is not heard at its start";
    SDL_Delay(3000);
    EXPECT_TRUE(PortTest::IsSoundPlaying());
    EXPECT_GT(PeakOfLastOutput(1000, rate, channels), 1000) << "the music is no longer heard 3 s later";
}

// Stopped, the device plays silence.
TEST_F(PlaySoundOutput, AStoppedSoundIsNoLongerHeard)
{
    ASSERT_TRUE(PlaySoundA("data/LevelOne.wav", nullptr, SND_ASYNC | SND_LOOP));
    DeviceFormat format;
    ASSERT_TRUE(WaitForDeviceFormat(&format));
    const int rate = format.rate;
    const int channels = format.channels;
    ASSERT_TRUE(Eventually([&] { return PeakOfLastOutput(500, rate, channels) > 1000; }));
    ASSERT_TRUE(PlaySoundA(nullptr, nullptr, 0));
    SDL_Delay(1000);
    EXPECT_EQ(PeakOfLastOutput(500, rate, channels), 0);
}

// The device opens at the song's own format (every sound here is 22050 Hz,
// 16 bits), so loading the level's song converts nothing.
TEST_F(PlaySound, TheDeviceRunsAtTheLevelMusicsOwnFormat)
{
    const std::vector<std::uint8_t> bytes = ReadBinaryFile("data/LevelOne.wav");
    ASSERT_GE(bytes.size(), 44u);
    ASSERT_TRUE(PlaySoundA("data/LevelOne.wav", nullptr, SND_ASYNC | SND_LOOP));
    DeviceFormat format;
    ASSERT_TRUE(WaitForDeviceFormat(&format));
    EXPECT_EQ(format.rate, 22050);
    EXPECT_EQ(format.channels, int(U16(bytes, 22)));
    EXPECT_EQ(format.bitsPerSample, 16);
}

// Each sound gets a device at its own format, reopened (by the player's
// thread) when the format changes, and plays there.
TEST_F(PlaySound, TheDeviceFollowsEachSoundsFormat)
{
    const PcmFormat formats[] = {
        {22050, 1, 16},
        {44100, 2, 16},
        {11025, 1, 8},
        {11025, 2, 8},
        {22050, 1, 16},
    };
    int index = 0;
    for (const PcmFormat& format : formats)
    {
        SCOPED_TRACE(testing::Message() << format.rate << " Hz, " << format.channels << " channels, "
                                        << format.bitsPerSample << " bits");
        const std::string path = WriteToneWav("tone" + std::to_string(index++) + ".wav", format, 50);
        ASSERT_TRUE(PlaySoundA(path.c_str(), nullptr, SND_ASYNC | SND_LOOP));
        DeviceFormat device;
        EXPECT_TRUE(Eventually(
            [&]
            {
                return WaitForDeviceFormat(&device) && device.rate == int(format.rate)
                       && device.channels == int(format.channels) && device.bitsPerSample == int(format.bitsPerSample);
            }))
            << device.rate << " Hz, " << device.channels << " channels, " << device.bitsPerSample << " bits";
        EXPECT_TRUE(Eventually([] { return HasRepeated(1); }));
    }
}

TEST_F(PlaySound, ALoopingSoundRepeatsPastItsEnd)
{
    ASSERT_TRUE(PlaySoundA(m_beepPath.c_str(), nullptr, SND_ASYNC | SND_LOOP | SND_FILENAME));
    EXPECT_TRUE(Eventually([] { return HasRepeated(3); }));
    EXPECT_TRUE(PortTest::IsSoundPlaying());
}

TEST_F(PlaySound, ASoundWithoutLoopPlaysOnceAndEnds)
{
    ASSERT_TRUE(PlaySoundA(m_beepPath.c_str(), nullptr, SND_ASYNC | SND_FILENAME));
    EXPECT_TRUE(Eventually([] { return !PortTest::IsSoundPlaying(); }));
    EXPECT_EQ(PortTest::GetSoundRepeatCount(), 0u);
}

// A synchronous sound returns once it has been heard: the call lasts at least
// the sound's length (the device takes samples at a real device's pace). The
// beep also replaces a looping one, which does not come back.
TEST_F(PlaySound, ASynchronousSoundHasEndedWhenTheCallReturns)
{
    const unsigned lengthMs = 400;
    const std::string path = WriteToneWav("long-beep.wav", {22050, 1, 16}, lengthMs);
    ASSERT_TRUE(PlaySoundA(m_beepPath.c_str(), nullptr, SND_ASYNC | SND_LOOP));
    const Uint64 start = SDL_GetTicks64();
    ASSERT_TRUE(PlaySoundA(path.c_str(), nullptr, SND_SYNC | SND_FILENAME));
    EXPECT_GE(SDL_GetTicks64() - start, lengthMs);
    EXPECT_FALSE(PortTest::IsSoundPlaying());
    SDL_Delay(50);
    EXPECT_FALSE(PortTest::IsSoundPlaying());
    EXPECT_EQ(PortTest::GetSoundRepeatCount(), 0u);
}

TEST_F(PlaySound, ANullNameStopsTheSound)
{
    ASSERT_TRUE(PlaySoundA(m_beepPath.c_str(), nullptr, SND_ASYNC | SND_LOOP));
    EXPECT_TRUE(PlaySoundA(nullptr, nullptr, 0));
    EXPECT_FALSE(PortTest::IsSoundPlaying());
    EXPECT_EQ(PortTest::GetSoundRepeatCount(), 0u);
}

TEST_F(PlaySound, ANewSoundReplacesThePlayingOne)
{
    ASSERT_TRUE(PlaySoundA(m_beepPath.c_str(), nullptr, SND_ASYNC | SND_LOOP));
    ASSERT_TRUE(Eventually([] { return HasRepeated(1); }));
    ASSERT_TRUE(PlaySoundA("data/LevelOne.wav", nullptr, SND_ASYNC | SND_LOOP));
    EXPECT_TRUE(PortTest::IsSoundPlaying());
    // The song lasts seconds: it starts from its beginning, not where the beep was.
    EXPECT_EQ(PortTest::GetSoundRepeatCount(), 0u);
}

// A call that cannot play its sound still stops the one playing.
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
        ASSERT_TRUE(PlaySoundA(m_beepPath.c_str(), nullptr, SND_ASYNC | SND_LOOP));
        EXPECT_FALSE(PlaySoundA(failure.name, nullptr, failure.flags)) << failure.why;
        EXPECT_FALSE(PortTest::IsSoundPlaying()) << failure.why;
    }
    PortTest::FailNextCall(PortHooks::Call::PlaySoundA, 1);
    EXPECT_FALSE(PlaySoundA("data/LevelOne.wav", nullptr, SND_ASYNC | SND_LOOP));
    EXPECT_TRUE(PlaySoundA("data/LevelOne.wav", nullptr, SND_ASYNC | SND_LOOP));
}

// Without a device an asynchronous PlaySoundA still returns at once, as the
// device is opened by the player's thread: the sound is dropped there, SDL's
// audio is left shut, and a later call tries again. A synchronous call waits
// for the device and fails.
TEST(PlaySoundWithoutDevice, PlaysNothingAndTheCallerGoesOn)
{
    if (SDL_WasInit(SDL_INIT_AUDIO))
    {
        GTEST_SKIP() << "audio already opened by an earlier test in this process";
    }
    const char* previous = SDL_getenv("SDL_AUDIODRIVER");
    const std::string saved = previous ? previous : "";
    SDL_setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_TRUE(PlaySoundA("data/LevelOne.wav", nullptr, SND_ASYNC | SND_LOOP));
    EXPECT_TRUE(Eventually([] { return !PortTest::IsSoundPlaying(); }));
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_AUDIO));
    EXPECT_FALSE(PortTest::GetSoundDeviceFormat(nullptr, nullptr, nullptr));
    const std::string beep = WriteToneWav("no-device-beep.wav", {22050, 1, 16}, 50);
    EXPECT_FALSE(PlaySoundA(beep.c_str(), nullptr, SND_SYNC | SND_FILENAME));
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_AUDIO));
    SDL_setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    if (saved == "dummy")
    {
        EXPECT_TRUE(PlaySoundA("data/LevelOne.wav", nullptr, SND_ASYNC | SND_LOOP));
        EXPECT_TRUE(PortTest::IsSoundPlaying());
        PlaySoundA(nullptr, nullptr, 0);
    }
}

// SDL counts its started subsystems without a lock of its own, so the port
// starts them one at a time: a window made while the player's thread is still
// starting SDL's audio (held there as a slow probe for a sound server would
// hold it) waits until that is done, and then both run.
TEST(PlaySoundBesideVideo, AWindowMadeWhileSdlStartsItsAudioWaitsForIt)
{
    if (SDL_WasInit(SDL_INIT_AUDIO | SDL_INIT_VIDEO))
    {
        GTEST_SKIP() << "SDL's audio or video already started by an earlier test in this process";
    }
    PortTest::HoldAudioStart(true);
    ASSERT_TRUE(PlaySoundA("data/LevelOne.wav", nullptr, SND_ASYNC | SND_LOOP));
    ASSERT_TRUE(PortTest::WaitForHeldAudioStart());
    // An SDL thread, whose per-thread state SDL frees as it ends.
    std::atomic<bool> isWindowMade{false};
    SDL_Thread* const maker = SDL_CreateThread(
        [](void* i_isWindowMade) -> int
        {
            TestWindow window;
            *static_cast<std::atomic<bool>*>(i_isWindowMade) = window.Get() != NULL;
            return 0;
        },
        "window maker", &isWindowMade);
    ASSERT_NE(maker, nullptr);
    // Long enough for a window to be made many times over on the offscreen driver.
    SDL_Delay(1000);
    EXPECT_FALSE(isWindowMade) << "the window's video start went ahead of the audio start under way";
    PortTest::HoldAudioStart(false);
    SDL_WaitThread(maker, nullptr);
    EXPECT_TRUE(isWindowMade);
    EXPECT_TRUE(Eventually([] { return PortTest::GetSoundDeviceFormat(nullptr, nullptr, nullptr); }));
    EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    PlaySoundA(nullptr, nullptr, 0);
}

// A device that takes long to open (a slow probe for a sound server) holds up
// the end of the process for two seconds at most; then the process ends
// without the music, with its own status, and with no crash or leak report.
TEST(PlaySoundAtExit, AProcessEndsWhileItsSoundIsStillWaitingForADevice)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            PortTest::HoldAudioStart(true);
            if (!PlaySoundA("data/LevelOne.wav", nullptr, SND_ASYNC | SND_LOOP) || !PortTest::WaitForHeldAudioStart())
            {
                std::_Exit(3);
            }
            std::exit(4);
        },
        testing::ExitedWithCode(4), "");
}
