/*
 * Paints the lines broken by a RichTextLayout and turns mouse and keyboard input on its chips into
 * pieceActivated. Changes to paragraphs, fonts, images or the shown layout pass through
 * relayout(), which lays out at the widget's width and then places the loading placeholders.
 * Painting, hit testing and sizing read m_current, while setParagraphs() and setImage() write to
 * m_main; the two are the same until showLayout() swaps in another layout. The pressed and hovered
 * chips are indexes into the current boxes, so they are dropped when the paragraphs or the layout
 * are replaced.
 */
#include "src/shared/html_content/rich_text_view.h"

#include "src/shared/fonts.h"
#include "src/shared/theme.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleHints>

#include <cmath>

using html::PieceKind;
using html::RichTextLayout;

namespace {

constexpr int longPressMs = 500;

// Packs both indexes into one hash key with the paragraph in the high half: paragraph 2, piece 3
// gives 0x200000003.
quint64 imageKey(int paragraph, int piece)
{
    // Going through quint32 keeps a negative piece from sign-extending over the paragraph's bits.
    return (quint64(quint32(paragraph)) << 32) | quint32(piece);
}

} // namespace

RichTextView::RichTextView(Flavour flavour, QWidget *parent)
    : QWidget(parent), m_flavour(flavour)
{
    // Height depends on wrapping, so the policy must announce it or parent layouts won't ask
    // heightForWidth().
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Without tracking, move events come only while a button is held, and chips could not show
    // hover.
    setMouseTracking(true);
    m_longPress.setSingleShot(true);
    m_longPress.setInterval(longPressMs);
    // Fires while the button is still down. The flag makes the coming release do nothing, so one
    // press is not reported both as a long press and as a tap.
    connect(&m_longPress, &QTimer::timeout, this, [this] {
        m_longPressFired = true;
        m_pressedBox = -1;
        update();
        emit longPressed();
    });
    setFont(fonts::text(14));
    Theme::watch(this);
    // Compact chips give up the wider sign margin and reserve 16 pixels for the icon, the size
    // paintChip() draws it at; change both together.
    if (m_flavour == Flavour::Compact) {
        html::ChipStyle style;
        style.signMargin = style.margin;
        style.iconSize = 16;
        m_main.setChipStyle(style);
    }
    // Hands the fonts over explicitly instead of relying on setFont() having sent a FontChange
    // event.
    applyFonts();
}

void RichTextView::setParagraphs(const QList<html::Paragraph> &paragraphs)
{
    m_main.setParagraphs(paragraphs);
    // Entries are keyed by position, so an old picture would otherwise appear in whichever new
    // piece has the same indexes.
    m_images.clear();
    m_pressedBox = m_hoverBox = -1;
    m_focusChip = -1;
    relayout();
    updateFocusPolicy();
}

// Text without chips has nothing to activate by key, so it stays out of the Tab chain. Run it
// after m_current or its paragraphs change.
void RichTextView::updateFocusPolicy()
{
    bool chips = false;
    for (const html::Paragraph &paragraph : m_current->paragraphs())
        for (const html::Piece &piece : paragraph)
            chips = chips || html::isChip(piece.kind);
    setFocusPolicy(chips ? Qt::StrongFocus : Qt::NoFocus);
}

bool RichTextView::darkTheme() const
{
    return Theme::of(this)->isDark();
}

QColor RichTextView::accentColor() const
{
    return darkTheme() ? QColor(0xFF319EF4u) : QColor(0xFF0098B9u);
}

QColor RichTextView::textColor() const
{
    if (darkTheme())
        return m_flavour == Flavour::Compact ? QColor(255, 255, 255, 138) : QColor(Qt::white);
    return QColor(0, 0, 0, 222);
}

// Derives all four fonts from the widget's own, so family and size stay common and only weight or
// slant differ.
void RichTextView::applyFonts()
{
    html::RichFonts fonts;
    fonts.regular = font();
    fonts.bold = font();
    fonts.bold.setWeight(QFont::Bold);
    fonts.italic = font();
    fonts.italic.setItalic(true);
    fonts.chip = font();
    fonts.chip.setWeight(QFont::Black);
    m_main.setFonts(fonts);
    if (m_current != &m_main)
        m_current->setFonts(fonts);
}

// The pointer changes first because the calls below work on m_current. The view does not take
// ownership: the layout must stay alive while shown, and null is not checked for.
void RichTextView::showLayout(RichTextLayout *layout)
{
    m_current = layout;
    m_pressedBox = m_hoverBox = -1;
    m_focusChip = -1;
    applyFonts();
    relayout();
    updateFocusPolicy();
}

