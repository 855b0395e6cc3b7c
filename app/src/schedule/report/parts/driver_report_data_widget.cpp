/*
 * Reads one driver's lessons from JSON and shows them as a card that folds open. fromJson() fills
 * the data, the constructor counts lessons and cancellations once, and build() creates the rows
 * from these. A tap on the header runs toggle(), which flips m_isExpanded and builds again; a
 * theme change also leads to build(). The card's background is painted by the widget itself, so
 * the margins of m_rows and the insets in paintEvent() have to match.
 */
#include "src/schedule/report/parts/driver_report_data_widget.h"

#include "src/classes/classes.h"
#include "src/classes/date_format.h"
#include "src/classes/json_kit.h"
#include "src/classes/picture_address.h"
#include "src/shared/avatar.h"
#include "src/shared/clear_layout.h"
#include "src/shared/divider.h"
#include "src/shared/fonts.h"
#include "src/shared/icons.h"
#include "src/shared/readable_text.h"
#include "src/shared/surface.h"
#include "src/shared/tap_area.h"
#include "src/shared/theme.h"
#include "toolkit/settings.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

constexpr char32_t kPersonOff = 0xE510;
constexpr char32_t kArrowUp = 0xE316;
constexpr char32_t kArrowDown = 0xE313;
const QColor kRed = QColor::fromRgba(0xFFFF5252);

// Fully encoded, so spaces and letters outside ASCII in the path are percent-encoded.
QString pictureUrl(const QString &image)
{
    return picture_address::onContent(image).toString(QUrl::FullyEncoded);
}

// A glyph of the icon font at a fixed size.
class Glyph : public QWidget
{
public:
    // The colour is a function asked on each paint, so a repaint after a theme change picks up the
    // new colour without a new widget.
    Glyph(IconData icon, int size, std::function<QColor()> color, QWidget *parent = nullptr)
        : QWidget(parent), m_icon(icon), m_size(size), m_color(std::move(color))
    {
        setFixedSize(size, size);
        Theme::watch(this);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        Icons::paint(&p, rect(), m_icon, m_size, m_color());
    }

private:
    IconData m_icon;
    int m_size;
    std::function<QColor()> m_color;
};

// `card` serves only the colour functions, which look up its theme whenever they are called, so it
// must outlive the row. build() passes the card that holds the row.
QWidget *lessonRow(const ScheduleItem &item, QWidget *card)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 8, 16, 8);
    layout->setSpacing(0);
    auto *pictureBox = new QWidget;
    // 42 is the avatar's 32 plus the right margin of 10 that separates it from the texts.
    pictureBox->setFixedSize(42, 32);
    auto *pictureLayout = new QHBoxLayout(pictureBox);
    pictureLayout->setContentsMargins(0, 0, 10, 0);
    // A lesson without a student keeps the avatar's place, with an empty image, so the texts stay
    // aligned with the other rows.
    const QString image = item.student ? item.student->image : QString();
    pictureLayout->addWidget(new Avatar(pictureUrl(image), 32, 16), 0, Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(pictureBox);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *first = new QHBoxLayout;
    first->setSpacing(0);
    // The divider colour is too faint to read as text: the date is muted.
    auto mutedColor = [card] { return Theme::of(card)->colors().textMuted; };
    auto textColor = [card] { return Theme::of(card)->colors().text; };
    first->addWidget(new TextLabel(ru_date::format(item.scheduledStart, QStringLiteral("d MMMM, HH:mm")), fonts::text(14),
                                   mutedColor));
    // A missed lesson says so; a late cancellation only when the learner came otherwise.
    if (item.isStudentNotCome || item.isLateCanceled) {
        first->addSpacing(8);
        // With both flags set the no-show wins, for the icon as well as the text.
        const bool missed = item.isStudentNotCome;
        // The two lambdas have different types, so both are wrapped in std::function to give the
        // conditional one type. The icon is red for a no-show and in the text colour for a late
        // cancellation; the label is red in both cases.
        first->addWidget(new Glyph(Icons::rounded(kPersonOff), 16,
                                   missed ? std::function<QColor()>([] { return kRed; }) : std::function<QColor()>(textColor)));
        first->addSpacing(4);
        auto *mark = new TextLabel(missed ? QStringLiteral("Ученик не пришел") : QStringLiteral("Поздняя отмена учеником"),
                                   fonts::text(14), [] { return readableText(kRed); });
        mark->setWordWrap(false);
        first->addWidget(mark);
    }
    // Takes up the spare width, so the date and the mark stay together on the left.
    first->addStretch();
    texts->addLayout(first);
    if (item.student)
        texts->addWidget(new TextLabel(item.student->name, fonts::text(15), textColor));
    layout->addLayout(texts, 1);
    return row;
}

} // namespace

// Throws FormatException when the schedule is no list; CalendarReportView::fetch() catches it and
// drops the whole report.
DriverReportData DriverReportData::fromJson(const QJsonObject &json)
{
    DriverReportData data;
    // A missing driver reaches ScheduleUser::fromJson() as an empty object.
    data.driver = ScheduleUser::fromJson(json.value(QStringLiteral("driver")).toObject());
    const QJsonValue schedule = json.value(QStringLiteral("schedule"));
    // Missing and null both mean no lessons here, unlike "drivers" in the view, where null is
    // refused.
    if (!schedule.isUndefined() && !schedule.isNull() && !schedule.isArray())
        throw FormatException(QStringLiteral("schedule"), QStringLiteral("is not a list"));
    const QJsonArray items = schedule.toArray();
    for (qsizetype i = 0; i < items.size(); ++i)
        data.schedule.append(ScheduleItem::fromJson(items.at(i).toObject()));
    return data;
}

