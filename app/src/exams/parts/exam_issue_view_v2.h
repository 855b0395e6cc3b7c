// One test question: number, text, pictures, tickets, answers coloured by their state, verdicts,
// answer shares and the explanation. Taps go to the owner, which commits answers and updates it.
#pragma once

#include "src/classes/exam_records.h"
#include "src/shared/tap_area.h"

#include <QColor>
#include <QPair>
#include <QWidget>
#include <functional>

class Carousel;
class CarouselDots;
class ExamIssueBookmarkButton;
class ExamIssueCommentsButton;
class KeyboardTap;
class KeyValueStore;
class QKeyEvent;
class QVBoxLayout;
class TextLabel;

// The seven looks of an answer button.
enum class AnswerLook { Plain, Faded, Picked, RightNotChosen, ChosenHidden, ChosenRight, ChosenWrong };

// Which look answer `index` has, first match wins.
AnswerLook answerLook(const ExamIssue &issue, int index, const QList<qint64> &selectedAnswers, bool showCorrect);
// [background, text] of a look in the light or the dark theme.
QPair<QColor, QColor> answerColors(AnswerLook look, bool dark);

struct ExamIssueViewValues
{
    ExamIssue issue;
    QList<qint64> selectedAnswers;
    bool showCorrect = false;
    bool isDone = false;
    bool showComment = false;
    QList<qint64> answerStats;
};

// One answer: a full-width button with its text, verdict and share row.
class ExamAnswerTile : public TapArea
{
    Q_OBJECT
public:
    ExamAnswerTile(int index, QWidget *parent = nullptr);
    int index() const { return m_index; }
    AnswerLook look() const { return m_look; }
    QPair<QColor, QColor> colors() const;
    bool isTappable() const { return isTapEnabled(); }
    QString text() const;
    QString verdict() const; // empty when none
    QString shareText() const; // empty when no share row
    double shareFraction() const { return m_share; }

    void set(const QString &text, AnswerLook look, bool tappable, const QString &verdict, std::optional<QPair<qint64, qint64>> share,
             bool lightBar);
    // The page's keys (Enter for its button, moves, digits): true when the page took the key.
    void setKeyHandler(std::function<bool(QKeyEvent *)> handler) { m_keyHandler = std::move(handler); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *) override;

private:
    int m_index;
    AnswerLook m_look = AnswerLook::Plain;
    bool m_lightBar = false;
    double m_share = 0;
    std::function<bool(QKeyEvent *)> m_keyHandler;
    KeyboardTap *m_keys;
    TextLabel *m_text;
    TextLabel *m_verdict;
    QWidget *m_shareRow;
    QWidget *m_bar;
    TextLabel *m_shareText;
};

class ExamIssueViewV2 : public QWidget
{
    Q_OBJECT
public:
    ExamIssueViewV2(ExamIssueViewValues values, std::function<void(int)> onAnswer,
                    std::function<void(bool)> onBookmarkChange = {}, QWidget *parent = nullptr);

    const ExamIssueViewValues &values() const { return m_values; }
    // New values for the same question: the pictures stay where they are.
    void setValues(ExamIssueViewValues values);

    QPair<QColor, QColor> getAnswerColor(const ExamIssue &issue, int index) const;
    void selectAnswer(int index);

    int selectedImage() const { return m_selectedImage; }
    Carousel *carousel() const { return m_carousel; }
    CarouselDots *dots() const { return m_dots; }
    QList<ExamAnswerTile *> answerTiles() const { return m_tiles; }
    ExamIssueCommentsButton *commentsButton() const { return m_commentsButton; }
    ExamIssueBookmarkButton *bookmarkButton() const { return m_bookmarkButton; }
    // Passed to every answer button, also those of later rebuilds.
    void setKeyHandler(std::function<bool(QKeyEvent *)> handler);
    QString ticketsText() const;
    QString hintText() const;
    QWidget *commentBox() const { return m_commentBox; }

private:
    void buildHeader();
    void buildBody();

    ExamIssueViewValues m_values;
    std::function<void(int)> m_onAnswer;
    std::function<void(bool)> m_onBookmarkChange;
    std::function<bool(QKeyEvent *)> m_keyHandler;
    KeyValueStore *m_storage;
    int m_selectedImage = 0;

    QVBoxLayout *m_column;
    Carousel *m_carousel = nullptr;
    CarouselDots *m_dots = nullptr;
    QWidget *m_body = nullptr;
    QList<ExamAnswerTile *> m_tiles;
    ExamIssueCommentsButton *m_commentsButton = nullptr;
    ExamIssueBookmarkButton *m_bookmarkButton = nullptr;
    TextLabel *m_tickets = nullptr;
    TextLabel *m_hint = nullptr;
    QWidget *m_commentBox = nullptr;
};
