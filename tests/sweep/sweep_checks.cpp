#include "sweep/sweep_checks.h"

#include "src/shared/primary_button.h"
#include "toolkit/tile_map.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QSet>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTextDocumentFragment>
#include <QWindow>
#include <algorithm>
#include <cmath>

namespace sweep {

namespace {

double linear(int channel)
{
    const double c = channel / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(QRgb c) { return 0.2126 * linear(qRed(c)) + 0.7152 * linear(qGreen(c)) + 0.0722 * linear(qBlue(c)); }

// Large text (24 px, or 18.7 px bold) needs 3:1; everything smaller is body text at 4.5:1.
double requiredContrast(const QWidget *widget)
{
    const QFont font = widget->font();
    const qreal px = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96.0 / 72.0;
    const bool large = px >= 24 || (px >= 18.66 && font.weight() >= QFont::DemiBold);
    return large ? 3.0 : 4.5;
}

QString plainOf(const QLabel *label)
{
    const QVariant plain = label->property("plainText");
    if (plain.isValid())
        return plain.toString();
    const QString text = label->text();
    if (label->textFormat() == Qt::RichText || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
        return QTextDocumentFragment::fromHtml(text).toPlainText();
    return text;
}

QRect inWindow(const QWidget *widget, const QRect &rect)
{
    return QRect(widget->mapTo(widget->window(), rect.topLeft()), rect.size());
}

// The part of `rect` (the widget's coordinates) that its ancestors do not clip away.
QRect visiblePart(const QWidget *widget, const QRect &rect)
{
    return widget->visibleRegion().boundingRect() & rect;
}

QString rectText(const QRect &r) { return QStringLiteral("%1,%2 %3×%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()); }

// Whether a later sibling of the widget or of one of its ancestors lies over `point` (the
// widget's coordinates): a card under the top card of a stack shows nothing there.
bool isCovered(const QWidget *widget, const QPoint &point)
{
    QPoint p = point;
    for (const QWidget *w = widget; w->parentWidget() && !w->isWindow(); w = w->parentWidget()) {
        p = w->mapToParent(p);
        const QObjectList &siblings = w->parentWidget()->children();
        for (qsizetype i = siblings.indexOf(const_cast<QWidget *>(w)) + 1; i < siblings.size(); ++i) {
            auto *s = qobject_cast<const QWidget *>(siblings.at(i));
            if (s && s->isVisible() && !s->isWindow() && s->geometry().contains(p) &&
                !s->testAttribute(Qt::WA_TransparentForMouseEvents))
                return true;
        }
    }
    return false;
}

bool isScrolledContent(const QWidget *widget)
{
    const QWidget *parent = widget->parentWidget();
    if (!parent)
        return false;
    if (auto *area = qobject_cast<const QAbstractScrollArea *>(parent->parentWidget()))
        return area->viewport() == parent;
    return false;
}

QList<QPointer<QWidget>> guarded(const QList<QWidget *> &widgets)
{
    QList<QPointer<QWidget>> out;
    for (QWidget *w : widgets)
        out << w;
    return out;
}

QWidget *tappableAncestor(QWidget *widget, QWidget *scope)
{
    for (QWidget *w = widget->parentWidget(); w; w = w->parentWidget()) {
        if (isTappable(w))
            return w;
        if (w == scope)
            break;
    }
    return nullptr;
}

void measureComboPopup(QComboBox *combo, QStringList &out)
{
    combo->showPopup();
    QCoreApplication::processEvents();
    QAbstractItemView *view = combo->view();
    if (!view || !view->isVisible()) {
        out << QStringLiteral("the list of %1 does not open").arg(describe(combo));
        return;
    }
    const QImage image = view->viewport()->grab().toImage();
    for (int row = 0; row < combo->count(); ++row) {
        const QRect rect = view->visualRect(combo->model()->index(row, combo->modelColumn(), combo->rootModelIndex()));
        if (rect.isEmpty() || !view->viewport()->rect().intersects(rect))
            continue;
        const double ratio = textContrast(image, rect);
        if (ratio < 4.5)
            out << QStringLiteral("the list of %1: entry «%2»%3 has contrast %4:1, below 4.5:1")
                       .arg(describe(combo), combo->itemText(row),
                            row == combo->currentIndex() ? QStringLiteral(" (current)") : QString())
                       .arg(ratio, 0, 'f', 1);
    }
    combo->hidePopup();
    QCoreApplication::processEvents();
}

} // namespace

void pointerLeaves(QWidget *window)
{
    QTest::mouseMove(window->windowHandle(), QPoint(-20, -20));
    // The offscreen platform sends no leave of its own.
    QList<QWidget *> hovered;
    for (QWidget *w : window->findChildren<QWidget *>())
        if (w->underMouse())
            hovered << w;
    for (QWidget *w : std::as_const(hovered)) {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(w, &leave);
        w->setAttribute(Qt::WA_UnderMouse, false);
    }
    QCoreApplication::processEvents();
}

double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

double textContrast(const QImage &image, const QRect &rect)
{
    const QRect r = rect & image.rect();
    if (r.isEmpty())
        return 1;
    const QImage argb = image.format() == QImage::Format_ARGB32 || image.format() == QImage::Format_RGB32
                            ? image
                            : image.convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> counts;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = r.left(); x <= r.right(); ++x)
            ++counts[line[x] | 0xFF000000u];
    }
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    double best = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = std::max(best, contrast(background, it.key()));
    return best;
}

bool isTappable(const QWidget *widget)
{
    if (qobject_cast<const QAbstractButton *>(widget))
        return true;
    return widget->testAttribute(Qt::WA_SetCursor) && widget->cursor().shape() == Qt::PointingHandCursor;
}

QString shownText(const QWidget *widget)
{
    if (auto *label = qobject_cast<const QLabel *>(widget))
        return label->pixmap().isNull() ? plainOf(label) : QString();
    if (auto *button = qobject_cast<const PrimaryButton *>(widget))
        return button->options().title;
    if (auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text();
    if (auto *edit = qobject_cast<const QLineEdit *>(widget))
        return edit->text();
    if (auto *combo = qobject_cast<const QComboBox *>(widget))
        return combo->currentText();
    return {};
}

QString describe(const QWidget *widget)
{
    QString out = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty())
        out += QLatin1Char('#') + widget->objectName();
    QString text = shownText(widget).simplified();
    if (text.isEmpty())
        text = widget->accessibleName();
    if (text.size() > 40)
        text = text.left(39) + QStringLiteral("…");
    if (!text.isEmpty())
        out += QStringLiteral(" «") + text + QStringLiteral("»");
    return out;
}

QList<QWidget *> visibleWidgets(QWidget *scope)
{
    QList<QWidget *> out;
    if (!scope->isVisible())
        return out;
    out << scope;
    for (QWidget *w : scope->findChildren<QWidget *>())
        if (w->isVisible() && !w->isWindow() && !w->visibleRegion().isEmpty())
            out << w;
    return out;
}

QStringList checkContrast(QWidget *scope, const QImage &windowImage)
{
    QStringList out;
    for (QWidget *w : visibleWidgets(scope)) {
        if (!w->isEnabled())
            continue; // inactive controls are exempt
        QRect rect;
        double required = requiredContrast(w);
        if (auto *label = qobject_cast<QLabel *>(w)) {
            if (shownText(label).trimmed().isEmpty())
                continue;
            rect = label->contentsRect();
        } else if (qobject_cast<PrimaryButton *>(w) || qobject_cast<QAbstractButton *>(w)) {
            if (shownText(w).trimmed().isEmpty())
                continue;
            rect = w->rect();
        } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            if (edit->text().isEmpty() && edit->placeholderText().isEmpty())
                continue;
            if (edit->text().isEmpty())
                required = 3.0; // a hint, not content
            rect = edit->rect();
        } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            QStyleOptionComboBox option;
            option.initFrom(combo);
            option.editable = combo->isEditable();
            rect = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
            const double ratio = textContrast(windowImage, inWindow(w, visiblePart(w, rect)));
            if (!combo->currentText().isEmpty() && ratio < 4.5)
                out << QStringLiteral("%1: the current entry has contrast %2:1, below 4.5:1").arg(describe(w)).arg(ratio, 0, 'f', 1);
            measureComboPopup(combo, out);
            continue;
        } else {
            continue;
        }
        rect = visiblePart(w, rect);
        // A control scrolled almost out of sight shows a sliver of its fill, not its text.
        const int line = qMin(w->fontMetrics().height(), w->height());
        if (rect.width() < 3 || rect.height() < qMax(3, line) || isCovered(w, rect.center()))
            continue;
        const double ratio = textContrast(windowImage, inWindow(w, rect));
        if (ratio < required)
            out << QStringLiteral("%1: text contrast %2:1, below %3:1")
                       .arg(describe(w))
                       .arg(ratio, 0, 'f', 1)
                       .arg(required, 0, 'f', 1);
    }
    return out;
}

QStringList checkCuts(QWidget *scope)
{
    QStringList out;
    for (QWidget *w : visibleWidgets(scope)) {
        if (auto *label = qobject_cast<QLabel *>(w)) {
            const QString text = shownText(label);
            if (!text.trimmed().isEmpty() && !text.contains(QChar(0x2026))) {
                const QSize hint = label->sizeHint();
                if (label->wordWrap()) {
                    const int need = label->heightForWidth(label->width());
                    if (need > label->height() + 1)
                        out << QStringLiteral("%1: text cut, needs %2 px of height, has %3")
                                   .arg(describe(w))
                                   .arg(need)
                                   .arg(label->height());
                } else if (hint.width() > label->width() + 1 || hint.height() > label->height() + 1) {
                    out << QStringLiteral("%1: text cut without «…», needs %2×%3, has %4×%5")
                               .arg(describe(w))
                               .arg(hint.width())
                               .arg(hint.height())
                               .arg(label->width())
                               .arg(label->height());
                }
            }
        } else if (auto *button = qobject_cast<PrimaryButton *>(w)) {
            const QString title = button->options().title;
            if (!title.isEmpty() && !title.contains(QChar(0x2026)) &&
                button->fontMetrics().horizontalAdvance(title) > button->width())
                out << QStringLiteral("%1: title wider than the button (%2 px)").arg(describe(w)).arg(button->width());
        }
        if (w == scope || isScrolledContent(w) || w->width() <= 0 || w->height() <= 0)
            continue;
        const QWidget *parent = w->parentWidget();
        if (qobject_cast<const QAbstractScrollArea *>(parent))
            continue; // its bars and viewport are placed by the area itself
        if (qobject_cast<const TileMapView *>(parent))
            continue; // a marker stands at its place on the map and pans out of sight with it
        const QRect g = w->geometry();
        const QRect inside = parent->rect().adjusted(-1, -1, 1, 1);
        if (g.intersects(parent->rect()) && !inside.contains(g))
            out << QStringLiteral("%1 lies partly outside %2").arg(describe(w), describe(parent));
    }
    return out;
}

QStringList checkFocusShows(QWidget *scope)
{
    QStringList out;
    QWidget *window = scope->window();
    pointerLeaves(window); // no hover tint passes for a focus ring
    // Focus may rebuild what the page shows: a widget gone by its turn is skipped.
    for (const QPointer<QWidget> &w : guarded(visibleWidgets(scope))) {
        if (!w || !(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled() || w->focusProxy())
            continue;
        QRect area = inWindow(w, w->rect().adjusted(-3, -3, 3, 3)) & window->rect();
        // A text field's ring may be drawn by the box it sits in (a box no taller than a line).
        if (QWidget *box = w->parentWidget(); box && w->testAttribute(Qt::WA_InputMethodEnabled) &&
                                             box->height() <= w->height() + 48 && box != scope)
            area |= inWindow(box, box->rect().adjusted(-3, -3, 3, 3)) & window->rect();
        if (area.isEmpty())
            continue;
        window->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        const QImage without = window->grab(area).toImage();
        if (!w)
            continue;
        w->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        if (!w)
            continue;
        if (!w->hasFocus()) {
            out << QStringLiteral("%1 does not take focus").arg(describe(w));
            continue;
        }
        // A text field's caret and Tab's selection of its text are not a ring: leave them out.
        QRect caret;
        if (w->testAttribute(Qt::WA_InputMethodEnabled)) {
            if (auto *line = qobject_cast<QLineEdit *>(w.data()))
                line->deselect();
            QCoreApplication::processEvents();
            caret = inWindow(w, w->inputMethodQuery(Qt::ImCursorRectangle).toRect().adjusted(-3, -2, 3, 2))
                        .translated(-area.topLeft());
        }
        QImage with = window->grab(area).toImage();
        QImage withoutCaret = without;
        if (!caret.isEmpty()) {
            QPainter(&with).fillRect(caret, Qt::magenta);
            QPainter(&withoutCaret).fillRect(caret, Qt::magenta);
        }
        if (with == withoutCaret)
            out << QStringLiteral("%1 looks the same with focus as without").arg(describe(w));
    }
    window->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    return out;
}

namespace {

// Whether Tab from `a` to `b` ends a column and starts the one to its right: the children of
// their nearest common ancestor that hold them stand side by side (the wide home page).
bool startsNextColumn(QWidget *a, QWidget *b)
{
    QWidget *common = a->parentWidget();
    while (common && !common->isAncestorOf(b))
        common = common->parentWidget();
    if (!common)
        return false;
    const auto holder = [common](QWidget *w) {
        while (w->parentWidget() != common)
            w = w->parentWidget();
        return w;
    };
    const QRect ca = holder(a)->geometry(), cb = holder(b)->geometry();
    return ca != cb && cb.left() >= ca.right() && cb.top() < ca.bottom() && ca.top() < cb.bottom();
}

struct Cell {
    int index;
    QString name;
    QRect rect; // in the window
};

// Where the widgets of `member`'s kind stand beside it: a grid that changed (another month) has
// other places.
QList<QRect> groupShape(const QWidget *member)
{
    QList<QRect> shape;
    if (!member->parentWidget())
        return shape;
    for (QObject *o : member->parentWidget()->children())
        if (auto *w = qobject_cast<QWidget *>(o); w && w->metaObject() == member->metaObject() && w->isVisible())
            shape << inWindow(w, w->rect());
    std::sort(shape.begin(), shape.end(), [](const QRect &a, const QRect &b) {
        return a.top() != b.top() ? a.top() < b.top() : a.left() < b.left();
    });
    return shape;
}

// From the Tab stop `stop`, each arrow key is pressed while it moves the focus to another place
// of the same grid, and as often back; the indices of `cells` the focus stood on. A grid that
// cells are made again for on each move (a calendar) is followed by place and name.
QSet<int> reachedByArrows(QWidget *stop, const QList<Cell> &cells)
{
    QSet<int> out;
    QWidget *window = stop->window();
    const QMetaObject *kind = stop->metaObject();
    const QList<QRect> shape = groupShape(stop);
    stop->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    const auto inGrid = [&](const QWidget *w) { return w && w->metaObject() == kind && groupShape(w) == shape; };
    const std::pair<Qt::Key, Qt::Key> arrows[] = {
        {Qt::Key_Right, Qt::Key_Left}, {Qt::Key_Left, Qt::Key_Right}, {Qt::Key_Down, Qt::Key_Up}, {Qt::Key_Up, Qt::Key_Down}};
    for (const auto &[key, back] : arrows) {
        int moves = 0;
        for (int step = 0; step <= cells.size(); ++step) {
            // Guarded: a grid that makes its cells again deletes this one, and a new cell may
            // take its address.
            QPointer<QWidget> before = QApplication::focusWidget();
            if (!inGrid(before))
                break;
            const QRect from = inWindow(before, before->rect());
            QTest::keyClick(window->windowHandle(), key);
            QCoreApplication::processEvents();
            QWidget *now = QApplication::focusWidget();
            if (!inGrid(now)) {
                if (now && now != before.data())
                    ++moves; // out of the grid: back with the others
                break;
            }
            const QRect at = inWindow(now, now->rect());
            if ((before && now == before.data()) || at == from)
                break; // the arrow does not move (or scrolled the page)
            ++moves;
            for (const Cell &cell : cells)
                if (cell.rect == at && cell.name == describe(now))
                    out.insert(cell.index);
        }
        for (int i = 0; i < moves; ++i) {
            QTest::keyClick(window->windowHandle(), back);
            QCoreApplication::processEvents();
        }
    }
    return out;
}

} // namespace

QStringList checkTabOrder(QWidget *scope)
{
    QStringList out;
    QWidget *window = scope->window();
    struct Button {
        QPointer<QWidget> widget;
        QString name;
        QRect rect; // its shown part in the window, before any Tab scrolls
    };
    QList<Button> buttons;
    // A control half scrolled out of view is read where it shows, not where its hidden part lies.
    for (QWidget *w : visibleWidgets(scope))
        if (isTappable(w) && w->isEnabled() && w != scope)
            buttons.append({w, describe(w), inWindow(w, visiblePart(w, w->rect()))});
    if (buttons.isEmpty())
        return out;

    window->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    QList<QPointer<QWidget>> reached;
    QWidget *first = nullptr;
    const int limit = int(buttons.size()) * 2 + 40;
    for (int i = 0; i < limit; ++i) {
        QTest::keyClick(window->windowHandle(), Qt::Key_Tab);
        QWidget *now = QApplication::focusWidget();
        if (!now || now == first)
            break;
        if (!first)
            first = now;
        if (!reached.contains(now))
            reached.append(now);
    }
    QList<int> order;
    for (QWidget *r : std::as_const(reached)) {
        if (!r)
            continue;
        for (int i = 0; i < buttons.size(); ++i) {
            QWidget *b = buttons.at(i).widget;
            if (b && (b == r || b->isAncestorOf(r)) && !order.contains(i))
                order.append(i);
        }
    }
    // A grid with one Tab stop (a month's days): a cell counts as reached when Tab reaches one
    // of its kind beside it and the arrow keys then move there.
    QSet<int> byArrows;
    for (QWidget *stop : std::as_const(reached)) {
        if (!stop)
            continue;
        QList<Cell> cells;
        for (int i = 0; i < buttons.size(); ++i) {
            QWidget *b = buttons.at(i).widget;
            if (!order.contains(i) && b && b->isVisible() && b->parentWidget() == stop->parentWidget() &&
                b->metaObject() == stop->metaObject())
                cells.append({i, buttons.at(i).name, buttons.at(i).rect});
        }
        if (!cells.isEmpty())
            byArrows.unite(reachedByArrows(stop, cells));
    }
    for (int i = 0; i < buttons.size(); ++i)
        if (!order.contains(i) && !byArrows.contains(i) && buttons.at(i).widget && buttons.at(i).widget->isVisible())
            out << QStringLiteral("Tab never reaches %1").arg(buttons.at(i).name);
    for (qsizetype i = 1; i < order.size(); ++i) {
        const QRect a = buttons.at(order.at(i - 1)).rect, b = buttons.at(order.at(i)).rect;
        // QRect's bottom is its last row: a sliver one pixel high still spans a row.
        const bool sameRow = b.top() <= a.bottom() && a.top() <= b.bottom();
        const bool above = b.bottom() < a.top();
        QWidget *wa = buttons.at(order.at(i - 1)).widget, *wb = buttons.at(order.at(i)).widget;
        if ((above || (sameRow && b.right() <= a.left())) && !(wa && wb && above && startsNextColumn(wa, wb)))
            out << QStringLiteral("Tab goes against reading order from %1 to %2")
                       .arg(buttons.at(order.at(i - 1)).name, buttons.at(order.at(i)).name);
    }
    window->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    return out;
}

namespace {

// Takes the press and release meant for a control, so a test click runs nothing.
class PressCatcher : public QObject
{
public:
    int presses = 0;
    int releases = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            ++presses;
            return true;
        case QEvent::MouseButtonRelease:
            ++releases;
            return true;
        default:
            return false;
        }
    }
};

} // namespace

