/*
 * Collects a score of one to five and an optional note for one event and posts them. Taps on the
 * stars go through setScore(), and build() redraws the stars, the error box and the send button
 * from m_score, m_error and m_isLoading. submit() sends the request once a score is set. Its
 * handlers can outlive the widget, so they work through guarded pointers and copies taken before
 * the request starts. A success shows a notice, runs the host's callback and then closes a route,
 * while a failure leaves the sheet open with an error.
 */
#include "src/schedule/events/event_scoring_view.h"

#include "src/classes/classes.h"
#include "src/classes/dio_client.h"
#include "src/classes/service_path.h"
#include "src/classes/error_text.h"
#include "src/schedule/events/schedule_event_rules.h"
#include "src/shared/alert_title.h"
#include "src/shared/app_text_input_control.h"
#include "src/shared/dialogs.h"
#include "src/shared/divider.h"
#include "src/shared/error_container.h"
#include "src/shared/fonts.h"
#include "src/shared/icons.h"
#include "src/shared/primary_button.h"
#include "src/shared/surface.h"
#include "src/shared/tap_area.h"
#include "src/shared/theme.h"
#include "toolkit/overlay.h"
#include "toolkit/text_controller.h"

#include <QHBoxLayout>
#include <QJsonObject>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
constexpr char32_t kStar = 0xE838;
constexpr char32_t kSend = 0xE163;

TextLabel *caption(const QString &text)
{
    auto *label = new TextLabel(text, fonts::text(14, 500), [] { return Theme::instance()->colors().text; });
    label->setWordWrap(true);
    return label;
}
} // namespace

