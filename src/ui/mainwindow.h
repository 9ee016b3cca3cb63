#pragma once

#include "update/httpclient.h"

#include <QIcon>
#include <QMainWindow>

#include <array>

class QAction;
class QFrame;
class QLineEdit;
class QListWidget;
class QMenu;
class QTreeView;

namespace orvane {

class AppContext;

// Form1: the mirror list on the left, the tree of one mirror on the right, the splitter bar
// between them, the status line below, and the menus that lead to every command.
class MainWindow : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainWindow)

public:
    explicit MainWindow(AppContext &app, QWidget *parent = nullptr);

    // The start-up sequence: language, tree pictures, base caption, tooltip, status line.
    void startUp();

    void NewDatabase();
    void OpenDatabase();
    void CloseDatabase();
    // Takes the current mirror of the list out of the database, after asking.
    void RemoveMirror();
    // Shows the tree of one mirror and selects the node with `selectKey`, if any.
    void ShowMirror(const QString &name, const QString &selectKey);

    QListWidget *mirrorList() const { return m_list; }
    // Whether an item of the mirror list with exactly this text is selected; search and list
    // runs ask at every header.
    bool mirrorSelected(QStringView name) const;
    QTreeView *tree() const { return m_tree; }
    void setStatus(const QString &text);
    // Node pictures: 0 mirror, 1 folder, 2 file.
    const QIcon &treeImage(int index) const { return m_treeImages[size_t(index)]; }
    void addMirrorName(const QString &name);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAction *addCommand(QMenu *menu, const char *name, const QString &caption);
    QMenu *addMenu(const char *name, const QString &caption);
    void buildMenus();
    void layOut();
    void setCaptionForDatabase();
    void clearTree();
    // Shows `window` (Form number) modally, or modeless, after the open-database check.
    void showForm(int number, bool modal, int refusalSlot);
    void showHelp();
    void showVersionNotice();

    // Splitter bar rules, all in pixels of the central area.
    void splitterMovedOver(QPoint position, Qt::MouseButtons buttons);
    void dragOverSide(QWidget *side, QPoint position, Qt::MouseButtons buttons);
    void clampSplitter();
    void placeBesideSplitter();

    AppContext &m_app;
    QWidget *m_area = nullptr;
    QListWidget *m_list = nullptr;
    QTreeView *m_tree = nullptr;
    QFrame *m_splitter = nullptr;
    QLineEdit *m_status = nullptr;
    QMenu *m_toolsMenu = nullptr;
    std::array<QIcon, 3> m_treeImages;
    QString m_dialogFileName; // the file dialog remembers its last name
    HttpClient m_http;
    bool m_splitterDragging = false;
    int m_splitterGrabX = 0;
};

} // namespace orvane
