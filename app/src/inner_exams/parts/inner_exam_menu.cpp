/*
 * Fills the bottom sheet of one inner exam: its title, rule chips, themes, number, dates, start
 * button and, when there is a result, the outcome with the list of answers. The constructor builds
 * everything once from the exam it is given, section by section, leaving out those that do not
 * apply. The static helpers titleOf(), chips() and window() turn the record into text. start()
 * closes the sheet and then opens the exam's route.
 */
#include "src/inner_exams/parts/inner_exam_menu.h"

#include "src/classes/classes.h"
#include "src/classes/date_format.h"
#include "src/classes/dio_client.h"
#include "src/shared/alert_title.h"
#include "src/shared/fonts.h"
#include "src/shared/icons.h"
#include "src/shared/primary_button.h"
#include "src/shared/surface.h"
#include "src/shared/theme.h"
#include "toolkit/overlay.h"
#include "toolkit/router/router.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr char32_t kQuestion = 0xEB8B; // "help"
constexpr char32_t kBlock = 0xE14B;
constexpr char32_t kClock = 0xE8B5; // "schedule"
constexpr char32_t kStart = 57796;
constexpr char32_t kCheck = 61630;
constexpr char32_t kCancel = 61580;
const QColor kGreen400 = QColor::fromRgba(0xFF66BB6A);
const QColor kRed400 = QColor::fromRgba(0xFFEF5350);

// These return a function, not a colour, so the theme is asked each time the colour is needed.
auto muted() { return [] { return Theme::instance()->colors().textMuted; }; }
auto body() { return [] { return Theme::instance()->colors().text; }; }

// A thin line in the middle of a box `height` high.
class Divider : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // The line is 1 pixel thick whatever the box height: a box 1 high has it at 0, a box 20
        // high at 10, with space above and below.
        p.fillRect(QRect(0, height() / 2, width(), 1), Theme::instance()->colors().divider);
    }
};

// Made without a parent; the layout it is added to hands it to the widget that owns the layout.
QWidget *divider(int height = 1)
{
    auto *line = new Divider;
    line->setFixedHeight(height);
    return line;
}

// A lightly tinted rounded chip: an icon and a text.
class RuleChip : public QWidget
{
public:
    RuleChip(char32_t icon, const QString &text, QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("ruleChip"));
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(10, 6, 12, 6);
        row->setSpacing(4);
        row->addWidget(new IconView(Icons::rounded(icon), 18, [] { return Theme::instance()->colors().accent; }, this));
        row->addWidget(new TextLabel(text, fonts::text(14), body(), this));
        Theme::watch(this);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor tint = Theme::instance()->colors().accent;
        // Alpha 30 of 255 leaves about 12% of the accent colour, so the text on it stays readable.
        tint.setAlpha(30);
        p.setPen(Qt::NoPen);
        p.setBrush(tint);
        p.drawRoundedRect(QRectF(rect()), 10, 10);
    }
};

// The colour is a function that the label keeps, so what it captures must be held by value. Long
// text wraps, unlike in the labels that are made directly and elided.
TextLabel *label(const QString &text, std::function<QColor()> color = muted(), int size = 14, int weight = 400)
{
    auto *l = new TextLabel(text, fonts::text(size, weight), std::move(color));
    l->setWordWrap(true);
    return l;
}

} // namespace

QString InnerExamMenu::titleOf(const InnerExam &exam)
{
    // A title of a single character counts as missing here, and the name then comes from the kind
    // of exam.
    if (exam.title.size() >= 2)
        return exam.title;
    return isCreditTest(exam) ? QStringLiteral("Контрольный зачет") : QStringLiteral("Внутренний экзамен");
}

