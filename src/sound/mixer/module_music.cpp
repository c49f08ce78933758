// Tracker modules through libopenmpt, with its interactive extension for the
// per-channel mute.

#include "sound/mixer/module_music.h"

#include <vector>

#include <libopenmpt/libopenmpt.h>
#include <libopenmpt/libopenmpt_ext.h>

namespace
{

// Takes ownership of a string the library allocated: the text is copied before the free, so the
// pointer is dead afterwards. Null yields an empty string.
std::string takeString(const char* s)
{
    std::string out = s ? s : "";
    openmpt_free_string(s);
    return out;
}

// Owns one loaded module from construction to destruction. Title and duration are read once up
// front, so their getters never go back to the library.
class ModuleMusic final : public MusicDecoder
{
public:
    ModuleMusic(openmpt_module_ext* ext, int rate)
        : m_ext(ext), m_mod(openmpt_module_ext_get_module(ext)), m_rate(rate)
    {
        m_tracks = openmpt_module_get_num_channels(m_mod);
        // Fills m_control with function pointers on success. On failure m_interactive stays false,
        // and that flag must be checked before calling through the table.
        m_interactive = openmpt_module_ext_get_interface(m_ext, LIBOPENMPT_EXT_C_INTERFACE_INTERACTIVE,
                                                         &m_control, sizeof m_control) != 0;
        m_title = takeString(openmpt_module_get_metadata(m_mod, "title"));
        m_duration = openmpt_module_get_duration_seconds(m_mod);
        // one pass: the mixer layer counts the loops
        openmpt_module_set_repeat_count(m_mod, 0);
        // no dither: the same song renders the same samples every time
        openmpt_module_ctl_set_integer(m_mod, "dither", 0);
    }
    // Destroying m_ext also releases m_mod, which must not be destroyed separately.
    ~ModuleMusic() override { openmpt_module_ext_destroy(m_ext); }
    ModuleMusic(const ModuleMusic&) = delete;
    ModuleMusic& operator=(const ModuleMusic&) = delete;

    // Reporting zero tracks without the interactive interface also makes setTrackMute refuse every
    // index, so its function pointer is not called.
    int trackCount() const override { return m_interactive ? m_tracks : 0; }

    bool setTrackMute(int track, bool mute) override
    {
        if (track < 0 || track >= trackCount())
            return false;
        // The first accepted call sizes the list to all channels, unmuted; later calls leave the
        // size alone.
        m_muted.resize(static_cast<size_t>(m_tracks), 0);
        // Recorded before the library is asked, so restart applies it again even if this call
        // reports failure.
        m_muted[static_cast<size_t>(track)] = mute;
        return m_control.set_channel_mute_status(m_ext, track, mute ? 1 : 0) != 0;
    }

    // Counts are in stereo frames, not samples: 512 frames need room for 1024 values in out.
    // Returns the frames rendered, 0 once the song has ended.
    size_t render(int16_t* out, size_t frames) override
    {
        return openmpt_module_read_interleaved_stereo(m_mod, m_rate, frames, out);
    }

    bool restart() override
    {
        openmpt_module_set_position_seconds(m_mod, 0.0);
        // a new start resets the channels, their mutes too
        for (size_t t = 0; t < m_muted.size(); ++t)
            m_control.set_channel_mute_status(m_ext, static_cast<int32_t>(t), m_muted[t]);
        return true;
    }

    std::string title() const override { return m_title; }
    double duration() const override { return m_duration; }

private:
    openmpt_module_ext* m_ext;
    // Borrowed from m_ext and valid only as long as it is.
    openmpt_module* m_mod;
    int m_rate;
    int m_tracks = 0;
    bool m_interactive = false;
    openmpt_module_ext_interface_interactive m_control{};
    std::vector<char> m_muted; // kept over a restart
    std::string m_title;
    double m_duration = -1.0;
};

} // namespace

// The data may be just the start of the file, with fileSize giving the full length. Only a
// definite match counts; a probe that wants more data gives false.
bool isModuleMusic(const void* data, size_t size, uint64_t fileSize)
{
    if (!data || size == 0)
        return false;
    int error = 0;
    const char* message = nullptr;
    const int r = openmpt_probe_file_header(OPENMPT_PROBE_FILE_HEADER_FLAGS_MODULES, data, size, fileSize,
                                            openmpt_log_func_silent, nullptr, openmpt_error_func_ignore,
                                            nullptr, &error, &message);
    openmpt_free_string(message);
    return r == OPENMPT_PROBE_FILE_HEADER_RESULT_SUCCESS;
}

std::unique_ptr<MusicDecoder> openModuleMusic(const void* data, size_t size, int rate, std::string& error)
{
    error.clear();
    if (!data || size == 0 || rate <= 0)
    {
        error = "Not a module file";
        return nullptr;
    }
    int code = 0;
    const char* message = nullptr;
    openmpt_module_ext* ext =
        openmpt_module_ext_create_from_memory(data, size, openmpt_log_func_silent, nullptr,
                                              openmpt_error_func_ignore, nullptr, &code, &message, nullptr);
    // Taken before the check on ext so that the message is freed on both paths.
    const std::string why = takeString(message);
    if (!ext)
    {
        error = why.empty() ? "The module does not load" : why;
        return nullptr;
    }
    // From here the decoder owns ext and destroys it.
    return std::make_unique<ModuleMusic>(ext, rate);
}
