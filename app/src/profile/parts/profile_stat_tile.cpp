/*
 * Builds the tile shared by the statistics card and the bottom sheets opened from it. Tiles and
 * bars store tones, which become colours only when something is drawn, so they follow the current
 * theme. A tile is one row: name, a middle part that takes the spare width, and a figure or other
 * widget at the end. For a sheet, the row helpers make its parts, showProfileStatSheet stacks them
 * under a title, and showProfileSheet makes the column scrollable and opens it; a finished column
 * can also go straight to that last step.
 */
#include "src/profile/parts/profile_stat_tile.h"

#include "src/shared/alert_title.h"
#include "src/shared/dialogs.h"
#include "src/shared/divider.h"
#include "src/shared/fonts.h"
#include "src/shared/primary_button.h"
#include "src/shared/surface.h"
#include "src/shared/theme.h"
#include "toolkit/fitting_scroll_area.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

using profile_stats::Tone;

QColor profileToneColor(Tone tone, const QWidget *context)
{
    const ThemeColors &colors = Theme::of(context)->colors();
    switch (tone) {
    case Tone::Body: return colors.text;
    case Tone::Disabled: return colors.disabled;
    case Tone::Success: return profile_stats::kSuccess;
    case Tone::Primary: return profile_stats::kPrimary;
    case Tone::Red: return profile_stats::kRedAccent;
    }
    // Catches a value without a case above and falls back to the body colour.
    return colors.text;
}

namespace {
// A tone as a text's colour: a dimmed figure in the muted colour, the rest in a shade that reads.
QColor toneTextColor(Tone tone, const QWidget *context)
{
    // Bars take the theme's `disabled` colour for this tone, but text uses `textMuted` instead, so
    // this case must not go through profileToneColor.
    return tone == Tone::Disabled ? Theme::of(context)->colors().textMuted : Theme::textColor(profileToneColor(tone, context));
}
} // namespace

ProfileStatBar::ProfileStatBar(const profile_stats::Bar &bar, QWidget *parent) : QWidget(parent), m_bar(bar)
{
    setFixedHeight(6);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    Theme::watch(this);
}

void ProfileStatBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    QColor track;
    if (m_bar.track) {
        track = profileToneColor(*m_bar.track, this);
    } else {
        // The default track: the bar's colour, faint.
        track = profileToneColor(m_bar.color, this);
        track.setAlphaF(0.24);
    }
    QPainterPath clip;
    clip.addRoundedRect(r, r.height() / 2, r.height() / 2);
    // Track and fill are plain rectangles cut by one rounded clip, with a radius of 3 at this
    // height. A short fill therefore follows the track's rounded end and has a straight edge on
    // its right.
    p.setClipPath(clip);
    p.fillRect(r, track);
    // The value is a share of the width: 0.25 of a 200 px bar fills 50 px. Values outside 0 to 1
    // are held at the ends, so 1.3 fills the bar and -0.2 draws no fill.
    p.fillRect(QRectF(r.left(), r.top(), r.width() * qBound<qreal>(0, m_bar.value, 1), r.height()),
               profileToneColor(m_bar.color, this));
}

ProfileStatTile::ProfileStatTile(const profile_stats::Tile &tile, std::function<void()> onTap, QWidget *middle,
                                 QWidget *end, bool fixedName, QWidget *parent)
    : ProfileTapRow(std::move(onTap), parent), m_tile(tile)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(12);
    // Copied so that the colour function captures a value; `tile` is a reference and may be gone
    // when the colour is asked for later.
    const Tone nameTone = tile.nameTone;
    m_name = new TextLabel(tile.name, fonts::text(14, 500), [this, nameTone] { return toneTextColor(nameTone, this); });
    // Without a fixed box the name still gives way to a narrow window.
    m_name->setElide(true);
    if (fixedName)
        m_name->setFixedWidth(100);
    row->addWidget(m_name);
    // Exactly one of these branches takes the stretch, which keeps the end part at the right edge.
    // A given `middle` wins over the tile's bar, and no bar is then built.
    if (middle) {
        row->addWidget(middle, 1);
    } else if (tile.bar) {
        m_bar = new ProfileStatBar(*tile.bar);
        row->addWidget(m_bar, 1);
    } else {
        row->addStretch(1);
    }
    // A given `end` likewise replaces the figure. With neither of them, the row simply ends after
    // its middle part.
    if (end) {
        row->addWidget(end);
    } else if (!tile.figure.isEmpty()) {
        const Tone figureTone = tile.figureTone;
        m_figure = new TextLabel(tile.figure, fonts::text(14, 600),
                                 [this, figureTone] { return toneTextColor(figureTone, this); });
        m_figure->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The minimum width lets bars in tiles with short figures end at the same place; a longer
        // figure widens its box.
        m_figure->setMinimumWidth(44);
        row->addWidget(m_figure);
    }
    setMinimumHeight(48);
}

// The text is always read as rich text, so callers must escape characters such as < in plain
// values, or they are taken for markup.
QWidget *profileSheetRow(const QString &html, QWidget *leading)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(20, 14, 20, 14);
    layout->setSpacing(12);
    if (leading)
        layout->addWidget(leading, 0, Qt::AlignVCenter);
    auto *text = new TextLabel(html, fonts::text(15), [row] { return Theme::of(row)->colors().text; });
    text->setTextFormat(Qt::RichText);
    text->setWordWrap(true);
    text->setObjectName(QStringLiteral("sheetRowText"));
    layout->addWidget(text, 1);
    return row;
}

QWidget *profileSheetButton(const QString &title, std::function<void(QWidget *button)> onPressed)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(20, 14, 20, 14);
    PrimaryButtonOptions options;
    options.title = title;
    options.height = 48;
    // Made without an action because the handler needs the button's own pointer, which exists only
    // after this line. An empty `onPressed` is allowed and makes the press do nothing.
    auto *button = new PrimaryButton({}, options);
    button->setOnPressed([button, onPressed] {
        if (onPressed)
            onPressed(button);
    });
    button->setObjectName(QStringLiteral("sheetButton"));
    layout->addWidget(button, 1);
    return row;
}

OverlayRoute *showProfileStatSheet(const QWidget *context, const QString &title, const QList<QWidget *> &rows,
                                   bool fullHeight)
{
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 20);
    layout->setSpacing(0);
    layout->addWidget(new AlertTitle(title));
    // Dividers go only between rows, so three rows get two. Adding the rows to the layout hands
    // them over to the column, and a caller must not reuse them for another sheet.
    for (int i = 0; i < rows.size(); ++i) {
        if (i > 0)
            layout->addWidget(new Divider);
        layout->addWidget(rows.at(i));
    }
    // Takes up the spare height when the sheet is taller than its rows, so they stay together at
    // the top.
    layout->addStretch();
    return showProfileSheet(context, column, fullHeight);
}

OverlayRoute *showProfileSheet(const QWidget *context, QWidget *column, bool fullHeight)
{
    auto *scroll = new FittingScrollArea;
    scroll->setWidget(column);
    scroll->viewport()->setAutoFillBackground(false);
    // Must come after setWidget, which turns background filling on for the widget it is given;
    // done earlier, it would be undone and the column would cover the sheet's own background.
    column->setAutoFillBackground(false);
    BottomSheetOptions options;
    options.useRootNavigator = true;
    options.scrollControlled = fullHeight;
    return showAppBottomSheet(context, scroll, options);
}
