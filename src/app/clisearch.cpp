/*
 * Runs the search command. The pattern is wrapped and passed to runSearch, which asks once per
 * mirror whether to search it and hands over each hit. Hits are collected in Output, a 128 KiB
 * buffer written out when full and at the end. Named mirrors that runSearch never offered are
 * reported after the results.
 */
#include "app/clicommands.h"

#include "i18n/texts.h"
#include "i18n/textslots.h"
#include "search/search.h"

#include <QSet>

#include <cstdio>
#include <cstring>
#include <vector>

namespace orvane::cli {
namespace {

// Results are gathered into one large buffer and written in few calls: a search can list
// millions of lines.
class Output
{
public:
    Output() { m_buffer.reserve(kSize); }
    // Catches anything left unwritten; the result is lost here, so commandSearch calls flush
    // itself.
    ~Output() { flush(); }
    Output(const Output &) = delete;
    Output &operator=(const Output &) = delete;

    void line(QByteArrayView a, QByteArrayView b)
    {
        // Flushes when the line would not fit; a line longer than kSize is still appended and the
        // vector grows.
        if (m_buffer.size() + size_t(a.size() + b.size()) + 1 > kSize)
            flush();
        m_buffer.insert(m_buffer.end(), a.begin(), a.end());
        m_buffer.insert(m_buffer.end(), b.begin(), b.end());
        m_buffer.push_back('\n');
    }
    bool flush()
    {
        // m_failed never resets, so after one failed write every later flush returns false.
        if (!m_buffer.empty() &&
            std::fwrite(m_buffer.data(), 1, m_buffer.size(), stdout) != m_buffer.size())
            m_failed = true;
        m_buffer.clear();
        if (std::fflush(stdout) != 0)
            m_failed = true;
        return !m_failed;
    }

private:
    static constexpr size_t kSize = size_t(128) << 10;
    std::vector<char> m_buffer;
    bool m_failed = false;
};

} // namespace

int commandSearch(const QStringList &args)
{
    QStringList positional;
    QStringList named;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == u"--mirror") {
            if (i + 1 >= args.size())
                return usageError("--mirror needs a mirror name");
            named.append(args[++i]);
            continue;
        }
        positional.append(args[i]);
    }
    if (positional.size() != 2)
        return usageError("search takes a database and a pattern");
    const QString &database = positional[0];
    const QString pattern = wrappedSearchPattern(positional[1]);

    // With a null buffer the library allocates the 64 KiB itself.
    std::setvbuf(stdout, nullptr, _IOFBF, size_t(1) << 16);
    const QSet<QString> mirrors(named.begin(), named.end());
    QSet<QString> seen;
    Output out;
    SearchOptions options;
    options.requireFormatLine = true;
    const SearchOutcome outcome = runSearch(
        database, pattern, [] { return true; },
        [&](QStringView mirror) {
            // Without --mirror, every mirror is searched and `seen` stays empty.
            if (named.isEmpty())
                return true;
            const QString name = mirror.toString();
            seen.insert(name);
            return mirrors.contains(name);
        },
        [&](const SearchHit &hit) { out.line(hit.mirrorUtf8, hit.pathUtf8); }, options);
    // Flushed before the error checks, so hits found before a failure are still written.
    const bool written = out.flush();
    // A bad pattern is the user's input, not the file's, so its message carries no path.
    if (outcome.errorSlot == Slot::InvalidPattern)
        return fail(outcome.errorSlot);
    if (outcome.errorSlot != 0)
        return fail(outcome.errorSlot, database, outcome.systemError);
    // A name that is no mirror of the database could not have been chosen in the window.
    int result = written ? kExitOk : kExitFailed;
    // Each unknown name gets its own message and the result becomes 1, even when writing
    // succeeded.
    for (const QString &name : std::as_const(named))
        if (!seen.contains(name))
            result = fail(Slot::NoSuchMirror, name);
    return result;
}

} // namespace orvane::cli