QStringList checkPressesOnText(QWidget *scope)
{
    QStringList out;
    QWidget *window = scope->window();
    for (const QPointer<QWidget> &w : guarded(visibleWidgets(scope))) {
        auto *label = qobject_cast<QLabel *>(w.data());
        if (!label || shownText(label).trimmed().isEmpty())
            continue;
        QWidget *control = tappableAncestor(label, scope);
        if (!control || !control->isEnabled())
            continue;
        const QRect part = visiblePart(label, label->contentsRect());
        if (part.width() < 2 || part.height() < 2)
            continue;
        const QPoint spot = label->mapTo(window, part.center());
        // Something else over the text (a dialog, a neighbour): no press of a person lands here.
        QWidget *hit = window->childAt(spot);
        if (hit && hit != control && !control->isAncestorOf(hit))
            continue;
        const QString labelName = describe(label), controlName = describe(control);
        PressCatcher catcher;
        QPointer<QWidget> guard(control);
        control->installEventFilter(&catcher);
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, spot);
        QCoreApplication::processEvents();
        if (guard)
            guard->removeEventFilter(&catcher);
        if (catcher.presses == 0 || catcher.releases == 0)
            out << QStringLiteral("a press on the text %1 does not reach %2").arg(labelName, controlName);
    }
    return out;
}

} // namespace sweep
