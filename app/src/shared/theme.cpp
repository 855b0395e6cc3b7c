/*
 * Holds one palette of the moment, m_colors, and hands it to Qt's application palette and, through
 * changed(), to the widgets that watch it. A new mode or a ThemeChange event leads to
 * refreshFromSystem(), which settles on dark or light and calls applyBrightness(). That either
 * jumps to the new palette or starts an animation whose steps blend from m_from to the target.
 * m_dark takes the new brightness before the first step, so the colours lag behind it during a
 * change.
 */
#include "src/shared/theme.h"

#include "src/shared/app_style.h"
#include "src/shared/fonts.h"
#include "src/shared/readable_text.h"

#include <QApplication>
#include <QEvent>
#include <QPalette>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

namespace {

// Blends each channel, alpha included: t = 0 gives a, t = 1 gives b. Halfway from black at alpha
// 0xDD to opaque white is mid grey at about 93 % opacity.
QColor mix(const QColor &a, const QColor &b, qreal t)
{
    const auto ch = [t](float x, float y) { return x + (y - x) * float(t); };
    const QColor ra = a.toRgb(), rb = b.toRgb();
    return QColor::fromRgbF(ch(ra.redF(), rb.redF()), ch(ra.greenF(), rb.greenF()), ch(ra.blueF(), rb.blueF()),
                            ch(ra.alphaF(), rb.alphaF()));
}

// The alpha is the top byte, as in 0x1F000000; fromRgba() keeps it, where the QColor(QRgb)
// constructor would ignore it.
QColor argb(quint32 v) { return QColor::fromRgba(v); }

Theme::Mode modeFromEnvironment()
{
    const QByteArray v = qgetenv("VELORA_THEME").toLower();
    if (v == "dark")
        return Theme::Mode::Dark;
    if (v == "light")
        return Theme::Mode::Light;
    return Theme::Mode::System;
}

// The palette the platform gave before the theme replaced it.
QPalette &systemPalette()
{
    // Copied on the first call only, so that call has to come before the first applyPalette().
    static QPalette palette = QGuiApplication::palette();
    return palette;
}

} // namespace

// Each field of ThemeColors needs its line here. One left out would be an invalid colour at every
// animated step, the last included, since the final palette is also a blend, at t = 1.
ThemeColors ThemeColors::lerp(const ThemeColors &a, const ThemeColors &b, qreal t)
{
    ThemeColors c;
    c.accent = mix(a.accent, b.accent, t);
    c.accentAlt = mix(a.accentAlt, b.accentAlt, t);
    c.background = mix(a.background, b.background, t);
    c.surface = mix(a.surface, b.surface, t);
    c.text = mix(a.text, b.text, t);
    c.textMuted = mix(a.textMuted, b.textMuted, t);
    c.disabled = mix(a.disabled, b.disabled, t);
    c.divider = mix(a.divider, b.divider, t);
    c.appBar = mix(a.appBar, b.appBar, t);
    c.appBarForeground = mix(a.appBarForeground, b.appBarForeground, t);
    c.appBarHover = mix(a.appBarHover, b.appBarHover, t);
    c.accentDeep = mix(a.accentDeep, b.accentDeep, t);
    c.accentText = mix(a.accentText, b.accentText, t);
    c.successText = mix(a.successText, b.successText, t);
    c.dangerText = mix(a.dangerText, b.dangerText, t);
    c.sheet = mix(a.sheet, b.sheet, t);
    c.dialog = mix(a.dialog, b.dialog, t);
    c.listTile = mix(a.listTile, b.listTile, t);
    c.textButton = mix(a.textButton, b.textButton, t);
    c.elevatedButton = mix(a.elevatedButton, b.elevatedButton, t);
    c.elevatedButtonText = mix(a.elevatedButtonText, b.elevatedButtonText, t);
    c.shadow = mix(a.shadow, b.shadow, t);
    return c;
}

const ThemeColors &Theme::lightColors()
{
    static const ThemeColors c = [] {
        ThemeColors t;
        t.accent = argb(0xFF0098B8);
        t.accentAlt = argb(0xFF0098B9);
        t.background = argb(0xFFFAFBFD);
        t.surface = Qt::white;
        // Black at falling opacity: 0xDD is 221 of 255, about 87 %, and the next three are 54, 38
        // and 12 %.
        t.text = argb(0xDD000000);
        t.textMuted = argb(0x8A000000);
        t.disabled = argb(0x61000000);
        t.divider = argb(0x1F000000);
        // White titles need the deep accent under them (5.4:1; the accent gives 3.4:1).
        t.appBar = argb(0xFF15748C);
        t.appBarForeground = Qt::white;
        t.appBarHover = argb(0x28000000);
        t.accentDeep = argb(0xFF15748C);
        t.accentText = argb(0xFF15748C);
        t.successText = argb(0xFF2E7D32);
        t.dangerText = argb(0xFFC62828);
        t.sheet = Qt::white;
        t.dialog = argb(0xFFF3F8FA);
        t.listTile = Qt::white;
        t.textButton = argb(0xFF707070); // the Part's grey gives 2.7:1 on white
        t.elevatedButton = Qt::white;
        t.elevatedButtonText = argb(0xFF1C1B1F);
        t.shadow = argb(0x40000000);
        return t;
    }();
    return c;
}

