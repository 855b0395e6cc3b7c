// The instructor picker of the lesson form and the history filter: the chosen name, and for
// methodists and administrators an inline, searchable list of the school's instructors.
#pragma once

#include "src/classes/schedule_records.h"

#include <QWidget>
#include <functional>
#include <optional>

class PickerCard;
class SourceTimer;

class EventDriverSelector : public QWidget
{
    Q_OBJECT
public:
    using OnChanged = std::function<void(const std::optional<ScheduleUser> &)>;

    EventDriverSelector(bool showTitle, bool allowAny, const std::optional<ScheduleUser> &driver, OnChanged onChanged,
                        QWidget *parent = nullptr);

    // The parent hands the chosen instructor back after each report.
    void setDriver(const std::optional<ScheduleUser> &driver);
    void fetch();
    void onSearchChanged(const QString &text);

    bool searchMode() const { return m_searchMode; }
    bool listOpen() const { return m_listOpen; }
    bool isLoading() const { return m_isLoading; }
    const QList<ScheduleUser> &drivers() const { return m_drivers; }
    PickerCard *card() const { return m_card; }

private:
    void build();
    void reset();
    void toggleSearch();
    void toggleList();

    bool m_showTitle;
    bool m_allowAny;
    std::optional<ScheduleUser> m_driver;
    OnChanged m_onChanged;
    bool m_searchMode = false;
    bool m_listOpen = false;
    bool m_isLoading = false;
    QList<ScheduleUser> m_drivers;
    SourceTimer *m_timer;
    QString m_pendingText;
    int m_request = 0;
    PickerCard *m_card;
};
