/*
 * Times MarkupTextSize measuring a markup caption in one fixed font, once for a short two-line
 * link and once for a longer caption that mixes a link, bold text, a coloured font, entities, a
 * line break and an alignment tag. main hands its arguments to RunBenchmarks with a
 * QGuiApplication.
 */
#include "benchmain.h"
#include "controls/linkmarkup.h"

#include <QFont>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace {

QFont labelFont()
{
    // A pixel size rather than a point size keeps the measured sizes independent of the screen's
    // resolution.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    return font;
}

// Sizing a link label to its caption: what every label does when its caption or font changes.
void BM_SizeTwoLineLink(benchmark::State& state)
{
    const QFont font = labelFont();
    const QString caption = QStringLiteral("<a href=><u>Delete <br>category");
    for (auto _ : state) {
        benchmark::DoNotOptimize(MarkupTextSize(font, caption));
    }
}
BENCHMARK(BM_SizeTwoLineLink);

void BM_SizeRichCaption(benchmark::State& state)
{
    const QFont font = labelFont();
    const QString caption = QStringLiteral("<a href=><u>&lt;&lt; Back</u></a> <b>12</b> tasks found in "
                                           "<font color=#0000ff size=3>Work</font><br><align center>&copy; notes");
    for (auto _ : state) {
        benchmark::DoNotOptimize(MarkupTextSize(font, caption));
    }
}
BENCHMARK(BM_SizeRichCaption);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks<QGuiApplication>(argc, argv);
}
