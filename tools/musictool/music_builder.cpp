#include "music_builder.h"

#include "score.h"
#include "synth.h"
#include "tool_files.h"

std::vector<std::uint8_t> MusicBuild::EncodeWav(const std::vector<std::int16_t>& i_samples, unsigned i_sampleRate)
{
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(i_samples.size() * 2);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(44 + std::size_t(dataBytes));
    auto tag = [&](const char* i_text)
    {
        for (int i = 0; i < 4; ++i)
        {
            bytes.push_back(static_cast<std::uint8_t>(i_text[i]));
        }
    };
    tag("RIFF");
    ToolFiles::AppendU32(&bytes, 36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    ToolFiles::AppendU32(&bytes, 16);
    ToolFiles::AppendU16(&bytes, 1);  // PCM
    ToolFiles::AppendU16(&bytes, 1);  // mono
    ToolFiles::AppendU32(&bytes, i_sampleRate);
    ToolFiles::AppendU32(&bytes, i_sampleRate * 2);  // bytes per second
    ToolFiles::AppendU16(&bytes, 2);                 // bytes per sample frame
    ToolFiles::AppendU16(&bytes, 16);                // bits per sample
    tag("data");
    ToolFiles::AppendU32(&bytes, dataBytes);
    for (std::int16_t sample : i_samples)
    {
        ToolFiles::AppendU16(&bytes, static_cast<std::uint16_t>(sample));
    }
    return bytes;
}

bool MusicBuild::BuildMusic(const std::string& i_sourcePath, std::vector<std::uint8_t>* o_wav, std::string* o_error)
{
    Music::Score score;
    if (!Music::ReadScore(i_sourcePath, &score, o_error))
    {
        return false;
    }
    *o_wav = EncodeWav(Music::Render(score), score.sampleRate);
    return true;
}

bool MusicBuild::BuildMusicFile(const std::string& i_sourcePath, const std::string& i_outputPath, std::string* o_error)
{
    std::vector<std::uint8_t> wav;
    return BuildMusic(i_sourcePath, &wav, o_error) && ToolFiles::WriteFileAtomically(i_outputPath, wav, o_error);
}
