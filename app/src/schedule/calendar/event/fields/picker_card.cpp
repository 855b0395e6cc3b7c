/*
 * Builds the whole card once in the constructor; afterwards the setters only show, hide or refill
 * its parts, so the owner decides the state and hears of header and search taps through signals.
 * Mouse and keyboard taps on the header meet in tapHeader, while a row runs the callbacks of its
 * own PickerRow. setRows keeps the row data beside the lazily built widgets, and rowTexts and
 * tapRow work from that data. The outline and the header's focus ring are drawn from eventFilter,
 * because both belong to plain child widgets.
 */
#include "src/schedule/calendar/event/fields/picker_card.h"

#include "src/shared/avatar.h"
#include "src/shared/clear_layout.h"
#include "src/shared/divider.h"
#include "src/shared/fonts.h"
#include "src/shared/icon_button.h"
#include "src/shared/surface.h"
#include "src/shared/tap_area.h"
#include "src/shared/theme.h"
#include "src/shared/tap_area.h"
#include "toolkit/lazy_column.h"
#include "toolkit/long_press.h"
#include "toolkit/spinner.h"
#include "toolkit/squircle.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr char32_t kArrowUp = 0xE5C7;   // arrow_drop_up
constexpr char32_t kSearch = 0xE8B6;
const QColor kPrimary = QColor::fromRgba(0xFF0098B8);

class GlyphView : public QWidget
{
public:
    GlyphView(IconData icon, int size, QColor color, QWidget *parent = nullptr)
        : QWidget(parent), m_icon(icon), m_size(size), m_color(color)
    {
        // The box is 4 larger than the glyph, so an 18 icon takes a 22 square.
        setFixedSize(size + 4, size + 4);
    }
    void setIcon(IconData icon)
    {
        m_icon = icon;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The header's icon starts out null, and paints nothing until setHeader supplies one.
        if (m_icon.isNull())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The theme colour is looked up at each paint rather than stored, so a repaint after a
        // theme change picks up the new one.
        Icons::paint(&p, rect(), m_icon, m_size, m_color.isValid() ? m_color : Theme::instance()->colors().text);
    }

private:
    IconData m_icon;
    int m_size;
    QColor m_color;
};

// Used both for the row widget's fixed height and for the height told to LazyColumn; the two must
// agree or rows would overlap or leave gaps.
constexpr int kRowHeight = 48;

class Badge : public QWidget
{
public:
    Badge(const QString &text, QWidget *parent = nullptr) : QWidget(parent), m_text(text)
    {
        // Measured with the same font that paintEvent draws with; change one and the text no
        // longer fits. The extra 12 leaves 6 on each side.
        const QFontMetrics fm(fonts::text(11, 700));
        setFixedSize(fm.horizontalAdvance(text) + 12, 20);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0x9E, 0x9E, 0x9E), 1));
        // The half-pixel inset centres the 1-wide pen on pixels, so the outline is sharp and not
        // cut at the edge.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        p.setFont(fonts::text(11, 700));
        p.setPen(QColor(0x75, 0x75, 0x75));
        p.drawText(rect(), Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
};

// One row of the list: a tap and a long press.
class RowWidget : public QWidget
{
public:
    RowWidget(const PickerRow &row, QWidget *parent) : QWidget(parent), m_row(row)
    {
        setFixedHeight(kRowHeight);
        setCursor(Qt::PointingHandCursor);
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(15, 0, 15, 0);
        layout->setSpacing(10);
        // An avatar wins over an icon. The test is for null, not empty: an empty string still
        // makes an Avatar, which userRow uses for people without a picture.
        if (!row.avatar.isNull())
            layout->addWidget(new Avatar(row.avatar, 28, 8, this));
        else if (!row.icon.isNull())
            layout->addWidget(new GlyphView(row.icon, 20, row.color, this));
        auto *label = new TextLabel(row.text, fonts::text(16), [c = row.color] {
            return c.isValid() ? c : Theme::instance()->colors().text;
        }, this);
        label->setElide(true);
        layout->addWidget(label, 1);
        if (!row.badge.isEmpty())
            layout->addWidget(new Badge(row.badge, this));
        if (!row.trailingIcon.isNull())
            layout->addWidget(new GlyphView(row.trailingIcon, 18, row.color, this));
        if (row.onLongPress)
            new LongPress(this, row.onLongPress);
        // The callback can refill the list and so remove this very row, so it waits for the event
        // loop until the key event is done. With the row as the timer's context, a pending call is
        // dropped if the row goes first.
        if (m_row.onTap)
            new KeyboardTap(this, [this] { QTimer::singleShot(0, this, [this] { m_row.onTap(); }); });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!hasFocus())
            return;
        QPainter p(this);
        KeyboardTap::paintFocusRing(p, this, KeyboardTap::ringShape(this, 6));
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The release must still be inside the row, so dragging off cancels the tap. It is
        // deferred for the same reason as the keyboard tap.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_row.onTap)
            QTimer::singleShot(0, this, [this] { m_row.onTap(); });
    }

