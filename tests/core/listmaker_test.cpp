/*
 * Tests makeList, which reads a database of mirror headers "<name>" and entries ":\path/size" and
 * writes a list page. The page template supplies the text around its [LISTINPUT] marker, and the
 * row template is split into tokens at "{|}"; every piece of output ends in CR LF. Each test
 * writes templates and a database into a temporary folder. It then runs makeList with a callback
 * asked at each header whether to go on and a callback that decides which mirrors are in scope,
 * and compares the rows between the head and the tail. The cases cover tokens, page pieces and
 * encodings, filters and scope, the size column, damaged entries, sorting, cancelling, failures
 * that keep the older output, and the "list" command line.
 */
#include "clirun.h"
#include "reports/listmaker.h"

#include "database/atomicfile.h"
#include "i18n/textslots.h"
#include "testutil.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orvane::test {
using orvane::test::CliRun;
using orvane::test::runCli;

namespace {

// Every item ends in CR LF; these keep the expected texts readable.
QByteArray items(std::initializer_list<const char *> texts)
{
    QByteArray out;
    for (const char *text : texts)
        out += QByteArray(text) + "\r\n";
    return out;
}

// Turns UTF-8 literals into QStrings, used for filters and scopes that hold letters beyond ASCII.
QStringList strings(std::initializer_list<const char *> texts)
{
    QStringList out;
    for (const char *text : texts)
        out.append(QString::fromUtf8(text));
    return out;
}

class ListMaker : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A page template whose pieces are easy to tell apart from the rows.
        writeFile(path("page.dat"), "HEAD[LISTINPUT]TAIL");
        writeFile(path("row.dat"), "file{|}drive{|}sizemb");
        request.databasePath = path("db.bup");
        request.outputPath = path("list.htm");
        request.filters = {QStringLiteral("*")};
        request.pageTemplatePath = path("page.dat");
        request.rowTemplatePath = path("row.dat");
        // The C locale for both number text and collation keeps results the same whatever locale
        // the machine uses.
        request.locale = QLocale::c();
        request.collation = QLocale::c();
    }

    QString path(const char *name) const { return dir.filePath(QString::fromUtf8(name)); }
    void database(const QByteArray &lines) { writeFile(request.databasePath, lines); }

    // Runs with every mirror in scope unless `scope` says otherwise.
    ListOutcome run(const std::function<bool(QStringView)> &scope = [](QStringView) {
        return true;
    })
    {
        // The go-on callback always returns true, so these runs are never cancelled.
        return makeList(
            request, [] { return true; }, scope);
    }

    // The output between the opening piece plus the heading row and the closing piece.
    QByteArray rows() const
    {
        // Cuts off "HEAD\r\n" plus the heading at the front and the 6 bytes of "TAIL\r\n" at the
        // end. A failed EXPECT still lets the cut run, so a wrong frame also shows up as wrong
        // rows.
        QByteArray out = readFile(request.outputPath);
        const QByteArray head = "HEAD\r\n" + heading;
        EXPECT_TRUE(out.startsWith(head)) << out.toStdString();
        EXPECT_TRUE(out.endsWith("TAIL\r\n")) << out.toStdString();
        return out.mid(head.size(), out.size() - head.size() - 6);
    }

    QTemporaryDir dir;
    ListRequest request;
    // Matches the row template from SetUp; a test that changes the row template sets a matching
    // heading too.
    QByteArray heading = items({"<b>File:</b>", "<b>Drive:</b>", "<b>Size:</b>"});
};

