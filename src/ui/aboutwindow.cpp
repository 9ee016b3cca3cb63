/*
 * Builds the fixed-size about window from labels and one OK button placed in twips, and makes the
 * home-page label act as a link through the window's own event filter. The address shown and the
 * address opened both come from homePageAddress(), which reads the user settings on every call, so
 * a changed setting shows on the next click. A hidden label holds the build number that
 * buildNumber() hands out.
 */
#include "ui/aboutwindow.h"

#include "ui/twips.h"

#include <QDesktopServices>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QUrl>

namespace orvane {
namespace {

QLabel *addLabel(QWidget *parent, const char *name, const QString &text, QRect twipsPlace,
                 bool sizesItself)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(twipsPlace);
    // The language loader checks this property before resizing a label it has just recaptioned.
    if (sizesItself) {
        // A label that sizes itself does so again whenever a language file recaptions it.
        label->setProperty("autoSize", true);
        label->adjustSize();
    }
    return label;
}

void setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

} // namespace

AboutWindow::AboutWindow(AppContext &app, QWidget *parent)
    : FormWindow(2, QStringLiteral("Om"), app, parent)
{
    setInnerSizeTwips(4335, 3045, Border::Fixed);

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Command1"));
    placeTwips(ok, 1680, 2520, 975, 375);
    ok->setDefault(true);
    // OK only hides the window, so the labels keep their text for the next opening.
    connect(ok, &QPushButton::clicked, this, &QWidget::hide);

    m_buildNumber =
        addLabel(this, "Label6", QStringLiteral("123"), twipsRect(3120, 120, 855, 255), false);
    // Never shown; it only stores the build number text that buildNumber() returns.
    m_buildNumber->setVisible(false);

    m_homePage =
        addLabel(this, "Label5", homePageAddress(), twipsRect(1297, 2160, 1740, 195), true);
    setTextColour(m_homePage, QColor(255, 0, 0));
    m_homePage->setCursor(Qt::PointingHandCursor);
    // Clicks reach eventFilter() below, which turns a left-button release into opening the
    // address.
    m_homePage->installEventFilter(this);

    // The version comes from the build, not from a language file.
    addLabel(this, "Label4", QStringLiteral("v. " ORVANE_VERSION), twipsRect(2955, 405, 900, 195),
             true);
    QLabel *about = addLabel(this, "Label3", QStringLiteral("Om språk osv."),
                             twipsRect(240, 1080, 3855, 975), false);
    about->setWordWrap(true);
    about->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    addLabel(this, "Label2", QStringLiteral("Orvane-utvecklarna"), twipsRect(240, 720, 1470, 195),
             true);

    // Passed false so that it is sized only after the 24-point font is set below; sizing it here
    // would fit the default font.
    QLabel *name =
        addLabel(this, "Label1", QStringLiteral("Orvane"), twipsRect(240, 120, 2520, 555), false);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(24);
    font.setBold(true);
    name->setFont(font);
    setTextColour(name, QColor(0, 0, 255));
    name->setProperty("autoSize", true);
    name->adjustSize();
}

QString AboutWindow::buildNumber() const
{
    return m_buildNumber->text();
}

QString AboutWindow::homePageAddress()
{
    // A user-scope INI file named after the program; when the key is absent, the address fixed at
    // build time is used.
    const QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("orvane"),
                             QStringLiteral("orvane"));
    return settings.value(QStringLiteral("settings/homepage"), QStringLiteral(ORVANE_HOME_PAGE_URL))
        .toString();
}

bool AboutWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_homePage && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        QDesktopServices::openUrl(QUrl(homePageAddress()));
        // Returning true consumes the release, so the label itself never handles it.
        return true;
    }
    return FormWindow::eventFilter(watched, event);
}

} // namespace orvane
