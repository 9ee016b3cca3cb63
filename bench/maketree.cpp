// orvane-maketree: builds a folder tree to scan in benchmarks, shaped like a disc of music,
// photos and projects: folders nested one to six deep, 5 to 60 files each, some names in
// UTF-8 beyond ASCII and a few in Windows-1252 as old discs hold them. Sizes are set with
// ftruncate, so the tree takes almost no disc space. The same seed gives the same tree.
//
//   orvane-maketree ROOT --files N [--seed S]

#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char *const kWords[] = {
    "Music",
    "Photos",
    "Backup",
    "Projects",
    "Video",
    "Documents",
    "Archive",
    "Games",
    "Musik",
    "Bilder",
    "Sommar \xc3\xa5r",
    "K\xc3\xb6ket",
    "\xc3\x84ventyr",
    "Caf\xc3\xa9",
    "Caf\xe9",
    "src",
    "data",
    "old",
    "misc",
    "Live",
    "Demo",
    "\xc3\x96vrigt",
    "Resa",
    "Jul",
    "final",
};
const char *const kExtensions[] = {".mp3", ".jpg", ".txt", ".iso", ".cpp", ".flac", ".pdf",
                                   ".zip", ".h",   ".ogg", "",     ".JPG", ".doc"};

struct Generator
{
    QRandomGenerator random;
    long long left = 0;
    long long folders = 0;

    const char *word() { return kWords[random.bounded(int(std::size(kWords)))]; }

    bool makeFolder(const std::string &path)
    {
        if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) {
            std::perror(path.c_str());
            return false;
        }
        ++folders;
        return true;
    }

    bool makeFile(const std::string &path)
    {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) {
            std::perror(path.c_str());
            return false;
        }
        // Mostly small, now and then a few megabytes.
        const off_t size = random.bounded(8) == 0 ? off_t(random.bounded(1, 8 << 20))
                                                  : off_t(random.bounded(0, 64 << 10));
        const bool ok = ::ftruncate(fd, size) == 0;
        ::close(fd);
        if (!ok)
            std::perror(path.c_str());
        return ok;
    }

    // `depthLeft` folders may still be nested below this one.
    bool folder(const std::string &path, int depthLeft)
    {
        if (depthLeft > 0) {
            const int subfolders = int(random.bounded(0, 5));
            for (int i = 0; i < subfolders && left > 0; ++i) {
                char name[96];
                std::snprintf(name, sizeof name, "/%02d %s", i, word());
                const std::string sub = path + name;
                if (!makeFolder(sub) || !folder(sub, int(random.bounded(0, depthLeft))))
                    return false;
            }
        }
        const int files = int(random.bounded(5, 61));
        for (int i = 0; i < files && left > 0; ++i, --left) {
            char name[128];
            std::snprintf(name, sizeof name, "/%03d %s%s", i, word(),
                          kExtensions[random.bounded(int(std::size(kExtensions)))]);
            if (!makeFile(path + name))
                return false;
        }
        return true;
    }
};

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: orvane-maketree ROOT --files N [--seed S]\n");
        return 2;
    }
    long long files = 100000;
    unsigned seed = 1;
    for (int i = 2; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--files"))
            files = std::atoll(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--seed"))
            seed = unsigned(std::atol(argv[i + 1]));
    }
    Generator gen{QRandomGenerator(seed)};
    gen.left = files;
    const std::string root = argv[1];
    if (!gen.makeFolder(root))
        return 1;
    for (int top = 0; gen.left > 0; ++top) {
        char name[96];
        std::snprintf(name, sizeof name, "/%03d %s", top, gen.word());
        const std::string path = root + name;
        // Each top folder gets a depth of its own, one to six levels in all.
        if (!gen.makeFolder(path) || !gen.folder(path, int(gen.random.bounded(0, 6))))
            return 1;
    }
    std::printf("%lld files in %lld folders under %s\n", files, gen.folders - 1, root.c_str());
    return 0;
}
