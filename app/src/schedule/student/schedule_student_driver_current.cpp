/*
 * Shows the learner's current instructor as a card and opens a sheet for choosing another. The
 * link beside the caption and a tap on the card both lead to openMenu(), which places a
 * ScheduleStudentDriverSelector in a bottom sheet and gives it the callback this widget received.
 * The card is filled once, in the constructor, and a choice does not refill it here: the
 * instructor is only reported through the callback. The rating row and the median text are free
 * functions shared with the selector's rows.
 */
#include "src/schedule/student/schedule_student_driver_current.h"

#include "src/schedule/events/parts/user_info_view.h"
#include "src/schedule/student/schedule_student_driver_selector.h"
#include "src/shared/alert_title.h"
#include "src/shared/avatar.h"
#include "src/shared/dialogs.h"
#include "src/shared/fonts.h"
#include "src/shared/icon_button.h"
#include "src/shared/icons.h"
#include "src/shared/surface.h"
#include "src/shared/tap_area.h"
#include "src/shared/theme.h"
#include "toolkit/overlay.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// One code point serves both states of the star; paintEvent() picks the rounded or the outlined
// icon set.
constexpr char32_t kStar = 0xE838;
const QColor kStarColor = QColor::fromRgba(0xFFFFAB40);
const QColor kAccent = QColor::fromRgba(0xFF0098B8);

class Star : public QWidget
{
public:
    explicit Star(bool filled, QWidget *parent = nullptr) : QWidget(parent), m_filled(filled)
    {
        setFixedSize(17, 17);
        Theme::watch(this);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // A filled star has the same colour in both themes, while an empty one looks up the
        // theme's disabled colour at each paint.
        if (m_filled)
            Icons::paint(&p, rect(), Icons::rounded(kStar), 17, kStarColor, Icons::Options{400, true});
        else
            Icons::paint(&p, rect(), Icons::outlined(kStar), 17, Theme::of(this)->colors().disabled);
    }

private:
    bool m_filled;
};

// "Другие": the accent letters stand 3 px above a thick underline.
class OthersLink : public TapArea
{
public:
    explicit OthersLink(std::function<void()> onTap)
    {
        setOnTap(std::move(onTap));
        setObjectName(QStringLiteral("driverOthers"));
        // A transparent overlay leaves the link without a tint while it is pressed.
        setPressedOverlay(Qt::transparent);
        const QFontMetrics fm(fonts::text(12, 800));
        // The 2 extra pixels leave one on each side of the letters, which start at x = 1. The 6
        // extra pixels are the gap of 3 and the line of 3: with a font height of 15 the widget is
        // 21 high and the line fills 18 to 21. Change these together with paintEvent().
        setFixedSize(fm.horizontalAdvance(QStringLiteral("Другие")) + 2, fm.height() + 6);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        TapArea::paintEvent(event); // the focus ring
        QPainter p(this);
        const QFont font = fonts::text(12, 800);
        const QFontMetrics fm(font);
        p.setFont(font);
        p.setPen(kAccent);
        // drawText() takes the baseline, so the ascent as y puts the top of the font at the
        // widget's upper edge.
        p.drawText(QPointF(1, fm.ascent()), QStringLiteral("Другие"));
        QColor line = kAccent;
        line.setAlphaF(0.8);
        p.fillRect(QRectF(0, fm.height() + 3, width(), 3), line);
    }
};

} // namespace

// The 'g' format drops trailing zeros, so 5 comes out as "5" and gets ".0", while 4.5 stays as it
// is. Twelve significant digits hide binary rounding: 0.1 + 0.2 gives "0.3". The check for 'e'
// keeps ".0" from being added to an exponent form such as "1e+15".
QString driverMedianText(double median)
{
    QString text = QString::number(median, 'g', 12);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

// The row is returned without a parent; the caller takes it over by adding it to a layout. The
// colour lambdas hold a plain pointer to the row, which becomes the parent of the labels using
// them.
QWidget *driverRatingRow(const DriverRatingData &rating, bool showCount)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    // A median of 0 means not rated yet: the star is empty, and "0.0" is drawn lighter and muted.
    const bool rated = rating.median > 0;
    layout->addWidget(new Star(rated));
    // Muted rather than the disabled colour, which does not read as text.
    auto muted = [row] { return Theme::of(row)->colors().textMuted; };
    // Both branches are wrapped in std::function because two different lambdas have no common type
    // for the conditional operator.
    auto *median = new TextLabel(driverMedianText(rating.median), fonts::text(15, rated ? 600 : 500),
                                 rated ? std::function<QColor()>([row] { return Theme::of(row)->colors().text; })
                                       : std::function<QColor()>(muted));
    median->setObjectName(QStringLiteral("driverMedian"));
    layout->addWidget(median);
    if (showCount) {
        auto *count = new TextLabel(QString::number(rating.total), fonts::text(15, rated ? 600 : 500), muted);
        count->setObjectName(QStringLiteral("driverRatingCount"));
        layout->addWidget(count);
    }
    layout->addStretch();
    return row;
}