DriverReportDataWidget::DriverReportDataWidget(const DriverReportData &data, bool rounded, QWidget *parent)
    : QWidget(parent), m_data(data), m_driver(data.driver), m_rounded(rounded), m_rows(new QVBoxLayout(this))
{
    // Counted once here: m_data is shown as given, so folding and theme changes need no new count.
    m_totalEvents = int(data.schedule.size());
    // A lesson with both flags counts once. One no-show and one late cancellation among 5 lessons
    // give 2; isCanceled alone does not count.
    for (const ScheduleItem &item : data.schedule)
        if (item.isStudentNotCome || item.isLateCanceled)
            ++m_canceledEvents;
    // The margins keep the rows inside the outline from paintEvent(), which takes up the pixel
    // just before them: 0 at the side and 4 at the top.
    m_rows->setContentsMargins(1, 5, 1, 5); // the card's own gap to its neighbours
    m_rows->setSpacing(0);
    surface::setElevation(this, 4);
    // The counts carry their colours in their text.
    connect(Theme::instance(), &Theme::changed, this, &DriverReportDataWidget::build);
    build();
}

// The header counts as a row and the dividers do not: 6 lessons give 7 when expanded and 1 when
// folded.
int DriverReportDataWidget::rowCount() const { return m_isExpanded ? m_totalEvents + 1 : 1; }

// The plain form of the line that build() assembles with colours; a change to the wording has to
// be made in both.
QString DriverReportDataWidget::summaryText() const
{
    QString text = declOfNum(m_totalEvents, {QStringLiteral("занятие"), QStringLiteral("занятия"), QStringLiteral("занятий")});
    if (m_canceledEvents >= 1)
        text += QStringLiteral(", ")
                + declOfNum(m_canceledEvents, {QStringLiteral("отмена"), QStringLiteral("отмены"), QStringLiteral("отмен")});
    return text;
}

void DriverReportDataWidget::toggle()
{
    // Flipped first, because build() reads it for the arrow and for the rows.
    m_isExpanded = !m_isExpanded;
    build();
}

// Starts from an empty layout each time. The lesson rows of a folded card are not hidden but never
// created, so a long report stays light until a card is opened.
void DriverReportDataWidget::build()
{
    clearLayout(m_rows);
    auto *header = new TapArea;
    header->setOnTap([this] { toggle(); });
    header->setObjectName(QStringLiteral("reportCardHeader"));
    auto *layout = new QHBoxLayout(header);
    layout->setContentsMargins(16, 10, 12, 10);
    layout->setSpacing(12);
    layout->addWidget(new Avatar(pictureUrl(m_driver.image), 40, 20));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *name = new TextLabel(m_driver.name, fonts::text(16), [this] { return Theme::of(this)->colors().text; });
    name->setWordWrap(true);
    texts->addWidget(name);
    // The count muted (the divider colour does not read as text), the cancellations in red.
    const QString muted = Theme::of(this)->colors().textMuted.name(QColor::HexArgb);
    // Both values go into one arg() call, which fills the places in a single pass: a percent sign
    // in a value can't be taken for another place. The count is escaped because it becomes part of
    // markup.
    QString rich = QStringLiteral("<span style=\"color:%1\">%2</span>")
                       .arg(muted, declOfNum(m_totalEvents, {QStringLiteral("занятие"), QStringLiteral("занятия"),
                                                                QStringLiteral("занятий")}).toHtmlEscaped());
    // Without cancellations neither the comma nor the second count appears.
    if (m_canceledEvents >= 1)
        rich += QStringLiteral("<span style=\"color:%1\">, </span><span style=\"color:%2\">%3</span>")
                    .arg(muted, readableText(kRed).name(),
                         declOfNum(m_canceledEvents, {QStringLiteral("отмена"), QStringLiteral("отмены"), QStringLiteral("отмен")})
                             .toHtmlEscaped());
    auto *counts = new QLabel(rich);
    counts->setObjectName(QStringLiteral("reportCardCounts"));
    // Set explicitly, so the label doesn't have to guess from the text whether it is markup.
    counts->setTextFormat(Qt::RichText);
    counts->setFont(fonts::text(15));
    texts->addWidget(counts);
    layout->addLayout(texts, 1);
    layout->addWidget(new Glyph(Icons::rounded(m_isExpanded ? kArrowUp : kArrowDown), 24,
                                [this] { return Theme::of(this)->colors().text; }));
    m_rows->addWidget(header);
    if (m_isExpanded) {
        for (const ScheduleItem &item : std::as_const(m_data.schedule)) {
            // A divider goes before each lesson, so the first one also parts the header from the
            // rows.
            m_rows->addWidget(new Divider);
            m_rows->addWidget(lessonRow(item, this));
        }
    }
}

void DriverReportDataWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    const qreal radius = m_rounded ? 10 : 0;
    // The half pixels centre the 1 px pen on whole pixels, which keeps straight edges sharp. The
    // outline leaves 4 px free above and below, so two cards placed edge to edge have 8 px between
    // their borders.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 4.5, -0.5, -4.5), radius, radius);
    const auto &colors = Theme::of(this)->colors();
    p.fillPath(path, colors.surface);
    QColor border = colors.divider;
    // Scales the colour's own alpha: an opaque divider becomes 0.2, a half transparent one 0.1.
    // `border` is a copy, so the theme's colour stays as it is.
    border.setAlphaF(border.alphaF() * 0.2);
    p.setPen(QPen(border, 1));
    p.drawPath(path);
}
