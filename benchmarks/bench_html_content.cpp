// Cost of turning a long chapter of service text into pixels: parse, lay out, repaint.
#include "src/shared/html_content/html_content.h"
#include "src/shared/html_content/rich_text_layout.h"
#include "bench_support.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QRegularExpression>

#include <random>

#include <benchmark/benchmark.h>

namespace {

QJsonObject sampleTheory()
{
    QFile file(QStringLiteral(VELORA_TESTS_DIR "/../tools/dev-service/data/theory.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// A chapter of `bytes` of UTF-8 made of the sample texts' words in a random order, with
// tokens, bold and italic runs and lists, so that word shapes repeat about as they do in
// a real chapter rather than in a copied paragraph.
QString syntheticChapter(int bytes)
{
    QStringList words;
    const QJsonObject theory = sampleTheory();
    const QRegularExpression tags(QStringLiteral("<[^>]*>|\\[\\[[a-z]|\\]\\]"));
    for (const QJsonValue &chapter : theory.value("rule_chapters").toArray())
        for (const QJsonValue &rule : chapter.toObject().value("rules").toArray())
            words += rule.toObject().value("description").toString().remove(tags).split(
                QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        words = QStringLiteral("Водитель транспортного средства обязан перед выездом проверить "
                               "исправное техническое состояние").split(QLatin1Char(' '));
    std::mt19937 random(7);
    auto word = [&] { return words[random() % words.size()]; };
    QString text;
    int n = 0;
    while (text.toUtf8().size() < bytes) {
        ++n;
        QString paragraph = QStringLiteral("<p><strong>%1.%2.</strong> ").arg(n / 10 + 1).arg(n % 10 + 1);
        const int length = 30 + int(random() % 60);
        for (int i = 0; i < length; ++i) {
            switch (random() % 40) {
            case 0: paragraph += QStringLiteral("[[p %1.%2]] ").arg(random() % 20).arg(random() % 9); break;
            case 1: paragraph += QStringLiteral("[[z %1.%2]] ").arg(random() % 8).arg(random() % 30); break;
            case 2: paragraph += QStringLiteral("[[r 1.%1]] ").arg(random() % 25); break;
            case 3: paragraph += QStringLiteral("<em>%1 %2</em> ").arg(word(), word()); break;
            case 4: paragraph += QStringLiteral("<br>"); break;
            default: paragraph += word() + QLatin1Char(' ');
            }
        }
        paragraph += QStringLiteral("</p>");
        if (n % 5 == 0)
            paragraph += QStringLiteral("<ul><li>%1 %2 %3;</li><li>%4 %5.</li></ul>")
                             .arg(word(), word(), word(), word(), word());
        text += paragraph;
    }
    return text;
}

// The longest rules text of the dev service's sample chapters, when the data is there.
QString longestSampleChapter()
{
    const QJsonObject root = sampleTheory();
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

// Cutting into pieces alone.
void BM_Parse(benchmark::State &state)
{
    const QString &text = source(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(html::parse(text));
    label(state);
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

BENCHMARK(BM_Parse)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseAndMeasure)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Layout700)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseAndLayout700)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Repaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return bench::run(argc, argv);
}