private:
    PickerRow m_row;
};
} // namespace

// The optional parts start hidden: a new card shows an empty enabled header and the search button
// until the setters are called.
PickerCard::PickerCard(const QString &caption, QWidget *parent) : QWidget(parent)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(6);
    if (!caption.isEmpty()) {
        auto *title = new TextLabel(caption, fonts::text(14, 600), [] { return Theme::instance()->colors().textMuted; }, this);
        outer->addWidget(title);
    }
    auto *card = new QWidget(this);
    card->setObjectName(QStringLiteral("pickerCard"));
    // The card is a plain QWidget, so its background and outline come from this object's
    // eventFilter.
    card->installEventFilter(this);
    auto *column = new QVBoxLayout(card);
    // A margin of 1 keeps the header and rows off the outline drawn around them.
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    m_header = new QWidget(card);
    m_header->setFixedHeight(48);
    auto *headerRow = new QHBoxLayout(m_header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(0);
    m_headerButton = new QWidget(m_header);
    m_headerButton->installEventFilter(this);
    m_headerButton->setCursor(Qt::PointingHandCursor);
    m_headerKeys = new KeyboardTap(m_headerButton, [this] { tapHeader(); });
    auto *buttonRow = new QHBoxLayout(m_headerButton);
    buttonRow->setContentsMargins(15, 0, 10, 0);
    buttonRow->setSpacing(8);
    m_headerIcon = new GlyphView({}, 18, QColor(), m_headerButton);
    m_headerIcon->hide();
    buttonRow->addWidget(m_headerIcon);
    m_headerText = new TextLabel(QString(), fonts::text(16), [] { return Theme::instance()->colors().text; }, m_headerButton);
    m_headerText->setElide(true);
    buttonRow->addWidget(m_headerText, 1);
    m_spinner = new Spinner(16, 1.5, [] { return kPrimary; }, m_headerButton);
    m_spinner->setFixedSize(16, 16);
    m_spinner->hide();
    buttonRow->addWidget(m_spinner);
    m_arrow = new GlyphView(Icons::rounded(Icons::arrowDropDown), 24, kPrimary, m_headerButton);
    m_arrow->hide();
    buttonRow->addWidget(m_arrow);
    headerRow->addWidget(m_headerButton, 1);
    m_search = new QLineEdit(m_header);
    m_search->setFrame(false);
    m_search->setFont(fonts::text(16));
    m_search->setTextMargins(15, 0, 0, 0);
    m_search->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    new FocusRing(m_search, 8);
    m_search->hide();
    headerRow->addWidget(m_search, 1);
    m_searchSpinner = new Spinner(16, 1.5, [] { return kPrimary; }, m_header);
    // The same 48 box as the search button it replaces, so the header does not shift when one is
    // swapped for the other.
    m_searchSpinner->setFixedSize(48, 48);
    m_searchSpinner->hide();
    headerRow->addWidget(m_searchSpinner);
    m_searchButton = new IconButton(Icons::rounded(kSearch), 22, [] { return kPrimary; }, [this] { tapSearchButton(); }, m_header);
    m_searchButton->setBoxSize(48);
    headerRow->addWidget(m_searchButton);
    column->addWidget(m_header);
    m_divider = new Divider(card);
    m_divider->hide();
    column->addWidget(m_divider);
    m_list = new QWidget(card);
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(0);
    m_list->hide();
    column->addWidget(m_list);
    outer->addWidget(card);
}

void PickerCard::setHeader(const QString &text, IconData icon)
{
    m_headerText->setText(text);
    m_headerIconData = icon;
    // The header declares this field as QWidget because GlyphView is local here; the cast holds as
    // the constructor puts nothing else in it.
    static_cast<GlyphView *>(m_headerIcon)->setIcon(icon);
    m_headerIcon->setVisible(!icon.isNull());
}

// The label is set to elide, so the full text is asked for and not what fits on screen.
QString PickerCard::headerText() const { return m_headerText->fullText(); }

// Disabling stops taps, keyboard activation and the hand cursor, but leaves the search button
// alone. `transparent` drops only the card's fill; the outline stays.
void PickerCard::setHeaderEnabled(bool enabled, bool transparent)
{
    m_headerEnabled = enabled;
    m_transparent = transparent;
    m_headerButton->setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    m_headerKeys->setActive(enabled);
    update();
}

void PickerCard::setTrailing(Trailing trailing)
{
    m_trailing = trailing;
    // Spinner and arrow exclude each other, and None hides both.
    m_spinner->setVisible(trailing == Trailing::Spinner);
    m_arrow->setVisible(trailing == Trailing::ArrowUp || trailing == Trailing::ArrowDown);
    static_cast<GlyphView *>(m_arrow)->setIcon(Icons::rounded(trailing == Trailing::ArrowUp ? kArrowUp : Icons::arrowDropDown));
}

