// "Оценить занятие": the learner gives a past lesson one to five stars and a short review.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class AppTextInputControl;
class ErrorContainer;
class IconView;
class PrimaryButton;
class TextEditingController;

class EventScoringView : public QWidget
{
    Q_OBJECT
public:
    // `onScored` runs once the service took the score, before the sheet closes.
    EventScoringView(qint64 eventId, std::function<void()> onScored, QWidget *parent = nullptr);

    int score() const { return m_score; }
    TextEditingController *notesController() const { return m_notesController; }
    bool isLoading() const { return m_isLoading; }
    const std::optional<QString> &error() const { return m_error; }

    // Star `i` (1 to 5) pressed.
    void setScore(int score);
    void submit();

    PrimaryButton *sendButton() const { return m_send; }
    AppTextInputControl *notesField() const { return m_notes; }

private:
    void build();

    qint64 m_eventId;
    std::function<void()> m_onScored;
    int m_score = 0;
    TextEditingController *m_notesController;
    bool m_isLoading = false;
    std::optional<QString> m_error;

    QList<IconView *> m_stars;
    AppTextInputControl *m_notes;
    ErrorContainer *m_errorBox;
    PrimaryButton *m_send;
};
