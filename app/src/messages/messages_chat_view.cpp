/*
 * Shows one conversation as a lazily built list of message rows above a bar for typing, attaching
 * and deleting. Input, selection and service answers change members and then request a rebuild,
 * and build() derives the whole view from those members: title and bar on every run, the message
 * list only when rebuild() has set m_bodyDirty. m_thread holds the messages and the selection, and
 * fetch() is what fills it. A successful send or delete does not edit the list here but asks for a
 * full fetch. The loading, sending, uploading and deleting flags are cleared in the closing step
 * of their requests.
 */
#include "src/messages/messages_chat_view.h"

#include "src/classes/dio_client.h"
#include "src/classes/service_path.h"
#include "src/classes/error_text.h"
#include "src/classes/json_kit.h"
#include "src/messages/parts/chat_input_field.h"
#include "src/schedule/events/parts/user_info_view.h"
#include "src/shared/alert_title.h"
#include "src/shared/avatar.h"
#include "src/shared/clear_layout.h"
#include "src/shared/dialogs.h"
#include "src/shared/empty_folder.h"
#include "src/shared/error_container.h"
#include "src/shared/focus_chain.h"
#include "src/shared/fonts.h"
#include "src/shared/full_screen_page.h"
#include "src/shared/icon_button.h"
#include "src/shared/icons.h"
#include "src/shared/loading_indicator.h"
#include "src/shared/primary_button.h"
#include "src/shared/scaffold_unifed.h"
#include "src/shared/shimmer_placeholders.h"
#include "src/shared/surface.h"
#include "src/shared/theme.h"
#include "toolkit/first_frame.h"
#include "toolkit/image_picker.h"
#include "toolkit/lazy_column.h"
#include "toolkit/overlay.h"
#include "toolkit/refresh_scroll_area.h"
#include "toolkit/spinner.h"
#include "toolkit/text_controller.h"
#include "toolkit/timer_source.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QPointer>
#include <QPropertyAnimation>
#include <QVariantAnimation>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

namespace {

constexpr char32_t kInfo = 0xE88E;
constexpr char32_t kAttach = 0xE226;
constexpr char32_t kSend = 0xE163;
constexpr char32_t kCheckCircle = 0xE86C;
const QColor kRed400 = QColor::fromRgba(0xFFEF5350);

// Send and delete: the service's "error", a refused sign-in by its text, else the unknown one.
QString writeErrorText(const ServiceError &error)
{
    // An empty service text falls through to the general one, so an error without details still
    // has a message.
    const QString body = error.bodyError();
    if (body == QLatin1String("invalid_credentials"))
        return error_texts::invalidCredentials;
    return body.isEmpty() ? error_texts::unknown : body;
}

// A write counts only when the service says "success".
void requireSuccess(const http::Response &response)
{
    // A missing or non-string status reads as an empty string and therefore throws as well.
    if (response.object().value(QStringLiteral("status")).toString() != QLatin1String("success"))
        throw ServiceError::format(QStringLiteral("status"));
}

// Keeps the order of the ids; an empty list gives an empty array.
QJsonArray idsJson(const QList<qint64> &ids)
{
    QJsonArray out;
    for (qint64 id : ids)
        out.append(id);
    return out;
}

// Stands in when the picker names no type. Only the part after the last dot counts, in lower case:
// "a.b.PNG" gives image/png, while "photo" or an unknown extension goes out as JPEG.
QByteArray imageMimeType(const QString &fileName)
{
    const QString ext = fileName.section(QLatin1Char('.'), -1).toLower();
    if (ext == QLatin1String("png"))
        return "image/png";
    if (ext == QLatin1String("gif"))
        return "image/gif";
    if (ext == QLatin1String("webp"))
        return "image/webp";
    return "image/jpeg";
}

// One message's row: the bubble on its side, the check beside a selected own message, and a
// faint tint when selected. Laid out by hand: a conversation holds hundreds of rows.
class MessageRow : public QWidget
{
public:
    static constexpr int kSide = 20;
    static constexpr int kVertical = 3;
    // The check's full width and height. The gap between check and bubble is 6, hence the kCheck +
    // 6 in the width sums.
    static constexpr int kCheck = 40;

