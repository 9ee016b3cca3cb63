/*
 * Form1, the main window, shows the open database's mirror names in a sorted list, the tree of one
 * mirror beside it, a draggable splitter bar between them and a read-only status line below. Menu
 * commands create, open and close databases, remove a mirror, and open the numbered forms through
 * showForm, which refuses the database commands while none is open. The shared AppContext carries
 * the database path, the base caption and the texts. startUp must run after construction, so that
 * the language is loaded before those texts are used. An event filter on the bar and on both
 * panes' viewports drags the splitter, while layOut and placeBesideSplitter keep list, bar and
 * tree side by side.
 */
#include "ui/mainwindow.h"

#include "browse/mirrortree.h"
#include "database/appfolder.h"
#include "database/databasefile.h"
#include "database/mirrorremoval.h"
#include "database/numbertext.h"
#include "i18n/settings.h"
#include "i18n/textslots.h"
#include "ui/aboutwindow.h"
#include "ui/appcontext.h"
#include "ui/dialogs.h"
#include "ui/formwindow.h"
#include "ui/languageloader.h"
#include "ui/mirrortreemodel.h"
#include "ui/twips.h"
#include "update/versionnotice.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QStyle>
#include <QTreeView>
#include <QUrl>

#include <algorithm>

namespace orvane {
namespace {

// A label and a wildcard pattern separated by a bar: the form the file dialogs take here and in
// ListMakerWindow.
const QString kDatabaseFilter = QStringLiteral("Orvane Database|*.bup");

// MirrorList keeps its names in order without regard to case.
class MirrorItem : public QListWidgetItem
{
public:
    explicit MirrorItem(const QString &name) : QListWidgetItem(name) {}
    bool operator<(const QListWidgetItem &other) const override
    {
        // Case decides first, and only names equal without regard to case fall back to exact
        // order: "ABC" sorts before "abc", since capital letters have the lower codes.
        const int order = text().compare(other.text(), Qt::CaseInsensitive);
        return order != 0 ? order < 0 : text() < other.text();
    }
};

// The program's pointer shows the hourglass for the life of this object.
class BusyPointer
{
public:
    // Qt keeps override cursors on a stack, so nested BusyPointers each undo only their own.
    BusyPointer() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QGuiApplication::restoreOverrideCursor(); }
    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;
};

MirrorTreeModel *treeModelOf(const QTreeView *tree)
{
    // Holds only because the constructor installs a MirrorTreeModel on the tree; giving the tree
    // another model would break every caller.
    return static_cast<MirrorTreeModel *>(tree->model());
}

} // namespace

MainWindow::MainWindow(AppContext &app, QWidget *parent) : QMainWindow(parent), m_app(app)
{
    setObjectName(QStringLiteral("Form1"));
    // A placeholder caption until the language file sets the window captions; startUp copies the
    // result into baseCaption.
    setWindowTitle(QStringLiteral("Form1(Orvane)"));
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/orvane-%1.png").arg(size));
    QApplication::setWindowIcon(icon);
    // Registered early, so later windows can reach this one through the context, as the list maker
    // does for the selection.
    m_app.setMainWindow(this);

    m_area = new QWidget(this);
    setCentralWidget(m_area);

    m_list = new QListWidget(m_area);
    m_list->setObjectName(QStringLiteral("List1"));
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setSortingEnabled(true);
    // Tracking sends MouseMove with no button held too, which dragOverSide needs to end a drag
    // once the button is up.
    m_list->setMouseTracking(true);
    m_list->viewport()->setMouseTracking(true);
    m_list->viewport()->installEventFilter(this);
    placeTwips(m_list, 0, 0, 3495, 5130);

    m_tree = new QTreeView(m_area);
    m_tree->setObjectName(QStringLiteral("Tree1"));
    m_tree->setHeaderHidden(true);
    m_tree->setUniformRowHeights(true);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The model is parented to the tree and freed with it.
    m_tree->setModel(new MirrorTreeModel(m_tree));
    m_tree->setMouseTracking(true);
    m_tree->viewport()->setMouseTracking(true);
    m_tree->viewport()->installEventFilter(this);
    placeTwips(m_tree, 3720, 0, 3855, 4815);

    m_splitter = new QFrame(m_area);
    m_splitter->setObjectName(QStringLiteral("Image1"));
    m_splitter->setCursor(Qt::SplitHCursor);
    m_splitter->setMouseTracking(true);
    // The bar's own moves start and carry a drag in splitterMovedOver.
    m_splitter->installEventFilter(this);
    placeTwips(m_splitter, 3480, 0, 105, 5535);

    m_status = new QLineEdit(m_area);
    m_status->setObjectName(QStringLiteral("Text1"));
    m_status->setReadOnly(true);
    QPalette palette = m_status->palette();
    palette.setColor(QPalette::Base, QColor(224, 224, 224));
    m_status->setPalette(palette);
    placeTwips(m_status, 0, 5280, 7695, 285);
    // The status line lies over the foot of the splitter bar.
    m_status->raise();

    buildMenus();
    // The resize reaches resizeEvent, which runs layOut to fit the panes.
    resize(twips(7740), twips(5565));
}

