/*
 * Shows a page with the selected item's name and a fixed notice. The three entry points, loading
 * the view, appearing and a change of the represented object, all lead to showItem(), which
 * refreshes both labels and the remembered type together so that they cannot disagree.
 */
#include "SourceList/Controllers/ORVDisplayableItemPlaceholderViewController.h"

#include "Shell/Public/ORVDocumentAccess.h"
#include "Shell/Public/ORVWindowMinimumHeight.h"
#include "SourceList/Public/ORVDisplayableItemPresenterFactory.h"

#include <QVBoxLayout>

ORVDisplayableItemPlaceholderViewController::ORVDisplayableItemPlaceholderViewController(QObject* parent)
    : ORVDisplayableItemPlainContentViewController(parent)
{
}

QWidget* ORVDisplayableItemPlaceholderViewController::loadView()
{
    auto* view = new QWidget;
    auto* column = new QVBoxLayout(view);
    // The free height is split one part above the text and two below it, so 300 spare pixels put
    // the labels 100 below the top, a little above the middle.
    column->addStretch(1);
    m_nameLabel = new QLabel(view);
    m_nameLabel->setObjectName(QStringLiteral("placeholder-name"));
    QFont nameFont = m_nameLabel->font();
    nameFont.setBold(true);
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.4);
    m_nameLabel->setFont(nameFont);
    m_nameLabel->setAlignment(Qt::AlignCenter);
    m_noticeLabel = new QLabel(view);
    m_noticeLabel->setObjectName(QStringLiteral("placeholder-notice"));
    m_noticeLabel->setAlignment(Qt::AlignCenter);
    m_noticeLabel->setWordWrap(true);
    m_noticeLabel->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(m_nameLabel);
    column->addWidget(m_noticeLabel);
    column->addStretch(2);
    // The represented object may have been set before there were labels to fill, so the fresh view
    // is filled here instead of waiting for the next change.
    showItem();
    return view;
}

void ORVDisplayableItemPlaceholderViewController::viewWillAppear()
{
    showItem();
}

void ORVDisplayableItemPlaceholderViewController::representedObjectDidChange()
{
    showItem();
}

QString ORVDisplayableItemPlaceholderViewController::shownName() const
{
    return m_nameLabel ? m_nameLabel->text() : QString();
}

QString ORVDisplayableItemPlaceholderViewController::shownType() const
{
    return m_shownType;
}

void ORVDisplayableItemPlaceholderViewController::showItem()
{
    // The represented object can change before the view is loaded, and there is nothing to write
    // to then.
    if (!m_nameLabel)
        return;
    const ORVDisplayableItem item = displayableItem();
    if (item.isNull()) {
        m_nameLabel->setText(tr("Nothing selected"));
        // Without an item the notice and the type are emptied too, or they would still describe
        // the item shown before.
        m_noticeLabel->clear();
        m_shownType.clear();
        orvFitMinimumHeightToWrappedText(m_nameLabel->parentWidget());
        return;
    }
    // The name is read through the door of the window's document once the page is in one.
    m_nameLabel->setText(
        ORVDisplayableItemPresenterFactory::sharedFactory().displayNameForDisplayableItemInDocument(item, ORVDocumentAccess(document())));
    m_noticeLabel->setText(tr("This item has no page of its own in this version."));
    m_shownType = item.type();
    orvFitMinimumHeightToWrappedText(m_nameLabel->parentWidget());
}
