/*
 * Lists the tests of one category and kind under a sort control and leads from each available item
 * to its start page. fetch() requests the list with the current sort, and its callbacks store the
 * records or an error before the final step asks for a rebuild. sortChanged() stores the new sort
 * and either loads at once or leaves a mark that the running load picks up when it ends. build()
 * draws everything from the members. There m_list without a value means that no answer has been
 * stored yet, which differs from an empty list.
 */
#include "src/testings/exams_index_view.h"

#include "src/classes/classes.h"
#include "src/classes/dio_client.h"
#include "src/classes/service_path.h"
#include "src/classes/error_text.h"
#include "src/shared/clear_layout.h"
#include "src/shared/dialogs.h"
#include "src/shared/empty_folder.h"
#include "src/shared/error_container.h"
#include "src/shared/panel_buttons.h"
#include "src/shared/scaffold_unifed.h"
#include "src/shared/shimmer_placeholders.h"
#include "src/shared/svg_picture.h"
#include "src/shared/theme.h"
#include "src/testings/parts/exams_sort_control.h"
#include "toolkit/refresh_scroll_area.h"

#include <QJsonArray>
#include <QVBoxLayout>

// build() needs the body layout, so it follows the setup, and it gives the page its first content
// before fetch() starts. The key is kept by reference and must outlive the view.
ExamsIndexView::ExamsIndexView(const QString &kind, const QString &pageTitle, int categoryId, GlobalKey<ExamsIndexView> &key,
                               QWidget *parent)
    : QWidget(parent), m_kind(kind), m_pageTitle(pageTitle), m_categoryId(categoryId), m_key(key)
{
    m_key.attach(this);
    m_refreshController = new RefreshController(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_body = new QWidget;
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_bodyLayout->setSpacing(10);
    ScaffoldUnifedOptions options;
    options.titleSpacing = 0;
    options.onRefresh = [this] { fetch(); };
    m_scaffold = new ScaffoldUnifed({m_body}, m_refreshController, m_pageTitle, options, this);
    layout->addWidget(m_scaffold);
    build();
    fetch();
}

ExamsIndexView::~ExamsIndexView() { m_key.detach(this); }

void ExamsIndexView::fetch()
{
    // Counts calls rather than requests: a call dropped by the check below is counted too.
    ++m_fetchCount;
    if (m_isLoading)
        return;
    m_isLoading = true;
    // Only the error is cleared; the old list stays visible while the new one loads.
    m_errorText.clear();
    rebuild();
    // The query is part of the path, as the service's paging links write it.
    QString path = servicePath({"api/mobile/v2/testings", m_categoryId, m_kind}) + QStringLiteral("?f=1");
    // The path already has its question mark, so each further part can start with an ampersand.
    // The initial sort gives "?f=1&sortby=base&sort=asc". Encoding keeps special characters in a
    // value from splitting the query.
    if (!m_sortField.isEmpty())
        path += QStringLiteral("&sortby=") + QString::fromUtf8(QUrl::toPercentEncoding(m_sortField));
    if (!m_sortOrder.isEmpty())
        path += QStringLiteral("&sort=") + QString::fromUtf8(QUrl::toPercentEncoding(m_sortOrder));
    DioClient::get(this)
        ->get(serviceUrl(path))
        ->then(
            this,
            [this](const http::Response &response) {
                // m_list is assigned only after all records have been read, so a malformed answer
                // keeps the earlier list.
                const QJsonArray exams = jsonkit::requireArray(response.object(), QStringLiteral("exams"));
                m_list = jsonkit::recordList<ExamTheme>(exams, QStringLiteral("exams"));
            },
            [this](const ServiceError &error) { m_errorText = ::errorText(error); })
        ->finally(this, [this] {
            m_refreshController->refreshCompleted();
            m_isLoading = false;
            rebuild();
            // The loading mark is cleared above, or this fetch() would return at once. The pending
            // mark is cleared first so that the sort is loaded only once.
            if (m_sortPending) {
                m_sortPending = false;
                fetch();
            }
        });
}

void ExamsIndexView::sortChanged(const QString &order, const QString &field)
{
    m_sortOrder = order;
    m_sortField = field;
    // Makes the control show the new choice before the sorted list has arrived.
    rebuild();
    if (m_isLoading)
        m_sortPending = true;
    else
        fetch();
}

void ExamsIndexView::build()
{
    // A sort chosen by keys keeps the keyboard on its button across the build.
    QString focusedField;
    // The control is null in the first build. The focused button is remembered by its field,
    // because the button itself is about to be replaced.
    if (m_sortControl)
        for (const ExamsSortButton *button : m_sortControl->buttons())
            if (button->hasFocus())
                focusedField = button->field();
    if (!focusedField.isEmpty())
        m_body->setFocus(Qt::OtherFocusReason); // not onto the list while the old row goes
    clearLayout(m_bodyLayout, LayoutRemoval::hideThenDeleteLater);

    m_sortControl = new ExamsSortControl(
        m_isLoading, [this](const QString &order, const QString &field) { sortChanged(order, field); }, m_sortOrder, m_sortField,
        m_body);
    m_bodyLayout->addWidget(m_sortControl);
    for (ExamsSortButton *button : m_sortControl->buttons())
        if (button->field() == focusedField)
            button->setFocus(Qt::OtherFocusReason);
    m_bodyLayout->addSpacing(10);

    if (!m_errorText.isEmpty())
        m_bodyLayout->addWidget(new ErrorContainer(m_errorText, false, {}, m_body));

    // Placeholders appear only during a load without an earlier list; if that load fails, the
    // error stands alone below the sort control.
    if (!m_list) {
        if (m_isLoading)
            for (int i = 0; i < 6; ++i)
                m_bodyLayout->addWidget(new TextShimmerPlaceholder(Theme::instance()->isDark(), 80, 0, m_body));
    } else if (m_list->isEmpty()) {
        auto *empty = new EmptyFolder(QStringLiteral("Нет тестирований"), QStringLiteral("Попробуйте выбрать другую категорию"),
                                      QMargins(0, 40, 0, 20), m_body);
        empty->setObjectName(QStringLiteral("noTestings"));
        empty->picture()->setNames(QStringLiteral("empty-folder.svg"), QStringLiteral("empty-folder-dark.svg"));
        m_bodyLayout->addWidget(empty);
        m_bodyLayout->addSpacing(30);
    } else {
        const bool guest = !isLoggedIn();
        for (const ExamTheme &item : *m_list) {
            PanelButtonMOptions options;
            options.titleMaxLines = 3;
            if (item.isAvailable) {
                // An available item without results gets default statistics instead of none.
                options.stats = item.stat.value_or(ExamThemeStats{});
                options.route = QStringLiteral("/start/") + urlSegment(item.id);
                // Returning from the start page reloads the list; the guarded pointer covers a
                // return after this view has been destroyed.
                options.onRouteBack = [self = QPointer<ExamsIndexView>(this)] {
                    if (self)
                        self->fetch();
                };
            } else {
                options.icon = QStringLiteral("assets/icons/lock-light.svg");
                // A locked item gets no route. A guest's tap leads to the login prompt, while a
                // logged-in user gets no tap action.
                options.enabled = false;
                if (guest)
                    options.onTap = [self = QPointer<ExamsIndexView>(this)] {
                        if (self)
                            showLoginAlert(self);
                    };
            }
            m_bodyLayout->addWidget(new PanelButtonM(item.title, 1, options, m_body));
        }
    }
    m_bodyLayout->addStretch(1);
}
// Needs the complete type of the control, which the header only declares.
ExamsSortControl *ExamsIndexView::sortControl() const { return m_sortControl.data(); }
