/*
 * Finds the picture for an account and draws several pictures into one tile. A replaceable
 * provider is asked first; when there is none, or it gives a null image, the uncategorised asset
 * is used, and a missing asset gives a null image. The provider is one static shared by all
 * callers.
 */
#include "Schedules/Templates/ORVTransactionTemplateTableImages.h"

#include "MacOSSupport/Assets/ORVMAssets.h"

#include <QIcon>
#include <QPainter>

namespace {

// The register's uncategorised picture, which the register's module registers at launch.
const QString templateImagesUncategorized = QStringLiteral("category-uncategorized");

std::function<QImage(const std::shared_ptr<ORVCAccountingAccountBase>&)>& templateImagesProvider()
{
    static std::function<QImage(const std::shared_ptr<ORVCAccountingAccountBase>&)> provider;
    return provider;
}

} // namespace

QImage ORVTransactionTemplateTableImages::imageForAccount(const std::shared_ptr<ORVCAccountingAccountBase>& account)
{
    if (const auto& provider = templateImagesProvider()) {
        const QImage image = provider(account);
        if (!image.isNull())
            return image;
    }
    const QIcon icon = ORVMAssets::imageNamed(templateImagesUncategorized);
    return icon.isNull() ? QImage() : icon.pixmap(40, 40).toImage();
}

void ORVTransactionTemplateTableImages::setAccountImageProvider(
    std::function<QImage(const std::shared_ptr<ORVCAccountingAccountBase>&)> provider)
{
    templateImagesProvider() = std::move(provider);
}

QImage ORVTransactionTemplateTableImages::compositeImage(const QList<QImage>& images)
{
    QImage composite(40, 40, QImage::Format_ARGB32_Premultiplied);
    composite.fill(Qt::transparent);
    QPainter painter(&composite);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (qsizetype index = 0; index < std::min<qsizetype>(images.size(), 4); ++index) {
        // A null picture leaves its cell transparent and the others keep their places: with the
        // second one null, the third still goes to (0, 20).
        if (images[index].isNull())
            continue;
        const QRectF cell(20.0 * double(index % 2), 20.0 * double(index / 2), 20, 20);
        painter.drawImage(cell, images[index]);
    }
    painter.end();
    return composite;
}
