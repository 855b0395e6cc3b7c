// The question of the day on the home page: a plain card, or a picture card with the date and
// the result; it reads the question the home page keeps under the store key "quiz".
#pragma once

#include "src/classes/exam_records.h"

#include <QWidget>
#include <optional>

class KeyValueStore;
class QVBoxLayout;
class TapArea;

// How many users answered: success and fail, each 0 when absent.
qint64 quizUsersCount(const QuizQuestion &question);

class QuizBlock : public QWidget
{
    Q_OBJECT
public:
    explicit QuizBlock(QWidget *parent = nullptr);
    ~QuizBlock() override;

    // Reads "quiz"; the card shows what it read when it is next built.
    void initData();
    // Opens "/quiz".
    void openIssue();
    void build();

    // For tests and screenshots.
    const std::optional<QuizQuestion> &question() const { return m_question; }
    // The card now shown; null when there is no question.
    TapArea *card() const { return m_card; }
    bool isPictureCard() const { return m_pictureCard; }
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    std::optional<QuizQuestion> m_question;
    KeyValueStore *m_storage;
    int m_quizListener = -1;

    QVBoxLayout *m_layout;
    TapArea *m_card = nullptr;
    bool m_pictureCard = false;
};
