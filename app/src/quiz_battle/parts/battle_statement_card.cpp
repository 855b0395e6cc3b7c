/*
 * Builds a card for one statement: a scrolling part with the optional picture and the text, and
 * below it a prompt and two answer halves that stay in place. A tap or key on a half ends in the
 * onHalf callback with true or false. The card stores no answer; the owner sends label colours and
 * highlights back through setHalves, and the halves repaint themselves from those. A press
 * overrides them for as long as it lasts.
 */
#include "src/quiz_battle/parts/battle_statement_card.h"

#include "src/classes/dio_client.h"
#include "src/shared/fonts.h"
#include "src/shared/icons.h"
#include "src/shared/surface.h"
#include "src/shared/tap_area.h"
#include "src/shared/theme.h"
#include "toolkit/network_image.h"
#include "toolkit/spinner.h"
#include "toolkit/squircle.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
const QColor kGreen400 = QColor::fromRgba(0xFF66BB6A);
const QColor kRed400 = QColor::fromRgba(0xFFEF5350);
} // namespace

// Returns null when there is no usable address, so callers must check before adding it to a
// layout. An issue without images takes the same way out, because value(0) on an empty list gives
// a default value instead of failing.
QWidget *statementPicture(const ExamIssue &issue, QWidget *parent)
{
    const QString url = servicePathUrl(issue.images.value(0));
    if (url.isEmpty())
        return nullptr;
    auto *image = new NetworkImage(parent);
    image->setObjectName(QStringLiteral("statementPicture"));
    image->setFit(NetworkImage::Fit::Contain);
    // The fixed height keeps the text below from moving when the spinner gives way to the picture
    // or the error.
    image->setFixedHeight(200);
    image->setPlaceholder(new Spinner(28, 3, [] { return QColor::fromRgba(0xFF0098B8); }));
    auto *error = new QLabel(QStringLiteral("Ошибка загрузки изображения"));
    error->setObjectName(QStringLiteral("pictureError"));
    error->setAlignment(Qt::AlignCenter);
    error->setStyleSheet(QStringLiteral("color: #EF5350;"));
    image->setErrorWidget(error);
    // The address is set last, when the spinner and the error label are already in place for
    // whatever the load brings.
    image->setUrl(QUrl(url));
    return image;
}

