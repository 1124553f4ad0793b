/*
 * Lays out the page for importing a statement file: a sunken frame with a drop area and caption,
 * and a line about the bank's web site below. It only arranges and labels the widgets; outside
 * code reaches the drop area through fileWell() and sets the site with setWebsiteURL.
 */
#include "OnlineBanking/Views/ORVAccountWebConnectFileView.h"

#include "MacOSSupport/Controls/ORVMLayoutFileDropImageView.h"

#include <QFrame>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

ORVAccountWebConnectFileView::ORVAccountWebConnectFileView(QWidget* parent)
    : QWidget(parent), m_fileWellBackground(new QFrame), m_fileWell(new ORVMLayoutFileDropImageView), m_fileWellLabel(new QLabel),
      m_websiteLabel(new QLabel)
{
    m_fileWellBackground->setObjectName(QStringLiteral("fileWellBackground"));
    m_fileWellBackground->setFrameShape(QFrame::StyledPanel);
    m_fileWellBackground->setFrameShadow(QFrame::Sunken);
    m_fileWellBackground->setMinimumSize(360, 150);
    m_fileWell->setObjectName(QStringLiteral("fileWell"));
    // The surrounding frame draws the border, so the drop area has none of its own.
    m_fileWell->setFrameShape(QFrame::NoFrame);
    m_fileWell->setMinimumSize(96, 80);
    m_fileWellLabel->setObjectName(QStringLiteral("fileWellLabel"));
    m_fileWellLabel->setAlignment(Qt::AlignCenter);
    m_fileWellLabel->setWordWrap(true);
    m_fileWellLabel->setText(tr("Drop a QIF, OFX or CSV file from your bank here"));
    // The drop area first, the caption over it.
    // An empty drop area shows a file's icon over its caption, both in the middle of the well.
    m_fileWell->setPixmap(style()->standardIcon(QStyle::SP_FileIcon).pixmap(64, 64));
    auto* well = new QVBoxLayout(m_fileWellBackground);
    well->setContentsMargins(12, 12, 12, 12);
    // Equal stretches above and below keep the icon and the caption together in the middle as the
    // frame grows.
    well->addStretch(1);
    well->addWidget(m_fileWell, 0, Qt::AlignHCenter);
    well->addWidget(m_fileWellLabel);
    well->addStretch(1);
    m_websiteLabel->setObjectName(QStringLiteral("websiteURL"));
    m_websiteLabel->setWordWrap(true);
    m_websiteLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_fileWellBackground, 1);
    column->addWidget(m_websiteLabel);
    // Gives the line its "no web site" text from the start, so it is not blank before a caller
    // sets a URL.
    setWebsiteURL(QUrl());
}

void ORVAccountWebConnectFileView::setWebsiteURL(const QUrl& url)
{
    // toDisplayString leaves out a password contained in the URL.
    m_websiteLabel->setText(url.isEmpty() ? tr("No web site is known for this bank: choose or drop a file you downloaded.")
                                          : tr("Your bank's web site: %1").arg(url.toDisplayString()));
}