TEST_F(ListMaker, RowTemplateTokens)
{
    // The file token shows only the name after the last backslash. 1024000 bytes shows as 1Mb.
    database("/orv11/\r\n<Disc>\r\n:\\Music\\Rock\\b.mp3/1024000\r\n:\\a.mp3/0\r\n"
             "</end of file/>\r\n");
    struct Case
    {
        const char *name;
        QByteArray rowTemplate;
        QByteArray heading;
        QByteArray rows;
    };
    // In the heading, a placeholder token becomes its bold label and any other token is copied as
    // it stands. In a row, the placeholder becomes the entry's value.
    const Case cases[] = {
        {"the three placeholders", "file{|}drive{|}sizemb",
         items({"<b>File:</b>", "<b>Drive:</b>", "<b>Size:</b>"}),
         items({"b.mp3", "Disc", "1Mb", "a.mp3", "Disc", "0Mb"})},
        {"separators at both ends give empty tokens", "{|}file{|}", items({"", "<b>File:</b>", ""}),
         items({"", "b.mp3", "", "", "a.mp3", ""})},
        {"placeholders only in lower case and alone", "File{|}DRIVE{|} sizemb{|}file ",
         items({"File", "DRIVE", " sizemb", "file "}),
         items({"File", "DRIVE", " sizemb", "file ", "File", "DRIVE", " sizemb", "file "})},
        {"a line break belongs to its token", "<tr>\r\n{|}file",
         items({"<tr>\r\n", "<b>File:</b>"}), items({"<tr>\r\n", "b.mp3", "<tr>\r\n", "a.mp3"})},
        {"an empty template has no tokens", "", "", ""},
        {"two separators side by side", "file{|}{|}drive",
         items({"<b>File:</b>", "", "<b>Drive:</b>"}),
         items({"b.mp3", "", "Disc", "a.mp3", "", "Disc"})},
    };
    for (const bool sorted : {false, true}) {
        request.sorted = sorted;
        for (const Case &c : cases) {
            writeFile(path("row.dat"), c.rowTemplate);
            heading = c.heading;
            const ListOutcome outcome = run();
            ASSERT_TRUE(outcome.ok()) << c.name;
            EXPECT_EQ(outcome.rows, 2) << c.name;
            // Sorted rows come in file-name order here, the reverse of the database; the two rows
            // are as long as each other.
            QByteArray expected = c.rows;
            if (sorted && !c.rows.isEmpty()) {
                // Both rows of each case have the same length, so swapping the two halves swaps
                // the rows.
                const qsizetype half = expected.size() / 2;
                expected = expected.mid(half) + expected.left(half);
            }
            EXPECT_EQ(rows(), expected) << c.name << (sorted ? " sorted" : "");
        }
    }
}

TEST_F(ListMaker, PageTemplatePieces)
{
    database("/orv11/\r\n<D>\r\n:\\a/0\r\n</end of file/>\r\n");
    writeFile(path("row.dat"), "file");
    struct Case
    {
        const char *name;
        QByteArray page;
        QByteArray output;
    };
    // The output is the text before the marker, the heading, the rows and the text after, each
    // closed by CR LF. So "</p>\r\n" ends in a doubled line end, and the text after a marker stops
    // at the next marker.
    const Case cases[] = {
        {"one marker", "<p>[LISTINPUT]</p>\r\n", "<p>\r\n<b>File:</b>\r\na\r\n</p>\r\n\r\n"},
        {"marker in any case", "x[ListInput]y", "x\r\n<b>File:</b>\r\na\r\ny\r\n"},
        {"text after a second marker is dropped", "a[LISTINPUT]b[listinput]c[LISTINPUT]d",
         "a\r\n<b>File:</b>\r\na\r\nb\r\n"},
        {"nothing after the marker", "top[LISTINPUT]", "top\r\n<b>File:</b>\r\na\r\n\r\n"},
        {"UTF-8 passes through", "\xc3\xa5[LISTINPUT]", "\xc3\xa5\r\n<b>File:</b>\r\na\r\n\r\n"},
        {"Windows-1252 becomes UTF-8", "\xe5[LISTINPUT]", "\xc3\xa5\r\n<b>File:</b>\r\na\r\n\r\n"},
    };
    for (const Case &c : cases) {
        writeFile(path("page.dat"), c.page);
        ASSERT_TRUE(run().ok()) << c.name;
        EXPECT_EQ(readFile(request.outputPath), c.output) << c.name;
    }
}

