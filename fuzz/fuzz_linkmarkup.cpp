// The markup of link label captions: whatever the caption holds, measuring and drawing it end, keep
// the painter as it was and give sizes that are never negative.
#include "controls/linkmarkup.h"
#include "fuzzsupport.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

// The application and the font set are made before the first input: the font set is built once
// and kept for the whole process, which the per-input leak check would take for a leak.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QuietFuzzRun();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_linkmarkup";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    MarkupTextSize(QGuiApplication::font(), QStringLiteral("<b>warm</b> <i>up</i> <font size=20>x</font>"), 100);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    // The first byte picks the state and the scale.
    const MarkupState state = static_cast<MarkupState>(data[0] % 3);
    const int scale = 50 + (data[0] >> 2) * 5;
    const QString text = QString::fromUtf8(FuzzBytes(data + 1, size - 1));

    const QSize measured = MarkupTextSize(QGuiApplication::font(), text, scale);
    if (measured.width() < 0 || measured.height() < 1) {
        FuzzFail("markup", QStringLiteral("size %1 x %2").arg(measured.width()).arg(measured.height()));
    }
    static QImage image(96, 48, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    const QFont font = painter.font();
    const QRect rect(2, 2, 90, 40);
    DrawMarkup(painter, rect, state, text, scale);
    if (painter.font() != font || painter.pen().color() != QColor(Qt::black) ||
        painter.brush().style() != Qt::NoBrush) {
        FuzzFail("markup", QStringLiteral("drawing changed the painter"));
    }
    if (MarkupTextWidth(painter, rect, state, text, scale) < 0 ||
        MarkupTextHeight(painter, rect, state, text, scale) < 1) {
        FuzzFail("markup", QStringLiteral("a negative width or height"));
    }
    return 0;
}
