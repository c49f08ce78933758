// Which decoder takes a file, opening it there, and the sound font of MIDI.

#include "sound/mixer/music_decoder.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "sound/mixer/chip_music.h"
#include "sound/mixer/midi_music.h"
#include "sound/mixer/module_music.h"

namespace
{

// Sorts a file by its leading bytes and passes it to the wrapper that can play it.
// musicDecoderKind is the shared test: it first rules out what SDL_mixer keeps, then asks the
// MIDI, chip and module checks in that order. openMusicDecoder opens whatever kind it names, and
// soundFileFormat turns the same answer into a format for messages. No state is kept between
// calls, so the sound font is searched for again at each MIDI open.
bool has(const uint8_t* p, size_t size, size_t at, const char* magic)
{
    const size_t n = std::strlen(magic);
    // The length is tested before memcmp, so a buffer too short for the magic counts as no match
    // and is not read past its end.
    return size >= at + n && std::memcmp(p + at, magic, n) == 0;
}

// The formats of SDL_mixer's own readers, by their first bytes.
SoundFileFormat mixerReaderFormat(const uint8_t* p, size_t size)
{
    if (has(p, size, 0, "RIFF") && has(p, size, 8, "WAVE"))
        return SoundFileFormat::Wav;
    if (has(p, size, 0, "FORM") && (has(p, size, 8, "AIFF") || has(p, size, 8, "AIFC")))
        return SoundFileFormat::Aiff;
    if (has(p, size, 0, "Creative Voice File\x1A"))
        return SoundFileFormat::Voc;
    if (has(p, size, 0, "OggS"))
        return SoundFileFormat::Ogg;
    if (has(p, size, 0, "fLaC"))
        return SoundFileFormat::Flac;
    // an MPEG audio frame starts with eleven set bits
    if (has(p, size, 0, "ID3") || (size >= 2 && p[0] == 0xFF && (p[1] & 0xE0) == 0xE0))
        return SoundFileFormat::Mp3;
    return SoundFileFormat::Unknown;
}

// The formats SDL_mixer plays well itself stay with it (any IFF form too).
bool isSdlMixerFormat(const uint8_t* p, size_t size)
{
    const SoundFileFormat f = mixerReaderFormat(p, size);
    // VOC is known to mixerReaderFormat but is let through here to the decoder checks. The extra
    // FORM test catches IFF types other than AIFF and AIFC, which come back as Unknown.
    return (f != SoundFileFormat::Unknown && f != SoundFileFormat::Voc) || has(p, size, 0, "FORM");
}

bool fileExists(const std::string& path)
{
    // Opening for reading is the test, so a file that exists but cannot be read counts as absent.
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    std::fclose(f);
    return true;
}

// The song a chip file's arguments choose: the first item that is a number.
int chipSong(const std::string& args)
{
    size_t at = 0;
    while (at <= args.size())
    {
        size_t end = args.find(';', at);
        if (end == std::string::npos)
            end = args.size();
        const std::string item = args.substr(at, end - at);
        // At most four digits keeps atoi within int. "x;3;5" gives 3, "12345;7" gives 7 because
        // the first item is too long, and with no number at all the song is 0.
        if (!item.empty() && item.size() <= 4 && item.find_first_not_of("0123456789") == std::string::npos)
            return std::atoi(item.c_str());
        at = end + 1;
    }
    return 0;
}

} // namespace

MusicDecoderKind musicDecoderKind(const void* data, size_t size, uint64_t fileSize)
{
    const auto* p = static_cast<const uint8_t*>(data);
    if (!p || size < 4 || isSdlMixerFormat(p, size))
        return MusicDecoderKind::None;
    if (isMidiMusic(p, size))
        return MusicDecoderKind::Midi;
    if (ChipMusicStream::isChipMusic(p, size))
        return MusicDecoderKind::Chip;
    // Asked last, and with the size of the whole file, because the buffer may hold only its
    // beginning.
    if (isModuleMusic(p, size, fileSize))
        return MusicDecoderKind::Module;
    return MusicDecoderKind::None;
}

SoundFileFormat soundFileFormat(const void* data, size_t size, uint64_t fileSize)
{
    const auto* p = static_cast<const uint8_t*>(data);
    if (!p)
        return SoundFileFormat::Unknown;
    // These formats must be named before musicDecoderKind is asked, since it answers None for the
    // ones SDL_mixer keeps.
    const SoundFileFormat own = mixerReaderFormat(p, size);
    if (own != SoundFileFormat::Unknown)
        return own;
    switch (musicDecoderKind(data, size, fileSize))
    {
    case MusicDecoderKind::Midi:
        return SoundFileFormat::Midi;
    case MusicDecoderKind::Module:
        return SoundFileFormat::Module;
    case MusicDecoderKind::Chip:
        return SoundFileFormat::Chip;
    case MusicDecoderKind::None:
        break;
    }
    return SoundFileFormat::Unknown;
}

const char* soundFormatName(SoundFileFormat format)
{
    // The names are string literals: the result is never null and needs no freeing.
    switch (format)
    {
    case SoundFileFormat::Wav:
        return "WAV";
    case SoundFileFormat::Aiff:
        return "AIFF";
    case SoundFileFormat::Voc:
        return "VOC";
    case SoundFileFormat::Ogg:
        return "OGG";
    case SoundFileFormat::Flac:
        return "FLAC";
    case SoundFileFormat::Mp3:
        return "MP3";
    case SoundFileFormat::Midi:
        return "MIDI";
    case SoundFileFormat::Module:
        return "tracker module";
    case SoundFileFormat::Chip:
        return "chip music";
    case SoundFileFormat::Unknown:
        break;
    }
    return "unknown format";
}

std::unique_ptr<MusicDecoder> openMusicDecoder(const void* data, size_t size, int rate,
                                               const std::string& args, std::string& error)
{
    // The two-argument form takes `size` as the file's full size, so `data` must hold the whole
    // file here.
    switch (musicDecoderKind(data, size))
    {
    case MusicDecoderKind::Module:
        return openModuleMusic(data, size, rate, error);
    case MusicDecoderKind::Midi:
        return openMidiMusic(data, size, rate, musicSoundFont(), error);
    case MusicDecoderKind::Chip:
        return ChipMusicStream::open(data, size, rate, chipSong(args), error);
    case MusicDecoderKind::None:
        break;
    }
    error = "Not a module, MIDI or chip music file";
    return nullptr;
}

std::string musicSoundFont()
{
    if (const char* env = std::getenv("SDL_SOUNDFONTS"))
    {
        const std::string list = env;
        size_t at = 0;
        // An empty item or a file that does not open is passed over; when the list runs out, the
        // packaged fonts below are still tried. At the last item `at` becomes size + 1, which ends
        // the loop.
        while (at <= list.size())
        {
            size_t end = list.find(';', at);
            if (end == std::string::npos)
                end = list.size();
            const std::string f = list.substr(at, end - at);
            if (!f.empty() && fileExists(f))
                return f;
            at = end + 1;
        }
    }
    static const char* const fonts[] = {"/usr/share/sounds/sf2/default-GM.sf2",
                                        "/usr/share/sounds/sf2/TimGM6mb.sf2",
                                        "/usr/share/sounds/sf2/FluidR3_GM.sf2"};
    for (const char* f : fonts)
    {
        if (fileExists(f))
            return f;
    }
    return std::string();
}
