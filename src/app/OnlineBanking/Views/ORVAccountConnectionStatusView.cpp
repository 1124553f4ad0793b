/*
 * Shows an icon beside two stacked text labels. The constructor fixes the layout;
 * setConnectionMessage() fills the upper label, and setStatus() replaces the lower text, its
 * colour and the icon together. The two setters are independent and can be called in either order.
 */
#include "OnlineBanking/Views/ORVAccountConnectionStatusView.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPalette>

namespace {

constexpr int connectionStatusImageSide = 48;

} // namespace

ORVAccountConnectionStatusView::ORVAccountConnectionStatusView(QWidget* parent)
    : QWidget(parent), m_image(new QLabel(this)), m_connection(new QLabel(this)), m_status(new QLabel(this))
{
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(12);
    layout->setVerticalSpacing(8);
    m_image->setFixedSize(connectionStatusImageSide, connectionStatusImageSide);
    m_image->setAlignment(Qt::AlignCenter);
    // Without the plain-text format QLabel would guess, and show text that looks like HTML as
    // markup.
    for (QLabel* label : {m_connection, m_status}) {
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    QFont bold = m_status->font();
    bold.setBold(true);
    m_status->setFont(bold);
    layout->addWidget(m_image, 0, 0, 2, 1, Qt::AlignTop);
    layout->addWidget(m_connection, 0, 1);
    layout->addWidget(m_status, 1, 1);
    layout->setColumnStretch(1, 1);
    // Row 2 holds nothing; it takes the spare height, so the texts stay at the top.
    layout->setRowStretch(2, 1);
}

void ORVAccountConnectionStatusView::setConnectionMessage(const QString& text)
{
    m_connection->setText(text);
}

void ORVAccountConnectionStatusView::setStatus(const QString& text, bool reportsError, const QIcon& image)
{
    // An error without text doesn't count: setStatus({}, true, icon) leaves statusShownAsError()
    // false.
    m_statusIsError = reportsError && !text.isEmpty();
    m_status->setText(text);
    m_status->setVisible(!text.isEmpty());
    // A failure in the error colour; anything else in the normal text colour.
    QPalette colours = palette();
    // The palette is taken afresh from the view on each call, so the red of an earlier failure
    // doesn't linger.
    if (m_statusIsError)
        colours.setColor(QPalette::WindowText, QColor(Qt::red));
    m_status->setPalette(colours);
    m_image->setPixmap(image.pixmap(connectionStatusImageSide, connectionStatusImageSide));
}