ScheduleStudentDriverView::ScheduleStudentDriverView(const ScheduleUser &driver, const DriverRatingData &rating,
                                                     QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(12);
    layout->addWidget(new Avatar(driver.image, 60, 12));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto *name = new TextLabel(driver.name, fonts::text(14, 600), [this] { return Theme::of(this)->colors().text; });
    name->setObjectName(QStringLiteral("driverName"));
    name->setWordWrap(true);
    texts->addStretch();
    texts->addWidget(name);
    // The count is shown here even when it is 0, unlike in the selector's rows.
    texts->addWidget(driverRatingRow(rating, true));
    texts->addStretch();
    layout->addLayout(texts, 1);
}

// Only the driver and the callback are kept: the long press and openMenu() need them later, while
// the rating is used just to fill the card.
ScheduleStudentDriverCurrent::ScheduleStudentDriverCurrent(const ScheduleUser &driver, const DriverRatingData &rating,
                                                           std::function<void(const ScheduleUser &)> onChanged, QWidget *parent)
    : QWidget(parent), m_driver(driver), m_onChanged(std::move(onChanged))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 10, 0, 10);
    column->setSpacing(10);
    auto *heading = new QHBoxLayout;
    auto *caption = new TextLabel(QStringLiteral("Выберите инструктора:"), fonts::text(15, 600),
                                  [this] { return Theme::of(this)->colors().text; });
    caption->setWordWrap(false);
    heading->addWidget(caption);
    heading->addStretch();
    heading->addWidget(new OthersLink([this] { openMenu(); }));
    column->addLayout(heading);

    auto *card = new TapArea;
    card->setObjectName(QStringLiteral("driverCard"));
    // The colours are handed to the card as fixed values, so they have to be set again at each
    // theme change. With the card as the connection's context, the connection ends when the card
    // is destroyed.
    auto applyLook = [card] {
        const bool dark = Theme::of(card)->isDark();
        card->setBackground(dark ? QColor::fromRgba(0xFF2A2935) : QColor(Qt::white), QColor::fromRgba(0x1F000000), 20);
        card->setPressedOverlay(dark ? QColor(255, 255, 255, 31) : QColor(0, 0, 0, 31));
    };
    applyLook();
    connect(Theme::instance(), &Theme::changed, card, applyLook);
    surface::setElevation(card, 3);
    auto *cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(0, 0, 0, 0);
    cardLayout->addWidget(new ScheduleStudentDriverView(driver, rating));
    card->setOnTap([this] { openMenu(); });
    card->setOnLongPress([this] { showUserInfo(m_driver, this); });
    column->addWidget(card);
}

void ScheduleStudentDriverCurrent::openMenu()
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("driverChooser"));
    content->setMaximumWidth(700);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *title = new AlertTitle(QStringLiteral("Выбор инструктора"));
    layout->addWidget(title);
    layout->addWidget(new ScheduleStudentDriverSelector(m_onChanged));
    // The sheet is up to 900 wide; its 700-wide column stands in the middle.
    auto *holder = new QWidget;
    auto *centre = new QHBoxLayout(holder);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->addStretch();
    // The stretch of 1 lets the content grow to its maximum of 700 before the side stretches get
    // anything; in a holder 900 wide, 100 is left on each side.
    centre->addWidget(content, 1);
    centre->addStretch();
    BottomSheetOptions options;
    options.useRootNavigator = true;
    OverlayRoute *route = showAppBottomSheet(this, holder, options);
    // The close button is wired last because the route it closes exists only once the sheet has
    // been shown.
    if (route)
        title->closeButton()->setOnTap([route] { route->close(); });
}