QMenu *MainWindow::addMenu(const char *name, const QString &caption)
{
    QMenu *menu = menuBar()->addMenu(caption);
    // The menu's action gets the name, so the menu can be found and captioned by name like any
    // control.
    menu->menuAction()->setObjectName(QString::fromLatin1(name));
    return menu;
}

QAction *MainWindow::addCommand(QMenu *menu, const char *name, const QString &caption)
{
    // A null menu puts the command straight on the menu bar, as Men13 does.
    QAction *action = menu ? menu->addAction(caption) : menuBar()->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

void MainWindow::buildMenus()
{
    QMenu *file = addMenu("Men0", QStringLiteral("Men0(Arkiv)"));
    connect(addCommand(file, "Men1", QStringLiteral("Men1(Nytt)")), &QAction::triggered, this,
            &MainWindow::NewDatabase);
    QAction *open = addCommand(file, "Men2", QStringLiteral("Men2(Öppna)"));
    open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    connect(open, &QAction::triggered, this, &MainWindow::OpenDatabase);
    connect(addCommand(file, "Men3", QStringLiteral("Men3(Stäng)")), &QAction::triggered, this,
            &MainWindow::CloseDatabase);
    QAction *exit = addCommand(file, "Men4", QStringLiteral("Men4(Avsluta)"));
    exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    connect(exit, &QAction::triggered, this, [this] { m_app.endProgram(0); });

    m_toolsMenu = addMenu("Men5", QStringLiteral("Men5(Verktyg)"));
    connect(addCommand(m_toolsMenu, "Men6", QStringLiteral("Men6(Skanna en enhet)")),
            &QAction::triggered, this, [this] { showForm(5, true, Slot::ScanNeedsDatabase); });
    connect(addCommand(m_toolsMenu, "Men7", QStringLiteral("Men7(Ta bort en spegling)")),
            &QAction::triggered, this, &MainWindow::RemoveMirror);
    connect(addCommand(m_toolsMenu, "Men15", QStringLiteral("Men15(Skapa listor)")),
            &QAction::triggered, this, [this] { showForm(8, false, Slot::ListNeedsDatabase); });
    connect(addCommand(m_toolsMenu, "Men14", QStringLiteral("Men14(konvertera)")),
            &QAction::triggered, this, [this] { showForm(7, true, 0); });
    connect(addCommand(m_toolsMenu, "Men16", QStringLiteral("Men16(Databas info)")),
            &QAction::triggered, this, [this] { showForm(9, true, Slot::StatsNeedsDatabase); });

    connect(addCommand(nullptr, "Men13", QStringLiteral("Men13(Sök)")), &QAction::triggered, this,
            [this] { showForm(3, false, Slot::SearchNeedsDatabase); });

    QMenu *settings = addMenu("Men8", QStringLiteral("Men8(inställningar)"));
    connect(addCommand(settings, "Men9", QStringLiteral("Men9(Alternativ)")), &QAction::triggered,
            this, [this] { showForm(6, true, 0); });

    QMenu *help = addMenu("Men10", QStringLiteral("Men10(Hjälp)"));
    connect(addCommand(help, "Men11", QStringLiteral("Men11(Hjälp)")), &QAction::triggered, this,
            &MainWindow::showHelp);
    connect(addCommand(help, "Men12", QStringLiteral("Men12(Om)")), &QAction::triggered, this,
            [this] { showForm(2, true, 0); });
}

void MainWindow::startUp()
{
    // Runs before the language loads.
    showVersionNotice();
    QString language = storedLanguage();
    // A stored language whose file is gone would leave every text empty; English stands in.
    if (!QFileInfo::exists(
            dataPath(QStringLiteral("language/") + language + QStringLiteral(".lng"))))
        language = QStringLiteral("English");
    // A false result means the program has already been ended, so nothing more is set up.
    if (!LoadLanguage(m_app, QStringLiteral("language/") + language + QStringLiteral(".lng"), true))
        return;
    // The desktop's icon theme where it has the pictures, Qt's own otherwise.
    const QStyle *style = QApplication::style();
    m_treeImages = {
        QIcon::fromTheme(QStringLiteral("drive-harddisk"),
                         style->standardIcon(QStyle::SP_DriveHDIcon)),
        QIcon::fromTheme(QStringLiteral("folder"), style->standardIcon(QStyle::SP_DirIcon)),
        QIcon::fromTheme(QStringLiteral("text-x-generic"),
                         style->standardIcon(QStyle::SP_FileIcon))};
    // Taken after the language has set the caption; setCaptionForDatabase adds the database path
    // to it.
    m_app.baseCaption = windowTitle();
    m_list->setToolTip(m_app.text(Slot::MirrorListTooltip));
    setStatus(m_app.text(Slot::StatusFirst) + m_app.text(Slot::StatusStartup));
}

// Runs before any language is loaded, so its caption is fixed text. The About window, which
// holds this build's number, is created for it a little early.
void MainWindow::showVersionNotice()
{
    const QString url = versionNoticeUrl();
    if (url.isEmpty())
        return;
    // createWindows(2) builds the About window now, because only it holds the build number.
    m_app.createWindows(2);
    bool isNumber = false;
    const int build = m_app.form<AboutWindow>(2)->buildNumber().toInt(&isNumber);
    // A build number that is not a whole number skips the check.
    if (!isNumber)
        return;
    // A message is shown only when checkVersionNotice returns one.
    if (const std::optional<QString> message =
            checkVersionNotice(m_http, url, scratchFolder(), build))
        m_app.dialogs().titledMessage(QStringLiteral("New version of Orvane found!"), *message);
}

void MainWindow::setStatus(const QString &text)
{
    m_status->setText(text);
    // Puts the cursor at 0, so a text longer than the line shows its beginning.
    m_status->setCursorPosition(0);
}

void MainWindow::setCaptionForDatabase()
{
    // With base caption "Orvane" and path "/d/a.bup", the title becomes "Orvane (/d/a.bup)".
    setWindowTitle(m_app.databaseOpen()
                       ? m_app.baseCaption + QStringLiteral(" (") + m_app.databasePath + u')'
                       : m_app.baseCaption);
}

void MainWindow::clearTree()
{
    treeModelOf(m_tree)->clear();
}

bool MainWindow::mirrorSelected(QStringView name) const
{
    const QList<QListWidgetItem *> selected = m_list->selectedItems();
    // An exact, case-sensitive match of the item text.
    return std::any_of(selected.begin(), selected.end(),
                       [name](const QListWidgetItem *item) { return item->text() == name; });
}

void MainWindow::addMirrorName(const QString &name)
{
    // A MirrorItem, so the sorted list uses its case-insensitive order.
    m_list->addItem(new MirrorItem(name));
}

void MainWindow::NewDatabase()
{
    const QString chosen = m_app.dialogs().saveFile(m_app.text(Slot::NewDatabaseTitle),
                                                    kDatabaseFilter, QStringLiteral("noname"));
    // A path with no file-name part, such as one ending in a separator, is refused.
    if (chosen.isEmpty() || QFileInfo(chosen).fileName().isEmpty())
        return;
    // The name as chosen, before any extension is added, becomes the starting name of the next
    // open dialog.
    m_dialogFileName = chosen;
    const QString path = withDatabaseExtension(chosen);
    const WriteOutcome written = createDatabase(path);
    if (!written.ok()) {
        m_app.showMessage(written.errorSlot);
        return;
    }
    // The path, caption, list and tree change only after the file was created; on failure the
    // previous database stays open.
    m_app.databasePath = path;
    setCaptionForDatabase();
    m_list->clear();
    clearTree();
}

void MainWindow::OpenDatabase()
{
    const QString chosen = m_app.dialogs().openFile(m_app.text(Slot::OpenDatabaseTitle),
                                                    kDatabaseFilter, m_dialogFileName);
    if (chosen.isEmpty())
        return;
    m_dialogFileName = chosen;
    // The old list and tree are cleared and the new path is set before reading; the path is undone
    // only when the file is not a database.
    clearTree();
    m_list->clear();
    m_app.databasePath = chosen;
    QElapsedTimer timer;
    timer.start();

    BusyPointer busy;
    const MirrorNames read = readMirrorNames(chosen);
    if (read.status == MirrorNames::Status::NotADatabase) {
        m_app.databasePath.clear();
        setWindowTitle(m_app.baseCaption);
        m_app.showMessage(Slot::NotADatabase);
        return;
    }
    // Sorting is off while the names go in, so each insert does not sort again; one sort follows
    // at the end.
    m_list->setSortingEnabled(false);
    for (const QString &name : read.names)
        addMirrorName(name);
    m_list->setSortingEnabled(true);
    m_list->sortItems();
    // An unreadable file ends the command quietly: the path stays, the names read so far too,
    // and the caption and status line are not touched.
    if (read.status != MirrorNames::Status::Ok)
        return;
    setCaptionForDatabase();
    // nsecsElapsed gives nanoseconds, so 2500000000 becomes 2.5 seconds.
    const double seconds = timer.nsecsElapsed() / 1e9;
    setStatus(m_app.text(Slot::StatusFirst) + QString::number(m_list->count()) +
              m_app.text(Slot::StatusMirrorsOpened) + roundedNumberText(seconds, 5) +
              QStringLiteral(" s"));
}

void MainWindow::ShowMirror(const QString &name, const QString &selectKey)
{
    if (!m_app.databaseOpen())
        return;
    QElapsedTimer timer;
    timer.start();
    MirrorTreeModel *model = treeModelOf(m_tree);
    // The old tree is cleared before the build, so a failed build never leaves another mirror's
    // tree on show.
    model->clear();
    {
        BusyPointer busy;
        // A file that cannot be read, or stops being readable, shows what was read of it.
        MirrorTreeOutcome built = buildMirrorTree(m_app.databasePath, name);
        // The pictures are set before the tree they are drawn for.
        model->setImages(m_treeImages);
        model->setTree(std::move(built.tree));
        // Only the root opens; a mirror of a million files stays quick to show.
        const QModelIndex root = model->indexOf(MirrorTree::root());
        if (model->rowCount(root) > 0)
            m_tree->expand(root);
        if (!selectKey.isEmpty()) {
            const QModelIndex selected = model->indexOf(model->tree().find(selectKey));
            if (selected.isValid()) {
                // Every ancestor is expanded, so the chosen node is visible under a root that
                // otherwise opens only one level.
                for (QModelIndex folder = selected.parent(); folder.isValid();
                     folder = folder.parent())
                    m_tree->expand(folder);
                m_tree->setCurrentIndex(selected);
                m_tree->scrollTo(selected);
            }
            // Focus returns to this window whenever a key was given, even when no node has that
            // key.
            activateWindow();
            setFocus();
        }
    }
    // The time covers the build, the expansion and the selection; the busy pointer is already
    // gone.
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    setStatus(m_app.text(Slot::StatusFirst) + m_app.text(Slot::StatusTreeBuilt) +
              roundedNumberText(seconds, 5) + QStringLiteral(" s"));
}

void MainWindow::CloseDatabase()
{
    // Runs the same whether or not a database was open.
    m_app.databasePath.clear();
    m_list->clear();
    clearTree();
    setWindowTitle(m_app.baseCaption);
}

void MainWindow::showForm(int number, bool modal, int refusalSlot)
{
    if (refusalSlot != 0 && !m_app.databaseOpen()) {
        m_app.showMessage(refusalSlot);
        return;
    }
    // A form number the context cannot supply does nothing.
    FormWindow *form = m_app.form(number);
    if (!form)
        return;
    if (modal) {
        // exec returns only when the modal form closes.
        form->exec();
        return;
    }
    form->show();
    // raise and activateWindow bring an already open modeless form to the front.
    form->raise();
    form->activateWindow();
}

void MainWindow::RemoveMirror()
{
    if (!m_app.databaseOpen())
        return;
    // The current item, not the selection: with several mirrors selected, only this one is
    // removed.
    QListWidgetItem *current = m_list->currentItem();
    if (!current) {
        m_app.showMessage(Slot::RemoveNeedsMirror);
        return;
    }
    const QString name = current->text();
    // The question is the RemoveQuestion text, a space, the name and "?", e.g. "... Rock?".
    if (!m_app.dialogs().question(m_app.text(Slot::RemoveQuestion) + u' ' + name + u'?'))
        return;
    RewriteOutcome outcome;
    {
        // The busy pointer ends before any error message appears.
        BusyPointer busy;
        outcome = removeMirrorFromDatabase(m_app.databasePath, name);
    }
    if (!outcome.ok()) {
        m_app.showMessage(outcome.errorSlot);
        return;
    }
    // The list item goes only after the database was rewritten without error.
    delete m_list->takeItem(m_list->row(current));
}

void MainWindow::showHelp()
{
    const QString help = dataPath(QStringLiteral("help.txt"));
    // The help file opens in the desktop's program for it; failing that, a message is shown.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(help)))
        m_app.showMessage(Slot::HelpCannotStart);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
    // Closing the main window ends the whole program through endProgram(0), like Men4.
    m_app.endProgram(0);
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // Layout is skipped while minimized, so the tiny size does not trigger the minimum-width
    // resize.
    if (!isMinimized())
        layOut();
}

// The tree keeps at least 250 twips of width; list, tree and bar fill the height above the
// status line. The list's width changes only with the splitter.
void MainWindow::layOut()
{
    // The tree's left edge plus 250 twips is the narrowest window that still shows the tree.
    const int minimumWidth = m_tree->x() + twips(250);
    if (width() < minimumWidth) {
        resize(minimumWidth, height());
        return; // the resize comes back here with the new width
    }
    const int statusHeight = twips(285);
    const int innerWidth = m_area->width();
    const int innerHeight = m_area->height();
    const int paneHeight = qMax(0, innerHeight - statusHeight);
    m_tree->move(m_splitter->x() + m_splitter->width(), m_tree->y());
    // The bar's height comes from the outer window height, which is larger than the central area;
    // the raised status line covers the part that extends below.
    m_splitter->resize(m_splitter->width(), qMax(0, height() - statusHeight));
    m_tree->resize(qMax(0, innerWidth - m_tree->x()), paneHeight);
    m_list->resize(m_list->width(), paneHeight);
    m_status->setGeometry(0, paneHeight, innerWidth, statusHeight);
}

void MainWindow::clampSplitter()
{
    const int outerWidth = width();
    // A bar left of 250 twips jumps to 350, and one within 250 twips of the right edge jumps back
    // to 350 from it, so a pushed bar lands clear of the limit.
    if (m_splitter->x() < twips(250))
        m_splitter->move(twips(350), m_splitter->y());
    if (m_splitter->x() > outerWidth - m_splitter->width() - twips(250))
        m_splitter->move(outerWidth - m_splitter->width() - twips(350), m_splitter->y());
}

void MainWindow::placeBesideSplitter()
{
    // The box frame marks a drag in progress; a release or a move with no button removes it.
    m_splitter->setFrameShape(QFrame::Box);
    // The list ends where the bar starts, and the tree starts just after the bar and fills the
    // remaining width.
    m_list->resize(m_splitter->x(), m_list->height());
    m_tree->move(m_splitter->x() + m_splitter->width(), m_tree->y());
    m_tree->resize(qMax(0, m_area->width() - m_tree->x()), m_tree->height());
}

void MainWindow::splitterMovedOver(QPoint position, Qt::MouseButtons buttons)
{
    // Any button state other than the left button alone only records where the pointer sits in the
    // bar, as the grab point for the next drag.
    if (buttons != Qt::LeftButton) {
        m_splitterGrabX = position.x();
        m_splitter->setFrameShape(QFrame::NoFrame);
        return;
    }
    m_splitterDragging = true;
    // The limits apply before the move, so a bar pushed past one is set back on the next move.
    clampSplitter();
    // The bar moves by the pointer's offset from the grab point: grabbed at 3, the pointer at 10
    // moves it 7 pixels right.
    m_splitter->move(m_splitter->x() + position.x() - m_splitterGrabX, m_splitter->y());
    placeBesideSplitter();
}

void MainWindow::dragOverSide(QWidget *side, QPoint position, Qt::MouseButtons buttons)
{
    // A drag carries on over a pane only if it began on the bar and the left button alone is still
    // held.
    if (!m_splitterDragging || buttons != Qt::LeftButton) {
        m_splitterDragging = false;
        return;
    }
    // position is in the pane's coordinates, so adding the pane's x gives the pointer's x in the
    // central area, where the bar's left edge is placed.
    m_splitter->move(side->x() + position.x(), m_splitter->y());
    clampSplitter();
    placeBesideSplitter();
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == m_splitter) {
        if (type == QEvent::MouseMove) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            splitterMovedOver(mouse->position().toPoint(), mouse->buttons());
        } else if (type == QEvent::MouseButtonRelease) {
            m_splitter->setFrameShape(QFrame::NoFrame);
        }
        // False lets the bar handle its own events as well.
        return false;
    }
    const bool overList = watched == m_list->viewport();
    if (!overList && watched != m_tree->viewport())
        return QMainWindow::eventFilter(watched, event);
    QWidget *side = overList ? static_cast<QWidget *>(m_list) : m_tree;
    if (type == QEvent::MouseMove) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // Events come from the viewport, so the point is mapped to the list or tree itself.
        const QPoint inSide =
            static_cast<QWidget *>(watched)->mapTo(side, mouse->position().toPoint());
        dragOverSide(side, inSide, mouse->buttons());
    } else if (overList && type == QEvent::MouseButtonPress) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // Only a right press with no other button held opens the tools menu at the pointer;
        // returning true keeps the press away from the list.
        if (mouse->button() == Qt::RightButton && mouse->buttons() == Qt::RightButton) {
            m_toolsMenu->popup(mouse->globalPosition().toPoint());
            return true;
        }
    } else if (overList && type == QEvent::MouseButtonDblClick) {
        // A double-click shows the current item's mirror; with no current item nothing happens.
        if (const QListWidgetItem *current = m_list->currentItem())
            ShowMirror(current->text(), QString());
        // The double-click is consumed, whether or not a mirror was shown.
        return true;
    }
    return false;
}

} // namespace orvane
