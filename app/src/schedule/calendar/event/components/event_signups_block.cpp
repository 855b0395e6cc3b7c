/*
 * Lists the applications for a lesson and leads from a row to the approval dialog or the learner's
 * card. fetch() fills m_signups and asks m_rebuild for a redraw; build() then recreates the rows
 * from that list. Rows know their application by index, so the open methods check the index
 * against the current list.
 */
#include "src/schedule/calendar/event/components/event_signups_block.h"

#include "src/classes/classes.h"
#include "src/classes/date_format.h"
#include "src/classes/dio_client.h"
#include "src/classes/service_path.h"
#include "src/schedule/calendar/event/components/event_signup_approve_dialog.h"
#include "src/schedule/events/parts/user_info_view.h"
#include "src/shared/avatar.h"
#include "src/shared/clear_layout.h"
#include "src/shared/divider.h"
#include "src/shared/fonts.h"
#include "src/shared/loading_indicator.h"
#include "src/shared/surface.h"
#include "src/shared/tap_area.h"
#include "src/shared/theme.h"
#include "toolkit/overlay.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// The learner's progress in a small outlined badge.
class TracksBadge : public QWidget
{
public:
    TracksBadge(const QString &text, QWidget *parent) : QWidget(parent), m_text(text)
    {
        setObjectName(QStringLiteral("signupTracks"));
        const QFontMetrics fm(font());
        // Leaves 6 pixels on the left and right and 2 above and below: a text 30 wide gets a badge
        // 42 wide.
        setFixedSize(fm.horizontalAdvance(m_text) + 12, fm.height() + 4);
        Theme::watch(this);
    }
    // Hides QWidget::font(), so measuring in the constructor and painting use the same font.
    QFont font() const { return fonts::text(12, 700); }
    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor grey = Theme::instance()->colors().textMuted;
        p.setPen(QPen(grey, 1));
        p.setBrush(Qt::NoBrush);
        // A pen 1 wide is centred on its path, so the half-pixel inset keeps the outline inside
        // the widget: at width 42 the path runs from 0.5 to 41.5.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        p.setFont(font());
        p.drawText(rect(), Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
};

} // namespace

EventSignupsBlock::EventSignupsBlock(bool inDialog, const ScheduleItem &event, std::function<void()> onSignupApproved,
                                     QWidget *parent)
    : QWidget(parent), m_inDialog(inDialog), m_event(event), m_onSignupApproved(std::move(onSignupApproved)),
      m_layout(new QVBoxLayout(this)), m_rebuild(this, [this] { build(); })
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // Goes before build() because it sets m_isLoading, so the first build shows the loading row
    // instead of an empty block.
    fetch();
    build();
}

void EventSignupsBlock::fetch()
{
    m_isLoading = true;
    m_rebuild.request();
    QPointer<EventSignupsBlock> self(this);
    DioClient::get(this)
        ->get(serviceUrl(servicePath({endpoint::schedule, m_event.id, "signups"})))
        ->then(this, [this](const http::Response &response) {
            QList<ScheduleSignup> list;
            // A missing or non-array "signups" reads as an empty array, which leaves the list
            // empty without an error.
            for (const QJsonValue &v : response.object().value(QStringLiteral("signups")).toArray())
                list.append(ScheduleSignup::fromJson(v.toObject()));
            // Replaced in one go and just on success, so a failed reload leaves the earlier rows
            // in place.
            m_signups = list;
        }, [](const ServiceError &) {})
        ->finally(this, [this] {
            // Cleared after a failure as well; otherwise an empty list would show the loading row
            // for good.
            m_isLoading = false;
            m_rebuild.request();
        });
}

QString EventSignupsBlock::createdText(const ScheduleSignup &signup)
{
    // Just the written date is turned into local time; the difference is worked out from the
    // original value.
    return ru_date::format(signup.createdAt.toLocalTime(), QStringLiteral("d MMMM H:mm")) + QStringLiteral(", ") +
           getDateDifference(signup.createdAt);
}

QString EventSignupsBlock::tracksText(const ScheduleSignup &signup)
{
    // With 3 finished of 10 this gives "3/10".
    return QString::number(signup.finishedTracks) + QLatin1Char('/') + QString::number(signup.maxTracks);
}

QList<TapArea *> EventSignupsBlock::rows() const { return findChildren<TapArea *>(QStringLiteral("signupRow")); }

void EventSignupsBlock::openApprove(int index)
{
    // A row keeps the index it was built with, while the list may have been replaced before the
    // rebuild runs: index 4 with three applications left does nothing.
    if (index < 0 || index >= m_signups.size())
        return;
    EventSignupApproveDialog::open(this, m_event, m_signups.at(index), m_onSignupApproved);
}

void EventSignupsBlock::openUserInfo(int index)
{
    if (index < 0 || index >= m_signups.size())
        return;
    UserInfoOptions options;
    if (m_inDialog) {
        // The chat opens over the calendar, so the dialog holding the list goes too.
        QPointer<EventSignupsBlock> self(this);
        options.onTaped = [self] {
            if (self)
                if (OverlayRoute *route = OverlayRoute::of(self))
                    route->close();
        };
    }
    showUserInfo(m_signups.at(index).student, this, options);
}

void EventSignupsBlock::build()
{
    // build() runs again after each requested rebuild, so the old rows go first or they would pile
    // up.
    clearLayout(m_layout);
    // The loading row is for an empty list; during a reload the known rows stay. A finished load
    // without applications leaves the block empty.
    if (m_isLoading && m_signups.isEmpty()) {
        m_layout->addWidget(new LoadingIndicator(std::nullopt, QStringLiteral("Загрузка"), this), 0, Qt::AlignHCenter);
        return;
    }
    for (int i = 0; i < m_signups.size(); ++i) {
        const ScheduleSignup &signup = m_signups.at(i);
        // Dividers stand between rows, so three rows get two.
        if (i > 0)
            m_layout->addWidget(new Divider(this));
        auto *row = new TapArea(this);
        row->setObjectName(QStringLiteral("signupRow"));
        row->setOnTap([this, i] { openApprove(i); });
        row->setOnLongPress([this, i] { openUserInfo(i); });
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(16, 10, 16, 10);
        line->setSpacing(12);
        line->addWidget(new Avatar(signup.student.image, 50, 12, row));
        auto *texts = new QVBoxLayout;
        texts->setSpacing(3);
        auto *created = new TextLabel(createdText(signup), fonts::text(14), [] { return Theme::instance()->colors().textMuted; }, row);
        created->setObjectName(QStringLiteral("signupCreated"));
        created->setElide(true);
        texts->addWidget(created);
        auto *nameRow = new QHBoxLayout;
        nameRow->setSpacing(8);
        auto *name = new TextLabel(getShortName(signup.student.name), fonts::text(16), [] { return Theme::instance()->colors().text; }, row);
        name->setObjectName(QStringLiteral("signupName"));
        name->setElide(true);
        nameRow->addWidget(name, 0);
        nameRow->addWidget(new TracksBadge(tracksText(signup), row), 0, Qt::AlignVCenter);
        // Takes up the spare width, which keeps the badge right beside the name instead of at the
        // far edge.
        nameRow->addStretch(1);
        texts->addLayout(nameRow);
        line->addLayout(texts, 1);
        m_layout->addWidget(row);
    }
}
