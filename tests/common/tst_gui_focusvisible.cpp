#include "common/contrast.h"

#include <QImage>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTest>

#include <memory>

// The keyboard focus stays visible in the program's dark palette and in Fusion's own: the frame the
// style draws round a focused button or box stands out from the window at 3:1 or more (the
// guidelines' contrast for a focus indicator).
class TestFocusVisible : public QObject
{
    Q_OBJECT

private slots:
    void focusFrameStandsOut_data()
    {
        QTest::addColumn<QString>("palette");
        QTest::addColumn<int>("element");
        for (const char* palette : {"light", "dark"}) {
            QTest::newRow(qPrintable(QString("%1: button").arg(palette)))
                << palette << int(QStyle::PE_PanelButtonCommand);
            QTest::newRow(qPrintable(QString("%1: one-line box").arg(palette)))
                << palette << int(QStyle::PE_FrameLineEdit);
        }
    }
    void focusFrameStandsOut()
    {
        QFETCH(QString, palette);
        QFETCH(int, element);
        std::unique_ptr<QStyle> fusion(QStyleFactory::create("Fusion"));
        const QPalette colors = palette == "dark" ? DarkPalette() : fusion->standardPalette();
        const QColor window = colors.color(QPalette::Window);

        // The control drawn twice, with and without the keyboard's focus; the pixels the focus
        // changes are its frame.
        const auto draw = [&](bool focused) {
            QImage image(96, 40, QImage::Format_ARGB32);
            image.fill(window);
            QPainter painter(&image);
            QStyleOptionFrame option;
            option.palette = colors;
            option.rect = QRect(8, 8, 80, 24);
            option.lineWidth = 1;
            option.state = QStyle::State_Enabled | QStyle::State_Active | QStyle::State_Raised;
            if (focused) {
                option.state |= QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
            }
            if (element == QStyle::PE_FrameLineEdit) {
                fusion->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter);
            }
            fusion->drawPrimitive(QStyle::PrimitiveElement(element), &option, &painter);
            return image;
        };
        const QImage plain = draw(false);
        const QImage focused = draw(true);
        double best = 1;
        for (int y = 0; y < focused.height(); ++y) {
            for (int x = 0; x < focused.width(); ++x) {
                if (focused.pixel(x, y) != plain.pixel(x, y)) {
                    best = std::max(best, ContrastRatio(QColor(focused.pixel(x, y)), window));
                }
            }
        }
        QVERIFY2(best >= 3.0, qPrintable(QString("the focus frame's best contrast on the window is %1").arg(best)));
    }
};

QTEST_MAIN(TestFocusVisible)
#include "tst_gui_focusvisible.moc"
