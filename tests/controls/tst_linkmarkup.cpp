/*
 * Qt Test cases for the link markup functions, which measure and draw text written with a small
 * set of HTML-like tags: br, b, font with size, color and bgcolor, hr, ind, align, entities and
 * unknown tags. Measuring cases compare MarkupTextWidth and MarkupTextHeight against sums of plain
 * QFontMetrics advances of the same fixed font, so each data row states one layout rule. Drawing
 * cases paint onto a white Canvas and read back exact pixel colours. The last case checks that
 * DrawMarkup hands the painter back with its font, pen and brush unchanged.
 */
#include "controls/linkmarkup.h"
#include "support/testenv.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTest>

// Lets MarkupState be stored in data columns and read back with QFETCH.
Q_DECLARE_METATYPE(MarkupState)

namespace {

// Width of every canvas and layout rectangle; the expected right and centre alignment results are
// worked out from it.
constexpr int kCanvasWidth = 200;

QFont testFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(14);
    // Without smoothing every inked pixel has exactly the pen colour.
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

// A white canvas whose painter starts with the test font, black text and a clear brush.
struct Canvas
{
    // RGB32 has no alpha channel, so pixelColor compares plain colours.
    QImage image{kCanvasWidth, 120, QImage::Format_RGB32};
    QPainter painter;

    // The painter begins in the constructor and stays active on the image for the whole case.
    // Because it is declared after the image, it is destroyed, and so ended, before the image
    // goes.
    Canvas()
    {
        image.fill(Qt::white);
        painter.begin(&image);
        painter.setFont(testFont());
        painter.setPen(Qt::black);
        painter.setBrush(Qt::NoBrush);
    }

    // Counts matching pixels in an inclusive rectangle, so the bottom row and right column are
    // both visited.
    int countPixels(const QColor& color, const QRect& area) const
    {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                count += image.pixelColor(x, y) == color ? 1 : 0;
            }
        }
        return count;
    }

    // Columns holding any pixel other than white, as [first, last]; {-1, -1} when blank.
    std::pair<int, int> inkColumns() const
    {
        // Scans column by column and stops at the first inked pixel of each column; last therefore
        // ends at the rightmost inked column.
        int first = -1;
        int last = -1;
        for (int x = 0; x < image.width(); ++x) {
            for (int y = 0; y < image.height(); ++y) {
                if (image.pixelColor(x, y) != QColor(Qt::white)) {
                    first = first < 0 ? x : first;
                    last = x;
                    break;
                }
            }
        }
        return {first, last};
    }

    // The longest run of consecutive non-white pixels in row y.
    int longestInkRun(int y) const
    {
        int best = 0;
        int run = 0;
        for (int x = 0; x < image.width(); ++x) {
            // The run restarts at 0 on every white pixel.
            run = image.pixelColor(x, y) != QColor(Qt::white) ? run + 1 : 0;
            best = std::max(best, run);
        }
        return best;
    }
};

// Metrics of the test font on the test canvas, optionally bold or scaled.
QFontMetrics metrics(bool bold = false, int sizeFactor = 1)
{
    // A 1 by 1 image as the paint device gives the metrics of image painting, matching what the
    // Canvas painter measures, rather than screen metrics.
    static const QImage device(1, 1, QImage::Format_RGB32);
    QFont font = testFont();
    font.setBold(bold);
    // A sizeFactor of 2 doubles the pixel size, which is what the font size=4 tag is expected to
    // do.
    font.setPixelSize(font.pixelSize() * sizeFactor);
    return QFontMetrics(font, &device);
}

int advance(const QString& text, bool bold = false, int sizeFactor = 1)
{
    return metrics(bold, sizeFactor).horizontalAdvance(text);
}

} // namespace

