/*
 * Qt Test cases for TTovanaLinkLabel, a label that sizes itself to simple markup text, acts as a
 * link when its text carries a link tag, and draws in link, hover, plain or etched disabled
 * colours. Most cases give the label a parent with a fixed, unsmoothed font, so sizes follow from
 * QFontMetrics and drawn pixels carry exact colours. boxOf then finds where a colour was drawn in
 * a grabbed image. The cases cover sizing, alignment, hover, disabled drawing, mouse and keyboard
 * clicks, and how a screen reader sees the label.
 */
#include "common/contrast.h"
#include "controls/ui/linklabel.h"
#include "support/testenv.h"

#include <QAccessible>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QImage>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A 14-pixel DejaVu Sans without antialiasing, so every inked pixel has exactly the pen colour and
// boxOf can match colours with ==.
QFont testFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(14);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

// The bounding box of the pixels of one colour.
QRect boxOf(const QImage& image, const QColor& color)
{
    // Starts as a null rect, and uniting a null rect with a pixel gives just that pixel. The
    // result therefore stays invalid when the colour never occurs, which the cases use to prove a
    // colour is absent.
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == color) {
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    return box;
}

} // namespace

class TestGuiLinkLabel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_env = std::make_unique<TestEnv>(); }

    void sizesToTwoLinesOfALink()
    {
        QWidget parent;
        // The label takes its font from the parent, so the expected sizes are worked out with the
        // same font.
        parent.setFont(testFont());
        TTovanaLinkLabel label("<a href=><u>Delete <br>category", &parent);
        const QFontMetrics fm(testFont());
        // Width is the wider of the two lines that the br tag makes, and height is two line
        // heights plus one pixel.
        QCOMPARE(label.size(), QSize(std::max(fm.horizontalAdvance("Delete "), fm.horizontalAdvance("category")),
                                     2 * fm.height() + 1));
        QCOMPARE(label.sizeHint(), label.size());
        QVERIFY(label.isLink());
        QCOMPARE(label.cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(label.fontColor(), QColor(0, 0, 255));

        // A text without a link tag makes the label plain again: it shrinks to one line and the
        // cursor goes back to the arrow.
        label.setText("x");
        QCOMPARE(label.size(), QSize(fm.horizontalAdvance("x"), fm.height() + 1));
        QVERIFY(!label.isLink());
        QCOMPARE(label.cursor().shape(), Qt::ArrowCursor);
    }

    void markerCaptionBecomesALink()
    {
        TTovanaLinkLabel label("Open <x>notes");
        // A caption holding the x tag is expected to be shown with the link and underline tags put
        // in front of it.
        QCOMPARE(label.shownText(), QStringLiteral("<a href=><u>Open <x>notes"));
        QVERIFY(label.isLink());
    }

    void labelWithItsOwnFontKeepsItsColour()
    {
        TTovanaLinkLabel label("<a href>go");
        label.setFont(testFont());
        // A font set on the label itself is expected to keep the palette's text colour in place of
        // the link blue, until a colour is set explicitly.
        QCOMPARE(label.fontColor(), label.palette().color(QPalette::WindowText));
        label.setFontColor(Qt::darkGreen);
        QCOMPARE(label.fontColor(), QColor(Qt::darkGreen));
    }

    void rightAlignedKeepsItsRightEdge()
    {
        QWidget parent;
        parent.setFont(testFont());
        TTovanaLinkLabel label(&parent);
        label.setAlignment(Qt::AlignRight | Qt::AlignTop);
        // The right edge is at 100 + 50 - 1 = 149. A longer text must widen the label leftwards
        // and keep that edge.
        label.setGeometry(100, 10, 50, 20);
        label.setText("a much longer caption");
        QCOMPARE(label.geometry().right(), 149);
        QCOMPARE(label.width(), QFontMetrics(testFont()).horizontalAdvance("a much longer caption"));

        // With auto-size off, a short text leaves the width at 50, which is still wider than the
        // text, and the right edge stays at 149.
        label.setAutoSize(false);
        label.setText("x");
        QCOMPARE(label.geometry().right(), 149);
        QVERIFY(label.width() > QFontMetrics(testFont()).horizontalAdvance("x"));
    }

    void hoverTurnsALinkRed()
    {
        QWidget parent;
        parent.setFont(testFont());
        TTovanaLinkLabel label("<a href=>hover me", &parent);
        label.setFontColor(QColor(0, 0, 255));
        QVERIFY(boxOf(label.grab().toImage(), QColor(0, 0, 255)).isValid());

        // An enter event with local, scene and global positions all at (1, 1), sent straight to
        // the label as the mouse would send it.
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QApplication::sendEvent(&label, &enter);
        // Red, in the shade that reads on the label's background (pure red on light grey does not).
        const QColor red = label.currentTextColor();
        QCOMPARE(red.hslHue(), 0);
        // The hover colour must have a hue of 0 and a contrast ratio of at least 4.5 against the
        // label's own background colour.
        QVERIFY(ContrastRatio(red, label.palette().color(label.backgroundRole())) >= 4.5);
        const QImage hovered = label.grab().toImage();
        QVERIFY(boxOf(hovered, red).isValid());
        // No pixel of the link blue may remain while the label is hovered.
        QVERIFY(!boxOf(hovered, QColor(0, 0, 255)).isValid());

        // Leaving brings back the colour that was set before the hover.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&label, &leave);
        QCOMPARE(label.currentTextColor(), QColor(0, 0, 255));
    }

    void plainLabelIgnoresHover()
    {
        TTovanaLinkLabel label("plain");
        label.setFontColor(Qt::black);
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QApplication::sendEvent(&label, &enter);
        // Hover changes nothing on a label that is not a link.
        QCOMPARE(label.currentTextColor(), QColor(Qt::black));
    }

    void disabledDrawsEtchedText()
    {
        QWidget parent;
        parent.setFont(testFont());
        TTovanaLinkLabel label("<a href=><u>Delete <br>category", &parent);
        QPalette palette = label.palette();
        const QColor highlight(0, 200, 0);
        const QColor shadow(200, 0, 200);
        // The same colours go into every colour group, so the disabled drawing finds them
        // whichever group it reads.
        for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            palette.setColor(group, QPalette::Light, highlight);
            palette.setColor(group, QPalette::Dark, shadow);
            palette.setColor(group, QPalette::Window, Qt::white);
        }
        label.setPalette(palette);
        // Two extra pixels each way leave room for the copy that is drawn one pixel off.
        label.resize(label.width() + 2, label.height() + 2);
        label.setEnabled(false);

        const QImage image = label.grab().toImage();
        const QRect light = boxOf(image, highlight);
        const QRect dark = boxOf(image, shadow);
        QVERIFY(light.isValid());
        QVERIFY(dark.isValid());
        // The highlight copy lies one pixel right of and below the shadow copy, which covers the rest of it.
        QCOMPARE(light.bottomRight(), dark.bottomRight() + QPoint(1, 1));
        // The disabled label draws no link blue at all.
        QVERIFY(!boxOf(image, QColor(0, 0, 255)).isValid());
    }

    void verticalPlacement_data()
    {
        QTest::addColumn<int>("alignment");
        QTest::addColumn<int>("top");
        // Text height is one line plus one pixel. For example, a 17-pixel line gives 18, a centre
        // top of (60 - 18) / 2 = 21 and a bottom top of 42.
        const int textHeight = QFontMetrics(testFont()).height() + 1;
        QTest::newRow("top") << int(Qt::AlignTop) << 0;
        QTest::newRow("centre") << int(Qt::AlignVCenter) << (60 - textHeight) / 2;
        QTest::newRow("bottom") << int(Qt::AlignBottom) << 60 - textHeight;
    }
    void verticalPlacement()
    {
        QFETCH(int, alignment);
        QFETCH(int, top);
        QWidget parent;
        parent.setFont(testFont());
        // Underscores ink only part of the line, so the check bounds the ink to the text line
        // instead of matching exact pixels.
        TTovanaLinkLabel label("<u>____", &parent);
        label.setAutoSize(false);
        label.setAlignment(Qt::Alignment(alignment));
        label.setFontColor(Qt::black);
        label.resize(100, 60);
        const QRect ink = boxOf(label.grab().toImage(), Qt::black);
        // All ink must lie within the text line that starts at the expected top.
        QVERIFY(ink.top() >= top);
        QVERIFY(ink.bottom() < top + QFontMetrics(testFont()).height() + 1);
    }

    void clickEmitsClicked()
    {
        TTovanaLinkLabel label("<a href>go");
        QSignalSpy spy(&label, &TTovanaLinkLabel::clicked);
        QTest::mouseClick(&label, Qt::LeftButton, {}, QPoint(2, 2));
        QCOMPARE(spy.count(), 1);
        // A right click must not add a click.
        QTest::mouseClick(&label, Qt::RightButton, {}, QPoint(2, 2));
        QCOMPARE(spy.count(), 1);
    }

    // A link is a control of its own for the keyboard and a screen reader: Tab stops on it, Space
    // and Enter press it, and it is read as a link by its words (not its markup), which AT-SPI's
    // "press" follows. A plain caption is text: no Tab stop, nothing to press.
    void linkWorksWithoutAMouse()
    {
        QWidget window;
        auto* before = new QPushButton("before", &window);
        auto* link = new TTovanaLinkLabel("<a href><u>Add <br>category", &window);
        auto* plain = new TTovanaLinkLabel("Autosave", &window);
        auto* layout = new QVBoxLayout(&window);
        for (QWidget* widget :
             {static_cast<QWidget*>(before), static_cast<QWidget*>(link), static_cast<QWidget*>(plain)}) {
            layout->addWidget(widget);
        }
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy spy(link, &TTovanaLinkLabel::clicked);
        before->setFocus();
        QTest::keyClick(before, Qt::Key_Tab);
        // Tab from the button lands on the link, so the link is a Tab stop that follows the
        // button.
        QVERIFY(link->hasFocus());
        QTest::keyClick(link, Qt::Key_Space);
        QTest::keyClick(link, Qt::Key_Return);
        // Space and Return each emit exactly one click.
        QCOMPARE(spy.count(), 2);
        QCOMPARE(plain->focusPolicy(), Qt::NoFocus);

        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(link);
        QVERIFY(read);
        QCOMPARE(read->role(), QAccessible::Link);
        // The accessible name drops the markup and the line break, so the two lines read as one
        // phrase.
        QCOMPARE(read->text(QAccessible::Name), QString("Add category"));
        QVERIFY(read->state().focusable);
        QVERIFY(read->actionInterface());
        read->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(spy.count(), 3);
        QCOMPARE(QAccessible::queryAccessibleInterface(plain)->role(), QAccessible::StaticText);
    }

private:
    std::unique_ptr<TestEnv> m_env;
};

QTEST_MAIN(TestGuiLinkLabel)
#include "tst_gui_linklabel.moc"
