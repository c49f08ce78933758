// Feeds arbitrary bytes to the INI reader, reads every key through every
// typed conversion, and checks that what the writer produces reads back to
// the same document.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "IniProcessing/ini_processing.h"

#include "fuzz_reached.h"

namespace
{

// Opens one group after another and pulls the text of its keys through the read overloads and then
// through the variant's conversions. The results are thrown away: what is tested is that
// converting arbitrary text ends normally, whatever type is asked for. The document is taken by
// non-const reference because the current group is state of the reader.
void readEverything(IniProcessing& ini)
{
    for (const std::string& group : ini.childGroups())
    {
        // Keys are listed and read relative to the open group, so this call and endGroup() must
        // stay paired around the inner loop.
        ini.beginGroup(group);
        for (const std::string& key : ini.allKeys())
        {
            // Points into the string held by the key list, so it is good for this iteration only.
            const char* k = key.c_str();
            // The plain variables start without a value; each read below is given a default of the
            // matching type for text that does not convert.
            bool b;
            char c;
            short s;
            unsigned short us;
            int i;
            unsigned int ui;
            long l;
            unsigned long ul;
            long long ll;
            unsigned long long ull;
            float f;
            double d;
            long double ld;
            std::string str;
            std::wstring wstr;
            ini.read(k, b, false);
            ini.read(k, c, 'x');
            ini.read(k, s, short(0));
            ini.read(k, us, static_cast<unsigned short>(0));
            ini.read(k, i, 0);
            ini.read(k, ui, 0u);
            ini.read(k, l, 0L);
            ini.read(k, ul, 0UL);
            ini.read(k, ll, 0LL);
            ini.read(k, ull, 0ULL);
            ini.read(k, f, 0.0f);
            ini.read(k, d, 0.0);
            ini.read(k, ld, 0.0L);
            ini.read(k, str, std::string());
            ini.read(k, wstr, std::wstring());

            // Lists take a separate path from single values, with an empty list as the default.
            std::vector<int> vi;
            std::vector<short> vs;
            std::vector<unsigned long long> vull;
            std::vector<long long> vll;
            std::vector<double> vd;
            ini.read(k, vi, {});
            ini.read(k, vs, {});
            ini.read(k, vull, {});
            ini.read(k, vll, {});
            ini.read(k, vd, {});

            // The same text once more, now through a variant that converts on request instead of
            // by overload.
            IniProcessingVariant v = ini.value(k);
            (void)v.toBool();
            (void)v.toInt();
            (void)v.toUInt();
            (void)v.toLongLong();
            (void)v.toULongLong();
            (void)v.toFloat();
            (void)v.toString();
            (void)v.toWString();
        }
        ini.endGroup();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    IniProcessing first(reinterpret_cast<const char*>(data), size);
    // A refused document does not end the run here; it still goes to the writer, and only empty
    // output stops it.
    if (first.isOpened())
        FuzzReached::mark();

    // Whatever was read, written out it must read back whole and the same.
    const std::string written = IniProcessing_formatDocument(first);
    if (written.empty())
        return 0;

    IniProcessing second(written.data(), written.size());
    if (!second.isOpened())
        std::abort();
    // Compares texts, not parsed values: one pass through the writer must reach a form that a
    // second pass leaves unchanged.
    if (IniProcessing_formatDocument(second) != written)
        std::abort();

    // Done last, after the comparison, and on the document that has already been through the
    // writer.
    readEverything(second);
    return 0;
}