QStringList InnerExamMenu::chips(const InnerExam &exam)
{
    // No "sets_count" reads as the state examination's format, as the list does.
    const qint64 sets = exam.setsCount.value_or(999);
    // An absent count has become 999 above, so absent, 999 and 0 all give the single chip for the
    // state format, while a negative count gives no chips at all.
    if (sets == 999 || sets == 0)
        return {QStringLiteral("Как в ГИБДД")};
    if (sets < 0)
        return {};
    // For categories 21 and 23 the count is in sets of 20 questions, so 2 gives 40 questions; for
    // other categories it is the number of questions itself, so 30 stays 30.
    const qint64 questions = exam.category.id == 21 || exam.category.id == 23 ? sets * 20 : sets;
    // The order is questions, mistakes, minutes, and the constructor picks the icons by position.
    // A missing mistake count reads as 0 and a missing time as 20 minutes.
    return {declOfNum(questions, {QStringLiteral("вопрос"), QStringLiteral("вопроса"), QStringLiteral("вопросов")}),
            declOfNum(exam.failsCount.value_or(0), {QStringLiteral("ошибка"), QStringLiteral("ошибки"), QStringLiteral("ошибок")}),
            declOfNum(exam.time.value_or(20), {QStringLiteral("минута"), QStringLiteral("минуты"), QStringLiteral("минут")})};
}

QString InnerExamMenu::window(const InnerExam &exam, const QString &timezone)
{
    // The same wording is built with markup in the constructor, so a change to the format belongs
    // in both places. With timezone "3" the text ends in "UTC+3"; an empty timezone adds nothing.
    QString text = ru_date::format(exam.startDate, QStringLiteral("d MMMM HH:mm")) + QStringLiteral(" – ")
        + ru_date::format(exam.endDate, QStringLiteral("d MMMM HH:mm"));
    if (!timezone.isEmpty())
        text += QStringLiteral("  UTC+") + timezone;
    return text;
}

