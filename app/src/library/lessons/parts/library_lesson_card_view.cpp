/*
 * Lays out one lesson card: the title, then a carousel when the card has pictures, then the HTML
 * text. The widgets are built once, and a theme change only recolours the title and the page
 * marks. Swipes and taps on the marks both go through the carousel, whose page signal updates the
 * current index and the marks. A tap on a picture opens it on the viewer route.
 */
#include "src/library/lessons/parts/library_lesson_card_view.h"

#include "src/classes/picture_address.h"
#include "src/shared/fonts.h"
#include "src/shared/html_content/html_content.h"
#include "src/shared/loading_indicator.h"
#include "src/shared/theme.h"
#include "toolkit/carousel.h"
#include "toolkit/http/http_client.h"
#include "toolkit/network_image.h"
#include "toolkit/router/router.h"
#include "toolkit/settings.h"

#include <QLabel>
#include <QVBoxLayout>

LibraryLessonCardView::LibraryLessonCardView(const LessonCard &card, QWidget *parent) : QWidget(parent), m_card(card)
{
    build();
    connect(Theme::instance(), &Theme::changed, this, &LibraryLessonCardView::applyTheme);
}

QString LibraryLessonCardView::pictureUrl(const QString &path)
{
    // Fully encoded, so spaces and non-Latin letters in the path become percent sequences.
    return picture_address::onService(path).toString(QUrl::FullyEncoded);
}

void LibraryLessonCardView::build()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("cardTitle"));
    m_title->setWordWrap(true);
    m_title->setTextFormat(Qt::RichText);
    m_title->setFont(fonts::montserrat(16, 700));
    // The div is there for the line height, which makes the title rich text. Escaping keeps a
    // title such as "a < b" from being read as markup.
    m_title->setText(QStringLiteral("<div style=\"line-height:120%\">%1</div>").arg(m_card.title.toHtmlEscaped()));
    m_title->setContentsMargins(20, 0, 20, 0);
    column->addWidget(m_title);
    column->addSpacing(20);

    const QStringList images = m_card.getImages();
    // Without pictures m_carousel and m_dots both stay null, and the text follows the title
    // directly.
    if (!images.isEmpty()) {
        m_carousel = new Carousel(this);
        m_carousel->setAspectRatio(16.0 / 9.0);
        for (const QString &path : images) {
            auto *picture = new NetworkImage;
            picture->setFit(NetworkImage::Fit::Contain);
            picture->setLazy(true);
            picture->setPlaceholder(new LoadingIndicator, 30);
            picture->setUrl(QUrl(pictureUrl(path)));
            m_carousel->addPage(picture);
        }
        connect(m_carousel, &Carousel::pageChanged, this, &LibraryLessonCardView::pageChanged);
        connect(m_carousel, &Carousel::pageTapped, this, &LibraryLessonCardView::openPicture);
        column->addWidget(m_carousel);
        column->addSpacing(10);
        // A single picture needs no marks, so m_dots is also null for a card with one; code that
        // uses it has to check.
        if (images.size() >= 2) {
            m_dots = new CarouselDots(this);
            m_dots->setCount(int(images.size()));
            m_dots->setCurrent(m_current);
            // Only moves the carousel. The marks themselves change in pageChanged(), which keeps
            // one path for taps and swipes.
            connect(m_dots, &CarouselDots::dotTapped, this, [this](int index) { m_carousel->animateToPage(index, 250); });
            column->addWidget(m_dots);
            column->addSpacing(5);
        }
    }

    auto *content = new HtmlContent(m_card.content, this);
    auto *contentBox = new QWidget(this);
    auto *contentLayout = new QVBoxLayout(contentBox);
    contentLayout->setContentsMargins(20, 0, 20, 0);
    contentLayout->addWidget(content);
    column->addWidget(contentBox);
    // Comes last because it needs the title and, if there are any, the marks; the constructor
    // connects later theme changes to it.
    applyTheme();
}

void LibraryLessonCardView::applyTheme()
{
    const Theme *theme = Theme::of(this);
    // Works on a copy of the label's palette so that only the text colour changes and the other
    // roles stay.
    QPalette p = m_title->palette();
    p.setColor(QPalette::WindowText, theme->colors().text);
    m_title->setPalette(p);
    if (m_dots)
        m_dots->setColor(theme->isDark() ? Qt::white : Qt::black);
}

void LibraryLessonCardView::pageChanged(int index)
{
    m_current = index;
    if (m_dots)
        m_dots->setCurrent(index);
}

void LibraryLessonCardView::openPicture(int index)
{
    const QStringList images = m_card.getImages();
    // The list is read again from the card, so an index outside it, such as 2 with two pictures,
    // is dropped before at() is reached.
    if (index < 0 || index >= images.size())
        return;
    // The address travels as one query value; encoding it keeps a & or ? of its own from being
    // taken as part of the route.
    if (Router *router = Router::of(this))
        router->push(QStringLiteral("/viewer?image=") + http::encodeComponent(pictureUrl(images.at(index))));
}
