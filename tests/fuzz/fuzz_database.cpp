// The database readers on any file: the mirror list, the mirror tree, search and statistics
// must agree with each other and with their own promises, whatever the bytes.

#include "fuzzsupport.h"

#include "browse/mirrortree.h"
#include "database/databasefile.h"
#include "database/databaseformat.h"
#include "database/textcase.h"
#include "database/textcodec.h"
#include "database/wildcard.h"
#include "i18n/texts.h"
#include "reports/statistics.h"
#include "search/search.h"

#include <QStringList>

#include <limits>
#include <vector>

using namespace orvane;
using orvane::fuzz::require;

namespace {

void checkTree(const MirrorTree &tree)
{
    require(tree.size() >= 1, "a tree has its root");
    require(tree.kind(MirrorTree::root()) == MirrorTree::Kind::Mirror, "the root is the mirror");
    qint64 children = 0;
    for (int node = 0; node < tree.size(); ++node) {
        children += tree.childCount(node);
        if (node == MirrorTree::root())
            continue;
        const int parent = tree.parent(node);
        require(parent >= 0 && parent < node, "a parent comes before its children");
        require(tree.child(parent, tree.row(node)) == node, "child and row agree");
        require(tree.kind(node) != MirrorTree::Kind::Mirror, "only the root is the mirror");
        require(tree.find(tree.key(node)) == node, "every node is found by its key");
    }
    require(children == tree.size() - 1, "every node but the root is one child");
}

// Each entry path of the first mirror, read line by line: from the first header up to the end
// line or the next line whose text before its first "/" is header-shaped.
QStringList firstMirrorPaths(const QByteArray &bytes)
{
    QStringList paths;
    bool inMirror = false;
    bool done = false;
    auto visit = [&](QByteArrayView line) {
        if (done)
            return;
        if (!inMirror) {
            inMirror = line != QByteArrayView(kEndLine) && isHeaderShaped(line);
            return;
        }
        if (line == QByteArrayView(kEndLine) || startsMirror(line)) {
            done = true;
            return;
        }
        const QString text = decodeLine(line);
        paths.append(splitEntry(QStringView(text)).path.toString());
    };
    fuzz::forEachPlainLine(bytes, visit);
    return paths;
}

struct Hit
{
    QString mirror;
    QString path;
};

struct SearchRun
{
    SearchOutcome outcome;
    std::vector<Hit> hits;
};

SearchRun search(const QString &path, const QString &pattern, const SearchOptions &options)
{
    SearchRun run;
    run.outcome = runSearch(
        path, pattern, [] { return true; }, [](QStringView) { return true; },
        [&run](const SearchHit &hit) {
            require(hit.mirror.toUtf8() == hit.mirrorUtf8, "a hit's mirror is its UTF-8");
            const QString text = QString::fromUtf8(hit.pathUtf8);
            require(text.toUtf8() == hit.pathUtf8, "a hit's path is valid UTF-8");
            run.hits.push_back({hit.mirror.toString(), text});
        },
        options);
    require(run.outcome.found == qint64(run.hits.size()), "found counts the results");
    return run;
}

// A search pattern the input chooses: up to 12 bytes of its last line.
QString patternFromInput(const QByteArray &bytes)
{
    qsizetype end = bytes.size();
    while (end > 0 && (bytes[end - 1] == '\r' || bytes[end - 1] == '\n'))
        --end;
    qsizetype begin = end;
    while (begin > 0 && end - begin < 12 && bytes[begin - 1] != '\r' && bytes[begin - 1] != '\n')
        --begin;
    return wrappedSearchPattern(decodeLine(QByteArrayView(bytes).sliced(begin, end - begin)));
}

// Every entry a search for "*" must report, read line by line: a line whose text before its
// first "/" is header-shaped starts a mirror, the end line is skipped, and every other line
// after the first header is an entry.
std::vector<Hit> plainEntries(const QByteArray &bytes)
{
    std::vector<Hit> entries;
    bool inMirror = false;
    QString mirror;
    auto visit = [&](QByteArrayView line) {
        const QString text = decodeLine(line);
        const QStringView head = splitEntry(QStringView(text)).path;
        if (startsMirror(line)) {
            inMirror = true;
            mirror = head.sliced(1, head.size() - 2).toString();
        } else if (line != QByteArrayView(kEndLine) && inMirror) {
            entries.push_back({mirror, head.toString()});
        }
    };
    fuzz::forEachPlainLine(bytes, visit);
    return entries;
}

void checkSearch(const QString &path, const QByteArray &bytes, const MirrorNames &names)
{
    // Every entry of every mirror; small blocks make lines cross block ends.
    const SearchRun all = search(path, QStringLiteral("*"), {});
    SearchOptions small;
    small.blockSize = 7;
    const SearchRun allSmall = search(path, QStringLiteral("*"), small);
    const std::vector<Hit> entries = plainEntries(bytes);
    require(all.hits.size() == entries.size(), "a search for * finds every entry");
    for (size_t i = 0; i < entries.size(); ++i)
        require(all.hits[i].mirror == entries[i].mirror && all.hits[i].path == entries[i].path,
                "a search for * gives each entry's mirror and path");
    require(all.outcome.errorSlot == allSmall.outcome.errorSlot &&
                all.hits.size() == allSmall.hits.size(),
            "the block size does not change a search");

    // The reads below take small blocks: the default ones cost more to allocate under the
    // sanitizers than the whole search of a small file.
    SearchOptions quick;
    quick.blockSize = 512;
    SearchOptions strict = quick;
    strict.requireFormatLine = true;
    const SearchOutcome checked = search(path, QStringLiteral("*"), strict).outcome;
    if (names.status == MirrorNames::Status::Ok)
        require(checked.errorSlot == 0, "a database passes the format check");
    if (names.status == MirrorNames::Status::NotADatabase)
        require(checked.errorSlot != 0, "a file that is no database fails the format check");

    // Each pattern finds exactly the entries of the full list that the matcher accepts.
    const QStringList patterns = {
        wrappedSearchPattern(QStringLiteral("a?b")),
        wrappedSearchPattern(QStringLiteral(".MP3")),
        wrappedSearchPattern(QStringLiteral("[a-c]#")),
        wrappedSearchPattern(QStringLiteral("\u0131s")), // dotless i and s upper-case to ASCII
        wrappedSearchPattern(QStringLiteral("\u00e5")),
        patternFromInput(bytes)};
    for (const QString &pattern : patterns) {
        const std::optional<WildcardPattern> compiled =
            WildcardPattern::compile(upperCase(pattern));
        const SearchRun run = search(path, pattern, quick);
        if (!compiled) {
            require(run.outcome.errorSlot != 0, "an invalid pattern is refused");
            continue;
        }
        if (all.outcome.errorSlot != 0 || run.outcome.errorSlot != 0)
            continue;
        std::vector<const Hit *> expected;
        for (const Hit &hit : all.hits)
            if (compiled->matches(upperCase(hit.path)))
                expected.push_back(&hit);
        require(expected.size() == run.hits.size(), "search finds what the matcher accepts");
        for (size_t i = 0; i < expected.size(); ++i)
            require(expected[i]->mirror == run.hits[i].mirror &&
                        expected[i]->path == run.hits[i].path,
                    "search results come in database order");
    }

    // Nothing in scope finds nothing; a stop at the first mirror is a cancel.
    qint64 none = 0;
    const SearchOutcome outOfScope = runSearch(
        path, QStringLiteral("*"), [] { return true; }, [](QStringView) { return false; },
        [&none](const SearchHit &) { ++none; }, quick);
    require(outOfScope.found == 0 && none == 0, "no mirror in scope finds nothing");
    const SearchOutcome stopped = runSearch(
        path, QStringLiteral("*"), [] { return false; }, [](QStringView) { return true; },
        [](const SearchHit &) {}, quick);
    require(stopped.found == 0, "a stop before the first mirror finds nothing");
}

// The count as the statistics define it, line by line: headers are mirrors, every other line
// but the format and end lines is a file, of the size of the decimal digits after its first "/".
struct PlainCount
{
    qint64 mirrors = 0;
    qint64 files = 0;
    qint64 totalBytes = 0;
};

PlainCount plainCount(const QByteArray &bytes)
{
    PlainCount count;
    auto countLine = [&count](QByteArrayView line) {
        switch (classifyLine(line)) {
        case LineKind::Format:
        case LineKind::End:
            return;
        case LineKind::MirrorHeader:
            ++count.mirrors;
            return;
        case LineKind::Entry:
            break;
        }
        ++count.files;
        const RawEntryParts parts = splitEntry(line);
        if (!parts.hasSeparator || parts.size.isEmpty())
            return;
        quint64 size = 0;
        for (const char c : parts.size) {
            if (c < '0' || c > '9' || size > (quint64(1) << 63) / 10)
                return;
            size = size * 10 + quint64(c - '0');
        }
        if (size >= quint64(1) << 63)
            return;
        count.totalBytes = qint64(size) > std::numeric_limits<qint64>::max() - count.totalBytes
                               ? std::numeric_limits<qint64>::max()
                               : count.totalBytes + qint64(size);
    };
    fuzz::forEachPlainLine(bytes, countLine);
    return count;
}

void checkStatistics(const QString &path, const QByteArray &bytes, const MirrorNames &names)
{
    static const Texts texts;
    StatisticsOptions options;
    options.locale = QLocale::c();
    int pauses = 0;
    const StatisticsOutcome outcome = countDatabase(
        path, texts,
        [&pauses](const QString &) {
            ++pauses;
            return true;
        },
        options);
    require(outcome.ok(), "a readable file can be counted");
    require(outcome.mirrors >= 0 && outcome.files >= 0 && outcome.totalBytes >= 0,
            "counts are not negative");
    require(pauses >= 1, "the count pauses after its first lines");
    const PlainCount plain = plainCount(bytes);
    require(outcome.mirrors == plain.mirrors, "statistics count every header");
    require(outcome.files == plain.files, "statistics count every other line but two as a file");
    require(outcome.totalBytes == plain.totalBytes, "statistics add up the sizes");
    // The count goes on past the end line; the mirror list stops there.
    if (names.status == MirrorNames::Status::Ok)
        require(outcome.mirrors >= names.names.size(), "statistics count every listed mirror");

    options.blockSize = 5;
    options.wideInstructions = false;
    const StatisticsOutcome narrow = countDatabase(
        path, texts, [](const QString &) { return true; }, options);
    require(narrow.report == outcome.report && narrow.files == outcome.files &&
                narrow.totalBytes == outcome.totalBytes,
            "block size and vector instructions do not change the count");

    options.requireFormatLine = true;
    const StatisticsOutcome strict = countDatabase(
        path, texts, [](const QString &) { return true; }, options);
    if (names.status == MirrorNames::Status::NotADatabase ||
        names.status == MirrorNames::Status::NoLine)
        require(!strict.ok(), "a file that is no database fails the format check");
    if (names.status == MirrorNames::Status::Ok)
        require(strict.ok(), "a database passes the format check");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const QString path = fuzz::writeScratchFile(QStringLiteral("db.bup"), bytes);

    const MirrorNames names = readMirrorNames(path);
    require(names.status == MirrorNames::Status::Ok ||
                names.status == MirrorNames::Status::NotADatabase ||
                names.status == MirrorNames::Status::NoLine,
            "a small readable file reads");
    require(names.status == MirrorNames::Status::Ok || names.names.isEmpty(),
            "only a database has mirrors");

    if (!names.names.isEmpty()) {
        const MirrorTreeOutcome first = buildMirrorTree(path, names.names.front());
        require(!first.readFailed && !first.notADatabase, "a database's tree reads");
        require(first.headerFound, "a listed mirror's header is found");
        checkTree(first.tree);
        // The drive before the first backslash is no folder; a path without one is a file name.
        for (const QString &entry : firstMirrorPaths(bytes)) {
            const qsizetype slash = entry.indexOf(u'\\');
            const QString key =
                names.names.front() + (slash < 0 ? u'\\' + entry : entry.sliced(slash));
            require(first.tree.find(key) != MirrorTree::kNoNode, "every entry is in the tree");
        }
        const MirrorTreeOutcome last = buildMirrorTree(path, names.names.back());
        require(last.headerFound, "every listed mirror's header is found");
        checkTree(last.tree);
    }
    // No line holds a line break, so no header names this mirror.
    const MirrorTreeOutcome absent = buildMirrorTree(path, QStringLiteral("no\nsuch mirror"));
    require(!absent.headerFound && absent.tree.size() == 1, "an absent mirror has no tree");
    require(absent.notADatabase == (names.status != MirrorNames::Status::Ok),
            "the tree and the mirror list agree on what is a database");

    checkSearch(path, bytes, names);
    checkStatistics(path, bytes, names);
    return 0;
}
