// A driving school as a blue banner: background picture under a blue tint, the logo on a white
// card and the title; shared by the home card, the leader tables' card and the school screens.
#pragma once

#include "src/classes/school_records.h"
#include "src/shared/tap_area.h"

#include <QWidget>
#include <functional>

class NetworkImage;

// Text of at most `maxLines` lines, the last one ending with an ellipsis when cut.
class ClampedText : public QWidget
{
    Q_OBJECT
public:
    ClampedText(const QString &text, const QFont &font, int maxLines, Qt::Alignment alignment, QColor color,
                QWidget *parent = nullptr);
    QString text() const { return m_text; }
    Qt::Alignment alignment() const { return m_alignment; }
    QStringList lines(int width) const;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {40, heightForWidth(40)}; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_text;
    QFont m_font;
    int m_maxLines;
    Qt::Alignment m_alignment;
    QColor m_color;
};

class KeyboardTap;

class SchoolBanner : public TapArea
{
    Q_OBJECT
public:
    // `figures` (owned) sits in the bottom right corner and lets taps through.
    enum class Arrangement { Row, Column }; // cards: logo beside the title; school screens: above it
    SchoolBanner(const DrivingSchool &school, int titleMaxLines, QWidget *figures, std::function<void()> onTap,
                 QWidget *parent = nullptr, Arrangement arrangement = Arrangement::Row);
    bool hasLogo() const { return m_hasLogo; }
    bool hasBackground() const { return m_background != nullptr; }
    ClampedText *title() const { return m_title; }
    QWidget *figures() const { return m_figures; }

    // "logo" and "background" that are absent or empty count as absent.
    static bool present(const std::optional<QString> &picture);
    // Square corners (the school screens' narrow card).
    void setSquare(bool square);

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    bool m_hasLogo = false;
    NetworkImage *m_background = nullptr;
    QWidget *m_front;
    ClampedText *m_title;
    QWidget *m_figures;
    KeyboardTap *m_keys = nullptr;
    bool m_square = false;
};

// An icon and a number in white, as the banners' figures show them.
QWidget *schoolFigure(char32_t icon, const QColor &iconColor, qint64 value);
