/*
 * Shows service text as rich text and reacts to taps on it. The constructor parses the source,
 * hands the paragraphs to the base view and then requests the images, whose replies come back
 * later through imageArrived(). A long press swaps between the rich layout and a raw one that is
 * built on first use. Taps on chips open a pop-up, and taps on links go to the launcher.
 */
#include "src/shared/html_content/html_content.h"

#include "src/shared/loading_indicator.h"
#include "src/shared/pdd_content_modal/pdd_content_modal.h"
#include "toolkit/launcher.h"
#include "toolkit/network_access.h"
#include "toolkit/network_image.h"

#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QSvgRenderer>

using html::Piece;
using html::PieceKind;

HtmlContent::HtmlContent(const QString &source, QWidget *parent)
    : RichTextView(Flavour::Full, parent), m_source(source)
{
    setLongPressEnabled(true);
    setParagraphs(getCommentWidgets(m_source));
    connect(this, &RichTextView::pieceActivated, this, &HtmlContent::activate);
    connect(this, &RichTextView::longPressed, this, &HtmlContent::toggleRawView);
    loadImages();
}

QList<html::Paragraph> HtmlContent::getCommentWidgets(const QString &text)
{
    return html::parse(text);
}

void HtmlContent::toggleRawView()
{
    m_rawView = !m_rawView;
    // m_source is set only in the constructor, so the raw layout is built once and kept. It is one
    // Plain piece whose line feeds break the lines; a factor of 0 selects the font's own line
    // spacing.
    if (m_rawView && !m_rawReady) {
        m_rawLayout.setParagraphs({{Piece{PieceKind::Plain, html::rawText(m_source), {}}}});
        m_rawLayout.setLineHeightFactor(0);
        m_rawLayout.setParagraphGap(0);
        m_rawReady = true;
    }
    showLayout(m_rawView ? &m_rawLayout : &mainLayout());
}

void HtmlContent::activate(int paragraph, int piece)
{
    // The raw layout has its own numbering, so its indices must not be looked up in paragraphs().
    if (m_rawView)
        return;
    const Piece &p = paragraphs()[paragraph][piece];
    if (html::isChip(p.kind)) {
        const html::ChipTarget target = html::chipTarget(p.kind, false);
        emit chipOpened(p.text, target);
        PddContentModal::open(this, p.text, target, true);
    } else if (p.kind == PieceKind::Link && !p.target.isEmpty()) {
        openLink(p.target);
    }
}

void HtmlContent::openLink(const QString &address)
{
    // The launcher opens only web, mail and phone addresses and reports the rest.
    launcher::launchUrl(QUrl(address));
}

QWidget *HtmlContent::createImagePlaceholder()
{
    return new LoadingIndicator();
}

void HtmlContent::loadImages()
{
    const QList<html::Paragraph> &list = paragraphs();
    for (int p = 0; p < list.size(); ++p) {
        for (int i = 0; i < list[p].size(); ++i) {
            if (list[p][i].kind != PieceKind::Image)
                continue;
            const QUrl url = html::imageUrl(list[p][i].target);
            if (url.isEmpty()) {
                setImage(p, i, ImageState::None);
                continue;
            }
            setImage(p, i, ImageState::Loading);
            network_images::diskCache();
            QNetworkRequest request(url);
            request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                                 QNetworkRequest::PreferCache);
            QNetworkReply *reply = network::manager()->get(request);
            // The view owns the reply, so a pending download is deleted with it. The lambda keeps
            // positions, not pieces, and these hold only while the paragraph list stays as it is.
            reply->setParent(this);
            connect(reply, &QNetworkReply::finished, this,
                    [this, p, i, reply] { imageArrived(p, i, reply); });
        }
    }
}

void HtmlContent::imageArrived(int paragraph, int piece, QNetworkReply *reply)
{
    // Deletion is deferred because this runs inside the reply's own signal.
    reply->deleteLater();
    const QByteArray data = reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
    QImage image;
    if (!data.isEmpty() && !image.loadFromData(data)) {
        QSvgRenderer svg(data);
        if (svg.isValid() && !svg.defaultSize().isEmpty()) {
            // An SVG of 100 by 40 at a pixel ratio of 2 is drawn on 200 by 80 pixels and, once the
            // ratio is set below, still takes 100 by 40 on screen.
            image = QImage(svg.defaultSize() * devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            svg.render(&painter);
            painter.end();
            image.setDevicePixelRatio(devicePixelRatioF());
        }
    }
    // A network error, an empty body and undecodable data all arrive here as a null image.
    if (image.isNull())
        setImage(paragraph, piece, ImageState::Failed);
    else
        setImage(paragraph, piece, ImageState::Ready, QPixmap::fromImage(image));
}
