/*
 * Shared set-up of the audio tests: a temporary asset pack, the effective
 * settings at their defaults, the recording mixer installed, and helpers that
 * write small WAV files and INI files into the pack.
 */
#pragma once

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/config.h"
#include "config/config_update.h"
#include "FileUtils/folder_lists.h"
#include "globals/globals.h"
#include "support/recording_mixer.h"
#include "sound/sound.h"
#include "sound/sound_private.h"
#include "support/temp_dir.h"

namespace SoundTest
{

// A 16-bit PCM WAV of `seconds` of a tone (or of silence with amplitude 0);
// `leadSilence` seconds of silence come first.
inline void writeWav(const std::string& path, double seconds, int rate = 8000, int channels = 1,
                     double amplitude = 0.5, double leadSilence = 0.0, double hz = 440.0)
{
    const uint32_t frames = static_cast<uint32_t>((seconds + leadSilence) * rate);
    const uint32_t lead = static_cast<uint32_t>(leadSilence * rate);
    const uint32_t dataBytes = frames * channels * 2;
    std::ofstream f(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f.write("RIFF", 4);
    u32(36 + dataBytes);
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(static_cast<uint16_t>(channels));
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate * channels * 2));
    u16(static_cast<uint16_t>(channels * 2));
    u16(16);
    f.write("data", 4);
    u32(dataBytes);
    for (uint32_t i = 0; i < frames; ++i)
    {
        const double v = i < lead ? 0.0 : amplitude * std::sin(2.0 * M_PI * hz * (i - lead) / rate);
        const int16_t s = static_cast<int16_t>(v * 32767.0);
        for (int c = 0; c < channels; ++c)
            u16(static_cast<uint16_t>(s));
    }
}

inline void writeText(const std::string& path, const std::string& text)
{
    std::ofstream f(path, std::ios::binary);
    f << text;
}

class SoundFixture : public ::testing::Test
{
protected:
    TestSupport::TempDir tmp;
    RecordingMixer_t rec;
    AbstractMixer_t* oldMixer = nullptr;
    std::string pack;

    void SetUp() override
    {
        ConfigResetAll();
        pack = tmp.path() + "/pack/";
        tmp.mkdirs("pack/sound");
        tmp.mkdirs("pack/music");
        AppPath = pack;
        FileNamePath = pack;
        FileName.clear();
        GameIsActive = true;
        GameMenu = GameOutro = LevelSelect = WorldEditor = false;
        LoadingInProcess = false;
        g_dirEpisode.setCurDir(std::string());
        g_dirCustom.setCurDir(std::string());
        for (int i = 1; i <= 200; ++i)
            SoundPause[i] = 0;
        oldMixer = setMixer(&rec);
    }

    void TearDown() override
    {
        Audio::StopMusic();
        delayedMusicReset();
        QuitSondrel();
        g_dirEpisode.setCurDir(std::string());
        g_dirCustom.setCurDir(std::string());
        setMixer(oldMixer);
    }

    // Opens the device; the sound-effect thread is ended again so that
    // requests reach the recording mixer at once, in order.
    void open(bool withThread = false)
    {
        InitSondrel();
        ASSERT_TRUE(g_mixerLoaded);
        if (!withThread)
            EndSfxThread();
    }

    std::string packFile(const std::string& rel) const { return pack + rel; }

    // An asset pack whose sounds 1..count are short files "s<N>.wav".
    void writeNumberedSounds(int count, double seconds)
    {
        std::string ini = "[sound-main]\ntotal=" + std::to_string(count) + "\n";
        for (int n = 1; n <= count; ++n)
        {
            const std::string f = "s" + std::to_string(n) + ".wav";
            writeWav(packFile("sound/" + f), seconds);
            ini += "[sound-" + std::to_string(n) + "]\nfile=" + f + "\n";
        }
        writeText(packFile("sounds.ini"), ini);
        writeText(packFile("music.ini"), "");
    }

    // The sound numbers that started since the last call, in order.
    std::vector<int> started()
    {
        std::vector<int> out;
        for (const auto& line : plays())
        {
            const auto s = line.find("/sound/s");
            if (s != std::string::npos)
                out.push_back(std::atoi(line.c_str() + s + 8));
        }
        rec.clearCalls();
        return out;
    }

    // The lines of the recording that play a sample.
    std::vector<std::string> plays() const { return rec.callsOf("play"); }
};

} // namespace SoundTest
