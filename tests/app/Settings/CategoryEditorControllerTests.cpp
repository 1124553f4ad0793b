// The category field's controller over a small book: the items offered (categories before real
// accounts, "•" before an account), completion of a partial word and of a parent's children after
// ":", resolution of typed text, and what the field shows and reports.
#include "Settings/Public/ORVCategoryEditorController.h"
#include "app/TransactionEntry/RegisterTestBook.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The register test book with a two-level category ("Dining:Coffee Shops") and one with an accent.
struct CategoryFieldBook {
    registertest::Book book;
    ORVCAccountingAccountBaseRef coffee;
    ORVCAccountingAccountBaseRef lunch;
    ORVCAccountingAccountBaseRef cafe;
    // Coffee and lunch go below book.dining, while cafe gets a null parent and so becomes a
    // top-level category. The checks are EXPECT and not ASSERT because gtest's ASSERT macros
    // return from the function and cannot be used in a constructor. The save comes last, so each
    // test starts from a book that already holds all three.
    CategoryFieldBook()
    {
        orv::Error error;
        coffee =
            book.context->insertNewCategoryWithFullName(QStringLiteral("Coffee Shops"), book.dining, false, true, true, QString(), &error);
        lunch = book.context->insertNewCategoryWithFullName(QStringLiteral("Lunch"), book.dining, false, true, true, QString(), &error);
        cafe = book.context->insertNewCategoryWithFullName(QStringLiteral("Caf\u00e9"), nullptr, false, true, true, QString(), &error);
        EXPECT_TRUE(coffee && lunch && cafe) << error.debugDescription().toStdString();
        EXPECT_TRUE(book.save());
    }
};

const QString categoryFieldMark = QStringLiteral("\u2022");

} // namespace

TEST(CategoryEditorController, CompletionsListCategoriesBeforeAccountsAndChildrenAfterAColon)
{
    CategoryFieldBook fixture;
    ORVCategoryEditorController controller;
    controller.setAccountingContext(fixture.book.context);
    EXPECT_TRUE(controller.supportsCreation()) << "creation is on unless the owner turns it off";

    const QStringList all = controller.categoryNamesForPartialWord(QString());
    ASSERT_FALSE(all.isEmpty());
    // An empty partial word asks for the whole list. indexOf gives -1 for a missing entry, so the
    // check for 0 or more proves that the marked name is there.
    const qsizetype firstAccount = all.indexOf(categoryFieldMark + fixture.book.checking->name());
    ASSERT_GE(firstAccount, 0) << "real accounts are offered with their mark";
    for (qsizetype index = 0; index < all.size(); ++index)
        EXPECT_EQ(all.at(index).startsWith(categoryFieldMark),
                  index >= all.indexOf(categoryFieldMark + fixture.book.card->name()) || all.at(index).startsWith(categoryFieldMark))
            << all.at(index).toStdString();
    const qsizetype lastCategory = all.indexOf(QStringLiteral("Salary"));
    // Subtracting begin() turns the iterator into an index that can be compared with lastCategory.
    // With no marked entry it would equal all.size(), but the assertion above has already found
    // one.
    const qsizetype firstMarked =
        std::find_if(all.begin(), all.end(), [](const QString& s) { return s.startsWith(categoryFieldMark); }) - all.begin();
    EXPECT_LT(lastCategory, firstMarked) << "every category comes before the accounts";
    EXPECT_LT(all.indexOf(QStringLiteral("Dining")), all.indexOf(QStringLiteral("Dining:Coffee Shops")));

    // The typed text is matched against the start of the full name, ignoring case and accents:
    // "din" finds "Dining:Lunch" through its parent's name, and "cafe" finds the accented entry.
    // With a colon, the parent path itself ("Dining:") heads the list, before its children. An
    // account is found with or without its mark, and "zz" gives an empty list, not the whole one.
    const struct {
        const char* typed;
        QStringList expected;
    } cases[] = {
        {"din", {QStringLiteral("Dining"), QStringLiteral("Dining:Coffee Shops"), QStringLiteral("Dining:Lunch")}},
        {"DINING:", {QStringLiteral("Dining:"), QStringLiteral("Dining:Coffee Shops"), QStringLiteral("Dining:Lunch")}},
        {"cafe", {QStringLiteral("Caf\u00e9")}},
        {"every", {categoryFieldMark + QStringLiteral("Everyday Checking")}},
        {"\u2022vis", {categoryFieldMark + QStringLiteral("Visa Rewards")}},
        {"zz", {}},
    };
    // Whole lists are compared, so an extra entry or a changed order fails as well as a missing
    // one. fromUtf8 is needed because one typed text holds the bullet, which is not ASCII.
    for (const auto& c : cases)
        EXPECT_EQ(controller.categoryNamesForPartialWord(QString::fromUtf8(c.typed)), c.expected) << c.typed;
}

