// The exam runner's page: title bar with the count-down, the question cards, the notice.
#pragma once

#include "toolkit/coalesced_rebuild.h"

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <optional>

class AppBar;
class OverlayRoute;
class CardStack;
class PrimaryButton;
class ExamInavailable;
class ExamIssueViewV2;
class ExamRunner;
class ExamSettingsButton;
class ExamTimer;
class ExamTimerRow;
class QKeyEvent;
class QScrollArea;
class QVBoxLayout;
class QVariantAnimation;

// The red pill with the count of wrong answers; it plays its entrance when the count changes.
class FailureBadge : public QWidget
{
    Q_OBJECT
public:
    explicit FailureBadge(QWidget *parent = nullptr);
    int count() const { return m_count; }
    void setCount(int count);
    void play();

protected:
    void paintEvent(QPaintEvent *) override;

private:
    int m_count = 0;
    QVariantAnimation *m_animation;
};

// The orange "+N" of the extra questions; it has no width while there are none.
class ExtraBadge : public QWidget
{
    Q_OBJECT
public:
    explicit ExtraBadge(QWidget *parent = nullptr);
    int count() const { return m_count; }
    QString text() const;
    void setCount(int count);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    int m_count = 0;
    QVariantAnimation *m_animation;
};

class ExamView : public QWidget
{
    Q_OBJECT
public:
    ExamView(const QString &id, bool trial, bool inner, const std::optional<QString> &categoryId, QWidget *parent = nullptr);
    ~ExamView() override;

    QString id() const { return m_id; }
    bool trial() const { return m_trial; }
    bool inner() const { return m_inner; }
    std::optional<QString> categoryId() const { return m_categoryId; }

    ExamRunner *runner() const { return m_runner; }
    AppBar *appBar() const { return m_appBar; }
    // The title's count-down, or nullptr (loading, no exam, or a run without time).
    ExamTimer *timer() const { return m_timer; }
    // The title's text: "...", the shown time, or empty while loading.
    QString titleText() const;
    ExamInavailable *notice() const { return m_notice; }
    ExamSettingsButton *settingsButton() const { return m_settings; }
    FailureBadge *failureBadge() const { return m_badge; }
    PrimaryButton *counter() const { return m_counter; }
    // The question list sheet.
    void showIssues();
    // The result sheet of a finished run (signed in), and the guest's sign-in invitation with it.
    OverlayRoute *showResults();
    OverlayRoute *showGuestResult();
    ExtraBadge *extraBadge() const { return m_extraBadge; }
    // The card of the current question, or nullptr.
    ExamIssueViewV2 *currentCard() const;
    // The card on the stack beneath the top one, or nullptr.
    ExamIssueViewV2 *cardBeneath() const;
    CardStack *cardStack() const { return m_stack; }
    // The button over the cards ("Результат", "Подтвердить", "Далее"), or nullptr when none shows.
    PrimaryButton *bottomButton() const;
    // Whether the bar of the automatic move to the next question shows.
    bool autoNextBarShown() const;

protected:
    void paintEvent(QPaintEvent *) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The run's keys wherever the focus is on the page: Enter for the button over the cards,
    // Left and Right to move where the run allows, digits to pick the answer of that number.
    bool handleKey(QKeyEvent *event);
    void moveByKey(bool forward);
    // After a rebuild: the keyboard stays on the answer it was on, else the button, else the
    // first answer of the card.
    void keepKeyboardFocus(bool wanted, qint64 issueId, int answer);
    void build();
    void buildTitle();
    void buildBody();
    void buildCards();
    void buildButton();
    void placeButton();
    QWidget *makeCard(int position);

    QString m_id;
    bool m_trial;
    bool m_inner;
    std::optional<QString> m_categoryId;
    ExamRunner *m_runner;
    CoalescedRebuild m_rebuild;

    QVBoxLayout *m_layout;
    AppBar *m_appBar;
    QWidget *m_body;
    QVBoxLayout *m_bodyLayout;
    QWidget *m_titleWidget = nullptr;
    QString m_titleKey;
    ExamTimer *m_timer = nullptr;
    ExamTimerRow *m_staticTime = nullptr;
    ExamSettingsButton *m_settings = nullptr;
    QPointer<ExamSettingsButton> m_settingsKept;
    QPointer<FailureBadge> m_badge;
    QPointer<ExtraBadge> m_extraBadge;
    PrimaryButton *m_counter = nullptr;
    ExamInavailable *m_notice = nullptr;
    QWidget *m_stackBox = nullptr;
    CardStack *m_stack = nullptr;
    PrimaryButton *m_button = nullptr;
    QWidget *m_progress = nullptr;
    QWidget *m_bodyContent = nullptr;
    QString m_bodyKey;
    struct Card
    {
        QWidget *frame = nullptr;
        ExamIssueViewV2 *view = nullptr;
    };
    QHash<qint64, Card> m_cards;
    bool m_cardsArriving = true;
};
