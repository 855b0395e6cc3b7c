// The light and dark themes: palettes, the brightness that follows the system, animated changes.
#pragma once

#include <QColor>
#include <QFont>
#include <QObject>

class QVariantAnimation;
class QWidget;

// Colours with meaning for the shared controls and screens; the rest follows Qt's palette.
struct ThemeColors
{
    QColor accent;            // 0xFF0098B8: primary buttons, tabs, icons, the dark theme's app bar accents
    QColor accentAlt;         // 0xFF0098B9: panel icons, links
    QColor background;        // window background
    QColor surface;           // cards, panels, controls
    QColor text;              // body text
    QColor textMuted;         // secondary text
    QColor disabled;          // disabled foreground
    QColor divider;
    QColor appBar;
    QColor appBarForeground;
    QColor appBarHover;       // tint over a hovered control of the app bar
    QColor accentDeep;        // 0xFF15748C: under white text, where the accent is too pale for it
    QColor accentText;        // teal text on the background and surfaces
    QColor successText;       // green text
    QColor dangerText;        // red text
    QColor sheet;             // bottom sheets
    QColor dialog;
    QColor listTile;
    QColor textButton;
    QColor elevatedButton;
    QColor elevatedButtonText;
    QColor shadow;

    static ThemeColors lerp(const ThemeColors &a, const ThemeColors &b, qreal t);
};

class Theme : public QObject
{
    Q_OBJECT
public:
    enum class Mode { System, Light, Dark };

    // The process-wide theme; `context` is where the caller stands (one theme per process).
    static Theme *of(const QWidget *context);
    static Theme *instance();

    static const ThemeColors &lightColors();
    static const ThemeColors &darkColors();

    // Screens name the accent, its greens, reds and grey by their values. Under white text the
    // accent's, the reds' and the green's deep shades stand in. As a text's own colour, one that
    // does not read on the theme's surfaces (readableText) gives way to the theme's shade of its
    // kind. Any other colour comes back as it is.
    static QColor fillUnderText(const QColor &color);
    static QColor textColor(const QColor &color);

    // The brightness the theme is at or moving to; assets and per-theme choices follow it.
    bool isDark() const { return m_dark; }
    // The palette of this moment: between the two during the 200 ms change.
    const ThemeColors &colors() const { return m_colors; }

    Mode mode() const { return m_mode; }
    // Forces light or dark (tests, settings); System follows the desktop again.
    void setMode(Mode mode);
    // Skips the change animation (tests and screenshots).
    void setAnimated(bool animated) { m_animated = animated; }

    // Asks the desktop again (the theme calls it itself when the system announces a change).
    void refreshFromSystem();
    static bool systemPrefersDark();

    // Repaints `widget` on every change of the theme, for as long as it lives.
    static void watch(QWidget *widget);

signals:
    // Every step of a change; `isDark()` already holds the new brightness.
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Theme();
    void applyBrightness(bool dark, bool animate);
    void applyPalette();

    Mode m_mode = Mode::System;
    bool m_dark = false;
    bool m_animated = true;
    bool m_refreshPending = false;
    ThemeColors m_colors;
    ThemeColors m_from;
    QVariantAnimation *m_animation = nullptr;
};
