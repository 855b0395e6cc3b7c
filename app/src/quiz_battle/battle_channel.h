// The battle channel: the socket.io connection of one battle screen and the readers of its events.
#pragma once

#include "src/classes/exam_records.h"
#include "src/classes/app_settings.h"
#include "src/profile/classes/profile.h"

#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <functional>

class SocketIoClient;

namespace battle {

// An object whose keys and values are all read as integers from their text ("17": "5" → 17 → 5).
// Throws FormatException at the first key or value that is not one.
QMap<qint64, qint64> readIntMap(const QJsonValue &value, const QString &key);

// The battle clock's bounds (s): a "duration" outside them is taken as the nearest.
constexpr qint64 kMinDuration = 1;
constexpr qint64 kMaxDuration = 3600;

// The readers of "quiz": "duration", then "battles", then "issues", each assigned as soon as it
// is read, so a failure (FormatException) keeps what was set before it.
struct QuizTarget
{
    qint64 *duration;
    QMap<qint64, qint64> *battles;
    QList<ExamIssue> *issues;
};
void readQuiz(const QJsonValue &payload, const QuizTarget &into);

// "user" and "enemy": a Profile; throws FormatException.
Profile readProfile(const QJsonValue &payload);

} // namespace battle

class BattleChannel : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<void(const QJsonValue &argument)>;
    // The handlers of one screen, registered in this order (the failed attempt last: the
    // client's own event, argument the reason).
    struct Handlers
    {
        Handler connect, disconnect, user, enemy, enemyDisconnected, enemyReady, quiz, start, result, progress,
            connectError;
    };

    // Creates the connection (not connected): the service host, settings::battlePort(), the
    // path "/socket.io", the client's standard reconnection.
    explicit BattleChannel(QObject *parent = nullptr);
    ~BattleChannel() override;

    // Registers the handlers and connects, in one go.
    void open(const Handlers &handlers);
    // "token" with the stored token as stored (an empty text too), or without an argument when
    // none is stored.
    void sendToken();
    void send(const QString &event, const QJsonValue &argument = QJsonValue(QJsonValue::Undefined));
    // Disconnects and drops the handlers; nothing more is sent.
    void close();

    SocketIoClient *socket() const { return m_socket; }
    static QString host(); // the service host without its port

private:
    SocketIoClient *m_socket;
};