void PickerCard::setSearchButton(SearchButton mode)
{
    // Hidden matches neither line, so button and spinner both go. The icon is touched only in the
    // modes that show it.
    m_searchButton->setVisible(mode == SearchButton::Search || mode == SearchButton::Close);
    m_searchSpinner->setVisible(mode == SearchButton::Spinner);
    if (mode == SearchButton::Search)
        m_searchButton->setIcon(Icons::rounded(kSearch));
    else if (mode == SearchButton::Close)
        m_searchButton->setIcon(Icons::rounded(Icons::close));
}

// Uses isHidden, not isVisible, so the answer reflects what setSearchButton chose even while the
// window itself is not on screen.
bool PickerCard::searchButtonShown() const { return !m_searchButton->isHidden() || !m_searchSpinner->isHidden(); }

void PickerCard::setSearchMode(bool on, const QString &hint)
{
    // Focus is taken only on the change from off to on. The pickers call this again whenever they
    // refresh the search button, and refocusing each time would disturb the typing.
    const bool was = !m_search->isHidden();
    m_search->setPlaceholderText(hint);
    m_search->setVisible(on);
    m_headerButton->setVisible(!on);
    if (on && !was)
        m_search->setFocus();
}

void PickerCard::setRows(const QList<PickerRow> &rows)
{
    m_rows = rows;
    // The old widgets go before the new column is added, so the layout holds at most one column.
    clearLayout(m_listLayout);
    // Also keeps LazyColumn from being given a count of 0 * 2 - 1 = -1.
    if (rows.isEmpty())
        return;
    // Rows and the dividers between them; a school's hundreds of users build only those in view.
    auto *column = new LazyColumn(
        int(rows.size()) * 2 - 1, [](int index, int) { return index % 2 ? 1 : kRowHeight; },
        [rows](int index) -> QWidget * {
            // Three rows make five items: 0, 2 and 4 are rows, 1 and 3 dividers, 3 * 48 + 2 = 146
            // high in all; item 4 is rows[2]. The builder runs later, as items come into view, so
            // it holds its own copy of the list.
            if (index % 2)
                return new Divider;
            return new RowWidget(rows[index / 2], nullptr);
        });
    m_listLayout->addWidget(column);
}

void PickerCard::setListShown(bool shown)
{
    // Kept as a flag of its own, so listShown does not depend on the window being visible. Hiding
    // leaves the rows in place.
    m_listShown = shown;
    m_divider->setVisible(shown);
    m_list->setVisible(shown);
}

QStringList PickerCard::rowTexts() const
{
    // Reads the data and not the widgets, so rows not yet built or in a closed list are included.
    QStringList out;
    for (const PickerRow &r : m_rows)
        out << r.text;
    return out;
}

void PickerCard::tapRow(int index)
{
    // An index out of range or a row without a callback does nothing. Unlike a mouse tap, the
    // callback runs before this returns.
    if (index >= 0 && index < m_rows.size() && m_rows[index].onTap)
        m_rows[index].onTap();
}

void PickerCard::tapHeader()
{
    // The check sits here so that it covers the mouse, the keyboard and direct calls alike.
    if (m_headerEnabled)
        emit headerTapped();
}

void PickerCard::tapSearchButton() { emit searchTapped(); }

void PickerCard::paintEvent(QPaintEvent *) {}

bool PickerCard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_headerButton && event->type() == QEvent::MouseButtonRelease) {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() == Qt::LeftButton && m_headerButton->rect().contains(me->position().toPoint()))
            tapHeader();
        // Every release on the header button is consumed, also with another mouse button, outside
        // its bounds or while disabled.
        return true;
    }
    // Returning false lets the button's ordinary painting go on after the ring is drawn.
    if (watched == m_headerButton && event->type() == QEvent::Paint && m_headerButton->hasFocus()) {
        QPainter p(m_headerButton);
        KeyboardTap::paintFocusRing(p, m_headerButton, KeyboardTap::ringShape(m_headerButton, 8));
        return false;
    }
    // Found by object name because the constructor keeps no field for the card; the name here and
    // there must match.
    if (watched->objectName() == QLatin1String("pickerCard") && event->type() == QEvent::Paint) {
        auto *card = static_cast<QWidget *>(watched);
        QPainter p(card);
        p.setRenderHint(QPainter::Antialiasing);
        const ThemeColors &c = Theme::instance()->colors();
        const QRectF r = QRectF(card->rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const QPainterPath path = squircle::path(r, 10);
        // Without the fill whatever lies behind the card shows through, still framed by the
        // outline.
        if (!m_transparent)
            p.fillPath(path, c.surface);
        p.setPen(QPen(c.divider, 1));
        p.drawPath(path);
        return false;
    }
    return QWidget::eventFilter(watched, event);
}
