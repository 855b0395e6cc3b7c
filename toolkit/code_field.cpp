/*
 * Keeps a string of digits with a fixed maximum length and paints it as a row of cells, the next
 * free one highlighted. Typing, pasting and input methods go through insert, which filters and
 * appends, while setText and the deleting keys replace the text. All of them end in apply, where
 * the text changes, the repaint is requested and the signals go out.
 */
#include "toolkit/code_field.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr qreal kCellWidth = 48;
constexpr qreal kCellHeight = 56;
constexpr qreal kGap = 10;
constexpr qreal kRadius = 12;
} // namespace

// At least one cell, so that m_length - 1 is a valid index wherever the current cell is computed.
CodeField::CodeField(int length, QWidget *parent) : QWidget(parent), m_length(qMax(1, length))
{
    setFocusPolicy(Qt::StrongFocus);
    // Without this attribute Qt delivers no input method events to the widget.
    setAttribute(Qt::WA_InputMethodEnabled);
    setInputMethodHints(Qt::ImhDigitsOnly);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::IBeamCursor);
}

QString CodeField::digitsOf(const QString &input)
{
    QString out;
    for (const QChar c : input)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            out += c;
    return out;
}

void CodeField::setText(const QString &text) { apply(digitsOf(text).left(m_length)); }

void CodeField::insert(const QString &input)
{
    if (!isEnabled())
        return;
    const QString digits = digitsOf(input);
    if (digits.isEmpty())
        return;
    // With six cells, "12" and a pasted "34567" give "123456". A full field yields the same text,
    // so apply returns early and completed is not repeated.
    apply((m_text + digits).left(m_length));
}

void CodeField::apply(const QString &text)
{
    if (text == m_text)
        return;
    // Stored before the signals, so that slots read the new text. The length is tested after
    // textChanged, so a slot that clears the field there also prevents completed.
    m_text = text;
    update();
    emit textChanged(m_text);
    if (m_text.size() == m_length)
        emit completed(m_text);
}

QSize CodeField::sizeHint() const
{
    // Six cells need 6 * 48 + 5 * 10 = 338 pixels, plus 2 to spare.
    return QSize(int(m_length * kCellWidth + (m_length - 1) * kGap) + 2, int(kCellHeight) + 2);
}

QRectF CodeField::cellRect(int index) const
{
    const qreal total = m_length * kCellWidth + (m_length - 1) * kGap;
    const qreal left = (width() - total) / 2;
    // The half-pixel inset puts a one-pixel border on whole pixels.
    return QRectF(left + index * (kCellWidth + kGap), (height() - kCellHeight) / 2, kCellWidth, kCellHeight)
        .adjusted(0.5, 0.5, -0.5, -0.5);
}

void CodeField::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette pal = palette();
    const bool enabled = isEnabled();
    // Once all cells are filled, the last one stays current.
    const int current = qMin(int(m_text.size()), m_length - 1);
    QFont digitFont = font();
    digitFont.setPointSizeF(digitFont.pointSizeF() * 1.6);
    digitFont.setWeight(QFont::DemiBold);
    p.setFont(digitFont);
    for (int i = 0; i < m_length; ++i) {
        const QRectF r = cellRect(i);
        QPainterPath path;
        path.addRoundedRect(r, kRadius, kRadius);
        QColor fill = pal.color(QPalette::Base);
        if (!enabled)
            fill = pal.color(QPalette::Disabled, QPalette::Button);
        p.fillPath(path, fill);
        const bool active = hasFocus() && enabled && i == current;
        QColor border = active ? pal.color(QPalette::Highlight) : pal.color(QPalette::Mid);
        p.setPen(QPen(border, active ? 2 : 1));
        p.drawPath(path);
        if (i < m_text.size()) {
            p.setPen(pal.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::Text));
            p.drawText(r, Qt::AlignCenter, m_text.mid(i, 1));
        } else if (active) {
            p.setPen(QPen(pal.color(QPalette::Highlight), 2));
            const QPointF c = r.center();
            p.drawLine(QPointF(c.x(), c.y() - 12), QPointF(c.x(), c.y() + 12));
        }
    }
}

void CodeField::keyPressEvent(QKeyEvent *event)
{
    if (!isEnabled()) {
        event->ignore();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        insert(QApplication::clipboard()->text());
        return;
    }
    if (event->key() == Qt::Key_Backspace) {
        // On an empty field the text stays empty and apply emits nothing.
        apply(m_text.left(m_text.size() - 1));
        return;
    }
    // There is no caret inside the text, so these keys empty the whole field.
    if (event->matches(QKeySequence::Delete) || event->matches(QKeySequence::DeleteStartOfWord)) {
        apply(QString());
        return;
    }
    const QString typed = event->text();
    // Printable characters are consumed even if insert drops them; control characters such as Tab
    // go on to the base class.
    if (!typed.isEmpty() && typed.at(0).isPrint()) {
        insert(typed);
        return;
    }
    QWidget::keyPressEvent(event);
}

void CodeField::inputMethodEvent(QInputMethodEvent *event)
{
    // Only committed text counts; text still being composed is not shown.
    insert(event->commitString());
    event->accept();
}

QVariant CodeField::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImHints: return int(Qt::ImhDigitsOnly);
    case Qt::ImCursorRectangle: return cellRect(qMin(int(m_text.size()), m_length - 1)).toRect();
    default: return QWidget::inputMethodQuery(query);
    }
}

void CodeField::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::MiddleButton && isEnabled())
        insert(QApplication::clipboard()->text(QClipboard::Selection));
    setFocus(Qt::MouseFocusReason);
}

void CodeField::focusInEvent(QFocusEvent *event)
{
    update();
    QWidget::focusInEvent(event);
}

void CodeField::focusOutEvent(QFocusEvent *event)
{
    update();
    QWidget::focusOutEvent(event);
}

void CodeField::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::PaletteChange)
        update();
    QWidget::changeEvent(event);
}
