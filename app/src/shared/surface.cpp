/*
 * Draws shadows and page cards, and keeps labels in step with theme and width. TextLabel holds the
 * full text in m_text and gives QLabel either that or a cut copy, so changes of text, elide mode
 * or width all pass through applyText().
 */
#include "src/shared/surface.h"

#include "src/shared/theme.h"
#include "toolkit/squircle.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>

namespace surface {

void setElevation(QWidget *widget, qreal elevation, const QColor &shadow)
{
    // A widget holds one graphics effect. An existing shadow is adjusted in place; an effect of
    // another kind is replaced, and deleted by Qt, when a shadow is set.
    auto *effect = qobject_cast<QGraphicsDropShadowEffect *>(widget->graphicsEffect());
    if (elevation <= 0) {
        if (effect)
            widget->setGraphicsEffect(nullptr);
        return;
    }
    if (!effect) {
        effect = new QGraphicsDropShadowEffect(widget);
        widget->setGraphicsEffect(effect);
    }
    // An elevation of 4 gives a blur of 12 and a drop of 2.8.
    effect->setBlurRadius(elevation * 3);
    effect->setOffset(0, elevation * 0.7);
    effect->setColor(shadow);
}

} // namespace surface

TextLabel::TextLabel(const QString &text, const QFont &font, std::function<QColor()> color, QWidget *parent)
    : QLabel(parent), m_color(std::move(color)), m_text(text)
{
    setFont(font);
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    applyText();
    applyColor();
    connect(Theme::instance(), &Theme::changed, this, [this] { applyColor(); });
}

void TextLabel::setColor(std::function<QColor()> color)
{
    m_color = std::move(color);
    applyColor();
}

void TextLabel::setElide(bool elide)
{
    m_elide = elide;
    setWordWrap(!elide);
    applyText();
}

// QLabel::setText() is not virtual, so call this through a TextLabel; otherwise m_text keeps the
// old text and the next resize of an elided label brings it back.
void TextLabel::setText(const QString &text)
{
    m_text = text;
    applyText();
    updateGeometry();
}

void TextLabel::applyColor()
{
    if (!m_color)
        return;
    QPalette p = palette();
    p.setColor(QPalette::WindowText, m_color());
    setPalette(p);
}

void TextLabel::applyText()
{
    if (!m_elide) {
        QLabel::setText(m_text);
        return;
    }
    QLabel::setText(fontMetrics().elidedText(m_text, Qt::ElideRight, qMax(0, contentsRect().width())));
}

QSize TextLabel::minimumSizeHint() const
{
    if (m_elide)
        return QSize(0, fontMetrics().height());
    return QLabel::minimumSizeHint();
}

QSize TextLabel::sizeHint() const
{
    // Measured on the full text, not the cut one, so a squeezed label can grow back and cutting
    // the text does not change the wanted size.
    if (m_elide)
        return QSize(fontMetrics().horizontalAdvance(m_text) + 1, fontMetrics().height());
    return QLabel::sizeHint();
}

void TextLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    if (m_elide)
        applyText();
}

QString breakableAnywhere(const QString &text)
{
    QString out;
    // At most one break follows each character, so twice the length is enough; "abc" becomes five
    // characters, with no break at the end.
    out.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        out.append(text.at(i));
        // Never between the halves of a surrogate pair.
        if (i + 1 < text.size() && !text.at(i).isHighSurrogate())
            out.append(QChar(0x200B));
    }
    return out;
}

void paintPageCard(QWidget *widget, bool wide, qreal radius)
{
    QPainter p(widget);
    p.setRenderHint(QPainter::Antialiasing);
    const ThemeColors &c = Theme::instance()->colors();
    if (!wide) {
        p.fillRect(widget->rect(), c.surface);
        return;
    }
    // The half-pixel inset keeps the 1-wide outline inside the widget.
    const QPainterPath path = squircle::path(QRectF(widget->rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius);
    p.fillPath(path, c.surface);
    p.setPen(QPen(Theme::instance()->isDark() ? QColor(255, 255, 255, 30) : QColor(0, 0, 0, 30), 1));
    p.drawPath(path);
}