class TestLinkMarkup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_env = std::make_unique<TestEnv>();
        // Every expected width depends on this font, and a fallback font would break the numbers,
        // so the whole suite stops here.
        QVERIFY2(QFontInfo(testFont()).family().contains(QLatin1String("DejaVu")), "the fixed test font is missing");
    }

    void measure_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<MarkupState>("state");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        const MarkupState normal = MarkupState::Normal;
        // h is one line. Every expected height is the sum of its lines plus 1; for example, two
        // lines give 2 * h + 1.
        const int h = metrics().height();
        const int big = metrics(false, 2).height();
        const auto row = [](const char* name) -> QTestData& { return QTest::newRow(name); };

        row("plain") << "Hello" << normal << advance("Hello") << h + 1;
        row("empty text is one line high") << "" << normal << 0 << h + 1;
        row("br gives two lines") << "<a href=><u>Delete <br>category" << normal
                                  << std::max(advance("Delete "), advance("category")) << 2 * h + 1;
        row("BR any case") << "a<BR>bb<Br>c" << normal << advance("bb") << 3 * h + 1;
        // A br at the very end does not start an empty line.
        row("break at the end adds no line") << "abc<br>" << normal << advance("abc") << h + 1;
        // Raw CR and LF are dropped rather than turned into breaks or spaces, so cat and egory
        // join into category.
        row("typed line breaks do not count")
            << "Delete \r\ncat\negory" << normal << advance("Delete category") << h + 1;
        row("lt gt entities") << "<a href=><u>&lt;&lt; Back &GT;" << normal << advance("<< Back >") << h + 1;
        // The nbsp entity measures as a plain space.
        row("named entities any case") << "&AMP;&quot;&copy;&Trade;&euro;&reg;&nbsp;x" << normal
                                       << advance(QString::fromUtf8("&\"©™€® x")) << h + 1;
        row("bold run") << "a<b>b</b>c" << normal << advance("a") + advance("b", true) + advance("c") << h + 1;
        // No closing tag follows, so bold lasts past the br to the end of the text; compare the
        // next row, where the end tag stops it.
        row("second bold tag keeps bold to the end")
            << "<b>x<b>y<br>zzzzzz" << normal
            << std::max(advance("x", true) + advance("y", true), advance("zzzzzz", true)) << 2 * h + 1;
        row("bold end tag") << "<b>x</b><br>zzzzzz" << normal << advance("zzzzzz") << 2 * h + 1;
        row("font size 4 doubles, end tag restores")
            << "a<font size=4>Big</font><br>small" << normal
            << std::max(advance("a") + advance("Big", false, 2), advance("small")) << big + h + 1;
        row("line grows to its largest font") << "a<font size=4>Big</font>c" << normal
                                              << advance("a") + advance("Big", false, 2) + advance("c") << big + 1;
        row("font tag ignored when selected")
            << "a<font size=4>Big</font>" << MarkupState::Selected << advance("a") + advance("Big") << h + 1;
        row("font tag ignored when disabled")
            << "a<font size=4>Big" << MarkupState::Disabled << advance("a") + advance("Big") << h + 1;
        row("unknown tag dropped") << "a<x>b" << normal << advance("a") + advance("b") << h + 1;
        row("trailing < shows nothing") << "ab<" << normal << advance("ab") << h + 1;
        // An opening < without a closing > forms an empty tag, and the text after it is still
        // measured.
        row("< without > is an empty tag") << "a<b" << normal << advance("a") + advance("b") << h + 1;
        // The ind=20 tag puts 20 pixels before the text.
        row("indent") << "<ind=20>x" << normal << 20 + advance("x") << h + 1;
        // A plain hr adds 2 pixels between the two lines, while hr size=3 adds 4.
        row("hr adds a rule") << "a<hr>bb" << normal << advance("bb") << h + 2 + h + 1;
        row("hr size breaks the line") << "a<hr size=3>bb" << normal << advance("bb") << h + 4 + h + 1;
        // Right alignment measures up to the rectangle's right edge at 200, and the alignment
        // carries over to the next line.
        row("right alignment kept across lines") << "<align right>ab<br>c" << normal << kCanvasWidth << 2 * h + 1;
        row("centre alignment") << "<align center>ab<br>cccc" << normal
                                << (kCanvasWidth - advance("cccc")) / 2 + advance("cccc") << 2 * h + 1;
        // The align left tag before the break sends the second line back to the left, so only the
        // width of cccc counts.
        row("left alignment again") << "<align right>x<align left><br>cccc" << normal << advance("cccc") << 2 * h + 1;
    }
    void measure()
    {
        QFETCH(QString, text);
        QFETCH(MarkupState, state);
        QFETCH(int, width);
        QFETCH(int, height);
        Canvas canvas;
        const QRect rect(0, 0, kCanvasWidth, 50);
        QCOMPARE(MarkupTextWidth(canvas.painter, rect, state, text), width);
        QCOMPARE(MarkupTextHeight(canvas.painter, rect, state, text), height);
    }

    void sizeWithScreenMetrics()
    {
        QFont bold = testFont();
        bold.setBold(true);
        const QFontMetrics plain(testFont());
        const QFontMetrics boldMetrics(bold);
        // Uses screen metrics, unlike the image metrics of the other cases. Bold sets the width of
        // both lines, while the height still uses the plain line height.
        const int width = std::max(boldMetrics.horizontalAdvance("Delete"), boldMetrics.horizontalAdvance("category"));
        QCOMPARE(MarkupTextSize(testFont(), "<b>Delete<br>category"), QSize(width, 2 * plain.height() + 1));
        // Alignment does not widen a control sized to its text.
        QCOMPARE(MarkupTextSize(testFont(), "<align right>abc").width(), plain.horizontalAdvance("abc"));
    }

    void drawAlignment_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("left");
        const int w = advance("abc");
        QTest::newRow("left") << "abc" << 0;
        QTest::newRow("right") << "<align right>abc" << kCanvasWidth - w;
        QTest::newRow("centre") << "<align center>abc" << (kCanvasWidth - w) / 2;
        // The alignment set before the br still applies to the line after it.
        QTest::newRow("right from the previous line") << "<align right><br>abc" << kCanvasWidth - w;
    }
    void drawAlignment()
    {
        QFETCH(QString, text);
        QFETCH(int, left);
        Canvas canvas;
        DrawMarkup(canvas.painter, QRect(0, 0, kCanvasWidth, 60), MarkupState::Normal, text);
        const auto [first, last] = canvas.inkColumns();
        // Glyphs have a little side bearing inside their advance.
        QVERIFY2(first >= left && first <= left + 3, qPrintable(QStringLiteral("first ink at %1").arg(first)));
        // The last ink must lie inside the advance of abc.
        QVERIFY(last < left + advance("abc"));
    }

    void drawUnderlinedLinkOnTwoLines()
    {
        Canvas canvas;
        DrawMarkup(canvas.painter, QRect(0, 0, kCanvasWidth, 60), MarkupState::Normal,
                   "<a href=><u>Delete <br>category");
        const int h = metrics().height();
        const auto underline = [&](int top) {
            int best = 0;
            // Searches every row of one text line for its longest run, which is the underline; 2
            // pixels of slack allow for its ends.
            for (int y = top; y < top + h; ++y) {
                best = std::max(best, canvas.longestInkRun(y));
            }
            return best;
        };
        QVERIFY(underline(0) >= advance("Delete ") - 2);
        QVERIFY(underline(h) >= advance("category") - 2);
        // The rightmost ink stays inside the second line's advance, so the underline does not run
        // past the text.
        QCOMPARE(canvas.inkColumns().second < advance("category"), true);
    }

    void drawColours()
    {
        Canvas canvas;
        const int h = metrics().height();
        // "#e1ffff" is blue-green-red: a pale yellow background; "#0000ff" is red text.
        DrawMarkup(canvas.painter, QRect(0, 0, kCanvasWidth, 60), MarkupState::Normal,
                   "<font bgcolor=\"#e1ffff\" color=#0000ff>ab</font>cd");
        const QRect first(0, 0, advance("ab"), h);
        const QRect second(advance("ab"), 0, advance("cd"), h);
        QVERIFY(canvas.countPixels(QColor(255, 255, 225), first) > 0);
        QVERIFY(canvas.countPixels(QColor(255, 0, 0), first) > 0);
        // The end tag brings back the text colour and the clear background.
        QCOMPARE(canvas.countPixels(QColor(255, 0, 0), second), 0);
        QCOMPARE(canvas.countPixels(QColor(255, 255, 225), second), 0);
        QVERIFY(canvas.countPixels(Qt::black, second) > 0);
    }

    void fontTagsIgnoredWhenSelected()
    {
        Canvas canvas;
        DrawMarkup(canvas.painter, QRect(0, 0, kCanvasWidth, 60), MarkupState::Selected,
                   "<font color=#0000ff bgcolor=#00ff00>ab");
        // In Selected state neither the red text nor the green background from the tag may appear.
        QCOMPARE(canvas.countPixels(QColor(255, 0, 0), canvas.image.rect()), 0);
        QCOMPARE(canvas.countPixels(QColor(0, 255, 0), canvas.image.rect()), 0);
    }

    void bgcolorNoneStaysTransparent()
    {
        Canvas canvas;
        // A solid green brush on the painter reveals any place where a background gets filled.
        canvas.painter.setBrush(QColor(0, 255, 0));
        DrawMarkup(canvas.painter, QRect(0, 0, kCanvasWidth, 60), MarkupState::Normal,
                   "<font bgcolor=clNone>ab</font>cd");
        QCOMPARE(canvas.countPixels(QColor(0, 255, 0), QRect(0, 0, advance("ab"), metrics().height())), 0);
        // The end tag goes back to the painter's own solid brush.
        QVERIFY(canvas.countPixels(QColor(0, 255, 0), QRect(advance("ab"), 0, advance("cd"), metrics().height())) > 0);
    }

    void drawRuleAcrossTheRectangle()
    {
        Canvas canvas;
        DrawMarkup(canvas.painter, QRect(10, 0, 150, 60), MarkupState::Normal, "a<hr>b");
        // The row just below the first line holds the rule, which is expected to run the whole
        // 150-pixel width of the rectangle starting at its left edge of 10.
        QCOMPARE(canvas.longestInkRun(metrics().height()), 150);
    }

    void painterLeftAsFound()
    {
        Canvas canvas;
        // An unusual brush colour proves the brush is put back, not merely reset.
        canvas.painter.setBrush(QColor(1, 2, 3));
        DrawMarkup(canvas.painter, QRect(0, 0, kCanvasWidth, 60), MarkupState::Normal,
                   "<b><i><font size=6 color=#123456 bgcolor=#654321>x<hr size=4>y");
        QCOMPARE(canvas.painter.font(), testFont());
        QCOMPARE(canvas.painter.pen().color(), QColor(Qt::black));
        QCOMPARE(canvas.painter.pen().width(), 1);
        QCOMPARE(canvas.painter.brush().color(), QColor(1, 2, 3));
    }

private:
    std::unique_ptr<TestEnv> m_env;
};

QTEST_MAIN(TestLinkMarkup)
#include "tst_linkmarkup.moc"
