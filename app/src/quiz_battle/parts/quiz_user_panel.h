// One player's panel in the battle: picture with badges, name, city, the battle's outcome and a
// statistics row that opens "Сведения".
#pragma once

#include "src/profile/classes/profile.h"

#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

class ConfettiSample;

class QuizUserPanel : public QWidget
{
    Q_OBJECT
public:
    QuizUserPanel(const QString &caption, std::optional<Profile> user, bool isReady, bool showStats, bool isWinner,
                  std::optional<QList<qint64>> answers, std::function<void(int)> onAnswerTap,
                  QWidget *parent = nullptr);

    // The points of an outcome list: its elements equal to 1.
    static int points(const QList<qint64> &answers);
    // The rows of "Сведения" for `user`: title and subtitle, in order.
    static QList<QPair<QString, QString>> detailRows(const Profile &user);
    // The picture's address: the service base + "/" + image; empty for no image.
    static QString pictureAddress(const QString &image);

    // The winner's own panel: the confetti and the orange frame.
    bool celebrates() const { return m_celebrates; }
    void openDetails();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildPicture();
    QWidget *buildAnswers();
    QWidget *buildStats();

    QString m_caption;
    std::optional<Profile> m_user;
    bool m_isReady;
    bool m_showStats;
    bool m_isWinner;
    std::optional<QList<qint64>> m_answers;
    std::function<void(int)> m_onAnswerTap;
    bool m_celebrates = false;
    ConfettiSample *m_confetti = nullptr;
    QWidget *m_picture = nullptr;
};
