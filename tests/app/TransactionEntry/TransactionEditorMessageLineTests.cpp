// The editor's message line and the pointer: a press on Save commits the field being typed in as
// it loses the focus; when that brings (or clears) the message line, nothing moves until the
// release, so the click lands on Save; the line takes its place after it.
#include "app/AccountViews/EditingTestPage.h"
#include "app/Support/AppTestRender.h"

#include "TransactionEntry/Views/ORVTransactionEditorLineViews.h"
#include "TransactionEntry/Views/ORVTransactionEditorView.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

using editingtest::EditingTestsPage;

TEST(TransactionEditorMessageLine, ALineThatAPressOnSaveBringsMovesNothingUntilTheRelease)
{
    EditingTestsPage fixture;
    const auto edited = fixture.storedLineItem(QStringLiteral("Shop 2"));
    ASSERT_TRUE(edited);
    fixture.doubleClickRow(fixture.table().table()->rowIndexForIndexPath(fixture.table().indexPathForRowOfLineItem(edited)));
    ORVTransactionEditorView* editor = fixture.editor();
    ASSERT_TRUE(editor && fixture.controller().isEditingTransaction());
    ASSERT_GE(editor->splitRows().size(), 1) << "the first split row";
    QLineEdit* amount = editor->splitRows().first()->decreaseField();
    auto* line = editor->findChild<QLabel*>(QStringLiteral("message"));
    ASSERT_TRUE(line);

    // Typed and not yet committed: the press on Save takes the focus, the amount is refused and
    // its line is due.
    amount->setFocus();
    amount->selectAll();
    QTest::keyClicks(amount, QStringLiteral("twelve-ish"));
    QPushButton* save = editor->saveButton();
    const QRect saveBefore = save->geometry();
    QSignalSpy clicked(save, &QPushButton::clicked);
    // The pointer does not move: the release is where the press was in the window, wherever Save
    // stands by then.
    QWidget* window = save->window();
    const QPoint pointer = save->mapTo(window, save->rect().center());
    QTest::mousePress(save, Qt::LeftButton, {}, save->rect().center());
    EXPECT_FALSE(amount->hasFocus()) << "the press took the focus from the amount";
    EXPECT_EQ(save->geometry(), saveBefore) << "Save stays under the pointer while the button is held";
    QTest::mouseRelease(save, Qt::LeftButton, {}, save->mapFrom(window, pointer));
    EXPECT_EQ(clicked.count(), 1) << "the release lands on Save";
    fixture.layout();

    EXPECT_TRUE(line->isVisible()) << "the refusal is shown once the button is up";
    EXPECT_TRUE(editor->messageText().contains(QStringLiteral("is not an amount"))) << editor->messageText().toStdString();
    EXPECT_TRUE(fixture.controller().isEditingTransaction()) << "a refused amount saves nothing";
    EXPECT_EQ(edited->transactionAmount(), orv::Decimal::fromString(u"-10"));
    EXPECT_FALSE(apptest::renderWidget(fixture.window->window(), QStringLiteral("TransactionEntry/editor-message-line")).picture.isEmpty());

    // Corrected, one click saves the whole edit.
    amount->setFocus();
    amount->selectAll();
    QTest::keyClicks(amount, QStringLiteral("25.50"));
    QTest::mouseClick(save, Qt::LeftButton, {}, save->rect().center());
    fixture.layout();
    EXPECT_FALSE(fixture.controller().isEditingTransaction()) << editor->messageText().toStdString();
    EXPECT_EQ(edited->transactionAmount(), orv::Decimal::fromString(u"-25.50"));
}

TEST(TransactionEditorMessageLine, WithoutAButtonHeldTheLineComesAndGoesAtOnce)
{
    EditingTestsPage fixture;
    const auto edited = fixture.storedLineItem(QStringLiteral("Shop 3"));
    ASSERT_TRUE(edited);
    fixture.doubleClickRow(fixture.table().table()->rowIndexForIndexPath(fixture.table().indexPathForRowOfLineItem(edited)));
    ORVTransactionEditorView* editor = fixture.editor();
    ASSERT_TRUE(editor);
    auto* line = editor->findChild<QLabel*>(QStringLiteral("message"));
    ASSERT_TRUE(line);
    const int saveTop = editor->saveButton()->geometry().top();

    editor->showMessage(QStringLiteral("The amount is too large."));
    EXPECT_TRUE(line->isVisibleTo(editor));
    EXPECT_GT(editor->saveButton()->geometry().top(), saveTop) << "the line takes its place above the buttons";
    editor->showMessage(QString());
    EXPECT_FALSE(line->isVisibleTo(editor));
    EXPECT_EQ(editor->saveButton()->geometry().top(), saveTop);
}
