// orvane-makedb: writes a synthetic database for benchmarks. Entries are laid out as a scan
// writes them: depth first, a folder's subfolders before its own files, names in order.
//
//   orvane-makedb OUT [--entries N] [--mirrors M] [--seed S]

#include <QRandomGenerator>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The pool word() draws from, with equal odds, for disc, folder and file names.
const char *const kWords[] = {
    "Music", "Photos", "Backup", "Projects", "Video", "Documents", "Archive", "Games",
    "Musik", "Bilder", "Sommar \xc3\xa5r", "K\xc3\xb6ket", "\xc3\x84ventyr", "Caf\xc3\xa9",
    "src",   "data",   "old",    "misc",
};
const char *const kExtensions[] = {".mp3", ".jpg", ".txt", ".iso", ".cpp", ".flac", ".pdf", ".zip"};

// Holds the output file, the seeded random source and `left`, the files still owed to the current
// mirror; `line` is reused for every entry line.
struct Generator
{
    FILE *out;
    QRandomGenerator random;
    long long left = 0;
    std::string line;

    const char *word() { return kWords[random.bounded(int(std::size(kWords)))]; }

    // With the exponent uniform in [0, 33), sizes run from 1 byte to just under 2^33; an exponent
    // of 10 gives 1024.
    unsigned long long size()
    {
        // Log-uniform up to about 8 GB: most files small, some very large.
        const double exponent = random.generateDouble() * 33.0;
        return static_cast<unsigned long long>(std::exp2(exponent));
    }

    // `path` ends in a backslash. Only file lines are written, each carrying its full folder path,
    // and a folder's subfolders come before its files.
    void folder(const std::string &path, int depth)
    {
        if (left <= 0)
            return;
        // bounded's upper bound is exclusive, so depths 0 to 3 get 2 to 6 subfolders and depth 4
        // gets none.
        const int subfolders = depth < 4 ? int(random.bounded(2, 7)) : 0;
        for (int i = 0; i < subfolders && left > 0; ++i) {
            char name[64];
            // The two-digit index keeps sibling names sorted and distinct even when word()
            // repeats.
            std::snprintf(name, sizeof name, "%02d %s", i, word());
            folder(path + name + "\\", depth + 1);
        }
        const int files = int(random.bounded(3, 40));
        // `--left` runs once per written file, so both loops stop as soon as the mirror's share is
        // used up.
        for (int i = 0; i < files && left > 0; ++i, --left) {
            char name[96];
            std::snprintf(name, sizeof name, "%03d %s%s", i, word(),
                          kExtensions[random.bounded(int(std::size(kExtensions)))]);
            line = path + name + "/" + std::to_string(size()) + "\r\n";
            std::fwrite(line.data(), 1, line.size(), out);
        }
    }
};

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: orvane-makedb OUT [--entries N] [--mirrors M] [--seed S]\n");
        return 2;
    }
    long long entries = 1000000;
    long long mirrors = 100;
    unsigned seed = 1;
    // Options are read in pairs; unknown names are skipped and a trailing option without a value
    // is ignored.
    for (int i = 2; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--entries"))
            entries = std::atoll(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--mirrors"))
            mirrors = std::atoll(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--seed"))
            seed = unsigned(std::atol(argv[i + 1]));
    }
    // Keeps the division and modulo below off zero.
    if (mirrors < 1)
        mirrors = 1;
    FILE *out = std::fopen(argv[1], "wb");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    static char buffer[1 << 20];
    std::setvbuf(out, buffer, _IOFBF, sizeof buffer);
    Generator gen{out, QRandomGenerator(seed), 0, {}};
    std::fputs("/orv11/\r\n", out);
    for (long long m = 0; m < mirrors; ++m) {
        std::fprintf(out, "<Disc %lld %s>\r\n", m + 1, gen.word());
        // Spreads the remainder over the first mirrors: 10 entries over 3 mirrors gives 4, 3, 3.
        // folder is called again from the root because one tree may hold fewer files than `left`.
        gen.left = entries / mirrors + (m < entries % mirrors ? 1 : 0);
        while (gen.left > 0)
            gen.folder(":\\", 0);
    }
    std::fputs("</end of file/>\r\n", out);
    // fclose writes out the last buffered block, so a failure there still gives exit 1.
    return std::fclose(out) == 0 ? 0 : 1;
}