void RichTextView::relayout()
{
    updateGeometry();
    // Before the widget has a width there is nothing to break lines for; resizeEvent() does the
    // work later.
    if (width() > 0) {
        m_current->layout(width());
        placePlaceholders();
    }
    update();
}

// Const for callers, yet it leaves m_current broken for the probed width. That is why paintEvent()
// and boxRect() call layout(width()) again before reading lines or boxes. Rounding up keeps a
// fractional last row from being cut off.
int RichTextView::heightForWidth(int width) const
{
    return int(std::ceil(m_current->layout(width)));
}

QSize RichTextView::sizeHint() const
{
    // 400 is a stand-by width for a view that has not been sized yet.
    const int w = width() > 0 ? width() : 400;
    return {w, heightForWidth(w)};
}

QSize RichTextView::minimumSizeHint() const
{
    return {0, 0};
}

int RichTextView::naturalWidth() const
{
    return int(std::ceil(m_current->naturalWidth()));
}

// Searches the boxes one by one; a piece without a box, such as plain text, gives an empty
// rectangle.
QRectF RichTextView::boxRect(int paragraph, int piece) const
{
    m_current->layout(width());
    for (const RichTextLayout::Box &box : m_current->boxes()) {
        if (box.paragraph == paragraph && box.piece == piece)
            return box.rect;
    }
    return {};
}

void RichTextView::setImage(int paragraph, int piece, ImageState state, const QPixmap &pixmap)
{
    // operator[] creates the entry on the first report for a piece; images without an entry get
    // neither a placeholder nor a painted picture.
    ImageEntry &entry = m_images[imageKey(paragraph, piece)];
    entry.state = state;
    entry.pixmap = pixmap;
    // Once the deferred deletion has run, the QPointer reads null by itself.
    if (state != ImageState::Loading && entry.placeholder)
        entry.placeholder->deleteLater();
    switch (state) {
    case ImageState::Ready:
        // Layout works in logical units: a 200x100 pixmap with a device pixel ratio of 2 takes
        // 100x50.
        m_main.setImageSize(paragraph, piece, pixmap.deviceIndependentSize());
        break;
    case ImageState::Failed:
        // Reserves a full-width strip one and a half text lines high for the message paintImage()
        // draws.
        m_main.setImageSize(paragraph, piece, QSizeF(width(), QFontMetricsF(font()).height() * 1.5));
        break;
    case ImageState::None:
        m_main.setImageSize(paragraph, piece, QSizeF(0, 0));
        break;
    case ImageState::Loading:
        break;
    }
    relayout();
}

// No placeholder by default. A widget returned by an override passes to this view, which reparents
// it, positions it and deletes it once loading ends.
QWidget *RichTextView::createImagePlaceholder()
{
    return nullptr;
}

