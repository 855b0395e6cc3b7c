// "Копирование расписания": copies the lessons of a day or a week to another day or week.
#pragma once

#include <QDateTime>
#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

// Pairs a source day with a destination day for copying lessons, with three small notice widgets
// and a title switch beside the dialog itself. The two sides keep their day, event list, loading
// flag and request number in separate fields, so the state of one can be read without the other.
// The setters and checkEvents() take changes in, copyEvents() stands for the copy itself, and
// stage() sums the state up as one word for the content.
class AppSegmentedControl;
class DateChangeControl;
class PrimaryButton;
class QVBoxLayout;
class OverlayRoute;

// The dialog's notices.
class NoEventsToCopy : public QWidget
{
    Q_OBJECT
public:
    explicit NoEventsToCopy(QWidget *parent = nullptr);
};

class DestinationHasEvents : public QWidget
{
    Q_OBJECT
public:
    explicit DestinationHasEvents(QWidget *parent = nullptr);
};

class EventToCopyText : public QWidget
{
    Q_OBJECT
public:
    explicit EventToCopyText(int count, QWidget *parent = nullptr);
    QString text() const { return m_text; }
    // Static, so the sentence for a count can be had without making a widget.
    static QString plainText(int count);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_text;
};

class EventCopyTitleSwitch : public QWidget
{
    Q_OBJECT
public:
    // The switch stores the callback in a member, so whatever the callback captures must stay
    // alive for as long as the switch can call it.
    EventCopyTitleSwitch(std::function<void(bool)> onChanged, bool value, QWidget *parent = nullptr);
    void toggle();
    bool value() const { return m_value; }

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::function<void(bool)> m_onChanged;
    bool m_value;
};

class CalendarCopyDialog : public QWidget
{
    Q_OBJECT
public:
    CalendarCopyDialog(const QDateTime &date, std::function<void(int)> onCopied, QWidget *parent = nullptr);
    // Opens it at the top centre, 320 wide; a tap beside closes it.
    static OverlayRoute *open(QWidget *context, const QDateTime &date, std::function<void(int)> onCopied);

    void checkEvents(const QDateTime &day, bool isSource);
    void copyEvents();
    void setRange(int range);
    void setSourceDay(const QDateTime &day);
    void setDestinationDay(const QDateTime &day);
    void setCopyTitles(bool on);

    QDateTime sourceDay() const { return m_sourceDay; }
    QDateTime destinationDay() const { return m_destinationDay; }
    // Returns a reference to the member: it dies with the dialog and follows later changes to the
    // list, so copy it to keep a snapshot.
    const QList<qint64> &sourceEvents() const { return m_sourceEvents; }
    const QList<qint64> &destinationEvents() const { return m_destinationEvents; }
    int range() const { return m_range; }
    bool isSourceLoading() const { return m_isSourceLoading; }
    bool isDestinationLoading() const { return m_isDestinationLoading; }
    bool isCopying() const { return m_isCopying; }
    std::optional<QString> error() const { return m_error; }
    std::optional<QString> destinationError() const { return m_destinationError; }
    // What the content shows: "loading", "none", "busy", "ready" (and the destination's own
    // "destinationLoading" / "destinationError").
    QString stage() const;
    // Null until a button has been assigned, because m_button starts that way.
    PrimaryButton *copyButton() const { return m_button; }
    DateChangeControl *sourceControl() const { return m_sourceControl; }
    DateChangeControl *destinationControl() const { return m_destinationControl; }

private:
    void build();
    QString rangeText() const;

    QDateTime m_sourceDay;
    QDateTime m_destinationDay;
    QList<qint64> m_sourceEvents;
    QList<qint64> m_destinationEvents;
    int m_range = 0;
    bool m_copyTitles = false;
    bool m_isSourceLoading = false;
    bool m_isDestinationLoading = false;
    bool m_isCopying = false;
    // An empty optional means no error, which differs from an error whose text is empty.
    std::optional<QString> m_error;
    std::optional<QString> m_destinationError;
    std::function<void(int)> m_onCopied;
    int m_sourceRequest = 0;
    int m_destinationRequest = 0;
    // Has no default, unlike the other widget pointers here, so the constructor has to set it
    // before anything reads it.
    QVBoxLayout *m_layout;
    AppSegmentedControl *m_segments = nullptr;
    DateChangeControl *m_sourceControl = nullptr;
    DateChangeControl *m_destinationControl = nullptr;
    QWidget *m_content = nullptr;
    PrimaryButton *m_button = nullptr;
};
