/*
 * Lays out one row per sign or marking and gathers the rows in a card. arrange() is the single
 * source of geometry: the height reported to the parent layout and the rectangles given to the
 * children both come from it, so they agree for a given width. The row has no layout object, so it
 * handles resizes and its children's layout requests itself. The card takes the leading entries
 * and adds a button while more remain.
 */
#include "src/library/signs/parts/sign_entries.h"

#include "src/library/parts/chapter_card.h"
#include "src/shared/fonts.h"
#include "src/shared/html_content/html_content.h"
#include "src/shared/primary_button.h"
#include "src/shared/service_picture.h"
#include "src/shared/surface.h"
#include "src/shared/theme.h"

#include <QEvent>
#include <QVBoxLayout>

namespace {
constexpr int rowPadding = 15;
constexpr int lineGap = 10;
constexpr int pictureGap = 10;
constexpr int headingGap = 6;
constexpr int pictureRing = 20;
} // namespace

SignEntryRow::SignEntryRow(const SignEntry &entry, const QString &heading, QWidget *parent)
    : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // An entry without an image gets no picture widget; m_picture stays null, and the geometry
    // code tests for that.
    if (!entry.image.isEmpty()) {
        m_picture = new ServicePicture(entry.image, pictureRing, this);
    }
    m_heading = new TextLabel(heading, fonts::text(14, 600), [this] { return Theme::of(this)->colors().text; },
                              this);
    m_heading->setWordWrap(true);
    m_description = new HtmlContent(entry.description, this);
}

QString SignEntryRow::heading() const
{
    return m_heading->fullText();
}

int SignEntryRow::textHeight(int width) const
{
    // Must match the stacking in placeChildren(): heading, gap, description.
    return m_heading->heightForWidth(width) + headingGap + m_description->heightForWidth(width);
}

SignEntryRow::Geometry SignEntryRow::arrange(int width) const
{
    Geometry g;
    // Held at 1 or more, so a row narrower than its padding doesn't pass a zero or negative width
    // on.
    const int inner = std::max(1, width - 2 * rowPadding);
    const int headingWidth = QFontMetrics(m_heading->font()).horizontalAdvance(m_heading->fullText()) + 1;
    const int natural = std::max(headingWidth, m_description->naturalWidth());
    const QSize pic = m_picture ? m_picture->sizeHint() : QSize();
    int y = rowPadding;
    // At width 600 the inner width is 570. A 100-wide picture with 400-wide text needs 510 with
    // the gap, so they share a line starting at x = 45; with 470-wide text it needs 580, so the
    // text goes below.
    if (m_picture && pic.width() + pictureGap + natural <= inner) {
        // Both fit on one line: centred together, each centred on the line's height.
        const int th = textHeight(natural);
        const int lineHeight = std::max(pic.height(), th);
        const int x = rowPadding + (inner - pic.width() - pictureGap - natural) / 2;
        g.picture = QRect(QPoint(x, y + (lineHeight - pic.height()) / 2), pic);
        g.text = QRect(x + pic.width() + pictureGap, y + (lineHeight - th) / 2, natural, th);
        g.sideBySide = true;
        y += lineHeight;
    } else {
        if (m_picture) {
            g.picture = QRect(QPoint(rowPadding + (inner - pic.width()) / 2, y), pic);
            y += pic.height() + lineGap;
        }
        // Short text keeps its natural width and is centred; longer text is capped at the inner
        // width and wraps.
        const int tw = std::min(natural, inner);
        const int th = textHeight(tw);
        g.text = QRect(rowPadding + (inner - tw) / 2, y, tw, th);
        y += th;
    }
    g.height = y + rowPadding;
    return g;
}

int SignEntryRow::heightForWidth(int width) const
{
    return arrange(width).height;
}

QSize SignEntryRow::sizeHint() const
{
    // Without a width there is no height to compute, so 600 is assumed.
    const int w = width() > 0 ? width() : 600;
    return {w, heightForWidth(w)};
}

bool SignEntryRow::event(QEvent *event)
{
    // A picture that arrived, or a text that grew, changes the row's height.
    if (event->type() == QEvent::LayoutRequest) {
        // updateGeometry() makes the parent layout ask for the height again. The children are
        // placed here as well, because no resize event follows if the row's size stays the same.
        updateGeometry();
        placeChildren();
    }
    return QWidget::event(event);
}

void SignEntryRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeChildren();
}

void SignEntryRow::placeChildren()
{
    const Geometry g = arrange(width());
    m_sideBySide = g.sideBySide;
    if (m_picture)
        m_picture->setGeometry(g.picture);
    // Measured at the width arrange() used, so the heading, gap and description fill g.text
    // exactly.
    const int headingHeight = m_heading->heightForWidth(g.text.width());
    m_heading->setGeometry(g.text.x(), g.text.y(), g.text.width(), headingHeight);
    m_description->setGeometry(g.text.x(), g.text.y() + headingHeight + headingGap, g.text.width(),
                               m_description->heightForWidth(g.text.width()));
}

QString pageHeading(const SignEntry &entry)
{
    // trimmed() drops the leading space when the number is empty: "2.5" and "Stop" give "2.5
    // Stop", an empty number gives "Stop".
    return (entry.num + QLatin1Char(' ') + entry.title).trimmed();
}

QWidget *buildSignEntriesCard(const QList<SignEntry> &entries, int shown, std::function<void()> showMore,
                              std::function<QString(const SignEntry &)> heading, bool framed)
{
    auto *card = new ChapterCard(framed);
    // With 25 entries, `shown` at 20 gives 20 rows and the button; at 40 it gives 25 rows and no
    // button.
    const int n = std::min<int>(shown, int(entries.size()));
    for (int i = 0; i < n; ++i)
        card->addRow(new SignEntryRow(entries[i], heading(entries[i])));
    if (entries.size() > n) {
        PrimaryButtonOptions options;
        options.title = QStringLiteral("Показать еще");
        options.height = 44;
        auto *more = new PrimaryButton(std::move(showMore), options);
        more->setObjectName(QStringLiteral("showMore"));
        // Added as a row, so the card puts a divider above the button too.
        card->addRow(more);
    }
    return card;
}
