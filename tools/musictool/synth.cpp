#include "synth.h"

#include <algorithm>
#include <cmath>

namespace
{
const double s_pi = 3.14159265358979323846;

double Square(double i_x)
{
    return i_x * i_x;
}

// Falls from 1 to 0 over i_duration as (1 - t / d)^power; 0 afterwards.
double Decay(double i_time, double i_duration, int i_power)
{
    if (i_time >= i_duration)
    {
        return 0;
    }
    const double base = 1.0 - i_time / i_duration;
    double value = 1;
    for (int i = 0; i < i_power; ++i)
    {
        value *= base;
    }
    return value;
}

// Attack, decay to a sustain level, and a linear release after the note ends.
double Envelope(
    double i_time, double i_noteSeconds, double i_attack, double i_decay, double i_sustain, double i_release)
{
    auto held = [&](double i_t)
    {
        if (i_t < i_attack)
        {
            return i_t / i_attack;
        }
        if (i_t < i_attack + i_decay)
        {
            return 1.0 - (1.0 - i_sustain) * (i_t - i_attack) / i_decay;
        }
        return i_sustain;
    };
    if (i_time < i_noteSeconds)
    {
        return held(i_time);
    }
    return held(i_noteSeconds) * std::max(0.0, 1.0 - (i_time - i_noteSeconds) / i_release);
}

double Triangle(double i_cycles)
{
    const double x = i_cycles - std::floor(i_cycles);
    return 4.0 * std::fabs(x - 0.5) - 1.0;
}

// White noise in [-1, 1] from a sample number and a seed.
double Noise(std::uint32_t i_sample, std::uint32_t i_seed)
{
    std::uint32_t h = i_sample * 0x9E3779B1u ^ i_seed * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return double(h >> 8) / double(1u << 23) - 1.0;
}

double TailSeconds(Music::Instrument i_instrument)
{
    switch (i_instrument)
    {
    case Music::Instrument::Lead:
        return 0.25;
    case Music::Instrument::Bass:
        return 0.08;
    case Music::Instrument::Pad:
        return 0.6;
    case Music::Instrument::Drums:
        return 0.4;
    }
    return 0;
}

// One sample of a note, i_sample samples after its start.
double NoteSample(const Music::Track& i_track, const Music::Note& i_note, std::uint32_t i_noteIndex,
    std::uint32_t i_sample, double i_rate, double i_noteSeconds, double* io_phase)
{
    const double t = i_sample / i_rate;
    const double f = i_note.frequency;
    switch (i_track.instrument)
    {
    case Music::Instrument::Lead:
    {
        // A soft bell-like organ: the upper partials fade faster than the fundamental.
        const double brightness = Decay(t, 0.6, 1);
        const double tone =
            0.6 * Music::SineOfCycles(f * t) + (0.22 * brightness + 0.05) * Music::SineOfCycles(2 * f * t)
            + 0.08 * brightness * Music::SineOfCycles(3 * f * t) + 0.03 * Music::SineOfCycles(4 * f * t + 0.25);
        return tone * Envelope(t, i_noteSeconds, 0.012, 0.2, 0.55, 0.2);
    }
    case Music::Instrument::Bass:
    {
        const double tone = 0.55 * Triangle(f * t) + 0.45 * Music::SineOfCycles(f * t);
        return tone * Envelope(t, i_noteSeconds, 0.006, 0.3, 0.7, 0.07);
    }
    case Music::Instrument::Pad:
    {
        // Three slightly detuned voices and a quiet octave: a slow chorus.
        const double tone = Music::SineOfCycles(f * 0.9965 * t) + Music::SineOfCycles(f * t)
                            + Music::SineOfCycles(f * 1.0035 * t) + 0.3 * Music::SineOfCycles(2 * f * t);
        return tone / 3.3 * Envelope(t, i_noteSeconds, 0.3, 0.5, 0.8, 0.55);
    }
    case Music::Instrument::Drums:
        switch (i_note.drum)
        {
        case Music::Drum::Kick:
        {
            // A sine that drops from 125 Hz to 45 Hz; the phase is summed
            // sample by sample because the frequency moves.
            const double frequency = 45.0 + 80.0 * Square(std::max(0.0, 1.0 - t / 0.12));
            *io_phase += frequency / i_rate;
            return Music::SineOfCycles(*io_phase) * Decay(t, 0.38, 2);
        }
        case Music::Drum::Snare:
            return 0.55 * Noise(i_sample, i_noteIndex + 17) * Decay(t, 0.18, 3)
                   + 0.4 * Music::SineOfCycles(185.0 * t) * Decay(t, 0.08, 2);
        case Music::Drum::HiHat:
            // Differences of white noise: only the hiss.
            return 0.35 * (Noise(i_sample, i_noteIndex + 29) - Noise(i_sample + 1, i_noteIndex + 29))
                   * Decay(t, 0.05, 2);
        case Music::Drum::None:
            return 0;
        }
    }
    return 0;
}
}

double Music::SineOfCycles(double i_cycles)
{
    double x = i_cycles - std::floor(i_cycles);  // [0, 1)
    if (x >= 0.5)
    {
        x -= 1.0;  // [-0.5, 0.5)
    }
    double y = 2.0 * s_pi * x;  // [-pi, pi)
    if (y > s_pi / 2)
    {
        y = s_pi - y;
    }
    else if (y < -s_pi / 2)
    {
        y = -s_pi - y;
    }
    // Taylor series on [-pi/2, pi/2].
    const double y2 = y * y;
    double term = y, sum = y;
    for (int n = 1; n <= 7; ++n)
    {
        term *= -y2 / double((2 * n) * (2 * n + 1));
        sum += term;
    }
    return sum;
}

std::vector<std::int16_t> Music::Render(const Score& i_score)
{
    const double rate = i_score.sampleRate;
    const double secondsPerBeat = 60.0 / i_score.tempo;
    const std::size_t loopSamples = std::size_t(std::floor(i_score.loopBeats * secondsPerBeat * rate + 0.5));
    std::vector<double> mix(loopSamples, 0.0);
    std::uint32_t noteIndex = 0;
    for (const Track& track : i_score.tracks)
    {
        for (const Note& note : track.notes)
        {
            const std::size_t start = std::size_t(std::floor(note.startBeat * secondsPerBeat * rate + 0.5));
            const double noteSeconds = note.lengthBeats * secondsPerBeat;
            const std::size_t length = std::size_t((noteSeconds + TailSeconds(track.instrument)) * rate);
            double phase = 0;
            for (std::size_t i = 0; i < length; ++i)
            {
                mix[(start + i) % loopSamples] +=
                    track.volume * NoteSample(track, note, noteIndex, std::uint32_t(i), rate, noteSeconds, &phase);
            }
            ++noteIndex;
        }
    }
    double peak = 0;
    for (double sample : mix)
    {
        peak = std::max(peak, std::fabs(sample));
    }
    const double gain = peak > 0 ? i_score.volume * 32767.0 / peak : 0.0;
    std::vector<std::int16_t> samples(loopSamples);
    for (std::size_t i = 0; i < loopSamples; ++i)
    {
        const double value = std::floor(mix[i] * gain + 0.5);
        samples[i] = std::int16_t(std::max(-32768.0, std::min(32767.0, value)));
    }
    return samples;
}
