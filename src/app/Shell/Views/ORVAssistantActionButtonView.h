#pragma once
// The large choice button of the assistants' screens (a new document or an imported one, home or
// business categories, one kind of export or another): a 64-point image on the left, a bold title
// and a smaller wrapping information text beside it as one vertically centred block, on a rounded
// rectangle filled with a vertical gradient that flips while the button is pressed.
//
// A press highlights it; dragging out of it drops the highlight and dragging back in brings it
// back; releasing inside while highlighted sends the action once (the button's clicked signal,
// and the named action to the target when the target answers it). Space presses it from the
// keyboard. Owners set the image and the texts through the outlets or the setters and call
// `layoutTextFields` after changing the texts through the outlets.
#include <QAbstractButton>
#include <QIcon>
#include <QLabel>
#include <QSizeF>
#include <QString>

class ORVMResponder;

class ORVAssistantActionButtonView : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle)
    Q_PROPERTY(QString information READ information WRITE setInformation)
    Q_PROPERTY(QIcon image READ image WRITE setImage)
    Q_PROPERTY(QString action READ action WRITE setAction)
    Q_PROPERTY(bool highlighted READ isHighlighted WRITE setHighlighted)
    Q_PROPERTY(QSizeF maxInfoFieldSize READ maxInfoFieldSize)
    Q_PROPERTY(QLabel* imageView READ imageView CONSTANT)
    Q_PROPERTY(QLabel* titleTextField READ titleTextField CONSTANT)
    Q_PROPERTY(QLabel* infoTextField READ infoTextField CONSTANT)
public:
    static constexpr int ImageSize = 64;
    static constexpr int ImageLeft = 14;
    static constexpr int TitleTop = 12;
    static constexpr int TitleHeight = 18;
    static constexpr int InfoRightMargin = 10;
    static constexpr qreal CornerRadius = 6;

    explicit ORVAssistantActionButtonView(QWidget* parent = nullptr);
    ~ORVAssistantActionButtonView() override;

    // The outlets.
    QLabel* imageView() const { return m_imageView; }
    QLabel* titleTextField() const { return m_titleTextField; }
    QLabel* infoTextField() const { return m_infoTextField; }

    QString title() const;
    void setTitle(const QString& title);
    QString information() const;
    void setInformation(const QString& information);
    QIcon image() const { return m_image; }
    void setImage(const QIcon& image);

    // Who is sent the action on a click, and its name: nothing is sent without both, or when the
    // target does not answer the action.
    ORVMResponder* target() const { return m_target; }
    void setTarget(ORVMResponder* target) { m_target = target; }
    QString action() const { return m_action; }
    void setAction(const QString& action) { m_action = action; }

    // Pressed with the pointer over the button. A change redraws and places the texts anew.
    bool isHighlighted() const { return isDown(); }
    void setHighlighted(bool highlighted);

    // The largest size the information text may take: the room right of the image, below the title.
    QSizeF maxInfoFieldSize() const { return m_maxInfoFieldSize; }
    // Centres the title and the information text as one block, the title above the text (the
    // title alone in the middle when there is no text).
    void layoutTextFields();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Places the image and the two fields for the button's size, then the texts.
    void placeSubviews();
    void sendAction();

    QLabel* m_imageView = nullptr;
    QLabel* m_titleTextField = nullptr;
    QLabel* m_infoTextField = nullptr;
    QIcon m_image;
    ORVMResponder* m_target = nullptr;
    QString m_action;
    QSizeF m_maxInfoFieldSize;
};
