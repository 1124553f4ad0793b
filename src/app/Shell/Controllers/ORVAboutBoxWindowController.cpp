#include "Shell/Controllers/ORVAboutBoxWindowController.h"

#include "MacOSSupport/Support/ORVMWindowPlacement.h"

#include "ORVBuildInformation.h"
#include "Shell/Public/ORVApplicationLogCategory.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QMetaMethod>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWidget>

ORVBuildInformation ORVBuildInformation::current()
{
    return {QStringLiteral(TALLORA_BUILD_NAME), QStringLiteral(TALLORA_BUILD_SHORT_VERSION), QStringLiteral(TALLORA_BUILD_NUMBER),
            QStringLiteral(TALLORA_BUILD_COPYRIGHT)};
}

ORVAboutBoxWindowController::ORVAboutBoxWindowController(ORVBuildInformation information, QObject* parent)
    : QObject(parent), m_information(std::move(information))
{
}

ORVAboutBoxWindowController::~ORVAboutBoxWindowController()
{
    delete m_window;
}

QString ORVAboutBoxWindowController::versionText(const QString& shortVersion, const QString& build)
{
    return QStringLiteral("Version %1 (%2)").arg(shortVersion, build);
}

QWidget* ORVAboutBoxWindowController::window()
{
    if (m_window)
        return m_window;
    m_window = new QWidget(nullptr, Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    m_window->setObjectName(QStringLiteral("about-window"));
    m_window->setWindowTitle(tr("About %1").arg(m_information.name));
    auto* layout = new QVBoxLayout(m_window);
    layout->setContentsMargins(40, 28, 40, 24);
    layout->setSpacing(8);
    m_appNameLabel = new QLabel(m_information.name, m_window);
    m_appNameLabel->setObjectName(QStringLiteral("appNameLabel"));
    QFont nameFont = m_appNameLabel->font();
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.6);
    nameFont.setBold(true);
    m_appNameLabel->setFont(nameFont);
    m_appVersionLabel = new QLabel(versionText(m_information.shortVersion, m_information.build), m_window);
    m_appVersionLabel->setObjectName(QStringLiteral("appVersionLabel"));
    // Selectable, so a person can copy the version into a message to the maker.
    m_appVersionLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_appCopyrightLabel = new QLabel(m_information.copyright, m_window);
    m_appCopyrightLabel->setObjectName(QStringLiteral("appCopyrightLabel"));
    m_appCopyrightLabel->setWordWrap(true);
    QFont smallFont = m_appCopyrightLabel->font();
    smallFont.setPointSizeF(smallFont.pointSizeF() * 0.85);
    m_appCopyrightLabel->setFont(smallFont);
    for (QLabel* label : {m_appNameLabel, m_appVersionLabel, m_appCopyrightLabel}) {
        label->setAlignment(Qt::AlignHCenter);
        layout->addWidget(label);
    }
    orvmFitMinimumWidthToTitle(m_window, 380);
    m_window->adjustSize();
    m_window->setFixedSize(m_window->sizeHint().expandedTo(QSize(m_window->minimumWidth(), 0)));
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Escape), QKeySequence(QKeySequence::Close)}) {
        auto* shortcut = new QShortcut(key, m_window);
        connect(shortcut, &QShortcut::activated, m_window, &QWidget::hide);
    }
    return m_window;
}

void ORVAboutBoxWindowController::showWindow()
{
    QWidget* about = window();
    if (QScreen* screen = about->screen() ? about->screen() : QGuiApplication::primaryScreen())
        about->move(screen->availableGeometry().center() - about->rect().center());
    about->show();
    about->raise();
    about->activateWindow();
}

QStringList orvfDumpMethods(const QObject* object)
{
    QStringList lines;
    if (!object)
        return lines;
    const QMetaObject* meta = object->metaObject();
    const int own = meta->methodCount() - meta->methodOffset();
    lines << QStringLiteral("%1 methods").arg(own);
    for (int index = 0; index < own; ++index)
        lines << QStringLiteral("Method no #%1: %2")
                     .arg(index)
                     .arg(QString::fromLatin1(meta->method(meta->methodOffset() + index).methodSignature()));
    for (const QString& line : std::as_const(lines))
        qCInfo(orvApplicationLog, "%s", qPrintable(line));
    return lines;
}
