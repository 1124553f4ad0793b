#include "Settings/Public/ORVCAccountingAccountBase_Display.h"

#include "Shell/Public/ORVCategoryImageStore.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Accounting/Core/Contexts/NSManagedObject_ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "MacOSSupport/Assets/ORVMAssets.h"

#include <QDir>
#include <QHash>
#include <QIcon>
#include <QPainter>
#include <QSvgRenderer>
#include <QVarLengthArray>

#include <algorithm>
#include <mutex>

namespace {

constexpr int ORVDisplayImagePoints = 40;
constexpr int ORVDisplayImagePixels = 80;
const QString ORVDisplayBuiltInFolder = QStringLiteral(":/Tallora/Settings/CategoryImages");

// Pictures drawn once and shown over and over; rows may ask from any thread that reads a context.
struct ORVDisplayImageCache {
    std::mutex mutex;
    bool builtInLoaded = false;
    QHash<QString, QImage> builtIn;
    QStringList builtInNames;
    QHash<quint64, QImage> accountClassIcons;
    QHash<QString, QImage> named;
};

ORVDisplayImageCache& ORVDisplayImages()
{
    static ORVDisplayImageCache cache;
    return cache;
}

// The drawing at 80 × 80 pixels, shown as 40 points.
QImage ORVDisplayRenderSvg(const QString& path)
{
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return {};
    QImage image(ORVDisplayImagePixels, ORVDisplayImagePixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, ORVDisplayImagePixels, ORVDisplayImagePixels));
    painter.end();
    image.setDevicePixelRatio(double(ORVDisplayImagePixels) / ORVDisplayImagePoints);
    return image;
}

void ORVDisplayLoadBuiltIn(ORVDisplayImageCache& cache)
{
    if (cache.builtInLoaded)
        return;
    cache.builtInLoaded = true;
    const QStringList files = QDir(ORVDisplayBuiltInFolder).entryList({QStringLiteral("category-*.svg")}, QDir::Files, QDir::Name);
    for (const QString& file : files) {
        const QImage image = ORVDisplayRenderSvg(ORVDisplayBuiltInFolder + QLatin1Char('/') + file);
        if (image.isNull())
            continue;
        const QString name = file.chopped(4);
        cache.builtIn.insert(name, image);
        cache.builtInNames.append(name);
    }
}

QImage ORVDisplayIconImage(const QIcon& icon)
{
    if (icon.isNull())
        return {};
    QImage image = icon.pixmap(QSize(ORVDisplayImagePixels, ORVDisplayImagePixels)).toImage();
    if (!image.isNull())
        image.setDevicePixelRatio(double(image.width()) / ORVDisplayImagePoints);
    return image;
}

QImage ORVDisplayNamedImage(const QString& name)
{
    ORVDisplayImageCache& cache = ORVDisplayImages();
    {
        std::lock_guard lock(cache.mutex);
        if (const auto found = cache.named.constFind(name); found != cache.named.constEnd())
            return *found;
    }
    const QImage image = ORVDisplayIconImage(ORVMAssets::imageNamed(name));
    std::lock_guard lock(cache.mutex);
    if (!image.isNull())
        cache.named.insert(name, image);
    return image;
}

QImage ORVDisplayAccountIcon(quint64 accountClass)
{
    ORVDisplayImageCache& cache = ORVDisplayImages();
    {
        std::lock_guard lock(cache.mutex);
        if (const auto found = cache.accountClassIcons.constFind(accountClass); found != cache.accountClassIcons.constEnd())
            return *found;
    }
    const QImage image = ORVDisplayIconImage(ORVPrimaryAccountPresenterFactory::iconOfKindForAccountClass(40, accountClass));
    std::lock_guard lock(cache.mutex);
    cache.accountClassIcons.insert(accountClass, image);
    return image;
}

// The category's own picture by its image id; null when the id names none.
QImage ORVDisplayOwnCategoryImage(const ORVCAccountingCategory& category)
{
    const QString imageID = category.imageID();
    if (imageID.isEmpty())
        return {};
    const QImage builtIn = builtInCategoryImageNamed(imageID);
    if (!builtIn.isNull())
        return builtIn;
    const auto context = accountingContext(category);
    const auto& store = context ? context->dataStore() : nullptr;
    return store ? ORVCategoryImageStore::categoryImageForID(*store, imageID) : QImage();
}

QImage ORVDisplayCategoryImage(const ORVCAccountingCategory& category)
{
    const QImage own = ORVDisplayOwnCategoryImage(category);
    if (!own.isNull())
        return own;
    // Up the parent chain, remembering the categories seen: a parent cycle ends at the generic
    // picture.
    QVarLengthArray<const ORVCAccountingCategory*, 8> seen{&category};
    for (auto parent = category.parentCategory(); parent; parent = parent->parentCategory()) {
        if (std::find(seen.cbegin(), seen.cend(), parent.get()) != seen.cend())
            break;
        seen.append(parent.get());
        const QImage inherited = ORVDisplayOwnCategoryImage(*parent);
        if (!inherited.isNull())
            return inherited;
    }
    return builtInCategoryImageNamed(ORVGenericCategoryImageName);
}

} // namespace

QString fullyQualifiedDisplayName(const ORVCAccountingAccountBase& account)
{
    if (account.accountKind() == ORVCAccountKindBalanceSheet)
        return QString(QChar(0x2022)) + account.name();
    return account.fullName();
}

QStringList fullyQualifiedDisplayNameKeyPaths()
{
    return {QStringLiteral("name"), QStringLiteral("fullName"), QStringLiteral("accountClass")};
}

QImage image(const ORVCAccountingAccountBase& account)
{
    if (const auto* category = dynamic_cast<const ORVCAccountingCategory*>(&account))
        return ORVDisplayCategoryImage(*category);
    if (account.accountKind() == ORVCAccountKindBalanceSheet)
        return ORVDisplayAccountIcon(quint64(account.accountClass()));
    return {};
}

QImage uncategorizedCategoryImage()
{
    return ORVDisplayNamedImage(ORVUncategorizedCategoryImageName);
}

QImage blankCategoryImage()
{
    return builtInCategoryImageNamed(ORVBlankCategoryImageName);
}

QImage builtInCategoryImageNamed(const QString& name)
{
    ORVDisplayImageCache& cache = ORVDisplayImages();
    std::lock_guard lock(cache.mutex);
    ORVDisplayLoadBuiltIn(cache);
    return cache.builtIn.value(name);
}

QStringList builtInCategoryImageNames()
{
    ORVDisplayImageCache& cache = ORVDisplayImages();
    std::lock_guard lock(cache.mutex);
    ORVDisplayLoadBuiltIn(cache);
    return cache.builtInNames;
}

void registerBuiltInCategoryImages()
{
    for (const QString& name : builtInCategoryImageNames())
        ORVMAssets::registerImage(name, QIcon(QPixmap::fromImage(builtInCategoryImageNamed(name))));
}
