/*
 * Each edit stores the text and restarts one single-shot timer, so a burst of typing ends in one
 * search, after the last edit.
 */
#include "src/shared/search_debounce.h"

#include "toolkit/timer_source.h"

SearchDebounce::SearchDebounce(QObject *owner, std::function<void()> search)
    : QObject(owner), m_timer(TimerSource::singleShot(kPauseMs, this))
{
    connect(m_timer, &SourceTimer::timeout, this, [this, search = std::move(search)] {
        if (!m_text.isEmpty())
            search();
    });
}

void SearchDebounce::edited(const QString &text)
{
    m_text = text;
    m_timer->start();
}

bool SearchDebounce::waiting() const { return m_timer->isActive(); }
