// The assistants' large choice button: pressing, dragging out and back in and releasing with
// synthetic mouse events, the keyboard, the action sent to its target, the placement of the
// title and the information text, and pictures of it resting and pressed.
#include "app/Support/AppTestRender.h"

#include "Shell/Public/ORVAssistantActionButtonView.h"

#include "MacOSSupport/Actions/ORVMResponder.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A target that counts the action and remembers who sent it.
class AssistantActionButtonTestsTarget : public ORVMResponder {
public:
    // The action is registered under the name the fixture gives to the button. The lambda captures
    // this, so the counter and the sender are written straight into the object the test reads.
    AssistantActionButtonTestsTarget()
    {
        addAction(QStringLiteral("chooseImport"), [this](QObject* sender) {
            ++count;
            this->sender = sender;
        });
    }
    int count = 0;
    QObject* sender = nullptr;
};

// Sends one mouse event directly to the widget. sendEvent delivers before it returns, so a test
// can check the button's state on the next line without running an event loop.
void assistantActionButtonTestsMouse(QWidget* widget, QEvent::Type type, QPoint position, Qt::MouseButtons buttons)
{
    const QPointF local(position);
    // The button that caused the event is the left one for a press or release and none for a move,
    // as Qt reports it. The last argument holds the buttons still down afterwards, so moves of a
    // drag pass the left button and a release passes none.
    QMouseEvent event(type, local, widget->mapToGlobal(local), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

struct AssistantActionButtonTestsFixture {
    ORVAssistantActionButtonView button;
    AssistantActionButtonTestsTarget target;

    AssistantActionButtonTestsFixture()
    {
        // The placement tests calculate with this size: the vertical middle is 48, and the width
        // of 380 bounds the room for the texts.
        button.resize(380, 96);
        button.setTitle(QStringLiteral("Import a File"));
        button.setInformation(QStringLiteral("Bring in a file your bank gave you."));
        button.setTarget(&target);
        button.setAction(QStringLiteral("chooseImport"));
    }
    QPoint inside() const { return button.rect().center(); }
    // 40 pixels past the right edge at half height: (420, 48) for the fixture's size. Only the
    // horizontal position lies outside.
    QPoint outside() const { return QPoint(button.width() + 40, button.height() / 2); }
};

} // namespace

TEST(AssistantActionButtonTests, PressAndReleaseFollowWhereThePointerIs)
{
    struct Case {
        const char* name;
        // Moves are functions rather than points because the positions depend on a fixture that is
        // built anew for each case.
        QList<QPoint (*)(const AssistantActionButtonTestsFixture&)> moves; // after the press inside
        bool releaseInside;
        int actions;
    };
    // Both lambdas capture nothing, which lets them convert to the plain function pointers the
    // table stores.
    const auto in = [](const AssistantActionButtonTestsFixture& f) { return f.inside(); };
    const auto out = [](const AssistantActionButtonTestsFixture& f) { return f.outside(); };
    const QList<Case> cases{
        {"click", {}, true, 1},
        {"released outside", {out}, false, 0},
        {"out and back in", {out, in}, true, 1},
        {"in, out, in, out, in", {out, in, out, in}, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh button and target for each case start the counts at zero and leave no highlight
        // behind.
        AssistantActionButtonTestsFixture f;
        QSignalSpy clicked(&f.button, &QAbstractButton::clicked);
        assistantActionButtonTestsMouse(&f.button, QEvent::MouseButtonPress, f.inside(), Qt::LeftButton);
        EXPECT_TRUE(f.button.isHighlighted());
        for (const auto& move : c.moves) {
            const QPoint to = move(f);
            assistantActionButtonTestsMouse(&f.button, QEvent::MouseMove, to, Qt::LeftButton);
            // The highlight is checked after each move, not just at the end. For "out and back in"
            // it must go off at the first move and on again at the second.
            EXPECT_EQ(f.button.isHighlighted(), f.button.rect().contains(to));
        }
        assistantActionButtonTestsMouse(&f.button, QEvent::MouseButtonRelease, c.releaseInside ? f.inside() : f.outside(), Qt::NoButton);
        EXPECT_FALSE(f.button.isHighlighted()) << "a release always ends normal";
        EXPECT_EQ(f.target.count, c.actions);
        // The signal and the action sent to the target are counted apart, and they must agree: a
        // release outside gives zero of both.
        EXPECT_EQ(clicked.count(), c.actions);
        if (c.actions) {
            // The sender is set only when the action arrives, so it is compared only in the cases
            // that expect one.
            EXPECT_EQ(f.target.sender, &f.button);
        }
    }
}

TEST(AssistantActionButtonTests, NoTargetOrAnActionItDoesNotAnswerSendsNothing)
{
    AssistantActionButtonTestsFixture f;
    // The target is still set but has no action of this name, so the click must be dropped without
    // reaching chooseImport.
    f.button.setAction(QStringLiteral("somethingElse"));
    f.button.click();
    EXPECT_EQ(f.target.count, 0);
    f.button.setAction(QStringLiteral("chooseImport"));
    // The reverse case: a known action but no target to send it to.
    f.button.setTarget(nullptr);
    f.button.click();
    EXPECT_EQ(f.target.count, 0);
    // With both in place again the same button works, so the earlier silent clicks left it usable.
    // The count of 1 also shows that they were not delivered late.
    f.button.setTarget(&f.target);
    f.button.click();
    EXPECT_EQ(f.target.count, 1);
}

TEST(AssistantActionButtonTests, TheSpaceKeyPressesIt)
{
    AssistantActionButtonTestsFixture f;
    // Strong focus means the button takes the keyboard focus by Tab as well as by a click.
    EXPECT_EQ(f.button.focusPolicy(), Qt::StrongFocus);
    QTest::keyClick(&f.button, Qt::Key_Space);
    EXPECT_EQ(f.target.count, 1);
}

TEST(AssistantActionButtonTests, SettingTheSameHighlightChangesNothing)
{
    AssistantActionButtonTestsFixture f;
    QSignalSpy pressed(&f.button, &QAbstractButton::pressed);
    // Setting the highlight is separate from clicking: repeating a value must leave the state as
    // it is, and clearing it must not count as a release that sends the action.
    f.button.setHighlighted(true);
    EXPECT_TRUE(f.button.isHighlighted());
    f.button.setHighlighted(true);
    EXPECT_TRUE(f.button.isHighlighted());
    f.button.setHighlighted(false);
    EXPECT_FALSE(f.button.isHighlighted());
    EXPECT_EQ(f.target.count, 0) << "highlighting alone sends nothing";
}

TEST(AssistantActionButtonTests, ThePressedGradientIsTheRestingOneUpsideDown)
{
    AssistantActionButtonTestsFixture f;
    // The highlight is set before the grab because the grab paints the button in whatever state it
    // has at that moment.
    const auto paintedAt = [&f](bool pressed) {
        f.button.setHighlighted(pressed);
        return f.button.grab().toImage();
    };
    const QImage resting = paintedAt(false);
    const QImage pressed = paintedAt(true);
    // Inside the border, right of every text.
    const QPoint top(f.button.width() - 5, 4);
    // With the fixture's size the two samples are (375, 4) and (375, 91), one near each end of the
    // gradient in the same column.
    const QPoint bottom(f.button.width() - 5, f.button.height() - 5);
    const auto lightness = [](const QImage& image, QPoint at) { return QColor(image.pixel(at)).lightness(); };
    // The margin of 20 on the 0 to 255 lightness scale keeps a flat or barely visible gradient
    // from passing.
    EXPECT_GT(lightness(resting, top), lightness(resting, bottom) + 20) << "light on top while resting";
    EXPECT_LT(lightness(pressed, top) + 20, lightness(pressed, bottom)) << "dark on top while pressed";
    // The resting top and the pressed bottom should be the same end of the gradient. The tolerance
    // of 6 allows for small differences in painting.
    EXPECT_NEAR(lightness(resting, top), lightness(pressed, bottom), 6);
}

TEST(AssistantActionButtonTests, TheImageSitsLeftAndTheTextsFormOneCentredBlock)
{
    AssistantActionButtonTestsFixture f;
    // A 64 by 64 image centred on the height: 48 - 32 puts its top at 16.
    EXPECT_EQ(f.button.imageView()->geometry(), QRect(14, 96 / 2 - 32, 64, 64));
    // The outlets are properties, for screens that fill the button by name.
    EXPECT_EQ(f.button.property("titleTextField").value<QLabel*>(), f.button.titleTextField());
    EXPECT_EQ(f.button.property("title").toString(), QStringLiteral("Import a File"));
    // The image ends at 14 + 64 = 78, so a text column at 90 leaves a gap of 12. Title and
    // information share this left edge.
    EXPECT_EQ(f.button.titleTextField()->x(), 90);
    EXPECT_EQ(f.button.infoTextField()->x(), 90);
    // The room for the information is 380 - 90 - 10 = 280 wide and 96 - 18 = 78 high.
    EXPECT_EQ(f.button.maxInfoFieldSize(), QSizeF(380 - 90 - 10, 96 - 18));

    const auto blockCentre = [&f] {
        const int top = f.button.titleTextField()->y();
        // QRect::bottom() is the last row inside the rectangle, hence the + 1 for the edge below
        // it. An empty information field takes no part in the block, so the title's edge counts
        // instead.
        const int bottom = f.button.infoTextField()->text().isEmpty() ? f.button.titleTextField()->geometry().bottom() + 1
                                                                      : f.button.infoTextField()->geometry().bottom() + 1;
        return (top + bottom) / 2.0;
    };
    // One line: the title right above the text, the two centred together.
    EXPECT_EQ(f.button.titleTextField()->geometry().bottom() + 1, f.button.infoTextField()->y());
    // Half of 96 is 48; the tolerance of 2 takes up the rounding of whole-pixel positions.
    EXPECT_NEAR(blockCentre(), 48, 2);

    // Several lines: the block grows and stays centred, never wider than the room it has.
    const int oneLine = f.button.infoTextField()->height();
    // The new text must be laid out by the time the setter returns, since the geometry is read
    // directly afterwards.
    f.button.setInformation(QStringLiteral("Bring in a file your bank gave you: a statement in the bank's own format, "
                                           "a spreadsheet of transactions or an export of another book-keeping program."));
    EXPECT_GT(f.button.infoTextField()->height(), oneLine);
    EXPECT_LE(f.button.infoTextField()->width(), f.button.maxInfoFieldSize().width());
    EXPECT_LE(f.button.infoTextField()->height(), f.button.maxInfoFieldSize().height());
    EXPECT_EQ(f.button.titleTextField()->geometry().bottom() + 1, f.button.infoTextField()->y());
    EXPECT_NEAR(blockCentre(), 48, 2);

    // No text: the title alone in the middle.
    f.button.setInformation(QString());
    const QRect title = f.button.titleTextField()->geometry();
    const int emptyLine = f.button.infoTextField()->fontMetrics().height();
    // The title alone is placed half an information line above the middle, not half its own
    // height. With an information line of 16 pixels its top would be at 40.
    EXPECT_EQ(title.y(), qRound(48 - emptyLine / 2.0));
    // Because the title's own height may differ from that line, its centre is only near the
    // middle, hence the wider tolerance of 6.
    EXPECT_NEAR(title.center().y(), 48, 6);
}

TEST(AssistantActionButtonTests, PicturesRestingAndPressedWithShortAndLongTexts)
{
    struct Case {
        const char* name;
        QString information;
        bool pressed;
    };
    const QString longText = QStringLiteral("Bring in a file your bank gave you: a statement in the bank's own format, a "
                                            "spreadsheet of transactions or an export of another book-keeping program.");
    // Each case's name becomes part of its picture's file name, so two cases must not share one.
    for (const Case& c : {Case{"short", QStringLiteral("Bring in a file your bank gave you."), false},
                          Case{"short-pressed", QStringLiteral("Bring in a file your bank gave you."), true}, Case{"long", longText, false},
                          Case{"long-pressed", longText, true}, Case{"title-only", QString(), false},
                          Case{"dark", QStringLiteral("Bring in a file your bank gave you."), false},
                          Case{"dark-pressed", QStringLiteral("Bring in a file your bank gave you."), true}}) {
        SCOPED_TRACE(c.name);
        AssistantActionButtonTestsFixture f;
        // The name also selects the palette: the cases that begin with "dark" get the dark
        // colours, the others keep the default.
        if (QLatin1String(c.name).startsWith(QLatin1String("dark"))) {
            // A dark palette, as a dark desktop theme gives.
            QPalette dark(QColor(0x35, 0x35, 0x38), QColor(0x2a, 0x2a, 0x2d));
            // The two-colour palette constructor derives the other roles from the button and
            // window colours. The text colour is set by hand so that it is fixed for the picture.
            dark.setColor(QPalette::WindowText, QColor(0xe8, 0xe8, 0xe8));
            f.button.setPalette(dark);
        }
        f.button.setImage(QApplication::style()->standardIcon(QStyle::SP_DialogOpenButton));
        f.button.setInformation(c.information);
        f.button.setHighlighted(c.pressed);
        const apptest::RenderedFiles files =
            apptest::renderWidget(&f.button, QStringLiteral("Shell/assistant-action-button-%1").arg(QLatin1String(c.name)));
        EXPECT_FALSE(files.picture.isEmpty());
        // The long text is the demanding case here: it has to wrap within the button without the
        // dump marking a text as clipped.
        EXPECT_FALSE(apptest::widgetTextDump(&f.button).contains(QStringLiteral("[clipped]")));
    }
}