InnerExamMenu::InnerExamMenu(const InnerExam &exam, const QString &timezone, QWidget *parent) : QWidget(parent), m_exam(exam)
{
    setObjectName(QStringLiteral("innerExamMenu"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(new AlertTitle(titleOf(exam), {}, false, this));

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 20);
    column->setSpacing(0);
    // Adds one padded block to the column, with a divider above it unless told otherwise. The
    // widgets may come without a parent, since the layout gives them to the block. It returns the
    // block's layout so that the caller can append more rows later, as the answers do.
    const auto section = [&](QList<QWidget *> widgets, bool dividerAbove = true) {
        if (dividerAbove)
            column->addWidget(divider());
        auto *box = new QWidget(content);
        auto *inner = new QVBoxLayout(box);
        inner->setContentsMargins(20, 10, 20, 10);
        inner->setSpacing(4);
        for (QWidget *w : widgets)
            inner->addWidget(w);
        column->addWidget(box);
        return inner;
    };

    const QStringList chipTexts = chips(exam);
    if (!chipTexts.isEmpty()) {
        auto *row = new QWidget(content);
        auto *chipsRow = new QHBoxLayout(row);
        chipsRow->setContentsMargins(20, 10, 20, 10);
        chipsRow->setSpacing(10);
        const QList<char32_t> icons{kQuestion, kBlock, kClock};
        // Icons follow the order of chips(); the fallback covers an index beyond the icon list.
        for (int i = 0; i < chipTexts.size(); ++i)
            chipsRow->addWidget(new RuleChip(icons.value(i, kQuestion), chipTexts[i], row));
        chipsRow->addStretch(1);
        column->addWidget(row);
    }
    // A single theme is not listed; the section appears from two themes on.
    if (exam.themes.size() > 1) {
        QList<QWidget *> rows{label(QStringLiteral("Темы:"))};
        for (const ExamTheme &theme : exam.themes) {
            auto *t = new TextLabel(theme.title, fonts::text(14), body());
            t->setElide(true);
            rows << t;
        }
        section(rows);
    }
    section({label(QStringLiteral("Категория и номер:")),
             label(exam.category.title + QStringLiteral(" №") + QString::number(exam.drivingSchoolId) + QLatin1Char('-')
                       + QString::number(exam.id),
                   body())});
    {
        auto *when = new QLabel;
        when->setObjectName(QStringLiteral("examWindow"));
        when->setFont(fonts::text(14));
        when->setTextFormat(Qt::RichText);
        when->setWordWrap(true);
        // The label shows rich text, so the dates and the timezone are escaped: a "<" or "&" in
        // them would otherwise be read as markup. The markup is there to mute the timezone while
        // the dates keep the text colour.
        QString html = ru_date::format(exam.startDate, QStringLiteral("d MMMM HH:mm")).toHtmlEscaped() + QStringLiteral(" – ")
            + ru_date::format(exam.endDate, QStringLiteral("d MMMM HH:mm")).toHtmlEscaped();
        if (!timezone.isEmpty())
            html += QStringLiteral("<span style=\"color:%1\">&nbsp;&nbsp;UTC+%2</span>")
                        .arg(Theme::instance()->colors().textMuted.name(), timezone.toHtmlEscaped());
        when->setText(html);
        // The same text without markup, kept on the label as a property.
        when->setProperty("plainText", window(exam, timezone));
        QPalette palette = when->palette();
        palette.setColor(QPalette::WindowText, Theme::instance()->colors().text);
        when->setPalette(palette);
        section({label(QStringLiteral("Дата и время начала / окончания:")), when});
    }
    // The start button exists for an exam that is under way; in other states the sheet is for
    // reading only.
    if (exam.currentState == QLatin1String("ongoing")) {
        PrimaryButtonOptions options;
        options.title = QStringLiteral("Начать ") + (isCreditTest(exam) ? QStringLiteral("зачет") : QStringLiteral("экзамен"));
        options.height = 48;
        options.icon = Icons::rounded(kStart);
        options.iconAfter = true;
        auto *button = new PrimaryButton([this] { start(); }, options);
        button->setObjectName(QStringLiteral("startExam"));
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        section({button});
    }
    if (exam.userResult) {
        const InnerExamResult &result = *exam.userResult;
        // Any status other than "success" takes the failed wording and the red colour.
        const bool passed = result.status == QLatin1String("success");
        const QColor colour = passed ? kGreen400 : kRed400;
        auto *outcome = label((passed ? QStringLiteral("Сдано ") : QStringLiteral("Не сдано "))
                                  + ru_date::format(result.resultDate, QStringLiteral("dd MMMM yyyy")),
                              [colour] { return colour; }, 16, 600);
        outcome->setObjectName(QStringLiteral("resultOutcome"));
        QList<QWidget *> rows{outcome, label(QStringLiteral("Время: ") + result.elapsed, body())};
        rows.first()->setProperty("passed", passed);
        if (!result.elapsedExtra.isEmpty())
            rows << label(QStringLiteral("Дополнительное время: ") + result.elapsedExtra, body());
        section(rows);
        // The heading goes in first and the loop appends its rows to the returned layout. With no
        // answers the heading stands alone.
        QVBoxLayout *answers = section({label(QStringLiteral("Ответы:"))});
        for (int i = 0; i < exam.summary.answers.size(); ++i) {
            const InnerExamAnswer &answer = exam.summary.answers[i];
            // Dividers go between the rows and not before the first, so 3 answers have 2 dividers,
            // each in a box 20 high.
            if (i > 0)
                answers->addWidget(divider(20));
            auto *row = new QWidget;
            row->setObjectName(QStringLiteral("answerRow"));
            row->setProperty("right", answer.isRight());
            auto *line = new QHBoxLayout(row);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(5);
            line->addWidget(new TextLabel(QString::number(i + 1), fonts::text(14), [] { return Theme::instance()->colors().divider; }, row));
            auto *sets = new TextLabel(answer.sets.join(QStringLiteral(", ")), fonts::text(14), body(), row);
            // The stretch gives this label the spare width, which pushes the mark to the right
            // edge.
            line->addWidget(sets, 1);
            auto *markIcon = new IconView(Icons::rounded(answer.isRight() ? kCheck : kCancel), 16,
                                          [right = answer.isRight()] { return right ? kGreen400 : kRed400; }, row);
            markIcon->setFill(true);
            line->addWidget(markIcon);
            answers->addWidget(row);
        }
    }
    // Takes up the height left over, so the sections stay together at the top when they are
    // shorter than the sheet.
    column->addStretch(1);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);
}

void InnerExamMenu::start()
{
    // The router is found through this widget's place in the window, so the lookup comes before
    // close() takes the sheet down. The guarded pointer turns null if the router is destroyed
    // meanwhile, and nothing is pushed then.
    QPointer<Router> router = Router::of(this);
    if (OverlayRoute *route = OverlayRoute::of(this))
        route->close();
    if (router)
        router->push(QStringLiteral("/start/inner_exams/") + urlSegment(m_exam.id));
}
