// The pattern every statistics tile follows: a dense row with the name, a bar or figures and
// the main figure, opening its explaining sheet on a tap; and the sheet itself.
#pragma once

#include "src/profile/parts/profile_rows.h"
#include "src/profile/parts/profile_stats_rules.h"

#include <QWidget>

class TextLabel;
class QHBoxLayout;
class OverlayRoute;

// The colour of a tone in the theme where `context` stands.
QColor profileToneColor(profile_stats::Tone tone, const QWidget *context);

// A thin bar with a fixed value.
class ProfileStatBar : public QWidget
{
    Q_OBJECT
public:
    explicit ProfileStatBar(const profile_stats::Bar &bar, QWidget *parent = nullptr);
    const profile_stats::Bar &bar() const { return m_bar; }
    QSize sizeHint() const override { return QSize(80, 6); }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    profile_stats::Bar m_bar;
};

class ProfileStatTile : public ProfileTapRow
{
    Q_OBJECT
public:
    // `middle` replaces the bar when given (tiles with figures of their own), `end` the figure;
    // `fixedName` false lets the name take its own width, cut when the row is short of room.
    ProfileStatTile(const profile_stats::Tile &tile, std::function<void()> onTap, QWidget *middle = nullptr,
                    QWidget *end = nullptr, bool fixedName = true, QWidget *parent = nullptr);
    const profile_stats::Tile &tile() const { return m_tile; }
    TextLabel *nameLabel() const { return m_name; }
    TextLabel *figureLabel() const { return m_figure; }
    ProfileStatBar *barView() const { return m_bar; }

private:
    profile_stats::Tile m_tile;
    TextLabel *m_name;
    TextLabel *m_figure = nullptr;
    ProfileStatBar *m_bar = nullptr;
};

// One explanation row of a sheet: rich text in the body colour, with an optional leading icon.
QWidget *profileSheetRow(const QString &html, QWidget *leading = nullptr);

// A row with a full-width primary button 48 high for the bottom of a sheet; `onPressed` gets
// the button (to close the sheet that holds it).
QWidget *profileSheetButton(const QString &title, std::function<void(QWidget *button)> onPressed);

// The sheet: a scrollable column of the title row and the rows with dividers between them, on
// the root navigator. `fullHeight` lets it grow to the window's height.
OverlayRoute *showProfileStatSheet(const QWidget *context, const QString &title, const QList<QWidget *> &rows,
                                   bool fullHeight);

// Any profile sheet: `column` scrolls inside it, on the root navigator; `fullHeight` as above.
OverlayRoute *showProfileSheet(const QWidget *context, QWidget *column, bool fullHeight);