// Reads the boxes as they stand, so m_current must already be laid out for the current width.
void RichTextView::placePlaceholders()
{
    for (const RichTextLayout::Box &box : m_current->boxes()) {
        if (box.kind != RichTextLayout::BoxKind::Image)
            continue;
        auto it = m_images.find(imageKey(box.paragraph, box.piece));
        if (it == m_images.end() || it->state != ImageState::Loading)
            continue;
        if (!it->placeholder) {
            it->placeholder = createImagePlaceholder();
            if (!it->placeholder)
                continue;
            it->placeholder->setParent(this);
            // Presses fall through to the view, so a long press works over a loading image too.
            it->placeholder->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        it->placeholder->setGeometry(box.rect.toAlignedRect());
        it->placeholder->setVisible(m_current == &m_main);
    }
    // Entries describe m_main's pieces, and the loop above reaches only those matching a box of
    // the shown layout; this hides the rest.
    if (m_current != &m_main) {
        for (ImageEntry &entry : m_images) {
            if (entry.placeholder)
                entry.placeholder->hide();
        }
    }
}

// Draws nothing by default, which leaves the room reserved in compact chips empty until a subclass
// overrides it.
void RichTextView::paintChipIcon(QPainter &, const QRectF &, PieceKind, const QColor &)
{
}

void RichTextView::paintEvent(QPaintEvent *event)
{
    RichTextLayout &layout = *m_current;
    // A size query may have left the layout at another width; for an unchanged width this returns
    // the cached result.
    layout.layout(width());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    const QRect clip = event->rect();
    // QRect::bottom() is the last row inside, so a clip of 20 rows from 0 has bottom 19, and the
    // +1 covers its full extent. The index `to` is exclusive.
    const auto [from, to] = layout.linesBetween(clip.top(), clip.bottom() + 1);
    const QColor text = textColor();
    // Matches no run's font, so the first run sets one; later runs in the same font skip the call.
    int currentFont = -1;
    for (int l = from; l < to; ++l) {
        const RichTextLayout::Line &line = layout.lines()[l];
        painter.setPen(text);
        for (int r = line.runBegin; r < line.runEnd; ++r) {
            const RichTextLayout::TextRun &run = layout.runs()[r];
            if (run.font != currentFont) {
                painter.setFont(layout.runFont(run));
                currentFont = run.font;
            }
            painter.drawText(run.origin, layout.runText(run));
        }
        for (int b = line.boxBegin; b < line.boxEnd; ++b) {
            const RichTextLayout::Box &box = layout.boxes()[b];
            if (box.kind == RichTextLayout::BoxKind::Chip)
                paintChip(painter, box, b);
            else
                paintImage(painter, box);
            // Painting a box may have set another font on the painter, so the next run must set
            // its own again.
            currentFont = -1;
        }
    }
}

void RichTextView::paintChip(QPainter &painter, const RichTextLayout::Box &box, int index)
{
    const html::Piece &piece = m_current->paragraphs()[box.paragraph][box.piece];
    const QColor accent = accentColor();
    if (index == m_pressedBox || index == m_hoverBox) {
        QColor wash = accent;
        // Pressed wins when the chip is also hovered.
        wash.setAlphaF(index == m_pressedBox ? 0.22 : 0.10);
        QPainterPath path;
        path.addRoundedRect(box.rect, 10, 10);
        painter.fillPath(path, wash);
    }
    // m_focusChip counts chips only and has to be mapped to a box index: with boxes image, chip,
    // chip, focus 1 is box 2.
    if (hasFocus() && m_focusChip >= 0 && chipBoxes().value(m_focusChip, -1) == index) {
        QPainterPath ring;
        ring.addRoundedRect(box.rect.adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        painter.save();
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(accent, 2));
        painter.drawPath(ring);
        painter.restore();
    }
    const QFont &chipFont = m_current->fonts().chip;
    const QFontMetricsF metrics(chipFont);
    const qreal margin = m_current->chipMargin(piece.kind);
    // Centres the label's ascent plus descent in the box: height 30, ascent 15 and descent 5 put
    // the baseline 5 + 15 = 20 below the top.
    const qreal baseline = box.rect.top()
                           + (box.rect.height() - metrics.ascent() - metrics.descent()) / 2
                           + metrics.ascent();
    painter.setFont(chipFont);
    painter.setPen(accent);
    painter.drawText(QPointF(box.rect.left() + margin, baseline), piece.text);
    if (m_flavour == Flavour::Compact) {
        const qreal size = 16;
        const QRectF iconRect(box.rect.right() - margin - size,
                              box.rect.center().y() - size / 2, size, size);
        paintChipIcon(painter, iconRect, piece.kind, accent);
    }
}

void RichTextView::paintImage(QPainter &painter, const RichTextLayout::Box &box)
{
    const auto it = m_images.constFind(imageKey(box.paragraph, box.piece));
    if (it == m_images.constEnd())
        return;
    if (it->state == ImageState::Ready) {
        // The source rectangle is in the pixmap's own pixels, unlike the logical box, so size() is
        // used here and not the device-independent size.
        painter.drawPixmap(box.rect, it->pixmap, QRectF(QPointF(0, 0), it->pixmap.size()));
    } else if (it->state == ImageState::Failed) {
        QColor muted = textColor();
        muted.setAlphaF(muted.alphaF() * 0.6);
        painter.setPen(muted);
        painter.setFont(font());
        painter.drawText(box.rect, Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("Ошибка загрузки изображения"));
    }
}

// Lays out directly and not through relayout(), whose updateGeometry() would ask the parent for
// another pass in the middle of a resize.
void RichTextView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_current->layout(width());
    placePlaceholders();
}

void RichTextView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange) {
        applyFonts();
        relayout();
    } else if (event->type() == QEvent::PaletteChange) {
        // Colours don't affect measurements, so a repaint is enough.
        update();
    }
    QWidget::changeEvent(event);
}

