// The wildcard matcher on any pattern and subject, read from the input as UTF-8 and again as
// UTF-16, so lone surrogates and code points beyond the first plane reach it.
//
// Input: one length byte, that many bytes of pattern, the rest subject.

#include "fuzzsupport.h"

#include "database/wildcard.h"

#include <QString>

#include <algorithm>
#include <cstring>

using namespace orvane;
using orvane::fuzz::require;

namespace {

// A pattern that matches exactly `text`: the four special characters go into a one-character
// list. Built by code point, so surrogate pairs stay pairs.
QString literalPattern(QStringView text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'?' || c == u'*' || c == u'#' || c == u'[')
            out += u'[' + QString(c) + u']';
        else
            out += c;
    }
    return out;
}

void check(QStringView pattern, QStringView subject)
{
    const Match match = Matches(subject, pattern);
    require(match == Match::No || match == Match::Yes || match == Match::InvalidPattern,
            "Matches gives one of its three answers");
    const std::optional<WildcardPattern> compiled = WildcardPattern::compile(pattern);
    require(compiled.has_value() == (match != Match::InvalidPattern),
            "a pattern is invalid exactly when it does not compile");

    // Everything matches a lone star, and a text matches itself written as a literal pattern.
    require(Matches(subject, u"*") == Match::Yes, "a star matches anything");
    const QString literal = literalPattern(subject);
    require(Matches(subject, literal) == Match::Yes, "a text matches its literal pattern");
    require(Matches(subject.toString() + u'x', literal) == Match::No, "a longer text does not");
    if (!compiled)
        return;

    qint64 steps = 0;
    const bool matched = compiled->matches(subject, &steps);
    require(matched == (match == Match::Yes), "the compiled pattern agrees with Matches");
    const qint64 bound = (qint64(pattern.size()) + 1) * (qint64(subject.size()) + 1);
    require(steps <= bound, "a match takes at most pattern times subject steps");
    if (!matched)
        return;
    require(subject.contains(compiled->longestLiteral()), "a match holds the longest literal");
    // Wrapped in stars, the pattern finds the same text inside any other.
    const QString wrapped = u'*' + pattern.toString() + u'*';
    require(Matches(QStringLiteral("ab") + subject.toString() + QStringLiteral("cd"), wrapped) ==
                Match::Yes,
            "a starred pattern matches inside a longer text");
}

// The bytes as UTF-16 units, taken as they are: any unit, paired or not.
QString utf16Of(const char *bytes, size_t size)
{
    QString text(qsizetype(size / 2), Qt::Uninitialized);
    std::memcpy(text.data(), bytes, size / 2 * 2);
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t patternBytes = std::min<size_t>(data[0], size - 1);
    const char *p = reinterpret_cast<const char *>(data + 1);
    const char *s = p + patternBytes;
    const size_t subjectBytes = size - 1 - patternBytes;

    check(QString::fromUtf8(p, qsizetype(patternBytes)),
          QString::fromUtf8(s, qsizetype(subjectBytes)));

    check(utf16Of(p, patternBytes), utf16Of(s, subjectBytes));
    return 0;
}
