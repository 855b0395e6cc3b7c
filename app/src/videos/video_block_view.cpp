/*
 * Draws a video card in layers and opens the video's page on a tap. The widget paints a dark tile,
 * and above it lie the picture, the front with title and banner, and the focus ring. The layers
 * share one rectangle and one outline shape, so their edges coincide. The shared video record
 * decides whether the card is tappable, grey or marked as new, and open() writes the watched flag
 * back into it.
 */
#include "src/videos/video_block_view.h"

#include "src/classes/picture_address.h"
#include "src/classes/classes.h"
#include "src/shared/fonts.h"
#include "toolkit/network_image.h"
#include "toolkit/router/router.h"
#include "toolkit/screen_services.h"
#include "toolkit/squircle.h"

#include <QGraphicsEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>

namespace {

constexpr qreal kRadius = 20;
const QColor kBannerColor = QColor::fromRgba(0xFFB71C1C);

QPainterPath cardPath(const QRectF &rect) { return squircle::path(rect, kRadius); }

// Paints the picture inside the card's smooth outline; an unavailable video's picture goes
// grey and half transparent.
class CardPictureEffect : public QGraphicsEffect
{
public:
    CardPictureEffect(bool grey, QObject *parent) : QGraphicsEffect(parent), m_grey(grey) {}

protected:
    void draw(QPainter *painter) override
    {
        QPoint offset;
        QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
        if (pixmap.isNull())
            return;
        if (m_grey) {
            // The pixel ratio is put back after the conversion, so the logical size stays: 600
            // pixels at ratio 2 still cover 300 units.
            const qreal dpr = pixmap.devicePixelRatio();
            pixmap = QPixmap::fromImage(greyscale().apply(pixmap.toImage()));
            pixmap.setDevicePixelRatio(dpr);
        }
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        if (m_grey)
            painter->setOpacity(0.5);
        // Filling the path with a texture brush gives smooth edges. A texture starts at the
        // painter's origin, so it is shifted by the offset to line up with the path.
        QBrush brush(pixmap);
        brush.setTransform(QTransform::fromTranslate(offset.x(), offset.y()));
        painter->setPen(Qt::NoPen);
        painter->setBrush(brush);
        painter->drawPath(cardPath(QRectF(offset, pixmap.deviceIndependentSize())));
        painter->restore();
    }

private:
    bool m_grey;
};

// The layer over the picture: black at 65 %, the title, and the corner banner.
class CardFront : public QWidget
{
public:
    CardFront(const OsvVideo *video, QWidget *parent) : QWidget(parent), m_video(video)
    {
        // Mouse events pass through to the card beneath, which handles the tap.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    bool banner() const { return m_video->isAvailable && !m_video->watched; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPainterPath card = cardPath(rect());
        p.fillPath(card, QColor(0, 0, 0, 166));

        // Title: white semi-bold 15, up to three lines, the last one cut with an ellipsis.
        const QFont font = fonts::montserrat(15, 600);
        p.setFont(font);
        p.setPen(m_video->isAvailable ? QColor(Qt::white) : QColor(255, 255, 255, 97));
        const QRectF box = QRectF(rect()).adjusted(20, 20, -20, -20);
        const QFontMetricsF fm(font);
        const QString &title = m_video->title;
        QTextLayout layout(title, font);
        layout.beginLayout();
        QList<QTextLine> lines;
        while (lines.size() < 3) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(box.width());
            lines.append(line);
        }
        // Asking for one more line after three tells whether text is left over. It has to happen
        // before endLayout().
        const bool more = layout.createLine().isValid();
        layout.endLayout();
        for (int i = 0; i < lines.size(); ++i) {
            QString text = title.mid(lines[i].textStart(), lines[i].textLength()).trimmed();
            // The last line is given all the remaining title, not just its own piece, so that
            // there is an excess to cut. If it starts at character 41, everything from 41 on is
            // elided to the box width.
            if (i == lines.size() - 1 && more)
                text = fm.elidedText(title.mid(lines[i].textStart()).simplified(), Qt::ElideRight, box.width());
            // drawText takes the baseline, hence the ascent: with a line spacing of 18 and an
            // ascent of 14, the second line sits at 20 + 18 + 14 = 52.
            p.drawText(QPointF(box.left(), box.top() + i * fm.lineSpacing() + fm.ascent()), text);
        }

        if (banner())
            paintBanner(p, card);
    }

private:
    // A ribbon across the top end corner, as on a sticker.
    void paintBanner(QPainter &p, const QPainterPath &card)
    {
        p.save();
        p.setClipPath(card);
        const qreal offset = 40;
        const qreal height = 14;
        // The origin moves to the top right corner, and after the turn y points diagonally into
        // the card. The ribbon covers 26 to 40 units from the corner, and its width of 80 just
        // reaches both card edges at 40. The clip trims it to the rounded outline.
        p.translate(width(), 0);
        p.rotate(45);
        const QRectF ribbon(-offset, offset - height, offset * 2, height);
        p.fillRect(ribbon, kBannerColor);
        QFont f = fonts::text(10, 800);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(ribbon, Qt::AlignCenter, QStringLiteral("Новое!"));
        p.restore();
    }

    // Borrowed from the VideoBlockView, whose shared pointer keeps the record alive while this
    // layer paints.
    const OsvVideo *m_video;
};

} // namespace

VideoBlockView::VideoBlockView(std::shared_ptr<OsvVideo> video, QWidget *parent)
    : TapArea(parent), m_video(std::move(video))
{
    setOnTap([this] { open(); });
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Lets a layout derive the card's height from its width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setEnabledTap(m_video->isAvailable);

    m_image = new NetworkImage(this);
    m_image->setFit(NetworkImage::Fit::Cover);
    // A video without a preview keeps its dark card without a picture.
    if (m_video->preview && !m_video->preview->isEmpty())
        m_image->setUrl(picture_address::checked(QUrl(*m_video->preview)));
    m_image->setGraphicsEffect(new CardPictureEffect(!m_video->isAvailable, m_image));
    // Siblings stack in order of creation, so the front must be made after the picture and before
    // the focus ring.
    m_front = new CardFront(m_video.get(), this);
    new FocusRing(this, kRadius); // above the picture and the title, which cover the card
}

// The cast holds because the constructor makes m_front a CardFront.
bool VideoBlockView::showsBanner() const { return static_cast<CardFront *>(m_front)->banner(); }

void VideoBlockView::paintEvent(QPaintEvent *)
{
    // The card under the picture, so a video without one still shows a dark tile.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(cardPath(rect()), QColor::fromRgba(0xFF2C2933));
}

void VideoBlockView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // No layout manages the layers, so they are resized by hand to keep covering the card.
    m_image->setGeometry(rect());
    m_front->setGeometry(rect());
}

void VideoBlockView::open()
{
    if (!m_video->isAvailable)
        return;
    // With the flag set, banner() turns false, and the repaint removes the ribbon without a
    // reload.
    m_video->watched = true;
    m_front->update();
    screen::setPreferredOrientations({screen::Orientation::LandscapeLeft});
    Router *router = Router::of(this);
    if (!router)
        return;
    // The callback undoes the landscape lock set above and brings the system bars back.
    router->push(QStringLiteral("/videos/") + QString::number(m_video->id), [](const QVariant &) {
        screen::setPreferredOrientations({screen::Orientation::PortraitUp});
        screen::showSystemBars();
    });
}