TEST(CategoryEditorController, TypedTextResolvesToACategoryOrAnAccount)
{
    CategoryFieldBook fixture;
    ORVCategoryEditorController controller;
    controller.setAccountingContext(fixture.book.context);
    // Unlike completion, resolution needs the whole full name. "Coffee Shops" alone gives null
    // because that category is "Dining:Coffee Shops", and the start of a name is not enough
    // either. Case, accents and the account mark make no difference, and empty text gives null.
    const struct {
        QString text;
        ORVCAccountingAccountBaseRef expected;
    } cases[] = {
        {QStringLiteral("Dining:Coffee Shops"), fixture.coffee},
        {QStringLiteral("dining:coffee shops"), fixture.coffee},
        {QStringLiteral("CAFE"), fixture.cafe},
        {categoryFieldMark + QStringLiteral("Rainy Day Savings"), fixture.book.savings},
        {QStringLiteral("Rainy Day Savings"), fixture.book.savings},
        {QStringLiteral("Coffee Shops"), nullptr},
        {QString(), nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(controller.accountForFullName(c.text), c.expected) << c.text.toStdString();
}

TEST(CategoryEditorController, TheFieldShowsTheSelectionAndReportsWhatItsTextNames)
{
    CategoryFieldBook fixture;
    QLineEdit field;
    ORVCategoryEditorController controller;
    controller.setAccountingContext(fixture.book.context);
    // The selection is made before the field is attached, so attaching must fill the field from
    // it. The next selection is made with the field in place and must change its text at once.
    controller.setSelectedCategory(fixture.coffee);
    controller.setCategoryTextField(&field);
    EXPECT_EQ(field.text(), QStringLiteral("Dining:Coffee Shops"));
    controller.setSelectedCategory(fixture.book.card);
    EXPECT_EQ(field.text(), fixture.book.card->name()) << "the list's mark is not the field's";

    QList<ORVCategoryEditorController::AccountRef> reported;
    controller.setDidSelectObject([&](const ORVCategoryEditorController::AccountRef& account) { reported.append(account); });
    // The field has to be shown and focused for the completion list to open below it. Selecting
    // everything makes the typed "Dining:" replace the card's name instead of being added to it.
    field.show();
    field.setFocus();
    field.selectAll();
    QTest::keyClicks(&field, QStringLiteral("Dining:"));
    ASSERT_TRUE(controller.completer()->popup());
    EXPECT_TRUE(controller.completer()->popup()->isVisible()) << "the children of Dining are offered";
    // The three rows are "Dining:", "Dining:Coffee Shops" and "Dining:Lunch", as in the completion
    // cases above.
    EXPECT_EQ(controller.completer()->completionModel()->rowCount(), 3);
    // Emitting activated stands for choosing a row of the list. The single report expected below
    // also shows that typing "Dining:" reported nothing, since a parent path is not a category's
    // name.
    emit controller.completer()->activated(QStringLiteral("Dining:Lunch"));
    EXPECT_EQ(field.text(), QStringLiteral("Dining:Lunch"));
    ASSERT_EQ(reported.size(), 1);
    EXPECT_EQ(reported.last(), fixture.lunch);
    EXPECT_EQ(controller.selectedCategory(), fixture.lunch);
    // A real account is offered with its mark and goes into the field without it.
    emit controller.completer()->activated(categoryFieldMark + fixture.book.card->name());
    EXPECT_EQ(field.text(), fixture.book.card->name());
    ASSERT_EQ(reported.size(), 2);
    EXPECT_EQ(reported.last(), fixture.book.card);
    emit field.editingFinished();
    EXPECT_EQ(reported.last(), fixture.book.card) << "the field's text still names the account";

    controller.setShouldBeginEditing([] { return false; });
    // The list is closed by hand first, so that if it is visible after the typing, the typing must
    // have opened it in spite of the owner's refusal.
    controller.completer()->popup()->hide();
    field.selectAll();
    QTest::keyClicks(&field, QStringLiteral("Din"));
    EXPECT_FALSE(controller.completer()->popup()->isVisible()) << "the owner kept the list closed";
    // Without creation, text that names nothing keeps the field editing and reports nothing.
    controller.setSupportsCreation(false);
    const qsizetype reportsBefore = reported.size();
    field.setText(QStringLiteral("No such thing"));
    // setText turns the line edit's modified flag off, so it is set again to make the text look
    // typed by a person. clear() has the same effect, hence the same step further down.
    field.setModified(true);
    emit field.editingFinished();
    EXPECT_EQ(reported.size(), reportsBefore) << "text that names nothing reports nothing";
    EXPECT_EQ(field.text(), QStringLiteral("No such thing")) << "the field keeps what was typed";
    // Cleared text names nothing and is reported.
    field.clear();
    field.setModified(true);
    emit field.editingFinished();
    // Creation is still off here, yet the null is reported: empty text is a valid answer meaning
    // no category, unlike "No such thing", which is unresolved text.
    EXPECT_EQ(reported.last(), nullptr);
}