    // The bubble becomes a child of the row and is deleted with it. The height-for-width flag lets
    // a layout ask for the height that belongs to a width.
    MessageRow(ChatBubble *bubble, bool outgoing, bool selected) : m_bubble(bubble), m_outgoing(outgoing), m_selected(selected)
    {
        bubble->setParent(this);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    // Only stores and adopts the check, without a new layout: buildRow() calls it before the row
    // is handed to the list.
    void setCheck(QWidget *check)
    {
        m_check = check;
        check->setParent(this);
    }
    // 0..1: how far the check has grown in.
    void setGrow(qreal grow)
    {
        m_grow = grow;
        // The handler ignores its event, so it can be called with null to lay the row out again.
        // Bubble and check both depend on m_grow and have to move together.
        resizeEvent(nullptr);
    }
    // The width a row of `width` gives its bubble of `preferred` width: the rule of bubbleWidth().
    static int bubbleWidth(int preferred, bool selected, bool outgoing, int width)
    {
        // For a row of 400, a selected own message has 400 - 40 - 46 = 314 left: a bubble
        // preferring 500 gets 314, one preferring 200 keeps 200. ChatLine measures with this
        // before a row exists, so it must agree with the member overload at full growth.
        const int room = width - 2 * kSide - (outgoing && selected ? kCheck + 6 : 0);
        // A very narrow row would give zero or a negative width; the bubble is laid out at 1 at
        // least.
        return qMax(1, qMin(preferred, room));
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return m_bubble->heightForWidth(bubbleWidth(width)) + 2 * kVertical; }
    QSize sizeHint() const override
    {
        const int width = m_bubble->sizeHint().width() + 2 * kSide + (m_check ? kCheck + 6 : 0);
        return QSize(width, heightForWidth(width));
    }
    // The height follows the width (heightForWidth): a narrow guess here would reserve blank room.
    QSize minimumSizeHint() const override { return QSize(0, 0); }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        const int w = bubbleWidth(width());
        const int h = m_bubble->heightForWidth(w);
        // In a row of 400 a bubble of 200 starts at 400 - 20 - 200 = 180 for an own message, and
        // at 20 for a received one.
        const int x = m_outgoing ? width() - kSide - w : kSide;
        m_bubble->setGeometry(x, kVertical, w, h);
        // The right edge of the check stays 6 before the bubble and it grows leftwards: at half
        // growth it is 20 wide and starts at x - 26.
        if (m_check)
            m_check->setGeometry(x - 6 - int(kCheck * m_grow), kVertical + (h - kCheck) / 2, int(kCheck * m_grow), kCheck);
    }
    void paintEvent(QPaintEvent *) override
    {
        if (!m_selected)
            return;
        // Read at paint time, so a repaint uses the current theme's accent. The tint covers the
        // full row, not just the bubble.
        QColor tint = Theme::instance()->colors().accent;
        tint.setAlphaF(0.08);
        QPainter(this).fillRect(rect(), tint);
    }

private:
    // The room shrinks as the check grows: in a row of 400 it is 334 at half growth and 314 at the
    // end. The list has reserved the height for the final width from the start.
    int bubbleWidth(int rowWidth) const
    {
        const int room = rowWidth - 2 * kSide - (m_check ? int(kCheck * m_grow) + 6 : 0);
        return qMax(1, qMin(qMin(m_bubble->sizeHint().width(), m_bubble->maximumWidth()), room));
    }

    ChatBubble *m_bubble;
    QWidget *m_check = nullptr;
    bool m_outgoing;
    bool m_selected;
    // Full size unless animated: a selected row that is built again, for instance after scrolling,
    // shows its check at once.
    qreal m_grow = 1;
};

// One line of a conversation: a day's heading or a message, measured once (layouts ask for
// several widths, and shaping text is the dear part).
struct ChatLine
{
    QString day; // a day's heading, or else
    ChatMessage message;
    bool image = false;
    bool selected = false;
    // Negative values mean "not measured yet" here and in the next two fields.
    int textWidth = -1;
    int preferred = -1;
    // The width of the bubble, not of the row, for which measuredHeight holds.
    int measuredWidth = -1;
    int measuredHeight = 0;

    // Gives the full row height, margins included, without creating a widget. It has to match
    // MessageRow::heightForWidth(), or the list would reserve the wrong room for the row.
    int height(int width)
    {
        const ChatMessage &m = message;
        // Done once per line, since content and selection do not change within it: a new selection
        // makes buildBody() create new lines.
        if (preferred < 0) {
            textWidth = image ? 0 : ChatBubble::textWidth(m.content);
            preferred = ChatBubble::preferredWidth(m, m.outgoing, image, MessagesChatView::kBubbleWidth, textWidth);
        }
        const int bubble = MessageRow::bubbleWidth(preferred, selected, m.outgoing, width);
        // Keyed by the bubble's width: if a short message prefers 200, widening the row from 800
        // to 900 leaves it at 200 and the stored height is used again.
        if (bubble != measuredWidth) {
            measuredWidth = bubble;
            measuredHeight = ChatBubble::heightFor(m, m.outgoing, image, bubble, textWidth) + 2 * MessageRow::kVertical;
        }
        return measuredHeight;
    }
};

// The red count beside the contact's name.
class UnreadBadge : public QWidget
{
public:
    explicit UnreadBadge(int count) : m_text(QString::number(count))
    {
        setObjectName(QStringLiteral("chatUnreadBadge"));
        QFont f = fonts::text(12, 600);
        setFont(f);
        // The metrics need the font set above. A text 30 wide gives a badge of 42, a single narrow
        // digit the minimum of 22, which the corner radius of 11 turns into a circle.
        setFixedSize(qMax(22, fontMetrics().horizontalAdvance(m_text) + 12), 22);
    }
    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(kRed400);
        p.drawRoundedRect(QRectF(rect()), 11, 11);
        p.setPen(Qt::white);
        p.drawText(rect(), Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
};

// A dialog body as large as the window allows: the image viewer covers it all.
class WindowFilling : public QWidget
{
public:
    QSize sizeHint() const override { return QSize(1 << 16, 1 << 16); }
};

// The rows are built after the bar below them joined the window (on every rebuild, and as they
// scroll into view), so Tab would reach the bar before them: the bar's controls go back after the
// page's others once the rows are in, and again for each row built later.
class BarLastInTabOrder : public QObject
{
public:
    // Schedules a pass for the rows already there. For later ones the caller must install this
    // object as an event filter on the list; making the list its parent as well ends both
    // together.
    BarLastInTabOrder(QWidget *bar, QWidget *page, QObject *parent) : QObject(parent), m_bar(bar), m_page(page)
    {
        schedule();
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The event comes as a child is attached, possibly before it is fully set up, so the order
        // is not touched here but in a queued pass.
        if (event->type() == QEvent::ChildAdded)
            schedule();
        return false;
    }

private:
    void schedule()
    {
        // Many rows added in one go share a single pass.
        if (m_pending)
            return;
        m_pending = true;
        // Queued with this object as its context: if the list is deleted first, the call is
        // dropped.
        QMetaObject::invokeMethod(this, [this] {
            // Cleared before the work, so that a row added during the pass can schedule another
            // one.
            m_pending = false;
            if (m_bar && m_page)
                for (QWidget *stop : tabStopsIn(m_bar))
                    placeAfterInTabOrder(stop, m_page);
        }, Qt::QueuedConnection);
    }

