/*
 * Builds the language options window from group boxes and controls placed in twips. onLoad fills
 * the list from the language list file. OK hides the window and loads the selected language file.
 * The choice is stored only when that load succeeds. The main window's mirror list tooltip is then
 * taken again from the current texts. The update panel is built disabled and never wired to any
 * action.
 */
#include "ui/optionswindow.h"

#include "database/appfolder.h"
#include "database/linereader.h"
#include "database/textcodec.h"
#include "i18n/settings.h"
#include "i18n/textslots.h"
#include "ui/appcontext.h"
#include "ui/controls.h"
#include "ui/languageloader.h"
#include "ui/mainwindow.h"
#include "ui/twips.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>

namespace orvane {
OptionsWindow::OptionsWindow(AppContext &app, QWidget *parent)
    : FormWindow(6, QStringLiteral("Inställningar"), app, parent)
{
    auto *frame1 = named(new QGroupBox(QStringLiteral("Språk"), this), QStringLiteral("Frame1"));
    // Positions and sizes here are in twips, relative to the parent widget.
    placeTwips(frame1, 120, 120, 4455, 1215);
    m_list1 = named(new QListWidget(frame1), QStringLiteral("List1"));
    placeTwips(m_list1, 1680, 240, 2655, 840);
    // accept() reads only the current item, so at most one language can be chosen.
    m_list1->setSelectionMode(QAbstractItemView::SingleSelection);
    placeTwips(label(QStringLiteral("Label1"),
                     QStringLiteral("Välj ett språk ifrån listan som passar dig bäst:"), frame1),
               120, 240, 1455, 855);

    m_command1 = named(new QPushButton(QStringLiteral("OK"), this), QStringLiteral("Command1"));
    placeTwips(m_command1, 1853, 3720, 975, 375);
    // OK is the only way to close the window.
    connect(m_command1, &QPushButton::clicked, this, &OptionsWindow::accept);

    // The update panel is never enabled: it shows its captions and takes no input.
    auto *frame2 = named(new QGroupBox(QStringLiteral("Sök efter ny ver. av Orvane"), this),
                         QStringLiteral("Frame2"));
    placeTwips(frame2, 120, 1440, 4455, 2175);
    // Disabling the group box also disables the edit box, button and label inside it.
    frame2->setEnabled(false);

    auto *text1 = named(new QPlainTextEdit(frame2), QStringLiteral("Text1"));
    placeTwips(text1, 120, 1080, 2895, 975);
    text1->setReadOnly(true);
    text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette textPalette = text1->palette();
    // A grey base colour is set on the read-only box.
    textPalette.setColor(QPalette::Base, QColor(224, 224, 224));
    text1->setPalette(textPalette);

    auto *command2 = named(new QPushButton(frame2), QStringLiteral("Command2"));
    placeTwips(command2, 3120, 1080, 1215, 975);
    command2->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    command2->setIconSize(QSize(twips(480), twips(480)));
    command2->setEnabled(false);

    QLabel *label2 =
        label(QStringLiteral("Label2"),
              QStringLiteral("Denna function kräver att du har en internet anslutning. "
                             "Om du använder modem, koppla upp innan du uppdaterar."),
              frame2);
    placeTwips(label2, 120, 240, 4215, 735);
    QPalette labelPalette = label2->palette();
    labelPalette.setColor(QPalette::WindowText, QColor(128, 128, 128));
    label2->setPalette(labelPalette);

    // Fixed border, so the window keeps this inner size.
    setInnerSizeTwips(4680, 4215, Border::Fixed);
}

void OptionsWindow::onLoad()
{
    // A missing list gives an empty list: the language then stays as it is.
    LineReader reader(64 * 1024);
    if (!reader.open(dataPath(QStringLiteral("Language/alllngs.dat"))))
        return;
    QByteArrayView line;
    // Reading stops at the first result that is not a line, whether the file ended or a read
    // failed; each line is decoded before it is listed.
    while (reader.next(line) == LineReader::Result::Line)
        m_list1->addItem(decodeLine(line));
}

void OptionsWindow::accept()
{
    hide();
    // A current item can exist without being selected, so both are required before a language is
    // applied.
    if (const QListWidgetItem *chosen = m_list1->currentItem(); chosen && chosen->isSelected()) {
        const QString language = chosen->text();
        // Stored only once the file is applied: a file that ends the program leaves the
        // earlier choice for the next start.
        if (LoadLanguage(m_app, QStringLiteral("language/") + language + QStringLiteral(".lng"),
                         false))
            storeLanguage(language);
    }
    // This runs even when no language was chosen or the load failed, so the tooltip always matches
    // the texts now loaded.
    m_app.mainWindow()->mirrorList()->setToolTip(m_app.text(Slot::MirrorListTooltip));
}

} // namespace orvane