const ThemeColors &Theme::darkColors()
{
    static const ThemeColors c = [] {
        ThemeColors t;
        t.accent = argb(0xFF0098B8);
        t.accentAlt = argb(0xFF0098B9);
        t.background = argb(0xFF1C1B1F);
        t.surface = argb(0xFF2C2933);
        t.text = Qt::white;
        t.textMuted = argb(0xB3FFFFFF);
        t.disabled = argb(0x62FFFFFF);
        t.divider = argb(0x1FFFFFFF);
        t.appBar = argb(0xFF232128);
        t.appBarForeground = Qt::white;
        t.appBarHover = argb(0x1FFFFFFF);
        t.accentDeep = argb(0xFF15748C);
        t.accentText = argb(0xFF26B5D4); // the accent gives 4.2:1 on the surface
        t.successText = argb(0xFF66BB6A);
        t.dangerText = argb(0xFFFF6E6E);
        t.sheet = argb(0xFF2A2935);
        t.dialog = argb(0xFF2A2935);
        t.listTile = argb(0xFF2A2935);
        t.textButton = argb(0xB3FFFFFF);
        t.elevatedButton = argb(0xFF2C2933);
        t.elevatedButtonText = Qt::white;
        t.shadow = argb(0x80000000);
        return t;
    }();
    return c;
}

namespace {

} // namespace

QColor Theme::fillUnderText(const QColor &color)
{
    // The whole ARGB value is compared, so a translucent accent such as 0x800098B8 matches nothing
    // and comes back unchanged.
    switch (color.rgba()) {
    case 0xFF0098B8:
    case 0xFF0098B9: return instance()->colors().accentDeep;
    case 0xFFE53935:
    case 0xFFEF5350:
    case 0xFFF44336:
    case 0xFFFF5252: return QColor::fromRgba(0xFFD32F2F); // white on it: 5.0:1
    case 0xFF4CAF50:
    case 0xFF66BB6A: return QColor::fromRgba(0xFF2E7D32); // 5.1:1
    default: return color;
    }
}

QColor Theme::textColor(const QColor &color)
{
    const ThemeColors &c = instance()->colors();
    // Only opaque colours that readableText() would alter get as far as the table below.
    if (color.alpha() != 255 || readableText(color) == color)
        return color;
    // The palette's own shades keep one deep teal, green and red across the screens.
    switch (color.rgb() & 0xFFFFFF) {
    // The mask above removes the 0xFF that rgb() puts in the top byte, so the labels are plain
    // RRGGBB.
    case 0x0098B8:
    case 0x0098B9: return c.accentText;
    case 0x4CAF50:
    case 0x66BB6A:
    case 0x28A745: return c.successText;
    case 0xE53935:
    case 0xEF5350:
    case 0xF44336:
    case 0xFF5252: return c.dangerText;
    case 0x9E9E9E: return c.textMuted;
    default: return color; // white on the app bar, say: what it stands on is the caller's to know
    }
}

Theme *Theme::of(const QWidget *) { return instance(); }

Theme *Theme::instance()
{
    // Nothing the constructor calls may come back to instance(), because this static is still
    // being initialised then. The object is never deleted here, so it is not torn down with the
    // other statics at exit.
    static Theme *theme = new Theme();
    return theme;
}

Theme::Theme()
{
    fonts::ensureLoaded();
    systemPalette();
    m_mode = modeFromEnvironment();
    m_dark = m_mode == Mode::Dark || (m_mode == Mode::System && systemPrefersDark());
    m_colors = m_dark ? darkColors() : lightColors();
    m_animation = new QVariantAnimation(this);
    m_animation->setDuration(200);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    // The animated value is the blend fraction. The target is looked up from m_dark at each step,
    // and the palette is applied before changed(), so listeners find both up to date.
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_colors = ThemeColors::lerp(m_from, m_dark ? darkColors() : lightColors(), v.toReal());
        applyPalette();
        emit changed();
    });
    if (qApp)
        qApp->installEventFilter(this);
    AppStyle::install(); // before the palette: a new style resets it
    applyPalette();
}