    // Guarded pointers, because the bar or the page may be gone when the queued pass runs.
    QPointer<QWidget> m_bar;
    QPointer<QWidget> m_page;
    bool m_pending = false;
};

} // namespace

// Creates the lasting parts once: frame, title box, bar and the area for older messages. Later
// builds change only what is in them. m_rebuild is given build() as the work to run when a request
// is made.
MessagesChatView::MessagesChatView(const QString &chatId, QWidget *parent)
    : QWidget(parent), m_chatId(chatId), m_input(new TextEditingController(this)), m_refresh(new RefreshController(this)),
      m_rebuild(this, [this] { build(); })
{
    setObjectName(QStringLiteral("messagesChatView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The top end: while older messages remain, two placeholder bubbles that load them.
    m_olderArea = new QWidget;
    m_olderArea->setObjectName(QStringLiteral("chatOlder"));
    auto *olderCentre = new QHBoxLayout(m_olderArea);
    olderCentre->setContentsMargins(0, 0, 0, 0);
    auto *olderColumn = new QWidget;
    // On a wide window the placeholders stay within the column width instead of stretching across
    // it.
    olderColumn->setMaximumWidth(ScaffoldUnifed::kMaxColumnWidth);
    olderCentre->addWidget(olderColumn);
    auto *older = new QVBoxLayout(olderColumn);
    older->setContentsMargins(20, 10, 20, 0);
    older->setSpacing(8);

    m_titleBox = new QWidget;
    m_titleBox->setObjectName(QStringLiteral("chatTitle"));
    auto *titleRow = new QHBoxLayout(m_titleBox);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(10);

    // The bottom bar: the selection's buttons, or the input row, or nothing.
    m_bar = new QWidget;
    m_bar->setObjectName(QStringLiteral("chatBar"));
    auto *bar = new QVBoxLayout(m_bar);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(0);
    auto *divider = new QWidget;
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    divider->setObjectName(QStringLiteral("chatBarDivider"));
    bar->addWidget(divider);
    // Beside the input, where the user looks after sending; a load of older messages keeps it.
    auto *sendErrorRow = new QWidget;
    sendErrorRow->setObjectName(QStringLiteral("chatSendErrorRow"));
    auto *sendErrorLayout = new QVBoxLayout(sendErrorRow);
    sendErrorLayout->setContentsMargins(20, 8, 20, 0);
    m_sendErrorBox = new ErrorContainer(QString());
    m_sendErrorBox->setObjectName(QStringLiteral("chatSendError"));
    // The layout makes sendErrorRow the parent of the box. buildBar() relies on this: it shows and
    // hides the box's parent, so that the margins vanish along with the text.
    sendErrorLayout->addWidget(m_sendErrorBox);
    sendErrorRow->hide();
    bar->addWidget(sendErrorRow);
    // The order in which pages are added matters, since buildBar() picks them by number: 0 for the
    // selection's buttons, 1 for the input row, 2 for the empty page.
    m_barStack = new QStackedWidget;
    bar->addWidget(m_barStack);

    auto *selection = new QWidget;
    auto *selectionRow = new QHBoxLayout(selection);
    selectionRow->setContentsMargins(20, 10, 20, 10);
    selectionRow->setSpacing(10);
    PrimaryButtonOptions cancel;
    cancel.title = QStringLiteral("Отмена");
    cancel.color = Qt::transparent;
    cancel.textColor = Theme::instance()->colors().text;
    m_cancel = new PrimaryButton(
        [this] {
            // The rows carry tint and check from when they were built, so leaving the selection
            // needs the list rebuilt and not just the bar.
            m_thread.clearSelection();
            rebuild();
        },
        cancel);
    m_cancel->setObjectName(QStringLiteral("chatCancelSelection"));
    PrimaryButtonOptions remove;
    remove.title = QStringLiteral("Удалить");
    remove.color = kRed400;
    // Only opens the confirmation; the request itself leaves from doDelete().
    m_delete = new PrimaryButton([this] { deleteSelectedMessages(); }, remove);
    m_delete->setObjectName(QStringLiteral("chatDeleteSelection"));
    selectionRow->addWidget(m_cancel, 1);
    selectionRow->addWidget(m_delete, 1);
    m_barStack->addWidget(selection);

    auto *input = new QWidget;
    auto *inputRow = new QHBoxLayout(input);
    inputRow->setContentsMargins(20, 8, 12, 8);
    inputRow->setSpacing(8);
    m_field = new ChatInputField;
    m_field->setObjectName(QStringLiteral("chatField"));
    m_field->setMaxLength(kMaxLength);
    m_field->setFont(fonts::text(15));
    // The field and m_input mirror each other: typing goes into the controller here, and a change
    // made through the controller comes back by the next connection.
    connect(m_field, &ChatInputField::textEdited, this, [this](const QString &text) {
        m_input->setText(text);
        // Only the change between empty and non-empty matters, since it swaps the attach and send
        // buttons. The request skips rebuild(), so typing does not rebuild the message list.
        if (m_inputEmpty != text.isEmpty()) {
            m_inputEmpty = text.isEmpty();
            m_rebuild.request();
        }
    });
    // The comparison ends the loop between the two: after a keystroke both texts are equal and the
    // field is not written again, which could move the cursor.
    connect(m_input, &TextEditingController::textChanged, this, [this](const QString &text) {
        if (m_field->text() != text)
            m_field->setText(text);
    });
    // Enter sends, like the send button, which an empty field does not offer.
    connect(m_field, &ChatInputField::returnPressed, this, [this] {
        // The busy flags are tested here because the field stays focused and only read-only during
        // a request. The send button needs no such test, as buildBar() hides it meanwhile.
        if (!m_field->text().isEmpty() && !m_sending && !m_uploading)
            sendMessage(m_field->text());
    });
    inputRow->addWidget(m_field, 1, Qt::AlignBottom);
    m_spinner = new Spinner(24, 2.5, [] { return Theme::instance()->colors().accent; });
    m_spinner->setObjectName(QStringLiteral("chatSpinner"));
    m_spinner->setFixedSize(40, 40);
    const auto iconColor = [this] { return Theme::instance()->colors().accent; };
    // Drawn in the disabled colour until a contact is known, in step with setEnabled() in
    // buildBar() and the check in selectImage().
    m_attach = new IconButton(
        Icons::rounded(kAttach), 24,
        [this] { return m_contact ? Theme::instance()->colors().accent : Theme::instance()->colors().disabled; },
        [this] { selectImage(); });
    m_attach->setObjectName(QStringLiteral("chatAttach"));
    m_send = new IconButton(Icons::rounded(kSend), 24, iconColor, [this] {
        if (!m_field->text().isEmpty())
            sendMessage(m_field->text());
    });
    m_send->setObjectName(QStringLiteral("chatSend"));
    inputRow->addWidget(m_spinner);
    inputRow->addWidget(m_attach);
    inputRow->addWidget(m_send);
    m_barStack->addWidget(input);
    m_barStack->addWidget(new QWidget); // nothing: the notifications cannot be answered

    ScaffoldUnifedOptions options;
    // Reversed, the frame starts at the bottom, so its footer is the upper end. That is why the
    // placeholders for older messages are passed as the footer.
    options.reverse = true;
    options.disablePadding = true;
    options.titleWidget = m_titleBox;
    options.footer = m_olderArea;
    options.bottomNavigationBar = m_bar;
    // Pulling asks for a full refresh, while reaching the older end calls fetch() without it, as
    // set in build().
    options.onRefresh = [this] { fetch(true); };
    options.header = RefreshHeaderTexts{QStringLiteral("Обновить"), QStringLiteral("Отпустите чтобы обновить"),
                                        QStringLiteral("Обновление..."), QStringLiteral("Обновлено"),
                                        QStringLiteral("Не удалось обновить"), 600};
    m_page = new ScaffoldUnifed({}, m_refresh, QString(), options);
    layout->addWidget(m_page);

    // Runs once now and again on each theme change. The captured divider and layout belong to this
    // view, and the connection ends with it.
    const auto applyTheme = [this, divider, older] {
        // The placeholders take the theme's shimmer colours when made.
        clearLayout(older, LayoutRemoval::deleteNow);
        const bool dark = Theme::instance()->isDark();
        older->addWidget(new MessageShimmerPlaceholder(dark, 220, 40, true));
        older->addWidget(new MessageShimmerPlaceholder(dark, 260, 40, false));
        QPalette p = divider->palette();
        p.setColor(QPalette::Window, Theme::instance()->colors().divider);
        divider->setPalette(p);
        QPalette f = m_field->palette();
        f.setColor(QPalette::Text, Theme::instance()->colors().text);
        f.setColor(QPalette::Base, Qt::transparent);
        m_field->setPalette(f);
        m_bar->setAutoFillBackground(true);
        QPalette b = m_bar->palette();
        b.setColor(QPalette::Window, Theme::instance()->colors().background);
        m_bar->setPalette(b);
        // The rows are given the light or dark setting when they are created, so a theme change
        // needs a new list.
        rebuild();
    };
    applyTheme();
    connect(Theme::instance(), &Theme::changed, this, applyTheme);

    // m_bodyDirty is set by applyTheme() above, so this first build includes the list. fetch()
    // then requests another one that shows the loading state.
    build();
    fetch();
}

// The tail is appended as given, so it must bring its own slash, like "/send". Without a tail this
// is the address that fetch() reads.
QString MessagesChatView::chatPath(const QString &tail) const
{
    return serviceUrl(servicePath({"api/mobile/v2/messaging/chat", m_chatId}) + tail);
}

// For changes that touch the messages. A bare m_rebuild.request() refreshes only title and bar,
// which would leave old rows on screen after a new selection or a new page.
void MessagesChatView::rebuild()
{
    m_bodyDirty = true;
    m_rebuild.request();
}

// Loads one page of messages. fullRefresh goes both to the query and to apply(), and the two must
// get the same value for the page to be merged the way it was requested.
void MessagesChatView::fetch(bool fullRefresh)
{
    if (m_loading)
        return; // fetches never overlap; one asked for meanwhile is dropped
    m_error.reset();
    m_loading = true;
    rebuild();
    const ChatThread::PageQuery query = m_thread.nextQuery(fullRefresh);
    // The closing step is not told how the request ended, so the failure callback leaves it a
    // note. It is shared because this function has returned by then.
    auto failed = std::make_shared<bool>(false);
    DioClient::get(this)
        ->get(chatPath(), {{QStringLiteral("offset"), QString::number(query.offset)},
                           {QStringLiteral("limit"), QString::number(query.limit)}})
        ->then(
            this,
            [this, fullRefresh](const http::Response &response) {
                const QJsonObject answer = response.object();
                // Everything is parsed into locals first: one malformed message throws before the
                // thread, the contact or the counts have changed.
                QList<ChatMessage> page;
                std::optional<ScheduleUser> contact;
                try {
                    for (const QJsonValue &v : answer.value(QStringLiteral("messages")).toArray())
                        page.append(ChatMessage::fromJson(v.toObject()));
                    if (answer.value(QStringLiteral("contact")).isObject())
                        contact = ScheduleUser::fromJson(answer.value(QStringLiteral("contact")).toObject());
                } catch (const FormatException &e) {
                    // Turned into the error type that the failure callback takes.
                    throw ServiceError::format(QString::fromUtf8(e.what()));
                }
                m_thread.apply(page, fullRefresh);
                // An answer without a contact clears the earlier one: the title then shows the
                // not-found text and attaching is disabled.
                m_contact = contact;
                // A missing total reads as 0, and build() then offers no older messages.
                m_total = answer.value(QStringLiteral("total")).toInt();
                m_unread = answer.value(QStringLiteral("unread")).toInt();
                // The view may be closed before the frame has been drawn, hence the guarded
                // pointer.
                QPointer<MessagesChatView> self(this);
                afterFirstFrame(this, [self] {
                    if (self)
                        self->readMessages();
                });
            },
            [this, failed](const ServiceError &error) {
                *failed = true;
                m_error = error.bodyError().isEmpty() ? error_texts::unknown : error.bodyError();
            })
        ->finally(this, [this, failed] {
            // Has to be cleared before the rebuild below, which reads it for the title, the
            // loading indicator and the selection's buttons.
            m_loading = false;
            if (*failed)
                m_refresh->refreshFailed();
            else
                m_refresh->refreshCompleted();
            // Told in either case: the fetch may have been started by a pull, by reaching the
            // older end or by neither.
            m_refresh->loadComplete();
            rebuild();
        });
}

// Reports the unread messages to the service and marks them in the thread only after it has
// confirmed.
void MessagesChatView::readMessages()
{
    // The ids are fixed now, so a message arriving within the next second is not reported as read
    // by this call.
    const QList<qint64> ids = m_thread.unreadIds();
    if (ids.isEmpty())
        return;
    // A second later, and only while the page is open.
    TimerSource::callLater(1000, this, [this, ids] {
        DioClient::get(this)
            ->post(chatPath(QStringLiteral("/mark")), QJsonObject{{QStringLiteral("ids"), idsJson(ids)}})
            ->then(
                this,
                [this, ids](const http::Response &response) {
                    requireSuccess(response);
                    m_thread.markReceived(ids);
                    // Takes the service's own count instead of subtracting the reported ids.
                    m_unread = response.object().value(QStringLiteral("unread")).toInt();
                    rebuild();
                },
                [this](const ServiceError &) {
                    // The messages stay unread in the thread, so the next successful fetch tries
                    // again.
                    m_error = error_texts::unknown;
                    rebuild();
                });
    });
}

// Shared by the Enter key, the send button and uploadImage(), which passes a picture as message
// text.
void MessagesChatView::sendMessage(const QString &content)
{
    qInfo().noquote() << QStringLiteral("sending: ") + content;
    m_sendError.reset();
    m_sending = true;
    rebuild();
    DioClient::get(this)
        ->post(chatPath(QStringLiteral("/send")), QJsonObject{{QStringLiteral("content"), content}})
        ->then(
            this,
            [this](const http::Response &response) {
                requireSuccess(response);
                // Cleared only after success; the field follows through the controller's signal.
                m_input->clear();
                // The new message is not added by hand; it appears with the fetched page, carrying
                // the id the service gave it.
                fetch(true);
            },
            // The typed text stays, so nothing is lost.
            [this](const ServiceError &error) { m_sendError = writeErrorText(error); })
        ->finally(this, [this] {
            m_sending = false;
            rebuild();
            // After success and failure alike, so the user can go on typing even when the send
            // button was clicked.
            m_field->setFocus();
        });
}

void MessagesChatView::toggleMessageSelected(const ChatMessage &message)
{
    const bool was = m_thread.isSelected(message.id);
    // False means the thread left the selection as it was, so there is nothing to redraw.
    if (!m_thread.toggleSelected(message))
        return;
    // Names the row whose check is to grow in at the next build. Deselecting sets -1, so nothing
    // is animated.
    m_justSelected = was ? -1 : message.id;
    rebuild();
}

void MessagesChatView::deleteSelectedMessages()
{
    if (!m_thread.hasSelection() || m_deleting)
        return;
    auto *frame = new DialogFrame;
    frame->setObjectName(QStringLiteral("chatDeleteDialog"));
    frame->setTitle(new AlertTitle(QStringLiteral("Удалить сообщения")));
    auto *text = new TextLabel(QStringLiteral("Выбранные сообщения будут навсегда удалены из переписки"), fonts::text(15),
                               [] { return Theme::instance()->colors().text; });
    text->setWordWrap(true);
    frame->setContent(text, QMargins(20, 20, 20, 20), 420);
    PrimaryButtonOptions confirm;
    confirm.title = QStringLiteral("Удалить");
    confirm.color = kRed400;
    // Created without a handler, because the handler needs the dialog, which exists only after
    // showDialog().
    auto *button = new PrimaryButton({}, confirm);
    button->setObjectName(QStringLiteral("chatDeleteConfirm"));
    frame->setActions({button}, true);
    OverlayRouteOptions route;
    route.barrierColor = dialogBarrierColor();
    OverlayRoute *dialog = Overlay::of(this)->showDialog(frame, route);
    // The dialog may be dismissed and deleted on its own, so the handler checks it before use.
    QPointer<OverlayRoute> guard(dialog);
    button->setOnPressed([this, guard, button] {
        if (guard)
            doDelete(guard, button);
    });
}

// Sends the confirmed deletion. The request belongs to the view, so dismissing the dialog
// meanwhile does not stop it.
void MessagesChatView::doDelete(OverlayRoute *dialog, PrimaryButton *button)
{
    // A second press while the request runs must not send the same ids again.
    if (m_deleting)
        return;
    m_deleting = true;
    QPointer<OverlayRoute> route(dialog);
    QPointer<PrimaryButton> confirm(button);
    if (confirm) {
        confirm->setIsLoading(true);
        confirm->setIsEnabled(false);
    }
    DioClient::get(this)
        ->post(chatPath(QStringLiteral("/delete")), QJsonObject{{QStringLiteral("ids"), idsJson(m_thread.selectedIds())}})
        ->then(
            this,
            [this](const http::Response &response) {
                requireSuccess(response);
                // Only on success: after a failure the messages stay selected for another attempt.
                m_thread.clearSelection();
                fetch(true);
            },
            // The draft in the input is not the dialog's business: it stays.
            [this](const ServiceError &error) { m_error = writeErrorText(error); })
        ->finally(this, [this, route] {
            // Both outcomes end here: the dialog closes if it is still open, and a failure is
            // shown above the messages through m_error.
            m_deleting = false;
            if (route)
                route->close();
            rebuild();
        });
}

void MessagesChatView::selectImage()
{
    // Repeats the conditions under which buildBar() disables or hides the button.
    if (!m_contact || m_uploading || m_sending)
        return;
    QPointer<MessagesChatView> self(this);
    ImagePicker::current().pickImage(this, [self](const std::optional<PickedImage> &image) {
        // No image means that nothing was picked. The view itself may also have been closed while
        // the picker was open.
        if (!self || !image)
            return;
        if (!image->refusal.isEmpty())
            showSnackbar(self, snack::failure(), snack::failureIcon(), image->refusal);
        else
            self->uploadImage(image->bytes, image->fileName, image->mimeType);
    });
}

// Works in two steps: the file is uploaded first, then its addresses are sent as an ordinary
// message. sendMessage() sets m_sending before m_uploading is cleared below, so the bar stays busy
// without a gap.
void MessagesChatView::uploadImage(const QByteArray &bytes, const QString &fileName, const QByteArray &mimeType)
{
    m_sendError.reset();
    m_uploading = true;
    rebuild();
    // The picker's type takes precedence; the file name decides only when that is empty.
    http::Multipart form{{QStringLiteral("file"), bytes, fileName, mimeType.isEmpty() ? imageMimeType(fileName) : mimeType}};
    DioClient::get(this)
        ->post(serviceUrl(servicePath({"api/mobile/v2/messaging/upload"})), form)
        ->then(
            this,
            [this](const http::Response &response) {
                // This answer is nested under "result", unlike those checked by requireSuccess().
                // If it is missing, the status is empty and the format error below is thrown.
                const QJsonObject result = response.object().value(QStringLiteral("result")).toObject();
                qInfo().noquote() << QString::fromUtf8(QJsonDocument(result).toJson(QJsonDocument::Compact));
                const QString status = result.value(QStringLiteral("status")).toString();
                if (status == QLatin1String("failed")) {
                    const QString text = result.value(QStringLiteral("error")).toString();
                    m_sendError = text.isEmpty() ? error_texts::unknown : text;
                    // A refusal by the service is handled with its own text, and no message is
                    // sent.
                    return;
                }
                if (status != QLatin1String("success"))
                    throw ServiceError::format(QStringLiteral("status"));
                // The picture travels as message text: an img tag with the full file in
                // data-original and the preview in src.
                sendMessage(QStringLiteral("<img class='chat-message-image' data-original='")
                            + result.value(QStringLiteral("file")).toString() + QStringLiteral("' src='")
                            + result.value(QStringLiteral("preview")).toString() + QStringLiteral("'>"));
            },
            [this](const ServiceError &error) {
                m_sendError = error.bodyError().isEmpty() ? error_texts::unknown : error.bodyError();
            })
        ->finally(this, [this] {
            m_uploading = false;
            rebuild();
        });
}

// Reached from a bubble through the callback given in buildRow().
void MessagesChatView::openImage(const QString &address)
{
    auto *page = new WindowFilling;
    auto *fill = new QVBoxLayout(page);
    fill->setContentsMargins(0, 0, 0, 0);
    auto *viewer = new FullScreenPage(new ZoomableNetworkImage(QUrl(address)));
    viewer->setObjectName(QStringLiteral("chatImageViewer"));
    fill->addWidget(viewer);
    OverlayRouteOptions route;
    route.barrierColor = QColor(0, 0, 0, 222); // 87 %
    route.barrierDismissible = false;
    // No margin around the body, so that the oversized WindowFilling can reach the window's edges.
    route.insets = QMargins();
    route.alignment = Qt::Alignment();
    route.transition = OverlayRouteOptions::Transition::SlideUp;
    route.durationMs = 250;
    Overlay::of(this)->showDialog(page, route);
}

// Runs when m_rebuild carries out a request, and once directly from the constructor.
void MessagesChatView::build()
{
    buildTitle();
    buildBar();
    if (!m_bodyDirty)
        return;
    // Cleared before the work, so a rebuild() called while the rows are being made is not lost.
    m_bodyDirty = false;
    // With 50 messages held of 120, the placeholders show and scrolling to them loads more. At 120
    // of 120 both are switched off, the loading by an empty function.
    const bool older = m_thread.held() < m_total;
    m_olderArea->setVisible(older);
    m_page->scrollArea()->setOnLoading(older ? std::function<void()>([this] { fetch(); }) : std::function<void()>());
    QList<QWidget *> body = buildBody();
    std::reverse(body.begin(), body.end()); // the reversed frame lists the bottom first
    m_page->setChildren(body);
    // Already copied by buildBody(); resetting it keeps a later rebuild from animating the same
    // check again.
    m_justSelected = -1;
}

// Lists the body from top to bottom, which build() then reverses. The messages become one
// LazyColumn that asks for heights by index and has a row widget made only when it needs one.
QList<QWidget *> MessagesChatView::buildBody()
{
    QList<QWidget *> out;
    // Only until a contact is known: a later refresh leaves the conversation in view without this
    // indicator.
    if (!m_contact && m_loading)
        out << new LoadingIndicator;
    if (m_thread.messages().isEmpty() && !m_loading)
        out << new EmptyFolder(QStringLiteral("Пока нет сообщений"), QString());
    if (m_error) {
        auto *box = new QWidget;
        auto *layout = new QVBoxLayout(box);
        layout->setContentsMargins(20, 10, 20, 10);
        layout->addWidget(new ErrorContainer(*m_error));
        out << box;
    }
    const bool dark = Theme::instance()->isDark();
    // Shared by the two functions below, which outlive this call. The list is also where the
    // measured sizes are kept.
    auto lines = std::make_shared<QList<ChatLine>>();
    for (const ChatThread::DayGroup &group : m_thread.dayGroups()) {
        // Each heading comes just before its day's messages. A non-empty day text is what marks a
        // line as a heading.
        lines->append(ChatLine{group.label, {}, false, false});
        for (const ChatMessage &message : group.messages)
            lines->append(ChatLine{QString(), message, message.showsImage(), m_thread.isSelected(message.id)});
    }
    const auto makeDay = [](const QString &label) {
        auto *day = new TextLabel(label, fonts::text(13, 500), [] { return Theme::instance()->colors().textMuted; });
        day->setObjectName(QStringLiteral("chatDay"));
        day->setAlignment(Qt::AlignCenter);
        day->setContentsMargins(0, 14, 0, 6);
        return day;
    };
    // Every heading is one line of the same font.
    auto dayHeight = std::make_shared<int>(-1);
    const auto height = [lines, dayHeight, makeDay](int index, int width) {
        ChatLine &line = (*lines)[index];
        if (line.day.isEmpty())
            return line.height(width);
        if (*dayHeight < 0) {
            // A throwaway label is measured for the first heading asked about; all others reuse
            // the result.
            std::unique_ptr<QWidget> probe(makeDay(line.day));
            *dayHeight = probe->hasHeightForWidth() ? probe->heightForWidth(width) : probe->sizeHint().height();
        }
        return *dayHeight;
    };
    // The check of a message just selected grows in once, when its row is first built.
    auto justSelected = std::make_shared<qint64>(m_justSelected);
    const auto make = [this, lines, dark, justSelected, makeDay](int index) -> QWidget * {
        const ChatLine &line = lines->at(index);
        if (!line.day.isEmpty())
            return makeDay(line.day);
        const bool grows = line.message.id == *justSelected;
        // Used up by the first build of the row, so scrolling it away and back does not repeat the
        // animation.
        if (grows)
            *justSelected = -1;
        return buildRow(line.message, dark, grows);
    };
    auto *days = new LazyColumn(int(lines->size()), height, make);
    days->setObjectName(QStringLiteral("chatDays"));
    days->setContentsMargins(0, 0, 0, 10);
    // The widest bubble plus the margin on both sides.
    days->setPreferredWidth(kBubbleWidth + 2 * MessageRow::kSide);
    // Owned by the list, so each rebuilt list brings its own filter and the old one goes with the
    // old list.
    days->installEventFilter(new BarLastInTabOrder(m_barStack, this, days));
    out << days;
    return out;
}

// Wraps the message's bubble in a row and links its callbacks to this view through a guarded
// pointer.
QWidget *MessagesChatView::buildRow(const ChatMessage &message, bool dark, bool growCheck)
{
    const bool selected = m_thread.isSelected(message.id);
    QPointer<MessagesChatView> self(this);
    ChatBubble *bubble = message.getWidget(
        dark, message.outgoing, kBubbleWidth, selected,
        [self](const QString &address) {
            if (self)
                self->openImage(address);
        },
        [self](const ChatMessage &m) {
            if (self)
                self->toggleMessageSelected(m);
        });
    auto *row = new MessageRow(bubble, message.outgoing, selected);
    row->setObjectName(QStringLiteral("chatRow%1").arg(message.id));
    // The same condition under which MessageRow::bubbleWidth() reserves room for the check; the
    // two have to change together.
    if (message.outgoing && selected) {
        // The parameter refers to an entry of the line list, so the callback keeps its own copy.
        const ChatMessage copy = message;
        auto *check = new IconButton(Icons::rounded(kCheckCircle), 24, [] { return Theme::instance()->colors().accent; },
                                     [self, copy] {
                                         if (self)
                                             self->toggleMessageSelected(copy);
                                     });
        check->setObjectName(QStringLiteral("chatCheck"));
        check->setBoxSize(MessageRow::kCheck);
        row->setCheck(check);
        // Just selected: the check grows in over 250 ms and fades in over 150 ms.
        if (growCheck) {
            auto *grow = new QVariantAnimation(row);
            grow->setDuration(250);
            grow->setStartValue(0.0);
            grow->setEndValue(1.0);
            QObject::connect(grow, &QVariantAnimation::valueChanged, row, [row](const QVariant &v) { row->setGrow(v.toReal()); });
            // Set before the start, so the check is not drawn at full size for a moment.
            row->setGrow(0);
            grow->start(QAbstractAnimation::DeleteWhenStopped);
            auto *opacity = new QGraphicsOpacityEffect(check);
            opacity->setOpacity(0);
            check->setGraphicsEffect(opacity);
            auto *fade = new QPropertyAnimation(opacity, "opacity", check);
            fade->setDuration(150);
            fade->setStartValue(0.0);
            fade->setEndValue(1.0);
            // Removing the effect also deletes it, and the check is painted directly again.
            QObject::connect(fade, &QPropertyAnimation::finished, check, [check] { check->setGraphicsEffect(nullptr); });
            fade->start(QAbstractAnimation::DeleteWhenStopped);
        }
    }
    return row;
}

void MessagesChatView::buildTitle()
{
    // The cast holds because the constructor gives the title box exactly this kind of layout.
    auto *row = static_cast<QHBoxLayout *>(m_titleBox->layout());
    clearLayout(row);
    if (m_contact) {
        auto *avatar = new Avatar(m_contact->image, 36, 10);
        avatar->setObjectName(QStringLiteral("chatAvatar"));
        row->addWidget(avatar);
    }
    // Without a contact the title tells a running load ("...") from one that has ended without
    // finding anybody.
    const QString name = m_contact ? m_contact->name : m_loading ? QStringLiteral("...") : QStringLiteral("Не найдено");
    auto *title = new TextLabel(name, fonts::text(18, 500), [] { return Theme::instance()->colors().appBarForeground; });
    title->setObjectName(QStringLiteral("chatName"));
    title->setElide(true);
    row->addWidget(title, 1);
    if (m_unread > 0)
        row->addWidget(new UnreadBadge(m_unread));
    if (m_contact) {
        // A copy, since the next fetch may replace or clear m_contact while the button is still
        // there.
        const ScheduleUser contact = *m_contact;
        auto *info = new IconButton(Icons::rounded(kInfo), 24, [] { return Theme::instance()->colors().appBarForeground; },
                                    [this, contact] {
                                        UserInfoOptions options;
                                        // The conversation with this contact is already open.
                                        options.disableMessageButton = true;
                                        showUserInfo(contact, this, options);
                                    });
        info->setObjectName(QStringLiteral("chatInfo"));
        m_page->appBar()->setActions({info});
    } else {
        m_page->appBar()->setActions({});
    }
}

// Picks one of three states: a selection comes first, then the notifications chat, which has no
// input, and otherwise the input row.
void MessagesChatView::buildBar()
{
    const bool inputShown = !m_thread.hasSelection() && m_chatId != kNotificationsChat;
    if (m_sendError)
        m_sendErrorBox->setMessage(*m_sendError);
    // A send error is hidden while messages are selected, but kept: it returns with the input row.
    m_sendErrorBox->parentWidget()->setVisible(inputShown && m_sendError.has_value());
    if (m_thread.hasSelection()) {
        m_barStack->setCurrentIndex(0);
        // Both buttons show the loading state while messages are being fetched.
        m_cancel->setIsLoading(m_loading);
        m_delete->setIsLoading(m_loading);
        m_barStack->setVisible(true);
        return;
    }
    if (m_chatId == kNotificationsChat) {
        m_barStack->setCurrentIndex(2);
        m_barStack->setVisible(false);
        return;
    }
    m_barStack->setVisible(true);
    m_barStack->setCurrentIndex(1);
    m_field->setPlaceholderText(m_uploading ? QStringLiteral("Загрузка изображения...") : QStringLiteral("Напишите сообщение"));
    const bool busy = m_sending || m_uploading;
    // Read-only, not disabled, while busy: the keyboard stays in the field for the next message.
    m_field->setReadOnly(busy);
    m_spinner->setVisible(busy);
    // The field takes the keyboard once, when the conversation first shows it.
    if (!m_fieldFocused && m_field->isVisible()) {
        // Until the window is shown isVisible() is false, so earlier builds leave this to a later
        // one. Once set, the flag keeps rebuilds from pulling the focus back to the field.
        m_fieldFocused = true;
        m_field->setFocus(Qt::OtherFocusReason);
    }
    // Of spinner, attach and send one shows at a time: the spinner while busy, otherwise attach
    // for an empty field and send for a filled one.
    m_attach->setVisible(!busy && m_inputEmpty);
    m_attach->setEnabled(bool(m_contact));
    m_send->setVisible(!busy && !m_inputEmpty);
}