TEST_F(ListMaker, FiltersAndScope)
{
    // The entry before the first header belongs to no mirror and is never listed. The 0xE4 byte is
    // Windows-1252 for "ä".
    database("/orv11/\r\n:\\before/1\r\n<Music>\r\n:\\Music\\a.mp3/0\r\n:\\b.txt/0\r\n"
             "<Other>\r\n:\\\xc3\xa5.MP3/0\r\n:\\\xe4.mp3/0\r\n</end of file/>\r\n");
    writeFile(path("row.dat"), "file");
    heading = items({"<b>File:</b>"});
    struct Case
    {
        const char *name;
        QStringList filters;
        QStringList scope; // the mirrors in scope; empty means all
        QByteArray rows;
    };
    const Case cases[] = {
        {"a star lists every entry after the first header",
         strings({"*"}),
         {},
         items({"a.mp3", "b.txt", "\xc3\xa5.MP3", "\xc3\xa4.mp3"})},
        {"one row per matching filter, in filter order",
         strings({"*.mp3", "*"}),
         {},
         items({"a.mp3", "a.mp3", "b.txt", "\xc3\xa5.MP3", "\xc3\xa5.MP3", "\xc3\xa4.mp3",
                "\xc3\xa4.mp3"})},
        {"the whole entry path is matched", strings({"a*.mp3"}), {}, ""},
        {"case does not count, beyond ASCII too",
         strings({"*\xc3\x85*", "*\\A.*"}),
         {},
         items({"a.mp3", "\xc3\xa5.MP3"})},
        {"Windows-1252 entries decode", strings({"*\xc3\x84*"}), {}, items({"\xc3\xa4.mp3"})},
        {"only the mirrors in scope", strings({"*"}), strings({"Other"}),
         items({"\xc3\xa5.MP3", "\xc3\xa4.mp3"})},
        {"no mirror in scope", strings({"*"}), strings({"none"}), ""},
    };
    for (const Case &c : cases) {
        request.filters = c.filters;
        QStringList seen;
        // Keeps a note of every mirror the scope callback is asked about.
        const ListOutcome outcome = run([&](QStringView mirror) {
            seen.append(mirror.toString());
            return c.scope.isEmpty() || c.scope.contains(mirror.toString());
        });
        ASSERT_TRUE(outcome.ok()) << c.name;
        EXPECT_EQ(rows(), c.rows) << c.name;
        // The scope is asked once per header, in file order, even when no mirror is in scope.
        EXPECT_EQ(seen, (QStringList{QStringLiteral("Music"), QStringLiteral("Other")})) << c.name;
    }
}

TEST_F(ListMaker, SizeColumn)
{
    writeFile(path("row.dat"), "sizemb");
    heading = items({"<b>Size:</b>"});
    struct Case
    {
        const char *field;
        const char *text;
    };
    // The size is bytes divided by 1024000, rounded to two decimals with trailing zeros dropped. A
    // half-way value goes to the even digit: 5120 is 0.005, which gives 0; 15360 is 0.015, which
    // gives 0.02; 25600 is 0.025, which also gives 0.02. Exponent text such as "1e6" is read as a
    // number (0.9766, shown as 0.98), and spaces around the field are trimmed.
    const Case cases[] = {
        {"1024000", "1"},
        {"2560000", "2.5"},
        {"12345678", "12.06"},
        {"0", "0"},
        {"5120", "0"},
        {"15360", "0.02"},
        {"25600", "0.02"},
        {"25601", "0.03"},
        {"8589934592", "8388.61"},
        {"1023999", "1"},
        {" 2560000 ", "2.5"},
        {"1e6", "0.98"},
        {"-5", "0"},
        {"999999999999999999999", "976562500000000"},
    };
    // This database has no "</end of file/>" line, and its entries are listed all the same.
    QByteArray lines = "/orv11/\r\n<D>\r\n";
    QByteArray expected;
    for (const Case &c : cases) {
        lines += QByteArray(":\\f/") + c.field + "\r\n";
        expected += QByteArray(c.text) + "Mb\r\n";
    }
    database(lines);
    ASSERT_TRUE(run().ok());
    EXPECT_EQ(rows(), expected);

    // The locale's decimal separator.
    request.locale = QLocale(QLocale::German, QLocale::Germany);
    database("/orv11/\r\n<D>\r\n:\\f/2560000\r\n");
    ASSERT_TRUE(run().ok());
    EXPECT_EQ(rows(), "2,5Mb\r\n");
}

