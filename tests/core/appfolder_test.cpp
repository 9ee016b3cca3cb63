#include "database/appfolder.h"
#include "testutil.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orvane;

namespace {

// Paths of the program's data are found without regard to case, component by component, also
// when a folder of another case is in the way.
TEST(AppFolder, DataPathsIgnoreCase)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("language"));
    QDir(dir.path()).mkpath(QStringLiteral("Language"));
    QDir(dir.path()).mkpath(QStringLiteral("Listdata"));
    test::writeFile(dir.filePath(QStringLiteral("language/alllngs.dat")), "English\r\n");
    test::writeFile(dir.filePath(QStringLiteral("Listdata/put.dat")), "x");
    const QString root = dir.path() + u'/';
    struct Case
    {
        const char *relative;
        const char *found;
    };
    const Case cases[] = {
        {"Language\\alllngs.dat", "language/alllngs.dat"},
        {"LANGUAGE/ALLLNGS.DAT", "language/alllngs.dat"},
        {"listdata/PUT.dat", "Listdata/put.dat"},
        {"language/missing.lng", "language/missing.lng"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(resolveDataPath(dir.path(), QString::fromLatin1(c.relative)),
                  root + QLatin1StringView(c.found))
            << c.relative;
}

} // namespace
