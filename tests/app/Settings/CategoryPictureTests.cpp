// The pictures of categories and accounts: a category's own (built-in by name, else the user's
// from the document's store), its nearest ancestor's, the generic one at the top, the account
// icons, and a damaged document whose categories are each other's parents.
#include "Settings/Public/ORVCAccountingAccountBase_Display.h"
#include "Shell/Public/ORVCategoryImageStore.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"
#include "TransactionEntry/Public/ORVLineItemTableImages.h"
#include "app/TransactionEntry/RegisterTestBook.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "platform/KeyValueCoding.h"

#include <gtest/gtest.h>

namespace {

class CategoryPictureTests : public ::testing::Test {
protected:
    registertest::Book book;
    orv::Error error;

    std::shared_ptr<ORVCAccountingCategory> category(const QString& fullName, const QString& imageID = QString())
    {
        auto made = book.context->insertNewCategoryWithFullName(fullName, nullptr, false, true, true, QString(), &error);
        EXPECT_TRUE(made) << error.debugDescription().toStdString();
        if (made && !imageID.isNull()) {
            EXPECT_TRUE(made->setImageID(imageID, &error));
        }
        return made;
    }
    QImage userPicture(const QString& imageID, const QColor& colour)
    {
        QImage source(40, 40, QImage::Format_ARGB32);
        source.fill(colour);
        return ORVCategoryImageStore::addCategoryImage(*book.dataStore, source, imageID);
    }
};

TEST_F(CategoryPictureTests, ACategoryShowsItsOwnItsAncestorsOrTheGenericPicture)
{
    ASSERT_FALSE(userPicture(QStringLiteral("user-green"), Qt::green).isNull());
    const QImage generic = builtInCategoryImageNamed(ORVGenericCategoryImageName);
    const QImage blank = blankCategoryImage();
    ASSERT_FALSE(generic.isNull());
    ASSERT_FALSE(blank.isNull());
    EXPECT_NE(generic, blank);
    EXPECT_EQ(generic.deviceIndependentSize(), QSizeF(40, 40));

    const auto food = category(QStringLiteral("Food"), QStringLiteral("user-green"));
    const auto dining = category(QStringLiteral("Food:Dining"), QStringLiteral("names-nothing"));
    const auto coffee = category(QStringLiteral("Food:Dining:Coffee"));
    const auto travel = category(QStringLiteral("Travel"));
    const auto lost = category(QStringLiteral("Lost"), QStringLiteral("names-nothing"));
    const auto plain = category(QStringLiteral("Plain"), ORVBlankCategoryImageName);
    const QImage green = ORVCategoryImageStore::categoryImageForID(*book.dataStore, QStringLiteral("user-green"));
    const struct {
        const char* what;
        std::shared_ptr<ORVCAccountingCategory> category;
        QImage expected;
    } cases[] = {
        {"its own user picture", food, green},
        {"the parent's, as its id names nothing", dining, green},
        {"the grandparent's", coffee, green},
        {"the generic one at the top", travel, generic},
        {"the generic one, as its id names nothing", lost, generic},
        {"a built-in picture by its name", plain, blank},
    };
    for (const auto& c : cases)
        EXPECT_EQ(image(*c.category), c.expected) << c.what;
    EXPECT_EQ(QColor(image(*coffee).pixel(40, 40)), QColor(Qt::green));

    // A user picture removed through the store is gone at once: the child falls back to the top.
    ORVCategoryImageStore::removeCategoryImageForID(*book.dataStore, QStringLiteral("user-green"));
    EXPECT_EQ(image(*coffee), generic);
}

TEST_F(CategoryPictureTests, APictureReplacedOrAnotherImageIDShowsAtOnce)
{
    // Rows ask the same pictures over and over; a change through the store or of the id is seen
    // by the next ask.
    ASSERT_FALSE(userPicture(QStringLiteral("user-a"), Qt::green).isNull());
    ASSERT_FALSE(userPicture(QStringLiteral("user-b"), Qt::blue).isNull());
    const auto food = category(QStringLiteral("Food"), QStringLiteral("user-a"));
    const auto colour = [&] { return QColor(image(*food).pixel(40, 40)); };
    EXPECT_EQ(colour(), QColor(Qt::green));
    EXPECT_EQ(colour(), QColor(Qt::green)) << "asked again";
    ASSERT_FALSE(userPicture(QStringLiteral("user-a"), Qt::red).isNull());
    EXPECT_EQ(colour(), QColor(Qt::red)) << "replaced through the store";
    ASSERT_TRUE(food->setImageID(QStringLiteral("user-b"), &error));
    EXPECT_EQ(colour(), QColor(Qt::blue)) << "another id";
    ASSERT_TRUE(food->setImageID(ORVBlankCategoryImageName, &error));
    EXPECT_EQ(image(*food), blankCategoryImage()) << "a built-in picture's name";
    ASSERT_TRUE(food->setImageID(QStringLiteral("user-b"), &error));
    ORVCategoryImageStore::forgetCategoryImageIndex(*book.dataStore);
    EXPECT_EQ(colour(), QColor(Qt::blue)) << "read again once the index is forgotten";
}

TEST_F(CategoryPictureTests, AccountsShowTheirClassIconAndTheUncategorisedPictureIsDrawn)
{
    const QImage checking = image(*book.checking);
    ASSERT_FALSE(checking.isNull());
    EXPECT_EQ(checking.deviceIndependentSize(), QSizeF(40, 40));
    EXPECT_EQ(checking,
              ORVPrimaryAccountPresenterFactory::iconOfKindForAccountClass(40, quint64(book.checking->accountClass()))
                  .pixmap(QSize(80, 80))
                  .toImage());
    // The uncategorised picture is the register's drawing, registered with its layout elements.
    ORVLineItemTableImages::registerImages();
    EXPECT_FALSE(uncategorizedCategoryImage().isNull());
    EXPECT_NE(uncategorizedCategoryImage(), builtInCategoryImageNamed(ORVGenericCategoryImageName));
    EXPECT_TRUE(builtInCategoryImageNamed(QStringLiteral("user-green")).isNull()) << "a user id is no built-in name";
    EXPECT_TRUE(builtInCategoryImageNames().contains(ORVGenericCategoryImageName));
    EXPECT_TRUE(builtInCategoryImageNames().contains(ORVBlankCategoryImageName));
}

// Two categories made each other's parent straight in the store (as a damaged or badly merged
// document may hold them): the walk up stops at once with the generic picture.
TEST_F(CategoryPictureTests, AParentCycleEndsAtTheGenericPicture)
{
    const auto first = category(QStringLiteral("First"), QStringLiteral("names-nothing"));
    const auto second = category(QStringLiteral("Second"), QStringLiteral("names-nothing"));
    ASSERT_TRUE(first->setPrimitiveValueForKey(orv::variantFromObject(second), QStringLiteral("pParentAccount"), &error))
        << error.debugDescription().toStdString();
    ASSERT_TRUE(second->setPrimitiveValueForKey(orv::variantFromObject(first), QStringLiteral("pParentAccount"), &error))
        << error.debugDescription().toStdString();
    ASSERT_EQ(first->parentCategory(), second);
    ASSERT_EQ(second->parentCategory(), first);
    EXPECT_EQ(image(*first), builtInCategoryImageNamed(ORVGenericCategoryImageName));
    EXPECT_EQ(image(*second), builtInCategoryImageNamed(ORVGenericCategoryImageName));
}

} // namespace
