// Reader of legacy fixed-line game saves.

#include "save_ruvo64.h"

#include <exception>
#include <utility>

#include "ff_error.h"
#include "ff_utils.h"
#include "ruvo64_values.h"

namespace
{

// Takes the values of a save one at a time; `value` is the one being read, so
// a failure can show it.
struct SaveValueReader
{
    Qel_FileFormats_misc::TextInput& in;
    std::string value;

    explicit SaveValueReader(Qel_FileFormats_misc::TextInput& input) : in(input) {}

    //! Reads the next value; false when the input held none (it was at its end)
    bool next()
    {
        in.readCVSLine(value);
        // The old reader asked "at the end?" right after reading, which drops
        // a last value that the input ends right after (memory and stream
        // inputs, files without a final line end). A value is there when it
        // has text or when the input goes on.
        return !value.empty() || !in.eof();
    }

    bool isTerminator() const { return value == "next"; }

    unsigned int uint()
    {
        unsigned int v = 0;
        Ruvo64::ReadUInt(&v, value);
        return v;
    }

    unsigned long ulong()
    {
        unsigned long v = 0;
        Ruvo64::ReadUInt(&v, value);
        return v;
    }

    int uintInt()
    {
        int v = 0;
        Ruvo64::ReadUInt(&v, value);
        return v;
    }

    int sint()
    {
        int v = 0;
        Ruvo64::ReadSInt(&v, value);
        return v;
    }

    long slong()
    {
        long v = 0;
        Ruvo64::ReadSInt(&v, value);
        return v;
    }

    bool boolean() const
    {
        bool v = false;
        Ruvo64::ReadCSVBool(&v, value);
        return v;
    }
};

std::string formatMessage(unsigned int version)
{
    if (version == 0)
        return "It is not an Ruvo game save file\n";
    return "Detected file format: Ruvo-" + std::to_string(version) + " is invalid\n";
}

// One list of visibility flags: (n, flag) with n from 1, up to "next" or the
// end of the input.
void readVisibility(SaveValueReader& r, std::vector<std::pair<uint32_t, bool>>& out)
{
    uint32_t n = 1;
    bool present = r.next();
    while (present && !r.isTerminator())
    {
        out.emplace_back(n++, r.boolean());
        present = r.next();
    }
}

void readSave(SaveValueReader& r, GamesaveData& data, unsigned int& V)
{
    r.next();
    V = r.uint();
    Ruvo64::checkVersion(V);
    data.meta.last_format_version = V;

    r.next();
    data.lives = r.sint();
    r.next();
    data.coins = r.uint();
    r.next();
    data.world_pos_x = static_cast<int32_t>(r.slong());
    r.next();
    data.world_pos_y = static_cast<int32_t>(r.slong());

    const int characters = V < 56 ? 2 : 5;
    for (int i = 1; i <= characters; ++i)
    {
        saveCharState c = FileFormats::CreateSavCharacterState();
        r.next();
        c.state = static_cast<uint32_t>(r.ulong());
        r.next();
        c.item_id = static_cast<uint32_t>(r.ulong());
        if (V >= 10)
        {
            r.next();
            c.mount_type = r.uint();
        }
        r.next();
        c.mount_id = r.uint();
        // Saves before version 10 know only one mount of each kind.
        if (V < 10)
            c.mount_type = c.mount_id != 0 ? 1 : 0;
        if (V >= 56)
        {
            r.next();
            c.health = r.uint();
        }
        c.id = static_cast<uint32_t>(i);
        data.character_states.push_back(c);
    }

    r.next();
    data.music_id = r.uint();

    // A save may end right after the music number.
    r.next();
    if (r.value.empty())
        return;
    // Before version 56 this value is there but means nothing.
    if (V > 55)
        data.game_completed = r.boolean();

    readVisibility(r, data.visible_levels);
    readVisibility(r, data.visible_paths);
    readVisibility(r, data.visible_scenery);

    if (V > 6)
    {
        r.next();
        while (!r.isTerminator() && !r.value.empty())
        {
            std::string name;
            Ruvo64::ReadStr(&name, r.value);
            int number = 0;
            if (V > 15)
            {
                r.next();
                number = r.uintInt();
            }
            data.gotten_stars.emplace_back(std::move(name), number);
            r.next();
        }
    }

    if (V > 20)
    {
        r.next();
        if (!r.value.empty())
            data.total_stars = r.uint();
    }
}

} // namespace

namespace FileFormats
{

bool ReadRuvo64SavFile(Qel_FileFormats_misc::TextInput& in, GamesaveData& data)
{
    const std::string path = in.getFilePath();
    data = CreateGameSaveData();
    data.meta.modified = false;
    FileFormats_markReadFrom(data.meta, path);
    data.meta.ruvo64_origin = true;

    Qel_FileFormats_misc::skipUtf8Bom(in);
    SaveValueReader r(in);
    unsigned int V = 0;
    try
    {
        readSave(r, data, V);
    }
    catch (const std::exception& e)
    {
        FileFormatsError error;
        error.message = formatMessage(V);
        error.add_exc_info(e, in.getCurrentLineNumber(), std::move(r.value));
        FileFormats_recordReadFailure(data.meta, error);
        return false;
    }
    data.meta.read_valid = true;
    return true;
}

bool ReadRuvo64SavFileF(const std::string& path, GamesaveData& data)
{
    data.meta.error_message.clear();
    Qel_FileFormats_misc::TextFileInput file;
    if (!file.open(path, true))
    {
        data.meta.error_message = "Failed to open file for read";
        data.meta.error_line_text.clear();
        data.meta.error_line_number = -1;
        data.meta.read_valid = false;
        return false;
    }
    return ReadRuvo64SavFile(file, data);
}

} // namespace FileFormats
