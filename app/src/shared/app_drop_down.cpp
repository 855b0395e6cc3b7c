/*
 * Draws a combo box and its list in the app's own colours instead of the platform style's.
 * paintEvent() paints the field, while DropDownDelegate paints each row, reading the font and the
 * current row from the box. showPopup() lets QComboBox open the list and then moves the popup
 * window to the anchor. hidePopup() and keyPressEvent() share m_justClosed, which keeps the Enter
 * that picks an entry from opening the list again.
 */
#include "src/shared/app_drop_down.h"

#include "src/shared/fonts.h"
#include "src/shared/icons.h"
#include "src/shared/tap_area.h"
#include "src/shared/theme.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTimer>

namespace {
constexpr int kRowHeight = 40;
constexpr int kArrowSize = 24;
const QColor kPrimary = QColor::fromRgba(0xFF0098B8);

// Rows drawn by the app, not the platform style: the marked row is a tint of the primary colour
// under the theme's text, which reads in both themes.
class DropDownDelegate : public QStyledItemDelegate
{
public:
    DropDownDelegate(AppDropDown *box) : QStyledItemDelegate(box), m_box(box) {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QFont font = m_box->font();
        const int text = QFontMetrics(font).horizontalAdvance(index.data().toString());
        Q_UNUSED(option);
        // The 32 px are the 16 px that paint() leaves on each side: a 100 px entry asks for 132.
        return QSize(text + 32, kRowHeight);
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const AppDropDown::ListColors colors = AppDropDown::listColors(Theme::instance()->isDark());
        const bool current = index.row() == m_box->currentIndex();
        // Moving through the list with the keyboard selects a row without the mouse, so a selected
        // row is marked like a hovered one.
        const bool hovered = option.state & (QStyle::State_MouseOver | QStyle::State_Selected);
        p->save();
        // The mark is translucent, so the row needs its opaque background first.
        p->fillRect(option.rect, colors.background);
        if (current || hovered) {
            QColor mark = colors.marked;
            // A hovered row gets a weaker tint than the current one: alpha 82 drops to about 49 in
            // the dark theme, 46 to about 28 in the light one.
            if (!current)
                mark.setAlphaF(mark.alphaF() * 0.6f);
            p->fillRect(option.rect, mark);
        }
        QFont font = m_box->font();
        if (current)
            font.setWeight(QFont::DemiBold);
        p->setFont(font);
        p->setPen(colors.text);
        p->drawText(option.rect.adjusted(16, 0, -16, 0), Qt::AlignVCenter | Qt::AlignLeft, index.data().toString());
        p->restore();
    }

private:
    // Also the delegate's parent, which deletes it, so the pointer needs no null check.
    AppDropDown *m_box;
};
} // namespace

// The theme comes in as an argument, so the colours of either one can be asked for whichever is
// active.
AppDropDown::ListColors AppDropDown::listColors(bool dark)
{
    const ThemeColors &c = dark ? Theme::darkColors() : Theme::lightColors();
    ListColors colors;
    colors.background = dark ? c.sheet : c.surface;
    colors.text = dark ? QColor(Qt::white) : QColor(0, 0, 0, 222);
    colors.marked = QColor(kPrimary.red(), kPrimary.green(), kPrimary.blue(), dark ? 82 : 46);
    return colors;
}

AppDropDown::AppDropDown(QWidget *parent) : QComboBox(parent)
{
    setFont(fonts::text(16));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *list = new QListView(this);
    list->setUniformItemSizes(true);
    // Without tracking, the view would get mouse moves only while a button is held, and rows would
    // not react to hovering.
    list->setMouseTracking(true);
    list->setFrameShape(QFrame::NoFrame);
    setView(list);
    // Set after setView(), because the combo box installs the delegate on the view it has at that
    // moment.
    setItemDelegate(new DropDownDelegate(this));
    Theme::watch(this);
}

void AppDropDown::setFramed(bool framed)
{
    m_framed = framed;
    // The size hints do not depend on the frame, so a repaint is enough.
    update();
}

QSize AppDropDown::sizeHint() const
{
    int text = 0;
    const QFontMetrics fm(font());
    for (int i = 0; i < count(); ++i)
        text = qMax(text, fm.horizontalAdvance(itemText(i)));
    // Measured over the widest entry, not the current one, so picking another entry leaves the
    // width alone. With a widest text of 100 px: 12 + 100 + 8 + 24 + 10 = 154.
    return QSize(12 + text + 8 + kArrowSize + 10, 48);
}

