/*
 * Draws a rounded box around a frameless QLineEdit and keeps the field's text in step with a
 * TextEditingController. Typing goes from the field to the controller, and changes made in the
 * controller come back to the field. The box, its border and the focus ring are painted by the
 * outer widget, so an event filter on the field asks for a repaint when focus comes or goes. In
 * password mode a button at the left switches the echo mode and leaves the text alone.
 */
#include "src/shared/app_text_input_control.h"

#include "src/shared/fonts.h"
#include "src/shared/primary_button.h"
#include "src/shared/tap_area.h"
#include "src/shared/theme.h"
#include "toolkit/squircle.h"
#include "toolkit/text_controller.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>

AppTextInputControl::AppTextInputControl(TextEditingController *controller, const QString &hintText,
                                         TextInputType keyboardType, bool obscureText, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_obscureText(obscureText)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->setSpacing(0);
    const bool password = obscureText;
    // The 66 px at the left hold the 56 px toggle button and a gap of 10.
    row->setContentsMargins(password ? 66 : 20, 16, password ? 56 : 20, 16);

    m_field = new QLineEdit(this);
    m_field->setFrame(false);
    m_field->setPlaceholderText(hintText);
    m_field->setFont(fonts::text(16));
    m_field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_field->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; padding: 0; }"));
    Qt::InputMethodHints hints = Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase;
    switch (keyboardType) {
    case TextInputType::phone: hints |= Qt::ImhDialableCharactersOnly; break;
    case TextInputType::number: hints |= Qt::ImhFormattedNumbersOnly; break;
    case TextInputType::name: hints &= ~Qt::ImhNoAutoUppercase; break;
    case TextInputType::text: break;
    }
    // Hints only: nothing typed is filtered.
    m_field->setInputMethodHints(hints);
    if (controller) {
        // The field is filled before the signals are connected, so the first text is not written
        // back to the controller.
        m_field->setText(controller->text());
        connect(m_field, &QLineEdit::textChanged, controller, &TextEditingController::setText);
        // The comparison ends the round trip: a typed change returns from the controller as text
        // the field already has, and setting it again would throw the caret to the end.
        connect(controller, &TextEditingController::textChanged, m_field, [this](const QString &text) {
            if (m_field->text() != text)
                m_field->setText(text);
        });
    }
    row->addWidget(m_field, 1);
    m_field->installEventFilter(this);

    if (password) {
        PrimaryButtonOptions o;
        o.fill = false;
        o.width = 56;
        o.height = 56;
        o.color = QColor::fromRgba(0xFF0098B8);
        m_toggle = new PrimaryButton([this] { toggleObscure(); }, o, this);
        // Reached by Tab only, so a click on the button does not take the focus from the field.
        m_toggle->setFocusPolicy(Qt::TabFocus);
    }
    setMinimumHeight(56);
    // Must follow the creation of the toggle, which gets its first icon here.
    applyObscure();
    connect(Theme::instance(), &Theme::changed, this, &AppTextInputControl::applyTheme);
    applyTheme();
}

void AppTextInputControl::toggleObscure()
{
    m_obscureText = !m_obscureText;
    applyObscure();
}

void AppTextInputControl::applyObscure()
{
    // Saved and put back so that typing goes on at the same place after the echo mode changes.
    const int caret = m_field->cursorPosition();
    m_field->setEchoMode(m_obscureText ? QLineEdit::Password : QLineEdit::Normal);
    m_field->setCursorPosition(caret);
    if (m_toggle) {
        // The icon shows what a tap will do, not the present state.
        m_toggle->setIcon(Icons::rounded(m_obscureText ? Icons::visibility : Icons::visibilityOff));
        m_toggle->move(0, (height() - 56) / 2);
    }
}

void AppTextInputControl::applyTheme()
{
    QPalette p = m_field->palette();
    const ThemeColors &c = Theme::instance()->colors();
    p.setColor(QPalette::Text, c.text);
    p.setColor(QPalette::PlaceholderText, c.textMuted);
    m_field->setPalette(p);
    update();
}

void AppTextInputControl::paintEvent(QPaintEvent *)
{
    // The toggle is outside the layout, so it is centred again here in case the height has
    // changed: a height of 70 puts it at y = 7.
    if (m_toggle)
        m_toggle->move(0, (height() - 56) / 2);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = Theme::instance()->isDark();
    // The inset of half a pixel centres the 1 px border on whole pixels.
    const QPainterPath path = squircle::path(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12);
    p.fillPath(path, dark ? QColor::fromRgba(0xFF2C2933) : QColor(Qt::white));
    const QColor border = m_field->hasFocus() ? QColor::fromRgba(0xFF0098B8)
                                              : QColor::fromRgba(dark ? 0xFF171619 : 0xFFBDBDBD);
    p.setPen(QPen(border, 1));
    p.drawPath(path);
    if (m_field->hasFocus())
        KeyboardTap::paintFocusRing(p, this, squircle::path(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 11));
}

bool AppTextInputControl::eventFilter(QObject *watched, QEvent *event)
{
    // The box draws the field's focus: it follows the field's focus changes.
    if (watched == m_field && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    // The event is only observed; the field still receives it.
    return QWidget::eventFilter(watched, event);
}