// Half of the answer bar. The base green or red follows from m_isTrue and fills the background;
// m_color is the label's colour alone. A highlighted half therefore needs a label colour that
// differs from its base, or the text vanishes into the fill.
class BattleStatementCard::Half : public TapArea
{
public:
    Half(bool isTrue, std::function<void()> onTap, QWidget *parent)
        : TapArea(parent), m_isTrue(isTrue), m_color(isTrue ? kGreen400 : kRed400)
    {
        setObjectName(isTrue ? QStringLiteral("halfTrue") : QStringLiteral("halfFalse"));
        setMinimumHeight(52);
        setOnTap(std::move(onTap));
        m_keys = new KeyboardTap(this, [this] { tap(); });
    }
    KeyboardTap *keys() const { return m_keys; }
    void set(const QColor &color, bool highlighted)
    {
        // Repeated calls with the same state cost no repaint.
        if (color == m_color && highlighted == m_highlighted)
            return;
        m_color = color;
        m_highlighted = highlighted;
        update();
    }
    // White while pressed, because paintEvent then fills the half with its base colour whatever
    // m_highlighted says.
    QColor color() const { return isPressed() ? QColor(Qt::white) : m_color; }
    bool highlighted() const { return m_highlighted; }
    bool pressed() const { return isPressed(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor base = m_isTrue ? kGreen400 : kRed400;
        if (m_highlighted || isPressed())
            p.fillRect(rect(), base);
        const QString text = m_isTrue ? QStringLiteral("Верно") : QStringLiteral("Неверно");
        const IconData icon = Icons::outlined(m_isTrue ? 0xE5C4 : 0xE5C8);
        p.setFont(fonts::text(16, 600));
        const int textWidth = p.fontMetrics().horizontalAdvance(text);
        // Text, a gap of 8 and an icon of 22 are centred as one group. In a half 200 wide with a
        // text of 50 the group is 80 and starts at 60.
        const int total = textWidth + 8 + 22;
        int x = (width() - total) / 2;
        const QColor c = color();
        // The halves mirror each other. With the numbers above, the true half has its icon at 60
        // and its text at 90, while the false half has its text at 60 and its icon at 118.
        if (m_isTrue) {
            Icons::paint(&p, QRectF(x, 0, 22, height()), icon, 22, c);
            x += 30;
            p.setPen(c);
            p.drawText(QRect(x, 0, textWidth + 2, height()), Qt::AlignVCenter, text);
        } else {
            p.setPen(c);
            p.drawText(QRect(x, 0, textWidth + 2, height()), Qt::AlignVCenter, text);
            Icons::paint(&p, QRectF(x + textWidth + 8, 0, 22, height()), icon, 22, c);
        }
        if (hasFocus()) {
            // The ring is drawn inside the half, as a widget's painting is clipped to its own
            // rectangle.
            QPainterPath ring;
            ring.addRoundedRect(QRectF(rect()).adjusted(3.5, 3.5, -3.5, -3.5), 10, 10);
            KeyboardTap::paintFocusRing(p, this, ring);
        }
    }

private:
    bool m_isTrue;
    QColor m_color;
    bool m_highlighted = false;
    KeyboardTap *m_keys;
};

BattleStatementCard::BattleStatementCard(const ExamIssue &issue, std::function<void(bool)> onHalf, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("card") + QString::number(issue.id));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The viewport, the content and the scroll area must each leave their background unpainted, or
    // they would cover the surface drawn by paintEvent.
    scroll->viewport()->setAutoFillBackground(false);
    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    auto *inner = new QVBoxLayout(content);
    inner->setContentsMargins(16, 16, 16, 16);
    inner->setSpacing(12);
    // Without a picture the text simply moves to the top.
    if (QWidget *picture = statementPicture(issue, content))
        inner->addWidget(picture);
    // The colour is given as a function, so the theme is looked up when the label asks and not
    // fixed here.
    auto *title = new TextLabel(issue.title, fonts::text(18, 500), [this] { return Theme::of(this)->colors().text; }, content);
    title->setObjectName(QStringLiteral("statementTitle"));
    title->setWordWrap(true);
    inner->addWidget(title);
    inner->addSpacing(40);
    inner->addStretch(1);
    scroll->setWidget(content);
    content->setAutoFillBackground(false); // setWidget turns it on: the card's own surface shows through
    scroll->setAutoFillBackground(false);
    // The stretch gives the scroll area the spare height, so a long statement scrolls and the
    // answer bar stays visible.
    column->addWidget(scroll, 1);

    auto *prompt = new TextLabel(QStringLiteral("Верно ли утверждение?"), fonts::text(14),
                                 [this] { return Theme::of(this)->colors().textMuted; }, this);
    prompt->setAlignment(Qt::AlignCenter);
    column->addWidget(prompt);
    auto *halves = new QHBoxLayout;
    halves->setSpacing(0);
    // Each half holds its own copy of onHalf and calls it unchecked, so the callback must not be
    // empty.
    m_true = new Half(true, [onHalf] { onHalf(true); }, this);
    m_false = new Half(false, [onHalf] { onHalf(false); }, this);
    halves->addWidget(m_true, 1);
    halves->addWidget(m_false, 1);
    column->addLayout(halves);
}

// Cheap to call repeatedly, for instance during a drag, since a half whose values are unchanged
// ignores the call.
void BattleStatementCard::setHalves(const QColor &trueColor, const QColor &falseColor, bool trueHighlighted,
                                    bool falseHighlighted)
{
    m_true->set(trueColor, trueHighlighted);
    m_false->set(falseColor, falseHighlighted);
}

void BattleStatementCard::setKeysActive(bool active)
{
    m_true->keys()->setActive(active);
    m_false->keys()->setActive(active);
}

QWidget *BattleStatementCard::trueHalf() const { return m_true; }

// Reports the colour as drawn: white during a press, otherwise the one last set.
QColor BattleStatementCard::trueColor() const { return m_true->color(); }
QColor BattleStatementCard::falseColor() const { return m_false->color(); }
bool BattleStatementCard::trueHighlighted() const { return m_true->highlighted(); }
bool BattleStatementCard::falseHighlighted() const { return m_false->highlighted(); }

void BattleStatementCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = Theme::of(this)->isDark();
    // Half a pixel of inset lets the 1 px outline cover whole pixels and stay inside the widget.
    const QPainterPath shape = squircle::path(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 20);
    p.fillPath(shape, Theme::of(this)->colors().surface);
    p.setPen(QPen(dark ? QColor::fromRgba(0xFF171619) : QColor(0, 0, 0, 30), 1));
    p.drawPath(shape);
}