QSize AppDropDown::minimumSizeHint() const { return QSize(12 + kArrowSize + 10, 40); }

void AppDropDown::showPopup()
{
    // Applied at every opening, so a theme change since the last one is picked up.
    const ListColors colors = listColors(Theme::instance()->isDark());
    QPalette pal = view()->palette();
    pal.setColor(QPalette::Base, colors.background);
    pal.setColor(QPalette::Window, colors.background);
    pal.setColor(QPalette::Text, colors.text);
    view()->setPalette(pal);
    QComboBox::showPopup();
    // The platform style may open the list over the field (the current entry on the caption);
    // the app's list stands under the field, or above it where the screen ends.
    QWidget *popup = view()->window();
    // If the view has no popup window of its own, window() is the one holding this field, and the
    // code below would move that instead.
    if (!popup || popup == window())
        return;
    popup->setPalette(pal);
    // m_anchor is a QPointer, so an anchor that has been destroyed falls back to the field.
    const QWidget *anchor = m_anchor ? m_anchor.data() : this;
    const int width = qMax(popup->width(), anchor->width());
    const int height = popup->height();
    QPoint at = anchor->mapToGlobal(QPoint(0, anchor->height()));
    const QScreen *screen = anchor->screen();
    if (screen) {
        const QRect available = screen->availableGeometry();
        // QRect::bottom() is the last pixel inside, hence the + 1. On a screen 1040 px high, a 200
        // px list under a 48 px field ending at 900 would reach 1100, so it opens above, at 852 -
        // 200 = 652.
        if (at.y() + height > available.bottom() + 1)
            at.setY(anchor->mapToGlobal(QPoint(0, 0)).y() - height);
        // On a 1000 px wide screen a 300 px list wanted at 800 moves to 700. The inner qMax keeps
        // the upper bound from falling below the lower one, so a list wider than the screen starts
        // at its left edge.
        at.setX(qBound(available.left(), at.x(), qMax(available.left(), available.right() + 1 - width)));
    }
    popup->setGeometry(QRect(at, QSize(width, height)));
}

void AppDropDown::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ThemeColors &c = Theme::instance()->colors();
    if (m_framed) {
        QPainterPath box;
        // The half-pixel inset keeps the 1 px outline inside the widget instead of cut at its
        // edge.
        box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        p.setPen(QPen(QColor(128, 128, 128, 90), 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(box);
    }
    const QRect arrow(width() - 10 - kArrowSize, (height() - kArrowSize) / 2, kArrowSize, kArrowSize);
    p.setFont(font());
    p.setPen(isEnabled() ? c.text : c.disabled);
    // Ends 4 px before the arrow. At the minimum width of 46 this gives 46 - 12 - 34 - 4 = -4,
    // which is why the width is clamped to 0 for eliding.
    const QRect text = rect().adjusted(12, 0, -(width() - arrow.left()) - 4, 0);
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
               fontMetrics().elidedText(currentText(), Qt::ElideRight, qMax(0, text.width())));
    Icons::paint(&p, arrow, Icons::rounded(Icons::arrowDropDown), kArrowSize, kPrimary);
    if (hasFocus()) {
        QPainterPath ring;
        ring.addRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 10, 10);
        KeyboardTap::paintFocusRing(p, this, ring);
    }
}

void AppDropDown::hidePopup()
{
    QComboBox::hidePopup();
    // The list takes Enter before its key press, which then reaches the field: that one must not
    // open the list again.
    m_justClosed = true;
    // A zero timer fires once control returns to the event loop, after the key press in hand has
    // been delivered; a later Enter opens the list as usual.
    QTimer::singleShot(0, this, [this] { m_justClosed = false; });
}

void AppDropDown::keyPressEvent(QKeyEvent *event)
{
    // Enter with Ctrl, Alt or Meta, and Enter in an editable box, keep QComboBox's own handling.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !isEditable() &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        if (!m_justClosed)
            showPopup();
        // Returns even when the list was not opened, so the leftover Enter stops here and does not
        // reach a parent.
        return;
    }
    QComboBox::keyPressEvent(event);
}
