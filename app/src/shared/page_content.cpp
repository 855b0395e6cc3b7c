/*
 * Loads a page's text over HTTP and swaps the widget's content between a spinner, an error box and
 * a scrolling rich-text view. fetch() sets the loading flag, the reply handlers store either the
 * text or the error, and the final handler clears the flag and asks for a rebuild, which picks the
 * view from those fields.
 */
#include "src/shared/page_content.h"

#include "src/classes/dio_client.h"
#include "src/classes/error_text.h"
#include "src/classes/json_kit.h"
#include "src/shared/clear_layout.h"
#include "src/shared/error_container.h"
#include "src/shared/html_content/html_content.h"
#include "src/shared/loading_indicator.h"

#include <QScrollArea>
#include <QVBoxLayout>

PageContent::PageContent(const QString &url, QWidget *parent) : QWidget(parent), m_url(url)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    fetch();
    // Called directly so the first view does not depend on when the requested rebuild runs.
    build();
}

QString PageContent::contentOf(const QJsonObject &answer)
{
    return jsonkit::requireString(answer, QStringLiteral("content"));
}

void PageContent::fetch()
{
    m_loading = true;
    m_errorText.reset();
    rebuild();
    DioClient::get(this)
        ->get(m_url)
        ->then(this,
               [this](const http::Response &response) {
                   m_content = contentOf(response.object());
               },
               [this](const ServiceError &error) {
                   const QString text = ::errorText(error, ErrorVariant::ServicePage);
                   // An empty text leaves m_errorText unset, so build() goes on to show m_content.
                   if (!text.isEmpty())
                       m_errorText = text;
               })
        ->finally(this, [this] {
            m_loading = false;
            rebuild();
        });
}

void PageContent::rebuild()
{
    m_rebuild.request();
}

void PageContent::build()
{
    clearLayout(m_layout, LayoutRemoval::deleteNow);
    if (m_loading) {
        m_layout->addWidget(new LoadingIndicator(), 0, Qt::AlignCenter);
    } else if (m_errorText) {
        m_layout->addWidget(new ErrorContainer(*m_errorText));
    } else {
        auto *scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->viewport()->setAutoFillBackground(false);
        auto *html = new HtmlContent(m_content);
        scroll->setWidget(html);
        // The text's height at a width of 400, kept within 120 to 420: 90 becomes 120, 900 becomes
        // 420.
        scroll->setMinimumHeight(qMin(420, qMax(120, html->heightForWidth(400))));
        m_layout->addWidget(scroll);
    }
    emit built();
}
