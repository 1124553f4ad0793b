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
    QHash<quint64, QImage> accountClassIcons;
    QHash<QString, QImage> named;
};

// The built-in pictures, drawn on first use and never changed after: read without a lock, as
// every row asks them (a user picture's id is looked up here first).
struct ORVDisplayBuiltInImages {
    QHash<QString, QImage> images;
    QStringList names;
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

const ORVDisplayBuiltInImages& ORVDisplayBuiltIn()
{
    static const ORVDisplayBuiltInImages builtIn = [] {
        ORVDisplayBuiltInImages drawn;
        const QStringList files = QDir(ORVDisplayBuiltInFolder).entryList({QStringLiteral("category-*.svg")}, QDir::Files, QDir::Name);
        for (const QString& file : files) {
            const QImage image = ORVDisplayRenderSvg(ORVDisplayBuiltInFolder + QLatin1Char('/') + file);
            if (image.isNull())
                continue;
            const QString name = file.chopped(4);
            drawn.images.insert(name, image);
            drawn.names.append(name);
        }
        return drawn;
    }();
    return builtIn;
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

// The data store of the object's accounting context. Rows ask it once each, all of one context:
// the thread remembers the last context's store instead of asking the registry of contexts (a
// locked table) every time. A context belongs to one accounting context for its life; a remembered
// one that expired is asked afresh.
std::shared_ptr<ORVCAccountingDataStore> ORVDisplayDataStoreOf(const ORVCAccountingCategory& category)
{
    const auto context = category.managedObjectContext();
    if (!context)
        return nullptr;
    thread_local const orv::ManagedObjectContext* lastContext = nullptr;
    thread_local std::weak_ptr<orv::ManagedObjectContext> lastContextAlive;
    thread_local std::weak_ptr<ORVCAccountingContext> lastAccountingContext;
    if (lastContext == context.get() && !lastContextAlive.expired()) {
        if (const auto accounting = lastAccountingContext.lock())
            return accounting->dataStore();
    }
    const auto accounting = accountingContext(*context);
    lastContext = context.get();
    lastContextAlive = context;
    lastAccountingContext = accounting;
    return accounting ? accounting->dataStore() : nullptr;
}

// The own pictures this thread's rows were last shown, by category. Every row of a register asks
// its category's picture, and the same few categories come back over and over: one stands while
// the category lives with the same image id and no data store's image index changed since (every
// add, remove or forget, and every package change a lookup noticed, changes it). A package
// changes only by saving elsewhere or working on a copy, which carries the same files, so a
// picture looked up before still shows what the store would read. Built-in pictures never change.
struct ORVDisplayOwnPicture {
    std::weak_ptr<const orv::KeyValueCoding> category;
    const ORVCAccountingCategory* owner = nullptr; // valid while `category` stands
    QString imageID;
    QImage picture;
};

struct ORVDisplayOwnPictures {
    quint64 generation = 0;
    // By the category's address as an account: a row asks by its account, and one found here is
    // known to be a category without asking the type system.
    QHash<const ORVCAccountingAccountBase*, ORVDisplayOwnPicture> byCategory;
};

constexpr qsizetype ORVDisplayOwnPicturesLimit = 4096;

// This thread's remembered pictures, emptied when an image index changed since they were read.
ORVDisplayOwnPictures& ORVDisplayRememberedPictures(quint64 generation)
{
    thread_local ORVDisplayOwnPictures remembered;
    if (remembered.generation != generation || remembered.byCategory.size() > ORVDisplayOwnPicturesLimit) {
        remembered.byCategory.clear();
        remembered.generation = generation;
    }
    return remembered;
}

// The own picture remembered for the account while it is the same live category with the same
// image id; null otherwise.
const QImage* ORVDisplayRememberedOwnPicture(const ORVCAccountingAccountBase& account)
{
    const ORVDisplayOwnPictures& remembered = ORVDisplayRememberedPictures(ORVCategoryImageStore::categoryImageIndexGeneration());
    const auto found = remembered.byCategory.constFind(&account);
    if (found == remembered.byCategory.constEnd() || found->category.expired() || found->imageID != found->owner->imageID())
        return nullptr;
    return &found->picture;
}

// The category's own picture by its image id (a built-in picture of that name, else the
// document's stored picture of that id); null when the id names none.
QImage ORVDisplayLookUpOwnCategoryImage(const ORVCAccountingCategory& category, const QString& imageID)
{
    QImage builtIn = builtInCategoryImageNamed(imageID);
    if (!builtIn.isNull())
        return builtIn;
    const auto store = ORVDisplayDataStoreOf(category);
    return store ? ORVCategoryImageStore::categoryImageForID(*store, imageID) : QImage();
}

QImage ORVDisplayOwnCategoryImage(const ORVCAccountingCategory& category)
{
    if (const QImage* known = ORVDisplayRememberedOwnPicture(category))
        return *known;
    const QString imageID = category.imageID();
    if (imageID.isEmpty())
        return {};
    const quint64 generation = ORVCategoryImageStore::categoryImageIndexGeneration();
    QImage picture = ORVDisplayLookUpOwnCategoryImage(category, imageID);
    // Remembered only when no index changed meanwhile: under the generation read before the lookup.
    if (!picture.isNull() && ORVCategoryImageStore::categoryImageIndexGeneration() == generation)
        ORVDisplayRememberedPictures(generation).byCategory.insert(&category, {category.weak_from_this(), &category, imageID, picture});
    return picture;
}

QImage ORVDisplayCategoryImage(const ORVCAccountingCategory& category)
{
    QImage own = ORVDisplayOwnCategoryImage(category);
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
    // Every row asks: a category whose picture this thread remembers is answered first.
    if (const QImage* known = ORVDisplayRememberedOwnPicture(account))
        return *known;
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
    return ORVDisplayBuiltIn().images.value(name);
}

QStringList builtInCategoryImageNames()
{
    return ORVDisplayBuiltIn().names;
}

void registerBuiltInCategoryImages()
{
    for (const QString& name : builtInCategoryImageNames())
        ORVMAssets::registerImage(name, QIcon(QPixmap::fromImage(builtInCategoryImageNamed(name))));
}
