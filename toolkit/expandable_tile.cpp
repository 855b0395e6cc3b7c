/*
 * Draws a title row and slides the content under it open or shut. A click or key on the header
 * calls setExpanded(), which flips the state at once, builds the content if it is still missing
 * and starts one animation. Its steps write the header's turn and the height cap of the clip
 * widget around the content, so chevron and height move together. When it ends, the new state
 * decides whether the cap is lifted or the clip hidden.
 */
#include "toolkit/expandable_tile.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <QVBoxLayout>

namespace {
constexpr int animationMs = 200;
constexpr int headerPadding = 16;
constexpr int chevronSize = 24;
} // namespace

// Holds no open state of its own: the tile writes `turn` and `titleColor` and then calls update(),
// while input here goes back through setExpanded().
class ExpandableTile::Header : public QWidget
{
public:
    explicit Header(ExpandableTile *tile) : QWidget(tile), m_tile(tile)
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        // Repaints on enter and leave, which the underMouse() wash in paintEvent() relies on.
        setAttribute(Qt::WA_Hover);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    qreal turn = 0; // 0 closed, 1 open
    QColor titleColor;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override
    {
        // The 10000 leaves the wrapped text room to grow. A 20 px line gives 20 + 32 = 52, raised
        // to 56; two lines give 40 + 32 = 72.
        const QRect text = fontMetrics().boundingRect(QRect(0, 0, textWidth(w), 10000), Qt::TextWordWrap,
                                                      m_tile->title());
        return std::max(56, text.height() + 2 * headerPadding);
    }
    QSize sizeHint() const override { return {300, heightForWidth(width() > 0 ? width() : 300)}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (underMouse() || hasFocus()) {
            QColor wash = palette().color(QPalette::WindowText);
            wash.setAlphaF(0.05);
            p.fillRect(rect(), wash);
        }
        const QColor color = titleColor.isValid() ? titleColor : palette().color(QPalette::WindowText);
        p.setPen(color);
        p.drawText(QRect(headerPadding, headerPadding, textWidth(width()), height() - 2 * headerPadding),
                   Qt::AlignVCenter | Qt::TextWordWrap, m_tile->title());
        // A chevron that turns over while the tile opens.
        const QPointF c(width() - headerPadding - chevronSize / 2.0, height() / 2.0);
        // With the origin at the chevron's centre the rotation spins it in place: pointing down at
        // turn 0, up at turn 1.
        p.translate(c);
        p.rotate(180 * turn);
        QPainterPath chevron;
        chevron.moveTo(-6, -3);
        chevron.lineTo(0, 3);
        chevron.lineTo(6, -3);
        QColor muted = color;
        muted.setAlphaF(color.alphaF() * 0.6);
        p.setPen(QPen(muted, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(chevron);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_tile->setExpanded(!m_tile->isExpanded());
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            m_tile->setExpanded(!m_tile->isExpanded());
        else
            QWidget::keyPressEvent(event);
    }

private:
    // Three paddings: left of the text, between text and chevron, and right of it. A width of 300
    // leaves 300 - 48 - 24 = 228.
    int textWidth(int w) const { return std::max(10, w - 3 * headerPadding - chevronSize); }
    ExpandableTile *m_tile;
};

ExpandableTile::ExpandableTile(const QString &title, std::function<QWidget *()> content, QWidget *parent)
    : QWidget(parent), m_title(title), m_factory(std::move(content))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_header = new Header(this);
    layout->addWidget(m_header);
    m_clip = new QWidget(this);
    m_clipLayout = new QVBoxLayout(m_clip);
    m_clipLayout->setContentsMargins(headerPadding, 0, headerPadding, 8);
    m_clip->setMaximumHeight(0);
    m_clip->hide();
    layout->addWidget(m_clip);

    m_animation = new QVariantAnimation(this);
    m_animation->setDuration(animationMs);
    m_animation->setEasingCurve(QEasingCurve::InOutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        const qreal t = v.toReal();
        m_header->turn = t;
        m_header->update();
        // A layout without height-for-width content answers -1, so the size hint steps in. With a
        // target of 200, t = 0.25 caps the clip at 50.
        const int full = m_clip->layout()->heightForWidth(m_clip->width() > 0 ? m_clip->width() : width());
        const int target = full > 0 ? full : m_clip->sizeHint().height();
        m_clip->setMaximumHeight(int(target * t));
    });
    connect(m_animation, &QVariantAnimation::finished, this, [this] {
        // Uncapped once open, so content that grows later is not cut off.
        if (m_expanded)
            m_clip->setMaximumHeight(QWIDGETSIZE_MAX);
        else
            m_clip->hide();
    });
}

void ExpandableTile::setTitleColor(const QColor &color)
{
    m_header->titleColor = color;
    m_header->update();
}

void ExpandableTile::setExpanded(bool expanded)
{
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    // Content survives closing and is reused; a factory that returned null is asked again at the
    // next opening.
    if (expanded && !m_content && m_factory) {
        m_content = m_factory();
        if (m_content)
            m_clipLayout->addWidget(m_content);
    }
    if (expanded)
        m_clip->show();
    m_animation->stop();
    // Starts from the present turn, so reversing at 0.4 runs from 0.4 without a jump. stop() emits
    // no finished(), so the interrupted run neither hides nor uncaps the clip.
    m_animation->setStartValue(m_header->turn);
    m_animation->setEndValue(expanded ? 1.0 : 0.0);
    m_animation->start();
    emit expandedChanged(expanded);
}