bool Theme::systemPrefersDark()
{
    // GTK's theme variable and GNOME's colour-scheme key are what desktops expose on Linux;
    // otherwise the platform palette tells.
    const QByteArray gtk = qgetenv("GTK_THEME").toLower();
    // A set variable decides alone: Adwaita:dark means dark, plain Adwaita means light, and the
    // desktop is not asked.
    if (!gtk.isEmpty())
        return gtk.contains(":dark") || gtk.endsWith("-dark");
    if (QGuiApplication::platformName() != QLatin1String("offscreen")
        && !QStandardPaths::findExecutable(QStringLiteral("gsettings")).isEmpty()
        && !qEnvironmentVariableIsEmpty("XDG_CURRENT_DESKTOP")) {
        QProcess gsettings;
        gsettings.start(QStringLiteral("gsettings"),
                        {QStringLiteral("get"), QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("color-scheme")});
        // This blocks the caller for up to half a second. A timeout, a failed start or an answer
        // that names neither scheme falls through to the palette.
        if (gsettings.waitForFinished(500) && gsettings.exitCode() == 0) {
            const QByteArray out = gsettings.readAllStandardOutput();
            if (out.contains("prefer-dark"))
                return true;
            if (out.contains("prefer-light"))
                return false;
        }
    }
    // The recorded palette is used because the application's current one is the theme's own and
    // would only echo m_dark. A window colour darker than its text means dark.
    const QPalette &p = systemPalette();
    return p.color(QPalette::Window).lightness() < p.color(QPalette::WindowText).lightness();
}

void Theme::setMode(Mode mode)
{
    m_mode = mode;
    refreshFromSystem();
}

void Theme::refreshFromSystem()
{
    // A forced mode settles this before systemPrefersDark() is called, so no process is started
    // for it.
    const bool dark = m_mode == Mode::Dark || (m_mode == Mode::System && systemPrefersDark());
    applyBrightness(dark, m_animated);
}

void Theme::applyBrightness(bool dark, bool animate)
{
    // Only a theme at rest can skip the work. During a change even the same brightness goes on, so
    // a call with animate false ends the blend at once.
    if (dark == m_dark && m_animation->state() != QAbstractAnimation::Running)
        return;
    // Starting from the colours of the moment keeps a change that turns back halfway from jumping
    // to a full palette first.
    m_from = m_colors;
    m_dark = dark;
    // start() does nothing on a running animation, so it is stopped first; m_dark is already set
    // because the steps take their target from it.
    m_animation->stop();
    if (animate) {
        m_animation->start();
    } else {
        m_colors = m_dark ? darkColors() : lightColors();
        applyPalette();
        emit changed();
    }
}

void Theme::applyPalette()
{
    if (!qApp)
        return;
    const ThemeColors &c = m_colors;
    QPalette p = m_dark ? QPalette(c.background) : QPalette(c.background);
    p.setColor(QPalette::Window, c.background);
    p.setColor(QPalette::Base, c.surface);
    p.setColor(QPalette::AlternateBase, c.listTile);
    p.setColor(QPalette::WindowText, c.text);
    p.setColor(QPalette::Text, c.text);
    p.setColor(QPalette::ButtonText, c.text);
    p.setColor(QPalette::Button, c.surface);
    p.setColor(QPalette::PlaceholderText, c.textMuted);
    p.setColor(QPalette::Highlight, c.accent);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, c.accentAlt);
    p.setColor(QPalette::ToolTipBase, c.surface);
    p.setColor(QPalette::ToolTipText, c.text);
    // setColor() without a group writes all groups, so the disabled colours must come after the
    // lines above or be overwritten.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, c.disabled);
    QApplication::setPalette(p);
}

bool Theme::eventFilter(QObject *watched, QEvent *event)
{
    // A desktop theme change reaches the application object first.
    // A desktop theme change reaches every window; ask the desktop once for all of them.
    if (event->type() == QEvent::ThemeChange && m_mode == Mode::System && !m_refreshPending) {
        // The flag stays set until the timer fires from the event loop, so ThemeChange events
        // delivered in between start no second query. The filter still passes each event on.
        m_refreshPending = true;
        QTimer::singleShot(0, this, [this] {
            m_refreshPending = false;
            refreshFromSystem();
        });
    }
    return QObject::eventFilter(watched, event);
}

void Theme::watch(QWidget *widget)
{
    // The widget is the receiver, so Qt drops the connection when it is destroyed.
    connect(instance(), &Theme::changed, widget, qOverload<>(&QWidget::update));
}
