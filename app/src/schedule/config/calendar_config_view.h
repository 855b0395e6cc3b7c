// The school's schedule settings: the base, instructors' and learners' options, switches that
// write at once and dialogs for the options that carry a number.
#pragma once

#include "src/schedule/config/calendar_config_options.h"
#include "toolkit/coalesced_rebuild.h"

#include <QPointer>
#include <QWidget>

class AppSwitch;
class QVBoxLayout;
class ScaffoldUnifed;
class Spinner;
class WideWatch;

// One group: a card of rows with dividers.
class CalendarConfigList : public QWidget
{
    Q_OBJECT
public:
    // onToggle receives the option as it was when the list was made, together with the new state,
    // and may be empty.
    CalendarConfigList(const QList<CalendarConfigOption> &options,
                       std::function<void(const CalendarConfigOption &, bool)> onToggle, bool wide,
                       QWidget *parent = nullptr);
    // Holds the switches in row order and leaves dialog rows out, so an index here is not a row
    // index; the base group gives an empty list.
    QList<AppSwitch *> switches() const { return m_switches; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    // Fixed when the list is made; the view makes new lists on each rebuild.
    bool m_wide;
    QList<AppSwitch *> m_switches;
};

class CalendarConfigView : public QWidget
{
    Q_OBJECT
public:
    explicit CalendarConfigView(QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    // Stays true once a read has succeeded, even if later ones fail.
    bool hasRead() const { return m_readSucceeded; }
    const CalendarConfigValues &values() const { return m_values; }
    const QList<CalendarConfigOption> &baseOptions() const { return m_baseOptions; }
    const QList<CalendarConfigOption> &driversOptions() const { return m_driversOptions; }
    const QList<CalendarConfigOption> &options() const { return m_options; }
    ScaffoldUnifed *page() const { return m_page; }

    // May be called while a read is running: the newest call wins and older answers are dropped.
    void fetch();
    QList<CalendarConfigOption> getBaseOptions();
    QList<CalendarConfigOption> getDriversOptions();
    QList<CalendarConfigOption> getOptions();
    void toggleOption(const CalendarConfigOption &option, bool value);

private:
    CalendarConfigActions actions();
    void afterDialog();
    void build();

    // Covers a running write as well as a read.
    bool m_loading = false;
    bool m_readSucceeded = false;
    CalendarConfigValues m_values;
    // The three lists are what build() draws; they have to be renewed when m_values changes.
    QList<CalendarConfigOption> m_baseOptions;
    QList<CalendarConfigOption> m_driversOptions;
    QList<CalendarConfigOption> m_options;
    // Number of the latest read started, which each answer is compared with.
    int m_readSerial = 0;
    ScaffoldUnifed *m_page;
    Spinner *m_spinner;
    WideWatch *m_wideWatch;
    CoalescedRebuild m_rebuild;
};