// The score starts at 0, meaning none chosen, so the first build() shows five empty stars and a
// disabled send button. The notes controller is a child of this widget and is destroyed with it.
EventScoringView::EventScoringView(qint64 eventId, std::function<void()> onScored, QWidget *parent)
    : QWidget(parent), m_eventId(eventId), m_onScored(std::move(onScored)),
      m_notesController(new TextEditingController(this))
{
    setObjectName(QStringLiteral("eventScoringView"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 16);
    column->setSpacing(0);
    auto *title = new AlertTitle(QStringLiteral("Оценить занятие"));
    column->addWidget(title);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(20, 16, 20, 0);
    body->setSpacing(12);
    body->addWidget(caption(QStringLiteral("Ваша оценка (от 1 до 5)")));
    // The tap and send callbacks hold this guarded pointer instead of a raw one. It turns null
    // when the view is destroyed, and a late call then does nothing.
    QPointer<EventScoringView> self(this);
    auto *starRow = new QHBoxLayout;
    starRow->setSpacing(6);
    for (int i = 1; i <= 5; ++i) {
        auto *tap = new TapArea;
        // These names carry the star's number and stay fixed, while build() renames the icon
        // inside according to its state.
        tap->setObjectName(QStringLiteral("scoreStar%1").arg(i));
        tap->setCursor(Qt::PointingHandCursor);
        auto *layout = new QHBoxLayout(tap);
        layout->setContentsMargins(4, 4, 4, 4);
        auto *star = new IconView(Icons::outlined(kStar), 30, [] { return Theme::instance()->colors().disabled; });
        layout->addWidget(star);
        m_stars << star;
        tap->setOnTap([self, i] {
            if (self)
                self->setScore(i);
        });
        starRow->addWidget(tap);
    }
    starRow->addStretch(1);
    body->addLayout(starRow);
    body->addWidget(new Divider);
    body->addWidget(caption(QStringLiteral("Ваш отзыв о занятии (необязательно)")));
    m_notes = new AppTextInputControl(m_notesController, QStringLiteral("Напр.: на площадке, Иванов"), TextInputType::name);
    m_notes->setObjectName(QStringLiteral("scoreNotes"));
    m_notes->setFixedHeight(70);
    // The limit sits on the inner line edit, which stops longer input, so submit() does not check
    // the length of the note.
    m_notes->field()->setMaxLength(100);
    body->addWidget(m_notes);
    body->addWidget(new Divider);
    m_errorBox = new ErrorContainer(QString());
    m_errorBox->setObjectName(QStringLiteral("scoreError"));
    body->addWidget(m_errorBox);
    PrimaryButtonOptions options;
    options.title = QStringLiteral("Отправить отзыв");
    options.icon = Icons::rounded(kSend);
    options.fillIcon = true;
    options.textColor = QColor(Qt::white);
    options.height = 48;
    m_send = new PrimaryButton([self] {
        if (self)
            self->submit();
    }, options);
    m_send->setObjectName(QStringLiteral("sendScore"));
    body->addWidget(m_send);
    column->addLayout(body);
    build();
}

void EventScoringView::setScore(int score)
{
    // A chosen score can change but never go back to none.
    if (score < 1 || score > 5)
        return;
    m_score = score;
    build();
}

void EventScoringView::build()
{
    for (int i = 0; i < m_stars.size(); ++i) {
        // The index counts from 0 and the score from 1: a score of 3 fills indexes 0, 1 and 2, and
        // a score of 0 fills none.
        const bool full = i < m_score;
        IconView *star = m_stars[i];
        star->setIcon(full ? Icons::rounded(kStar) : Icons::outlined(kStar));
        star->setFill(full);
        // The colour is passed as a function, so the disabled colour is looked up in the theme
        // when the icon asks for it. The flag is captured by value because it ends with this turn
        // of the loop.
        star->setColor([full] { return full ? event_rules::kOrange : Theme::instance()->colors().disabled; });
        star->setObjectName(full ? QStringLiteral("starFilled") : QStringLiteral("starEmpty"));
    }
    m_errorBox->setVisible(m_error.has_value());
    if (m_error)
        m_errorBox->setMessage(*m_error);
    m_send->setIsEnabled(m_score > 0);
    m_send->setIsLoading(m_isLoading);
}

void EventScoringView::submit()
{
    // Repeats the conditions shown by the button, since submit() is public and can be called
    // without it. A second call during a request sends nothing.
    if (m_isLoading || m_score <= 0)
        return;
    m_isLoading = true;
    m_error.reset();
    build();
    QPointer<EventScoringView> self(this);
    // The notice and the host's callback run even when the sheet was dismissed meanwhile.
    QPointer<QWidget> window(this->window());
    // The window, the route and the callback are fetched now because the success handler may run
    // after the view is gone, when they could no longer be reached through it.
    QPointer<OverlayRoute> route(OverlayRoute::of(this));
    const std::function<void()> onScored = m_onScored;
    // The body is fixed at this point, so a star tapped during the request changes the display but
    // not the score being sent. An untouched note goes out as an empty string.
    const QJsonObject body{{QStringLiteral("score"), m_score}, {QStringLiteral("notes"), m_notesController->text()}};
    DioClient::get(this)
        ->post(serviceUrl(servicePath({endpoint::schedule, m_eventId, "score"})), body)
        ->then(
            nullptr,
            [self, window, route, onScored](const http::Response &response) {
                const QJsonObject answer = response.object();
                const QJsonValue status = answer.value(QStringLiteral("status"));
                // An answered request can still be a refusal. A missing or null status counts as
                // success, and so does "success". Other values are failures, including non-string
                // ones, because toString() gives an empty string for them.
                if (!status.isUndefined() && !status.isNull() && status.toString() != QLatin1String("success")) {
                    const QString error = answer.value(QStringLiteral("error")).toString();
                    if (self)
                        self->m_error = error.isEmpty() ? error_texts::unknown : error;
                    // Leaves before the notice, the callback and the closing, so the sheet stays
                    // open for another try. The final step still ends the loading state and shows
                    // the error.
                    return;
                }
                const QJsonValue notify = answer.value(QStringLiteral("notify"));
                if (notify.isObject())
                    updateNotify(notify);
                if (window)
                    showSnackbar(window, snack::success(), snack::successIcon(), QStringLiteral("Оценка принята"));
                // Has to be read before the callback, which may close the sheet itself.
                // Afterwards, a sheet closed by the host would look the same as one dismissed
                // during the request, and in that second case no other route may be popped.
                const bool wasOpen = route && !route->isClosing();
                if (onScored)
                    onScored();
                // As a navigator's pop: the sheet closes, or, when the host has already closed it
                // in its callback, the route now on top does (the dialog the sheet stood over).
                if (route && !route->isClosing())
                    route->close();
                else if (wasOpen && window)
                    Overlay::of(window)->popTopRoute();
            },
            [self](const ServiceError &error) {
                if (self)
                    self->m_error = errorText(error, ErrorVariant::LessonView);
            })
        ->finally(nullptr, [self] {
            if (!self)
                return;
            // The handlers above store only the error. This step, shared by success and failure,
            // clears the loading flag and redraws, which makes that error visible.
            self->m_isLoading = false;
            self->build();
        });
}
