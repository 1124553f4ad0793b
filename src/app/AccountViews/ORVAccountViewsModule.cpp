#include "AccountViews/ORVAccountViewsModule.h"

#include "AccountViews/Controllers/ORVPrimaryAccountViewControllerCashSummarySection.h"

#include "AccountViews/Controllers/ORVPrimaryAccountAssetViewController.h"
#include "AccountViews/Controllers/ORVPrimaryAccountEditorViewController.h"
#include "AccountViews/Controllers/ORVPrimaryAccountRealEstateViewController.h"
#include "AccountViews/Controllers/ORVPrimaryAccountViewController.h"
#include "AccountViews/Controllers/ORVPrimaryAccountViewControllerTransactionListSection.h"
#include "AccountViews/Presenters/ORVPrimaryAccountEditorModel.h"

#include "Settings/Public/ORVPrimaryAccountSettingsPage.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Shell/Public/ORVApplicationEnvironment.h"
#include "Shell/Public/ORVDocument.h"

#include "MacOSSupport/Assets/ORVMAssets.h"

#include <QPainter>
#include <QPixmap>

namespace {

const QString accountViewsAssetType = QStringLiteral("com.orvworks.tallora.displayable.account.asset");
const QString accountViewsRealEstateType = QStringLiteral("com.orvworks.tallora.displayable.account.asset.real-estate");

// The account item handler with the account's pages: account and mortgage-or-heloc items open the
// account page, asset items (automobiles, collectibles, artwork) the asset page and real-estate
// items the real-estate page, the account settings item the settings' account list; the group
// types keep the handler's own pages. (The pages' shared interface name
// "ORVPrimaryAccountRealEstateView" is only a label here: the pages build their views from layouts.)
class ORVAccountViewsPresenterFactory : public ORVPrimaryAccountPresenterFactory {
public:
    ORVViewController* makeContentViewControllerForDisplayableItemType(const QString& type) override
    {
        const bool accountType = !primaryAccountIDForDisplayableItem(ORVDisplayableItem(type, QStringLiteral("account"))).isEmpty();
        if (accountType && !ORVDisplayableItem::displayableItemTypeConformsToType(type, accountViewsAssetType))
            return new ORVPrimaryAccountViewController;
        if (accountType && !ORVDisplayableItem::displayableItemTypeConformsToType(type, accountViewsRealEstateType))
            return new ORVPrimaryAccountAssetViewController;
        if (accountType)
            return new ORVPrimaryAccountRealEstateViewController;
        if (ORVDisplayableItem::displayableItemTypeConformsToType(type, ORVAccountSettingsDisplayableItemType))
            return orvMakePrimaryAccountSettingsViewController();
        return ORVPrimaryAccountPresenterFactory::makeContentViewControllerForDisplayableItemType(type);
    }
    // Account items are edited in the account editor popover, in the context the source list makes.
    bool isDisplayableItemEditable(const ORVDisplayableItem& item) override
    {
        return !primaryAccountIDForDisplayableItem(item).isEmpty() || ORVPrimaryAccountPresenterFactory::isDisplayableItemEditable(item);
    }
    ORVViewController* makeEditorViewControllerForDisplayableItem(const ORVDisplayableItem& item,
                                                                  const ORVAccountingContextRef& context) override
    {
        const QString accountID = primaryAccountIDForDisplayableItem(item);
        if (accountID.isEmpty() || !context)
            return ORVPrimaryAccountPresenterFactory::makeEditorViewControllerForDisplayableItem(item, context);
        return new ORVPrimaryAccountEditorViewController(accountID, context);
    }
};

// The status line's pictures: a small filled circle in the state's colour.
QIcon accountViewsStatusPicture(const QColor& color, bool crossed)
{
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QRectF(3, 3, 18, 18));
    if (crossed) {
        painter.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(8.5, 8.5), QPointF(15.5, 15.5));
        painter.drawLine(QPointF(15.5, 8.5), QPointF(8.5, 15.5));
    }
    painter.end();
    return QIcon(pixmap);
}

} // namespace

void ORVAccountViewsModule::registerModule(ORVApplicationEnvironment& environment)
{
    ORVPrimaryAccountViewController::setEnvironment(environment);
    // Rows deleted in the account pages' statement sheets are confirmed with the document's transaction delete sheet.
    const ORVTransactionDeleteConfirmation confirmation = [](QWidget* window, const QSet<QString>& lineItemIDs, qint64 force,
                                                             const std::shared_ptr<ORVCAccountingContext>& context,
                                                             ORVTransactionDeleteConfirmationCompletion completion) {
        ORVDocument::beginTransactionDeleteConfirmationSheet(window, lineItemIDs, force, context, std::move(completion));
    };
    ORVPrimaryAccountViewController::setTransactionDeleteConfirmation(confirmation);
    // The account editor shows the connection the account's import information holds.
    ORVPrimaryAccountEditorModel::setConnectionInfoReader(&ORVPrimaryAccountEditorModel::readStoredConnectionInfo);
    ORVMAssets::registerImage(ORVPrimaryAccountStatusImages::updated, accountViewsStatusPicture(QColor(0x2e, 0x9e, 0x4f), false));
    ORVMAssets::registerImage(ORVPrimaryAccountStatusImages::disconnected, accountViewsStatusPicture(QColor(0xd9, 0x8e, 0x04), true));
    ORVMAssets::registerImage(ORVPrimaryAccountStatusImages::error, accountViewsStatusPicture(QColor(0xc6, 0x28, 0x28), true));
    ORVMAssets::registerImage(ORVPrimaryAccountStatusImages::offline, accountViewsStatusPicture(QColor(0x9a, 0x9a, 0x9a), false));
    ORVPrimaryAccountViewControllerTransactionListAspect::registerLayoutElements();
    ORVPrimaryAccountViewControllerCashSummaryAspect::registerColors();
    const auto handler = std::make_shared<ORVAccountViewsPresenterFactory>();
    for (const QString& type : ORVPrimaryAccountPresenterFactory::registeredTypes())
        ORVDisplayableItemPresenterFactory::sharedFactory().registerFactoryHandler(handler, type);
}
