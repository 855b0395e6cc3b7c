#include "src/shared/html_content/html_content.h"

#include "toolkit/network_access.h"

#include <QDesktopServices>
#include <QImage>
#include <QLabel>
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
    if (m_rawView)
        return;
    const Piece &p = paragraphs()[paragraph][piece];
    if (html::isChip(p.kind)) {
        emit chipOpened(p.text, html::chipTarget(p.kind, false));
    } else if (p.kind == PieceKind::Link && !p.target.isEmpty()) {
        openLink(p.target);
    }
}

void HtmlContent::openLink(const QString &address)
{
    const QUrl url(address);
    if (!html::isLaunchable(url)) {
        qInfo().noquote() << "Refused to open " + address;
        return;
    }
    if (!QDesktopServices::openUrl(url))
        qWarning().noquote() << "Could not launch " + address;
}

QWidget *HtmlContent::createImagePlaceholder()
{
    auto *label = new QLabel(QStringLiteral("Загрузка"));
    label->setAlignment(Qt::AlignCenter);
    return label;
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
            QNetworkRequest request(url);
            request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                                 QNetworkRequest::PreferCache);
            QNetworkReply *reply = network::manager()->get(request);
            reply->setParent(this);
            connect(reply, &QNetworkReply::finished, this,
                    [this, p, i, reply] { imageArrived(p, i, reply); });
        }
    }
}

void HtmlContent::imageArrived(int paragraph, int piece, QNetworkReply *reply)
{
    reply->deleteLater();
    const QByteArray data = reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
    QImage image;
    if (!data.isEmpty() && !image.loadFromData(data)) {
        QSvgRenderer svg(data);
        if (svg.isValid() && !svg.defaultSize().isEmpty()) {
            image = QImage(svg.defaultSize() * devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            svg.render(&painter);
            painter.end();
            image.setDevicePixelRatio(devicePixelRatioF());
        }
    }
    if (image.isNull())
        setImage(paragraph, piece, ImageState::Failed);
    else
        setImage(paragraph, piece, ImageState::Ready, QPixmap::fromImage(image));
}
