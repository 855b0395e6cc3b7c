// The exam runner's question card: building one card with three pictures and a 2 KB
// explanation at 600 pixels, laid out and painted once.
#include "src/exams/parts/exam_issue_view_v2.h"
#include "support/test_main.h"

#include <QJsonArray>
#include <QPixmap>
#include <benchmark/benchmark.h>

namespace {

ExamIssue sampleIssue()
{
    ExamIssue issue;
    issue.id = 42;
    issue.order = 7;
    issue.title = QStringLiteral("Разрешается ли водителю выполнить обгон в данной ситуации, если скорость трактора менее 30 км/ч?");
    issue.answers = {QStringLiteral("Разрешается"), QStringLiteral("Разрешается только по левой полосе"),
                     QStringLiteral("Запрещается")};
    issue.correctAnswers = {2};
    issue.answered = {0};
    issue.images = {"/uploads/issues/42-0.svg", "/uploads/issues/42-1.svg", "/uploads/issues/42-2.svg"};
    issue.sets = {ExamSetRelation{7, QStringLiteral("Билет 3"), 23, 7}};
    issue.commentsCount = 12;
    QString comment;
    while (comment.size() < 2048)
        comment += QStringLiteral("<p>Водитель должен учитывать <strong>интенсивность движения</strong>, особенности и "
                                  "состояние транспортного средства, дорожные условия. См. [[p10.1]] и знак [[z3.20]].</p>");
    issue.comment = comment;
    return issue;
}

void BM_BuildQuestionCard(benchmark::State &state)
{
    const ExamIssue issue = sampleIssue();
    QWidget host;
    host.resize(600, 900);
    host.show();
    for (auto _ : state) {
        auto *card = new ExamIssueViewV2({issue, {}, true, false, true, {}}, [](int) {}, {}, &host);
        card->setFixedWidth(600);
        card->resize(600, card->heightForWidth(600) > 0 ? card->heightForWidth(600) : card->sizeHint().height());
        card->show();
        QPixmap frame(card->size());
        card->render(&frame);
        benchmark::DoNotOptimize(frame);
        delete card;
    }
}
BENCHMARK(BM_BuildQuestionCard)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true)
    ->ComputeStatistics("median", [](const std::vector<double> &v) {
        std::vector<double> s = v;
        std::sort(s.begin(), s.end());
        return s[s.size() / 2];
    });

} // namespace

int main(int argc, char **argv)
{
    test_env::prepare();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("VELORA_SECURE_STORAGE", "file");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
