#include "score.h"

#include "lua_description.h"

#include <lua.hpp>

#include <cmath>
#include <cstdlib>
#include <sstream>

bool Music::PitchFrequency(const std::string& i_name, double* o_frequency)
{
    static const int s_semitones[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    if (i_name.size() < 2 || i_name[0] < 'A' || i_name[0] > 'G')
    {
        return false;
    }
    int semitone = s_semitones[i_name[0] - 'A'];
    std::size_t position = 1;
    if (i_name[position] == '#' || i_name[position] == 'b')
    {
        semitone += i_name[position] == '#' ? 1 : -1;
        ++position;
    }
    if (position + 1 != i_name.size() || i_name[position] < '0' || i_name[position] > '8')
    {
        return false;
    }
    const int midiNote = 12 * (i_name[position] - '0' + 1) + semitone;
    // 440 Hz times the twelfth root of two per semitone from A4, by repeated
    // multiplication so every platform gets the same bits.
    const double semitoneRatio = 1.0594630943592953;
    double frequency = 440.0;
    for (int i = 69; i < midiNote; ++i)
    {
        frequency *= semitoneRatio;
    }
    for (int i = 69; i > midiNote; --i)
    {
        frequency /= semitoneRatio;
    }
    *o_frequency = frequency;
    return true;
}

bool Music::ParseSequence(const std::string& i_sequence, Instrument i_instrument, std::vector<Note>* o_notes,
    double* o_beats, std::string* o_problem)
{
    std::istringstream events(i_sequence);
    std::string event;
    double beat = 0;
    for (unsigned index = 1; events >> event; ++index)
    {
        const std::string where = "event " + std::to_string(index) + " \"" + event + "\": ";
        const std::size_t slash = event.find('/');
        if (slash == std::string::npos)
        {
            *o_problem = where + "expected <pitches>/<beats>";
            return false;
        }
        const std::string lengthText = event.substr(slash + 1);
        char* end = nullptr;
        const double length = std::strtod(lengthText.c_str(), &end);
        if (lengthText.empty() || *end != '\0' || !(length > 0) || length > 64)
        {
            *o_problem = where + "the length must be a number of beats above 0 (at most 64)";
            return false;
        }
        std::istringstream pitches(event.substr(0, slash));
        std::string pitch;
        while (std::getline(pitches, pitch, '+'))
        {
            if (pitch == "r")
            {
                continue;
            }
            Note note;
            note.startBeat = beat;
            note.lengthBeats = length;
            if (i_instrument == Instrument::Drums)
            {
                note.drum = pitch == "k"   ? Drum::Kick
                            : pitch == "s" ? Drum::Snare
                            : pitch == "h" ? Drum::HiHat
                                           : Drum::None;
                if (note.drum == Drum::None)
                {
                    *o_problem = where + "drums play k, s or h, not \"" + pitch + "\"";
                    return false;
                }
            }
            else if (!PitchFrequency(pitch, &note.frequency))
            {
                *o_problem = where + "\"" + pitch + "\" is not a pitch like C4, F#3 or Bb2";
                return false;
            }
            o_notes->push_back(note);
        }
        beat += length;
    }
    *o_beats = beat;
    return true;
}

namespace
{
bool ReadInstrument(const std::string& i_name, Music::Instrument* o_instrument)
{
    const struct
    {
        const char* name;
        Music::Instrument instrument;
    } instruments[] = {{"lead", Music::Instrument::Lead}, {"bass", Music::Instrument::Bass},
        {"pad", Music::Instrument::Pad}, {"drums", Music::Instrument::Drums}};
    for (const auto& entry : instruments)
    {
        if (i_name == entry.name)
        {
            *o_instrument = entry.instrument;
            return true;
        }
    }
    return false;
}

bool ReadTrack(lua_State* i_state, Music::Score* io_score, std::string* o_problem)
{
    if (!lua_istable(i_state, -1))
    {
        *o_problem = "must be a table";
        return false;
    }
    Music::Track track;
    lua_getfield(i_state, -1, "instrument");
    const std::string instrument = lua_type(i_state, -1) == LUA_TSTRING ? lua_tostring(i_state, -1) : "";
    lua_pop(i_state, 1);
    if (!ReadInstrument(instrument, &track.instrument))
    {
        *o_problem = "\"instrument\" must be lead, bass, pad or drums";
        return false;
    }
    if (!LuaDescription::GetOptionalNumber(i_state, "volume", 1.0, &track.volume, o_problem))
    {
        return false;
    }
    if (track.volume < 0 || track.volume > 4)
    {
        *o_problem = "\"volume\" must be from 0 to 4";
        return false;
    }
    lua_getfield(i_state, -1, "notes");
    const bool isString = lua_type(i_state, -1) == LUA_TSTRING;
    const std::string sequence = isString ? lua_tostring(i_state, -1) : "";
    lua_pop(i_state, 1);
    if (!isString)
    {
        *o_problem = "\"notes\" must be a string";
        return false;
    }
    double beats = 0;
    if (!Music::ParseSequence(sequence, track.instrument, &track.notes, &beats, o_problem))
    {
        return false;
    }
    if (std::fabs(beats - io_score->loopBeats) > 1e-9)
    {
        std::ostringstream message;
        message << "the notes last " << beats << " beats, the loop " << io_score->loopBeats;
        *o_problem = message.str();
        return false;
    }
    io_score->tracks.push_back(track);
    return true;
}
}

bool Music::ReadScore(const std::string& i_path, Score* o_score, std::string* o_error)
{
    LuaDescription::State lua;
    lua_State* state = lua.Get();
    if (!LuaDescription::RunFile(state, i_path, o_error))
    {
        return false;
    }
    std::string problem;
    double sampleRate = 0, bars = 0, beatsPerBar = 0;
    const bool headerRead = LuaDescription::GetNumber(state, "sampleRate", &sampleRate, &problem)
                            && LuaDescription::GetNumber(state, "tempo", &o_score->tempo, &problem)
                            && LuaDescription::GetNumber(state, "bars", &bars, &problem)
                            && LuaDescription::GetNumber(state, "beatsPerBar", &beatsPerBar, &problem)
                            && LuaDescription::GetOptionalNumber(state, "volume", 0.8, &o_score->volume, &problem);
    if (!headerRead)
    {
        *o_error = i_path + ": " + problem;
        return false;
    }
    if (sampleRate != 22050 && sampleRate != 44100)
    {
        *o_error = i_path + ": \"sampleRate\" must be 22050 or 44100";
        return false;
    }
    if (!(o_score->tempo >= 30 && o_score->tempo <= 300) || bars < 1 || bars > 64 || bars != std::floor(bars)
        || beatsPerBar < 1 || beatsPerBar > 16 || beatsPerBar != std::floor(beatsPerBar)
        || !(o_score->volume > 0 && o_score->volume <= 1))
    {
        *o_error = i_path + ": tempo 30 to 300, 1 to 64 whole bars of 1 to 16 beats and a volume above 0 up to 1";
        return false;
    }
    o_score->sampleRate = unsigned(sampleRate);
    o_score->loopBeats = bars * beatsPerBar;
    const double maximumSeconds = 600;
    if (o_score->loopBeats * 60.0 / o_score->tempo > maximumSeconds)
    {
        *o_error = i_path + ": the loop must last at most 10 minutes";
        return false;
    }
    o_score->tracks.clear();

    lua_getfield(state, -1, "tracks");
    if (!lua_istable(state, -1) || lua_rawlen(state, -1) == 0)
    {
        *o_error = i_path + ": \"tracks\" must be a list of tracks";
        return false;
    }
    const std::size_t count = lua_rawlen(state, -1);
    for (std::size_t i = 1; i <= count; ++i)
    {
        lua_rawgeti(state, -1, int(i));
        const bool ok = ReadTrack(state, o_score, &problem);
        lua_pop(state, 1);
        if (!ok)
        {
            *o_error = i_path + ": tracks[" + std::to_string(i) + "]: " + problem;
            return false;
        }
    }
    return true;
}
