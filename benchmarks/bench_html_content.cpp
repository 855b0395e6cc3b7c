// Cost of turning a long chapter of service text into pixels: parse, lay out, repaint.
#include "src/shared/html_content/html_content.h"
#include "src/shared/html_content/rich_text_layout.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

// A rules chapter as the service writes them, repeated until it reaches `bytes` of UTF-8.
QString syntheticChapter(int bytes)
{
    QString text;
    for (int n = 1; text.toUtf8().size() < bytes; ++n) {
        text += QStringLiteral(
                    "<p><strong>%1.%2.</strong> Водитель механического транспортного средства "
                    "обязан перед выездом проверить и в пути обеспечить исправное техническое "
                    "состояние транспортного средства в соответствии с [[p 2.3.%2]] Основными "
                    "положениями по допуску транспортных средств к эксплуатации, знаком [[z 3.%2]] "
                    "и разметкой [[r 1.%2]].<br>Запрещается движение при неисправности рабочей "
                    "тормозной системы, рулевого управления, <em>сцепного устройства</em> (в составе "
                    "автопоезда), негорящих (отсутствующих) фарах и задних габаритных огнях.</p>"
                    "<ul><li>в темное время суток;</li><li>в условиях недостаточной видимости;</li>"
                    "<li>на неосвещенных участках дорог.</li></ul>")
                    .arg(n / 10 + 1)
                    .arg(n % 10 + 1);
    }
    return text;
}

// The longest rules text of the dev service's sample chapters, when the data is there.
QString longestSampleChapter()
{
    QFile file(QStringLiteral(VELORA_TESTS_DIR "/../tools/dev-service/data/theory/theory.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    QString longest;
    for (const QJsonValue &chapter : root.value("rule_chapters").toArray()) {
        QString text;
        for (const QJsonValue &rule : chapter.toObject().value("rules").toArray())
            text += rule.toObject().value("description").toString();
        if (text.size() > longest.size())
            longest = text;
    }
    return longest;
}

const QString &source(int which)
{
    static const QString sample = longestSampleChapter();
    static const QString big = syntheticChapter(100 * 1024);
    return which == 0 && !sample.isEmpty() ? sample : big;
}

html::RichFonts fonts()
{
    html::RichFonts f;
    f.regular = QApplication::font();
    f.regular.setPixelSize(14);
    f.bold = f.regular;
    f.bold.setWeight(QFont::Bold);
    f.italic = f.regular;
    f.italic.setItalic(true);
    f.chip = f.regular;
    f.chip.setWeight(QFont::Black);
    return f;
}

void label(benchmark::State &state)
{
    state.SetLabel(QStringLiteral("%1 KB").arg(source(int(state.range(0))).toUtf8().size() / 1024.0, 0, 'f', 1)
                       .toStdString());
}

// Cutting into pieces and measuring every word: done once per text (and per font change).
void BM_ParseAndMeasure(benchmark::State &state)
{
    const QString &text = source(int(state.range(0)));
    for (auto _ : state) {
        html::RichTextLayout layout;
        layout.setFonts(fonts());
        layout.setParagraphs(html::parse(text));
        layout.prepare();
        benchmark::DoNotOptimize(layout);
    }
    label(state);
}

// Breaking into lines at 700 px: done on every resize.
void BM_Layout700(benchmark::State &state)
{
    html::RichTextLayout layout;
    layout.setFonts(fonts());
    layout.setParagraphs(html::parse(source(int(state.range(0)))));
    layout.prepare();
    for (auto _ : state) {
        layout.setParagraphGap(5); // forces a fresh layout at the same width
        benchmark::DoNotOptimize(layout.layout(700));
    }
    label(state);
}

// Parse, measure and lay out: what opening the chapter costs.
void BM_ParseAndLayout700(benchmark::State &state)
{
    const QString &text = source(int(state.range(0)));
    for (auto _ : state) {
        html::RichTextLayout layout;
        layout.setFonts(fonts());
        layout.setParagraphs(html::parse(text));
        benchmark::DoNotOptimize(layout.layout(700));
    }
    label(state);
}

// One frame of a 700 by 900 window scrolled into the middle of the chapter.
void BM_Repaint(benchmark::State &state)
{
    HtmlContent view(source(int(state.range(0))));
    QFont font = view.font();
    font.setPixelSize(14);
    view.setFont(font);
    const int height = view.heightForWidth(700);
    view.resize(700, height);
    QImage frame(700, 900, QImage::Format_ARGB32_Premultiplied);
    const int top = std::max(0, height / 2 - 450);
    for (auto _ : state) {
        frame.fill(Qt::white);
        view.render(&frame, QPoint(), QRegion(0, top, 700, 900), QWidget::DrawChildren);
    }
    label(state);
}

} // namespace

BENCHMARK(BM_ParseAndMeasure)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Layout700)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseAndLayout700)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Repaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
