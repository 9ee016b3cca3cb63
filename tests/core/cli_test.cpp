#include "testutil.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct CliRun
{
    int exitCode;
    QByteArray out;
    QByteArray err;
};

CliRun runCli(const QStringList &args, const QString &configHome)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(ORVANE_CLI_PATH), args);
    EXPECT_TRUE(process.waitForFinished(30000));
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

class Cli : public ::testing::Test
{
protected:
    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    CliRun run(const QStringList &args) const
    {
        return runCli(args, m_dir.filePath(QStringLiteral("config")));
    }

    QTemporaryDir m_dir;
};

TEST_F(Cli, NewThenMirrors)
{
    EXPECT_EQ(run({QStringLiteral("new"), path("noname")}).exitCode, 0);
    EXPECT_EQ(orvane::test::readFile(path("noname.bup")),
              QByteArray("/orv11/\r\n</end of file/>\r\n"));
    EXPECT_EQ(run({QStringLiteral("new"), path("x.BUP")}).exitCode, 0);
    EXPECT_TRUE(QFile::exists(path("x.BUP.bup")));

    const CliRun empty = run({QStringLiteral("mirrors"), path("noname.bup")});
    EXPECT_EQ(empty.exitCode, 0);
    EXPECT_EQ(empty.out, QByteArray());
}

TEST_F(Cli, MirrorsInFileOrderAsUtf8)
{
    orvane::test::writeFile(path("a.bup"),
                            "/orv11/\r\n<Zed>\r\n:\\a/1\r\n<Bl\xe5>\r\n<>\r\n</end of file/>\r\n");
    const CliRun result = run({QStringLiteral("mirrors"), path("a.bup")});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, QByteArray("Zed\nBl\xc3\xa5\n\n"));
}

TEST_F(Cli, RefusalsAndUsage)
{
    orvane::test::writeFile(path("old.bup"), "<A>\r\n:\\x\r\n");
    struct Case
    {
        const char *name;
        QStringList args;
        int exitCode;
        const char *message;
    };
    const Case cases[] = {
        {"not a database",
         {QStringLiteral("mirrors"), path("old.bup")},
         1,
         "not an Orvane database"},
        {"missing file", {QStringLiteral("mirrors"), path("none.bup")}, 1, "could not be read"},
        {"folder that does not exist",
         {QStringLiteral("new"), path("no/such/a")},
         1,
         "could not be written"},
        {"no command", {}, 2, "no command"},
        {"unknown command", {QStringLiteral("frobnicate")}, 2, "unknown command"},
        {"missing argument", {QStringLiteral("mirrors")}, 2, "one database file"},
    };
    for (const Case &c : cases) {
        const CliRun result = run(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.name;
        EXPECT_TRUE(result.err.contains(c.message)) << c.name << ": " << result.err.toStdString();
        EXPECT_TRUE(result.out.isEmpty()) << c.name;
    }
    EXPECT_EQ(run({QStringLiteral("--help")}).exitCode, 0);
    EXPECT_TRUE(run({QStringLiteral("--version")}).out.startsWith("orvane-cli "));
}

} // namespace
