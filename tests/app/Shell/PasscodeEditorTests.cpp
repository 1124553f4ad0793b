// The passcode editor's messages, its title and image, and what it does to the document.
#include "WindowFrameTestSupport.h"

#include "Shell/Controllers/ORVDocumentMainWindowController.h"
#include "Shell/Controllers/ORVDocumentPasscodeEditorViewController.h"

#include <QDialog>
#include <QLabel>
#include <gtest/gtest.h>

using namespace apptest;
using namespace windowframetest;

namespace {

// One row of the table: the starting state, what is typed, and the expected outcome. An empty
// message selects the success checks, any other text the refusal checks.
struct PasscodeEditorCase {
    const char* name;
    bool hasPassword;
    // Chooses removePasscode over changePasscode. The rows that set it leave both new fields
    // empty, and these are not complained about.
    bool removing;
    const char* current;
    const char* changed;
    const char* confirmed;
    const char* message; // empty: the change is made and the sheet ends
    const char* opensWith; // the password that opens the document afterwards; null: no lock
};

TEST(PasscodeEditorTests, MessagesAndChangesWithoutAndWithAPassword)
{
    // The rows also fix the order of the checks. With "" and "abc" as new fields the answer is
    // "Enter a new password", so emptiness is tested before equality. "new" against "neW" does not
    // match, so case counts. Rows that are refused with a password set still expect "old" to open
    // the document.
    const PasscodeEditorCase cases[] = {
        {"no password, both new fields empty", false, false, "", "", "", "Enter a new password", nullptr},
        {"no password, new fields differ", false, false, "", "abc", "abd", "Passwords do not match", nullptr},
        {"no password, only the confirmation typed", false, false, "", "", "abc", "Enter a new password", nullptr},
        {"no password, equal new fields", false, false, "", "abc", "abc", "", "abc"},
        {"password, empty current", true, false, "", "new", "new", "Enter current password", "old"},
        {"password, wrong current", true, false, "wrong", "new", "new", "Current password is invalid", "old"},
        {"password, right current, fields differ", true, false, "old", "new", "neW", "Passwords do not match", "old"},
        {"password, right current, empty new fields", true, false, "old", "", "", "Enter a new password", "old"},
        {"password, right current, equal new fields", true, false, "old", "new", "new", "", "new"},
        {"removing with an empty current", true, true, "", "", "", "Enter current password", "old"},
        {"removing with a wrong current", true, true, "wrong", "", "", "Current password is invalid", "old"},
        {"removing with the right current", true, true, "old", "", "", "", nullptr},
    };
    for (const PasscodeEditorCase& item : cases) {
        SCOPED_TRACE(item.name);
        // A fresh shell and document for each row, so no password or edited state carries over to
        // the next.
        AppHarness shell;
        orv::Error error;
        ORVDocument* document = shell.controller().openUntitledDocumentAndDisplay(true, &error);
        ASSERT_TRUE(document);
        if (item.hasPassword) {
            // The starting password is set on the document directly, without going through the
            // editor being tested.
            ASSERT_TRUE(document->setPasscode(QStringLiteral("old"), &error));
        }
        // Must follow the setup above and come before the editor acts, so that the edited state
        // checked later is the editor's doing alone.
        document->updateChangeCount(ORVDocument::ChangeKind::Cleared);
        auto* controller = AppHarness::mainWindowController(document);
        auto* editor = new ORVDocumentPasscodeEditorViewController;
        // Three states: empty while the sheet is open, true once a change was made, false after a
        // cancel. The callback writes to it by reference, so it must live until the sheet has
        // ended.
        std::optional<bool> ended;
        editor->beginSheet(controller->documentViewController(), [&](bool changed) { ended = changed; });
        // Depends on whether the document has a password, not on whether the row changes or
        // removes it.
        EXPECT_EQ(editor->requiresCurrentPasscode(), item.hasPassword);
        editor->setCurrentPasscodeValue(QString::fromUtf8(item.current));
        editor->setChangedPasscodeValue(QString::fromUtf8(item.changed));
        editor->setConfirmedPasscodeValue(QString::fromUtf8(item.confirmed));
        if (item.removing)
            editor->removePasscode();
        else
            editor->changePasscode();
        const QString message = QString::fromUtf8(item.message);
        if (message.isEmpty()) {
            // Compared with a filled optional, so a callback that did not run fails here just as
            // one that reported false.
            EXPECT_EQ(ended, std::optional<bool>(true));
            EXPECT_TRUE(document->isDocumentEdited()) << "a changed password marks the document edited";
        } else {
            EXPECT_EQ(editor->passcodeEditorErrorMessage(), message);
            // Tests whether the optional is empty, not the value in it: an ended sheet that
            // reported false would fail here too.
            EXPECT_FALSE(ended) << "the sheet stays";
            EXPECT_FALSE(document->isDocumentEdited());
            // Ends the sheet that the refusal left open, and shows that cancelling reports false.
            editor->cancelPasscode();
            EXPECT_EQ(ended, std::optional<bool>(false));
        }
        // Tests the pointer, not the text. These checks run after refused rows as well, which
        // shows that a refusal left the earlier lock as it was.
        if (item.opensWith) {
            EXPECT_TRUE(document->passcodeProtected());
            EXPECT_TRUE(document->isValidPasscode(QString::fromUtf8(item.opensWith)));
        } else {
            EXPECT_FALSE(document->passcodeProtected());
            EXPECT_FALSE(document->isValidPasscode(QString())) << "no lock: no password is valid";
        }
    }
}

TEST(PasscodeEditorTests, TheSheetIsTitledByWhetherAPasswordExists)
{
    for (const bool hasPassword : {false, true}) {
        SCOPED_TRACE(hasPassword ? "with a password" : "without a password");
        AppHarness shell;
        orv::Error error;
        ORVDocument* document = shell.controller().openUntitledDocumentAndDisplay(true, &error);
        ASSERT_TRUE(document);
        if (hasPassword) {
            ASSERT_TRUE(document->setPasscode(QStringLiteral("old"), &error));
        }
        auto* controller = AppHarness::mainWindowController(document);
        controller->showWindow();
        auto* editor = new ORVDocumentPasscodeEditorViewController;
        editor->beginSheet(controller->documentViewController());
        const QString title = hasPassword ? QStringLiteral("Change or remove the password for this document")
                                          : QStringLiteral("Require a password to open this document");
        EXPECT_EQ(editor->sheetTitle(), title);
        // Asserted rather than expected, because the lines below dereference the sheet.
        ASSERT_TRUE(editor->sheet());
        EXPECT_EQ(editor->sheet()->windowTitle(), title);
        // Window modality blocks the sheet's parent window and leaves unrelated windows usable.
        EXPECT_EQ(editor->sheet()->windowModality(), Qt::WindowModal);
        EXPECT_FALSE(editor->passcodeEditorImage().isNull());
        // Input that is refused in both passes, so the sheet stays open for the picture: "abc" and
        // "abd" differ, and where a password exists the current one was not entered either.
        editor->setChangedPasscodeValue(QStringLiteral("abc"));
        editor->setConfirmedPasscodeValue(QStringLiteral("abd"));
        editor->changePasscode();
        // Resized after the refusal and before the picture, so the size takes account of the
        // message now set.
        editor->sheet()->adjustSize();
        // Each pass has its own picture name, so the second does not overwrite the first.
        EXPECT_TRUE(writePicture(editor->sheet(),
                                 hasPassword ? QStringLiteral("passcode-editor-change") : QStringLiteral("passcode-editor-require")));
        // Comes last because the sheet is used up to this point.
        editor->cancelPasscode();
    }
}

} // namespace
