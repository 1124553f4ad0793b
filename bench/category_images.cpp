// The register's row pictures on the 20,000-row account of the shared large document
// (AccountingBenchDocument.h), its 8 categories each given a user picture and 200 further
// pictures in the document's category image store:
//
//   CategoryImagesRows            every row's picture as the register asks it (the picture of the
//                                 row's other side: the category's, through its image id and the
//                                 store), the store's index dropped first so each run lists the
//                                 folder and reads the files again
//   CategoryImagesRows_baseline   listing the folder once, decoding the 8 category files once, and
//                                 one hash lookup per row
//
// Target: within 2x. Set-up (the rows and their other sides read, the pictures written) is not
// timed.

#include "AccountingBenchDocument.h"
#include "BenchRequire.h"
#include "OpenLargeDocument.h"
#include "RatioReporter.h"
#include "RegisterTableScreen.h"

#include "Settings/Public/ORVCAccountingAccountBase_Display.h"
#include "Shell/Public/ORVCategoryImageStore.h"
#include "TransactionEntry/Controllers/ORVLineItemTablePrimitiveController.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingRegisterFetch.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"

#include <QApplication>
#include <QDir>
#include <QHash>
#include <QImage>

#include <benchmark/benchmark.h>

namespace {

using orvbench::AccountingBenchDocument;

constexpr int kExtraPictures = 200;

struct CategoryImagesBench {
    std::shared_ptr<ORVCAccountingContext> context;
    ORVCAccountingRegisterRows rows;
    // The other side of each row (the line item whose account pictures the row), in row order.
    QList<std::shared_ptr<ORVCAccountingLineItem>> others;
    QString folder;
};

CategoryImagesBench& categoryImagesBench()
{
    static CategoryImagesBench bench = [] {
        CategoryImagesBench made;
        made.context = orvbench::registerTableMainContext();
        auto& moc = *made.context->managedObjectContext();
        const auto account = ORVCAccountingPrimaryAccount::primaryAccountForName(AccountingBenchDocument::largestAccountName(), moc);
        requireSuccess(bool(account), "largest account");
        orv::Error error;
        auto rows = orvcFetchRegisterRows(*account, moc, {}, &error);
        requireSuccess(bool(rows), "rows", error);
        made.rows = std::move(*rows);
        for (const auto& lineItem : made.rows.lineItems) {
            auto other = lineItem->orderedSiblingLineItems().value(0);
            requireSuccess(other && other->account(), "other side");
            made.others.append(other);
        }
        auto& store = *made.context->dataStore();
        const auto paint = [](int n) {
            QImage source(120, 90, QImage::Format_ARGB32);
            source.fill(QColor::fromHsv((n * 37) % 360, 200, 220));
            return source;
        };
        for (const auto& category : ORVCAccountingCategory::categoriesForManagedObjectContext(moc)) {
            const QString id = QStringLiteral("bench-%1").arg(category->name());
            requireSuccess(!ORVCategoryImageStore::addCategoryImage(store, paint(int(id.size())), id).isNull(), "category picture");
            requireSuccess(category->setImageID(id, &error), "image id", error);
        }
        for (int n = 0; n < kExtraPictures; ++n)
            requireSuccess(!ORVCategoryImageStore::addCategoryImage(store, paint(n), QStringLiteral("extra-%1").arg(n)).isNull(),
                           "further picture");
        made.folder =
            ORVCAccountingDataStore::dataURLForPackageAtURL(store.documentURL()).toLocalFile() + QStringLiteral("/CategoryImageCache");
        requireSuccess(QDir(made.folder).entryList(QDir::Files).size() == AccountingBenchDocument::kCategories + kExtraPictures,
                       "the store's folder");
        return made;
    }();
    return bench;
}

void CategoryImagesRows(benchmark::State& state)
{
    CategoryImagesBench& bench = categoryImagesBench();
    auto& store = *bench.context->dataStore();
    qint64 shown = 0;
    for (auto _ : state) {
        ORVCategoryImageStore::forgetCategoryImageIndex(store);
        for (const auto& other : bench.others) {
            const QImage picture = ORVLineItemTablePrimitiveController::imageForLineItem(*other);
            shown += picture.isNull() ? 0 : 1;
            benchmark::DoNotOptimize(picture);
        }
    }
    requireSuccess(shown == qint64(state.iterations()) * bench.others.size(), "every row has a picture");
}

void CategoryImagesRows_baseline(benchmark::State& state)
{
    CategoryImagesBench& bench = categoryImagesBench();
    for (auto _ : state) {
        QHash<QString, QString> files;
        for (const QFileInfo& entry : QDir(bench.folder).entryInfoList(QDir::Files, QDir::Unsorted))
            files.insert(entry.completeBaseName(), entry.absoluteFilePath());
        QHash<const ORVCAccountingAccountBase*, QImage> pictures;
        for (const auto& category : ORVCAccountingCategory::categoriesForManagedObjectContext(*bench.context->managedObjectContext()))
            pictures.insert(category.get(), QImage(files.value(category->imageID())));
        for (const auto& other : bench.others) {
            const QImage picture = pictures.value(other->account().get());
            benchmark::DoNotOptimize(picture);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    orvbench::accountingBenchDocument(); // made before anything is timed
    registerBuiltInCategoryImages();
    categoryImagesBench();
    orvbench::describePath("CategoryImagesRows", "20,000 row pictures through the store's index vs list + decode 8 + hash lookups", 2);
    const auto add = [](const char* name, void (*function)(benchmark::State&)) {
        benchmark::RegisterBenchmark(name, function)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
    };
    add("CategoryImagesRows", CategoryImagesRows);
    add("CategoryImagesRows_baseline", CategoryImagesRows_baseline);
    return orvbench::runWithRatios(argc, argv);
}