// The size column takes a short path for plain digits; it must agree with the exact quotient
// where rounding is hardest, next to every half-way value.
TEST_F(ListMaker, SizeColumnAgreesWithTheExactQuotient)
{
    writeFile(path("row.dat"), "sizemb");
    heading = items({"<b>Size:</b>"});
    QByteArray lines = "/orv11/\r\n<D>\r\n";
    QByteArray expected;
    // 5120 bytes is 0.005Mb, half of one hundredth, and each step of 71680 bytes adds 0.07Mb. So
    // every value of half stays exactly half-way, and half - 1 and half + 1 sit just on either
    // side of it.
    for (qint64 half = 5120; half < 5120 * 4000; half += 10240 * 7) {
        for (const qint64 size : {half - 1, half, half + 1}) {
            lines += ":\\f/" + QByteArray::number(size) + "\r\n";
            // listSizeText gives the exact quotient for the expected text, while the run reads the
            // same sizes from the database.
            expected += listSizeText(size, QLocale::c()).toUtf8() + "Mb\r\n";
        }
    }
    database(lines);
    ASSERT_TRUE(run().ok());
    EXPECT_EQ(rows(), expected);
}

TEST_F(ListMaker, DamagedEntriesAreLeftOut)
{
    // The damaged entries are "12a" (not a number), "b" with no size, "c" with an empty size, the
    // empty line, and "e/x/1" with a second "/". Only "d" is a row.
    database("/orv11/\r\n<D>\r\n:\\a/12a\r\n:\\b\r\n:\\c/\r\n:\\d/1024000\r\n\r\n:\\e/x/1\r\n"
             "</end of file/>\r\n");
    writeFile(path("row.dat"), "file{|}sizemb");
    heading = items({"<b>File:</b>", "<b>Size:</b>"});
    const ListOutcome outcome = run();
    ASSERT_TRUE(outcome.ok());
    EXPECT_EQ(outcome.rows, 1);
    EXPECT_EQ(outcome.damagedEntries, 5);
    EXPECT_EQ(rows(), items({"d", "1Mb"}));
}

TEST_F(ListMaker, SortedRows)
{
    struct Case
    {
        const char *name;
        QLocale collation;
        QByteArray rowTemplate;
        QByteArray database;
        QByteArray rows;
    };
    const Case cases[] = {
        {"by file name without regard to case", QLocale::c(), "<td>{|}file{|}drive",
         "<M>\r\n:\\b.mp3/0\r\n:\\x\\A.mp3/0\r\n:\\C.mp3/0\r\n",
         items({"<td>", "A.mp3", "M", "<td>", "b.mp3", "M", "<td>", "C.mp3", "M"})},
        {"by the first token that differs", QLocale::c(), "drive{|}file",
         "<b>\r\n:\\a/0\r\n<A>\r\n:\\c/0\r\n:\\b/0\r\n", items({"A", "b", "A", "c", "b", "a"})},
        {"sizes as text", QLocale::c(), "sizemb", "<M>\r\n:\\a/10240000\r\n:\\b/2048000\r\n",
         items({"10Mb", "2Mb"})},
        // After "a" comes the record separator, "{(/!\)}", which sorts after "b" and before "{{".
        {"the separator decides after a shorter name", QLocale::c(), "file{|}drive",
         "<M>\r\n:\\a{/0\r\n:\\a/0\r\n:\\ab/0\r\n", items({"ab", "M", "a", "M", "a{", "M"})},
        {"code points in the C locale", QLocale::c(), "file",
         "<M>\r\n:\\\xc3\x84pfel/0\r\n:\\zebra/0\r\n:\\Birne/0\r\n",
         items({"Birne", "zebra", "\xc3\x84pfel"})},
        {"the locale's collation", QLocale(QLocale::German, QLocale::Germany), "file",
         "<M>\r\n:\\\xc3\x84pfel/0\r\n:\\zebra/0\r\n:\\Birne/0\r\n",
         items({"\xc3\x84pfel", "Birne", "zebra"})},
        {"Swedish puts \xc3\x84 after z", QLocale(QLocale::Swedish, QLocale::Sweden), "file",
         "<M>\r\n:\\\xc3\x84pfel/0\r\n:\\zebra/0\r\n:\\Birne/0\r\n",
         items({"Birne", "zebra", "\xc3\x84pfel"})},
    };
    request.sorted = true;
    for (const Case &c : cases) {
        request.collation = c.collation;
        writeFile(path("row.dat"), c.rowTemplate);
        database("/orv11/\r\n" + c.database + "</end of file/>\r\n");
        ASSERT_TRUE(run().ok()) << c.name;
        // Only the end of the output is checked, since the rows come last before the tail.
        const QByteArray out = readFile(request.outputPath);
        EXPECT_TRUE(out.endsWith(c.rows + "TAIL\r\n")) << c.name << "\n" << out.toStdString();
    }
}

