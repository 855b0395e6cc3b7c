#include "src/home/home_page.h"

#include "src/classes/classes.h"
#include "src/classes/dio_client.h"
#include "src/classes/error_text.h"
#include "toolkit/key_value_store.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QString jsonText(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace

HomePage::HomePage(GlobalKey<HomePage> &key, QWidget *parent)
    : QWidget(parent), m_key(key), m_store(&KeyValueStore::get(QStringLiteral("default")))
{
    setObjectName(QStringLiteral("homePage"));
    m_key.attach(this);
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    auto *title = new QLabel(QStringLiteral("Главная"), this);
    QFont f = title->font();
    f.setPixelSize(20);
    f.setWeight(QFont::DemiBold);
    title->setFont(f);
    layout->addWidget(title);
    m_content = new QVBoxLayout;
    layout->addLayout(m_content);
    layout->addStretch();
    fetch();
}

HomePage::~HomePage() { m_key.detach(this); }

void HomePage::pushSync()
{
    // No push-message service on the desktop: the step only remembers that it ran.
    if (m_pushSync)
        return;
    m_pushSync = true;
}

void HomePage::fetch()
{
    if (m_loading)
        return;
    if (isLoggedIn())
        pushSync();
    m_errorText.reset();
    m_loading = true;
    m_serverMessages.clear();
    rebuild();

    DioClient::get(this)
        ->get(serviceUrl(QStringLiteral("/api/mobile/v2/home")))
        ->then(
            this,
            [this](const http::Response &response) {
                try {
                    handle(response.object());
                } catch (const FormatException &e) {
                    m_errorText = ::errorText(ServiceError::format(e.message()));
                } catch (const ServiceError &e) {
                    m_errorText = ::errorText(e);
                }
            },
            [this](const ServiceError &error) {
                const QString text = ::errorText(error);
                if (!text.isEmpty())
                    m_errorText = text;
            })
        ->finally(this, [this] {
            m_loading = false;
            rebuild();
            emit fetched();
        });
}

// The answer's keys in this order; what was written before a failure stays.
void HomePage::handle(const QJsonObject &answer)
{
    const QJsonValue battle = answer.value(QStringLiteral("battle"));
    if (battle.isObject())
        m_lastBattle = QuizBattleResultDB::fromJSON(battle.toObject());

    const QJsonValue today = answer.value(QStringLiteral("battles_today"));
    if (today.isDouble() && today.toDouble() == double(today.toInt()))
        m_battlesToday = today.toInt();

    const QJsonValue enabled = answer.value(QStringLiteral("battles_enable"));
    if (enabled.isBool())
        m_battlesEnabled = enabled.toBool();

    const QJsonValue messages = answer.value(QStringLiteral("server_messages"));
    if (messages.isArray()) {
        QStringList list;
        for (const QJsonValue &m : messages.toArray()) {
            if (!m.isString())
                throw FormatException(QStringLiteral("server_messages"), QStringLiteral("not a list of texts"));
            list << m.toString();
        }
        m_serverMessages = list;
    }

    const QJsonValue quiz = answer.value(QStringLiteral("quiz"));
    if (quiz.isNull() || quiz.isUndefined()) {
        m_quiz.reset();
        m_store->remove(QStringLiteral("quiz"));
    } else {
        if (!quiz.isObject())
            throw FormatException(QStringLiteral("quiz"), QStringLiteral("not an object"));
        QuizQuestion question = QuizQuestion::fromJson(quiz.toObject());
        if (!isLoggedIn()) {
            // The guest's earlier answer lives on the device.
            const QJsonValue stored = m_store->read(QStringLiteral("quiz") + QString::number(question.id));
            if (stored.isArray()) {
                QList<qint64> answered;
                bool ints = true;
                for (const QJsonValue &v : stored.toArray()) {
                    if (!v.isDouble() || v.toDouble() != double(qint64(v.toDouble()))) {
                        ints = false;
                        break;
                    }
                    answered << qint64(v.toDouble());
                }
                if (ints)
                    question.issue.answered = answered;
            }
        }
        m_quiz = question;
        m_store->write(QStringLiteral("quiz"), jsonText(question.toJson()));
    }

    const QJsonValue school = answer.value(QStringLiteral("school"));
    if (school.isNull() || school.isUndefined()) {
        m_store->remove(QStringLiteral("school"));
    } else {
        if (!school.isObject())
            throw FormatException(QStringLiteral("school"), QStringLiteral("not an object"));
        m_store->write(QStringLiteral("school"), jsonText(DrivingSchool::fromJson(school.toObject()).toJson()));
    }

    const QJsonValue progress = answer.value(QStringLiteral("progress"));
    if (!progress.isObject())
        throw FormatException(QStringLiteral("progress"), QStringLiteral("not an object"));
    const QJsonObject p = progress.toObject();
    for (const char *key : {"progress_category_id", "progress_study_percent", "progress_exams_percent"}) {
        const QString k = QString::fromLatin1(key);
        m_store->write(k, p.contains(k) ? p.value(k) : QJsonValue(QJsonValue::Null));
    }

    const QJsonValue notify = answer.value(QStringLiteral("notify"));
    if (!notify.isNull() && !notify.isUndefined())
        updateNotify(notify);
}

void HomePage::rebuild()
{
    m_rebuild.request();
}

// The dashboard's blocks come with its own screen; this shows the failure and the notices.
void HomePage::build()
{
    while (QLayoutItem *item = m_content->takeAt(0)) {
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    if (m_errorText) {
        auto *error = new QLabel(*m_errorText, this);
        error->setObjectName(QStringLiteral("homeError"));
        error->setWordWrap(true);
        error->setStyleSheet(QStringLiteral("color: #C62828;"));
        m_content->addWidget(error);
    }
    for (const QString &message : m_serverMessages) {
        auto *notice = new QLabel(message, this);
        notice->setWordWrap(true);
        notice->setStyleSheet(QStringLiteral("background: #FFEBEE; padding: 10px; border-radius: 8px;"));
        m_content->addWidget(notice);
    }
}
