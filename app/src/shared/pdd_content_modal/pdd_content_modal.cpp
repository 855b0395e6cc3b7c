/*
 * Shows one numbered item from the service in a bottom sheet: its picture, then either its
 * description or, when the answer has rules, a list of expandable tiles. open() assembles the
 * sheet, and the widget starts its request while it is being constructed. readAnswer() copies the
 * reply into fields, from which build() creates the body afresh. A long press switches the
 * description between formatted and raw text.
 */
#include "src/shared/pdd_content_modal/pdd_content_modal.h"

#include "src/classes/dio_client.h"
#include "src/classes/service_path.h"
#include "src/shared/alert_title.h"
#include "src/shared/clear_layout.h"
#include "src/shared/dialogs.h"
#include "src/shared/fonts.h"
#include "src/shared/html_content/html_content.h"
#include "src/shared/pdd_content_modal/compact_rich_text.h"
#include "src/shared/service_picture.h"
#include "src/shared/surface.h"
#include "src/shared/theme.h"
#include "toolkit/expandable_tile.h"
#include "toolkit/fitting_scroll_area.h"
#include "toolkit/long_press.h"
#include "toolkit/spinner.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
constexpr int modalWidth = 700;
} // namespace

PddContentModal::PddContentModal(const QString &number, const QString &pluralKind,
                                 const QString &singularKind, const QString &titlePrefix, QWidget *parent)
    : QWidget(parent), m_number(number), m_pluralKind(pluralKind), m_singularKind(singularKind),
      m_titlePrefix(titlePrefix)
{
    setMaximumWidth(modalWidth);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new AlertTitle(title()));
    auto *body = new QWidget(this);
    // build() clears only this inner layout, so the heading above it survives each rebuild. It
    // must exist before build() is called.
    m_body = new QVBoxLayout(body);
    m_body->setContentsMargins(20, 10, 20, 20);
    m_body->setSpacing(0);
    layout->addWidget(body);
    layout->addStretch();
    build();
    fetch();
}

OverlayRoute *PddContentModal::open(const QWidget *context, const QString &number,
                                    const html::ChipTarget &target, bool onRoot)
{
    // Created without a parent: the row layout hands it to centre, and the scroll area then takes
    // centre.
    auto *modal = new PddContentModal(number, target.pluralKind, target.singularKind, target.titlePrefix);
    // The pop-up keeps its 700-pixel column in the middle of a wider sheet.
    auto *centre = new QWidget;
    auto *row = new QHBoxLayout(centre);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(modal);
    auto *scroll = new FittingScrollArea;
    scroll->setWidget(centre);
    scroll->viewport()->setAutoFillBackground(false);
    // Has to follow setWidget(), because QScrollArea switches background filling on for the widget
    // it receives.
    centre->setAutoFillBackground(false);
    BottomSheetOptions options;
    options.useRootNavigator = onRoot;
    options.scrollControlled = true;
    return showAppBottomSheet(context, scroll, options);
}

QString PddContentModal::title() const
{
    return m_titlePrefix + QLatin1Char(' ') + m_number;
}

void PddContentModal::fetch()
{
    m_loading = true;
    rebuild();
    // The plural kind forms the address, while readAnswer() finds the item in the reply under the
    // singular kind.
    const QString path = servicePath({"api/mobile/v2/theory", m_pluralKind, m_number});
    DioClient::get(this)
        ->get(serviceUrl(path))
        ->then(this, [this](const http::Response &response) { readAnswer(response.data); },
               // A failed request leaves the body empty and says nothing.
               [](const ServiceError &) {})
        ->finally(this, [this] {
            // Clearing the flag here, not in the success handler, removes the spinner after a
            // failed request too.
            m_loading = false;
            rebuild();
        });
}

void PddContentModal::readAnswer(const QJsonValue &data)
{
    // Values of another type count as missing, so an odd answer ends in an empty body
    // rather than a spinner that never stops.
    const QJsonObject root = data.toObject();
    const QJsonObject item = root.value(m_singularKind).toObject();
    m_imagePath = item.value(QStringLiteral("image")).toString();
    m_description = item.value(QStringLiteral("description")).toString();
    // Emptied first, so a second answer replaces the rules instead of adding to them.
    m_rules.clear();
    for (const QJsonValue &rule : root.value(QStringLiteral("rules")).toArray()) {
        if (rule.isObject())
            m_rules.append(rule.toObject());
    }
}

// Only a description shown without rules has a raw form; when there are rules the rebuild shows
// tiles in either mode.
void PddContentModal::toggleRawView()
{
    m_rawView = !m_rawView;
    rebuild();
}

void PddContentModal::rebuild()
{
    m_rebuild.request();
}

void PddContentModal::build()
{
    clearLayout(m_body);
    if (m_loading) {
        auto *spinner = new Spinner(24, 1.5, [this] { return Theme::of(this)->colors().disabled; });
        m_body->addWidget(spinner, 0, Qt::AlignHCenter);
        // While loading, the spinner is the whole body, and fields from an earlier answer are not
        // shown.
        return;
    }
    m_body->addWidget(buildContent());
}

QWidget *PddContentModal::buildContent()
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("content"));
    // Attached to the content widget, which is new at each build, so the handler has to be created
    // again with it.
    new LongPress(content, [this] { toggleRawView(); });
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // A path of one character or none counts as no picture, and its gap is left out as well.
    if (m_imagePath.size() > 1) {
        column->addWidget(new ServicePicture(m_imagePath), 0, Qt::AlignHCenter);
        column->addSpacing(10);
    }
    // Rules take the description's place; it is shown only when the list is empty.
    if (m_rules.isEmpty()) {
        if (m_rawView) {
            auto *raw = new TextLabel(m_description, fonts::text(14),
                                      [this] { return Theme::of(this)->colors().text; });
            raw->setObjectName(QStringLiteral("rawDescription"));
            raw->setWordWrap(true);
            // Plain text leaves any markup visible as characters, which is the point of the raw
            // view.
            raw->setTextFormat(Qt::PlainText);
            column->addWidget(raw);
        } else {
            column->addWidget(new HtmlContent(m_description));
        }
        return content;
    }
    for (const QJsonObject &rule : std::as_const(m_rules)) {
        // A rule without a title or text still gets its row, empty where the text is missing.
        const QString description = rule.value(QStringLiteral("description")).toString();
        // The tile gets a function that makes its body. The function holds its own copy of the
        // text, so it does not depend on m_rules, which a later answer clears.
        auto *tile = new ExpandableTile(rule.value(QStringLiteral("title")).toString(),
                                        [description] { return new CompactRichText(description); });
        tile->setTitleColor(Theme::of(this)->colors().text);
        tile->setFont(fonts::text(16));
        column->addWidget(tile);
    }
    return content;
}