// The sort records as the rows' order is defined on: a tag and a value per token, each part
// closed by the record separator.
QString sortRecord(const QString &name, const QString &mirror, const QString &size)
{
    const QString sep = QStringLiteral("{(/!\\)}");
    // T marks a plain text token and F, D and S mark the file, drive and size placeholders,
    // matching the row template used below.
    return QStringLiteral("T") + sep + QStringLiteral("<tr>") + sep + QStringLiteral("F") + sep +
           name + sep + QStringLiteral("T") + sep + QStringLiteral("|") + sep +
           QStringLiteral("D") + sep + mirror + sep + QStringLiteral("S") + sep + size +
           QStringLiteral("Mb") + sep;
}

// Names made of the characters where a shortcut in the ordering would show: the record
// separator's own characters, case pairs, letters beyond ASCII and prefixes of each other.
TEST_F(ListMaker, SortedRowsFollowTheWholeRecords)
{
    const QStringList alphabet = strings(
        {"a", "A", "b", "{", "(", "!", ")", "}", " ", "\xc3\xa4", "\xc3\x84", "z", "0", "_"});
    // The fixed seed keeps the random database the same on every run.
    QRandomGenerator random(7);
    QByteArray lines = "/orv11/\r\n";
    for (int mirror = 0; mirror < 6; ++mirror) {
        // A mirror name is one random letter followed by 0, 1 or 2, so two mirrors can share a
        // name.
        lines += "<" + alphabet[random.bounded(int(alphabet.size()))].toUtf8() +
                 QByteArray::number(mirror % 3) + ">\r\n";
        for (int entry = 0; entry < 150; ++entry) {
            QString name;
            // i starts at 0 to 3 and counts down to 0, so each name has 1 to 4 characters.
            for (int i = random.bounded(0, 4); i >= 0; --i)
                name += alphabet[random.bounded(int(alphabet.size()))];
            lines += ":\\d\\" + name.toUtf8() + "/" +
                     QByteArray::number(random.bounded(3) * 1024000) + "\r\n";
        }
    }
    database(lines);
    writeFile(path("row.dat"), "<tr>{|}file{|}|{|}drive{|}sizemb");
    request.sorted = true;
    for (const QLocale &collation :
         {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates)}) {
        request.collation = collation;
        ASSERT_TRUE(run().ok());
        // Splitting at LF leaves each item with its CR; chopped(1) drops it, and chopped(3) drops
        // "Mb\r" from the size.
        const QList<QByteArray> out = readFile(request.outputPath).split('\n');
        // Items: "<tr>", name, "|", mirror, size; the first row is the heading.
        QStringList records;
        // Index 0 is "HEAD" and indexes 1 to 5 are the heading, so the first row starts at 6. The
        // i + 4 bound stops before "TAIL".
        for (qsizetype i = 1 + 5; i + 4 < out.size(); i += 5)
            records.append(sortRecord(QString::fromUtf8(out[i + 1].chopped(1)),
                                      QString::fromUtf8(out[i + 3].chopped(1)),
                                      QString::fromUtf8(out[i + 4].chopped(3))));
        // 6 mirrors of 150 entries each, and the "*" filter lists every one.
        ASSERT_EQ(records.size(), 900);
        QCollator collator(collation);
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        for (qsizetype i = 1; i < records.size(); ++i)
            EXPECT_LE(collator.compare(records[i - 1], records[i]), 0)
                << collation.name().toStdString() << ": " << records[i - 1].toStdString()
                << " before " << records[i].toStdString();
    }
}

