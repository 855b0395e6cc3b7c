// Small pieces the shared controls are made of: raised surfaces and theme-following texts.
#pragma once

#include <QColor>
#include <QLabel>
#include <functional>

class QWidget;

namespace surface {
// Raises `widget` by `elevation` (a soft shadow under it); 0 removes the shadow.
void setElevation(QWidget *widget, qreal elevation, const QColor &shadow = QColor(0, 0, 0, 90));
}

// `text` with a zero-width break chance after every character, so that a word-wrapped label
// can break a long run without spaces (an e-mail address) anywhere instead of overflowing.
// Escape it for rich text afterwards, not before.
QString breakableAnywhere(const QString &text);

// Paints a page's card on `widget`: in a wide window rounded by `radius` with a faint outline,
// else square and edge to edge.
void paintPageCard(QWidget *widget, bool wide, qreal radius);

// A label whose font is fixed and whose colour is asked again on every theme change.
class TextLabel : public QLabel
{
    Q_OBJECT
public:
    TextLabel(const QString &text, const QFont &font, std::function<QColor()> color, QWidget *parent = nullptr);
    void setColor(std::function<QColor()> color);
    // Cuts the text with an ellipsis to one line instead of wrapping.
    void setElide(bool elide);
    void setText(const QString &text);
    QString fullText() const { return m_text; }
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyColor();
    void applyText();
    std::function<QColor()> m_color;
    QString m_text;
    bool m_elide = false;
};