// Images count as a miss, so they neither show hover nor react to taps.
int RichTextView::chipBoxAt(QPointF pos) const
{
    const int index = m_current->boxAt(pos);
    if (index < 0 || m_current->boxes()[index].kind != RichTextLayout::BoxKind::Chip)
        return -1;
    return index;
}

void RichTextView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressedBox = chipBoxAt(event->position());
    m_pressPos = event->position().toPoint();
    m_longPressFired = false;
    if (m_longPressEnabled)
        m_longPress.start();
    // With no chip hit and no long press to wait for, the press is left to the parent widget.
    if (m_pressedBox < 0 && !m_longPressEnabled) {
        event->ignore();
        return;
    }
    update();
    event->accept();
}

void RichTextView::mouseMoveEvent(QMouseEvent *event)
{
    const int hover = chipBoxAt(event->position());
    if (hover != m_hoverBox) {
        m_hoverBox = hover;
        setCursor(hover >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
    }
    // Moving too far cancels both the long press and the tap. The distance is the sum of both
    // axes: 6 across and 5 down count as 11.
    if ((event->buttons() & Qt::LeftButton)
        && (event->position().toPoint() - m_pressPos).manhattanLength()
               > QApplication::startDragDistance()) {
        m_longPress.stop();
        if (m_pressedBox >= 0) {
            m_pressedBox = -1;
            update();
        }
    }
    if (!(event->buttons() & Qt::LeftButton))
        event->ignore();
}

void RichTextView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_longPress.stop();
    // Kept aside because the member is cleared before the early return below, so the wash
    // disappears in either case.
    const int pressed = m_pressedBox;
    m_pressedBox = -1;
    update();
    if (m_longPressFired) {
        m_longPressFired = false;
        return;
    }
    // The release must land on the chip that was pressed; sliding to another one activates
    // neither.
    if (pressed >= 0 && chipBoxAt(event->position()) == pressed) {
        const RichTextLayout::Box &box = m_current->boxes()[pressed];
        emit pieceActivated(box.paragraph, box.piece);
    } else if (!m_longPressEnabled) {
        event->ignore();
    }
}

// Maps focus positions to box indexes: boxes image, chip, chip give [1, 2]. It is rebuilt on each
// call, so it follows the current layout.
QList<int> RichTextView::chipBoxes() const
{
    QList<int> out;
    const auto &boxes = m_current->boxes();
    for (int i = 0; i < boxes.size(); ++i)
        if (boxes[i].kind == RichTextLayout::BoxKind::Chip)
            out << i;
    return out;
}

void RichTextView::focusInEvent(QFocusEvent *event)
{
    const int chips = int(chipBoxes().size());
    // Tab enters at the first chip and Shift+Tab at the last, so with three chips the latter picks
    // 2. Focus gained in other ways, such as a click or window activation, keeps the earlier chip
    // if there was one.
    if (chips > 0 && (m_focusChip < 0 || event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason))
        m_focusChip = event->reason() == Qt::BacktabFocusReason ? chips - 1 : 0;
    update();
    QWidget::focusInEvent(event);
}

void RichTextView::focusOutEvent(QFocusEvent *event)
{
    update();
    QWidget::focusOutEvent(event);
}

// Returning true tells Qt the focus stayed here. With two chips and the second focused, Tab gives
// target 2, which is out of range, so focus moves on to the next widget.
bool RichTextView::focusNextPrevChild(bool next)
{
    const int target = m_focusChip + (next ? 1 : -1);
    if (hasFocus() && target >= 0 && target < chipBoxes().size()) {
        m_focusChip = target;
        update();
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}

void RichTextView::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const bool activation = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
    // value() yields -1 for an index out of range, which covers both no focused chip and no chips
    // at all.
    const int box = chipBoxes().value(m_focusChip, -1);
    if (activation && box >= 0) {
        // Holding the key activates once; the repeats are still consumed so they don't reach the
        // parent.
        if (!event->isAutoRepeat()) {
            const RichTextLayout::Box &chip = m_current->boxes()[box];
            emit pieceActivated(chip.paragraph, chip.piece);
        }
        return;
    }
    QWidget::keyPressEvent(event);
}

void RichTextView::leaveEvent(QEvent *event)
{
    // No move event follows once the pointer is outside, so hover has to be cleared here.
    if (m_hoverBox >= 0) {
        m_hoverBox = -1;
        unsetCursor();
        update();
    }
    QWidget::leaveEvent(event);
}