TEST_F(ListMaker, CancelledAtAHeaderFinishesThePage)
{
    database("/orv11/\r\n<B>\r\n:\\b/0\r\n:\\a/0\r\n<C>\r\n:\\c/0\r\n</end of file/>\r\n");
    writeFile(path("row.dat"), "file");
    heading = items({"<b>File:</b>"});
    for (const bool sorted : {false, true}) {
        request.sorted = sorted;
        int headers = 0;
        const ListOutcome outcome = makeList(
            request, [&] { return ++headers < 2; }, [](QStringView) { return true; });
        ASSERT_TRUE(outcome.ok());
        EXPECT_TRUE(outcome.cancelled);
        EXPECT_EQ(headers, 2);
        EXPECT_EQ(rows(), sorted ? items({"a", "b"}) : items({"b", "a"}));
    }
}

TEST_F(ListMaker, FailuresLeaveNoOutput)
{
    database("/orv11/\r\n<D>\r\n:\\a/0\r\n</end of file/>\r\n");
    const QByteArray before = "an older list";
    struct Case
    {
        const char *name;
        std::function<void(ListRequest &)> breakIt;
        int slot;
        QString subject;
    };
    const Case cases[] = {
        {"missing page template", [&](ListRequest &r) { r.pageTemplatePath = path("none.dat"); },
         Slot::ListTemplateUnreadable, path("none.dat")},
        {"missing row template", [&](ListRequest &r) { r.rowTemplatePath = path("none.dat"); },
         Slot::ListTemplateUnreadable, path("none.dat")},
        {"a folder for a template", [&](ListRequest &r) { r.rowTemplatePath = dir.path(); },
         Slot::ListTemplateUnreadable, dir.path()},
        {"page template without marker",
         [&](ListRequest &r) { r.pageTemplatePath = path("row.dat"); }, Slot::ListTemplateNoMarker,
         path("row.dat")},
        {"invalid filter", [](ListRequest &r) { r.filters.append(QStringLiteral("[a*")); },
         Slot::ListInvalidFilter, QStringLiteral("[a*")},
        {"missing database", [&](ListRequest &r) { r.databasePath = path("none.bup"); },
         Slot::ListDatabaseUnreadable, path("none.bup")},
        {"not a database where one is required",
         [&](ListRequest &r) {
             r.databasePath = path("row.dat");
             // row.dat has no "/orv11/" line, so it is rejected once a format line is required.
             r.requireFormatLine = true;
         },
         Slot::NotADatabase, path("row.dat")},
    };
    for (const Case &c : cases) {
        for (const bool sorted : {false, true}) {
            // The older content must survive each failure, and no other "list.htm…" file, hidden
            // ones included, may be left beside it.
            writeFile(request.outputPath, before);
            // The broken copy leaves request intact for the next case.
            ListRequest broken = request;
            broken.sorted = sorted;
            c.breakIt(broken);
            const ListOutcome outcome = makeList(
                broken, [] { return true; }, [](QStringView) { return true; });
            EXPECT_EQ(outcome.errorSlot, c.slot) << c.name;
            EXPECT_EQ(outcome.errorSubject, c.subject) << c.name;
            EXPECT_EQ(readFile(request.outputPath), before) << c.name;
            EXPECT_EQ(QDir(dir.path())
                          .entryList({QStringLiteral("list.htm*")}, QDir::Files | QDir::Hidden),
                      QStringList{QStringLiteral("list.htm")})
                << c.name;
        }
    }

    // A disk that fills up while the list is written.
    static const FileOps kDiskFull = {[](int, const void *, size_t) -> ssize_t {
                                          errno = ENOSPC;
                                          return -1;
                                      },
                                      fileOps().fsync, fileOps().rename};
    setFileOpsForTesting(&kDiskFull);
    ListOutcome outcome = run();
    setFileOpsForTesting(nullptr);
    EXPECT_EQ(outcome.errorSlot, Slot::ListOutputFailed);
    EXPECT_EQ(outcome.systemError, ENOSPC);
    EXPECT_EQ(readFile(request.outputPath), before);

    // With the folder missing, the error names the output path and carries the system error.
    request.outputPath = path("no-such-folder/list.htm");
    outcome = run();
    EXPECT_EQ(outcome.errorSlot, Slot::ListOutputFailed);
    EXPECT_EQ(outcome.errorSubject, request.outputPath);
    EXPECT_NE(outcome.systemError, 0);
}

