// ui_screenshots LANGUAGE OUTDIR [DATABASE]: starts the program in LANGUAGE, shows each of the nine
// windows in turn and saves a picture of it, for looking at captions and layout.

#include "database/appfolder.h"
#include "i18n/settings.h"
#include "scripteddialogs.h"
#include "ui/appcontext.h"
#include "ui/formwindow.h"
#include "ui/mainwindow.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QTemporaryDir>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: ui_screenshots LANGUAGE OUTDIR [DATABASE]\n");
        return 2;
    }
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    orvane::setAppFolderForTesting(QStringLiteral(ORVANE_PROGRAM_DIR));
    orvane::storeLanguage(QString::fromLocal8Bit(argv[1]));
    const QString out = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(out);

    orvane::test::ScriptedDialogs dialogs;
    orvane::AppContext app(dialogs);
    orvane::MainWindow main(app);
    main.startUp();
    main.show();
    // With a database named, the pictures show its first mirror's tree and a search over it.
    if (argc > 3) {
        dialogs.files.push_back(QString::fromLocal8Bit(argv[3]));
        main.OpenDatabase();
        if (main.mirrorList()->count() > 0) {
            main.mirrorList()->setCurrentRow(0);
            main.ShowMirror(main.mirrorList()->item(0)->text(), QString());
        }
        app.form(3)->show();
        if (auto *pattern = app.form(3)->findChild<QLineEdit *>(QStringLiteral("Text1")))
            pattern->setText(QStringLiteral("mp3"));
        if (auto *search = app.form(3)->findChild<QPushButton *>(QStringLiteral("Command1")))
            search->click();
    }
    for (int number = 1; number <= 9; ++number) {
        QWidget *window = app.window(number);
        // The progress window as a scan shows it, part way.
        if (auto *count =
                number == 4 ? window->findChild<QLabel *>(QStringLiteral("Label2")) : nullptr)
            count->setText(app.text(49) + QStringLiteral("12345"));
        window->show();
        QApplication::processEvents();
        const QString file = out + QStringLiteral("/Form") + QString::number(number) + u'-' +
                             QString::fromLocal8Bit(argv[1]) + QStringLiteral(".png");
        window->grab().save(file);
        if (number != 1)
            window->hide();
    }
    return 0;
}
