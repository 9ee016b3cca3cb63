// Runs a fuzz target's entry point once on every file of the folders (or files) named on the
// command line, as ctest does with the saved corpus and the inputs that once crashed. Names
// beginning with "." or "README" are notes, not inputs.

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

bool isInput(const QFileInfo &info)
{
    return !info.fileName().startsWith(u'.') && !info.fileName().startsWith(u"README");
}

bool replay(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return false;
    }
    const QByteArray bytes = file.readAll();
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.constData()),
                           size_t(bytes.size()));
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    int inputs = 0;
    bool ok = true;
    for (int i = 1; i < argc; ++i) {
        const QFileInfo given(QFile::decodeName(argv[i]));
        if (!given.exists()) {
            std::fprintf(stderr, "no such folder or file: %s\n", argv[i]);
            ok = false;
            continue;
        }
        QFileInfoList files;
        if (given.isDir())
            files = QDir(given.filePath()).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
        else
            files.append(given);
        for (const QFileInfo &file : files) {
            if (!isInput(file))
                continue;
            // An input that breaks an invariant aborts here, naming itself first.
            std::fprintf(stderr, "%s\n", qPrintable(file.filePath()));
            ok = replay(file.filePath()) && ok;
            ++inputs;
        }
    }
    std::printf("%d inputs replayed\n", inputs);
    return ok ? 0 : 1;
}