// Adds the fixed "C.UTF-8" argument to every command-line run in this file.
CliRun runCli(const QStringList &args, const QString &configHome)
{
    return orvane::test::runCli(args, configHome, QStringLiteral("C.UTF-8"));
}

// The command line runs the same list with the shipped templates.
TEST_F(ListMaker, CommandLine)
{
    database("/orv11/\r\n<Rock>\r\n:\\b.mp3/2560000\r\n:\\A.MP3/0\r\n<Jazz>\r\n:\\c.mp3/1024000\r\n"
             ":\\d.txt/0\r\n</end of file/>\r\n");
    const QString config = path("config");
    const QString db = request.databasePath;
    const QString out = request.outputPath;
    const auto list = [&](QStringList more) {
        return runCli(QStringList{QStringLiteral("list"), db, out} + more, config);
    };

    // Lists only the mirror "Rock", sorted, with two filters.
    CliRun result =
        list(strings({"--filter", "*.mp3", "--filter", "*.MP3", "--sorted", "--mirror", "Rock"}));
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    QByteArray page = readFile(out);
    EXPECT_TRUE(page.contains("<meta charset=\"utf-8\">"));
    // The second filter equals the first without regard to case, so every file is listed once.
    const qsizetype a = page.indexOf("\r\nA.MP3\r\n");
    const qsizetype b = page.indexOf("\r\nb.mp3\r\n");
    // Sorting ignores case, so "A.MP3" comes before "b.mp3".
    EXPECT_TRUE(a > 0 && b > a) << page.toStdString();
    EXPECT_FALSE(page.contains("c.mp3"));
    EXPECT_TRUE(page.contains("\r\n2.5Mb\r\n"));
    // Each of Rock's two rows carries the mirror name once.
    EXPECT_EQ(page.count("\r\nRock\r\n"), 2);

    // Unsorted and without --mirror, the list keeps database order across all mirrors, so "b.mp3"
    // comes before "A.MP3" and "d.txt" is listed.
    result = list(strings({"--filter", "*"}));
    EXPECT_EQ(result.exitCode, 0);
    page = readFile(out);
    EXPECT_LT(page.indexOf("b.mp3"), page.indexOf("A.MP3"));
    EXPECT_TRUE(page.contains("d.txt"));

    struct Refusal
    {
        const char *name;
        QStringList args;
        int exitCode;
        const char *message;
    };
    // Exit code 2 marks a missing or incomplete --filter, and 1 marks the other refusals. "rock"
    // does not match the mirror "Rock".
    const Refusal refusals[] = {
        {"no filter", {}, 2, "--filter"},
        {"a filter option without its pattern", strings({"--filter"}), 2, "--filter"},
        {"unknown mirror", strings({"--filter", "*", "--mirror", "rock"}), 1,
         "no mirror of that name"},
        {"invalid filter", strings({"--filter", "[a"}), 1, "filter is not valid"},
    };
    // Every refusal must leave this file untouched.
    writeFile(out, "kept");
    for (const Refusal &r : refusals) {
        result = list(r.args);
        EXPECT_EQ(result.exitCode, r.exitCode) << r.name;
        EXPECT_TRUE(result.err.contains(r.message)) << r.name << ": " << result.err.toStdString();
        EXPECT_EQ(readFile(out), "kept") << r.name;
    }
    // A database that cannot be read also exits with 1.
    result = runCli(QStringList{QStringLiteral("list"), path("none.bup"), out} +
                        strings({"--filter", "*"}),
                    config);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains("could not be read")) << result.err.toStdString();
}

} // namespace
} // namespace orvane::test
