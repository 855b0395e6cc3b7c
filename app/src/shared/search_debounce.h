// The pause between typing in a search field and the search: a second after the last edit.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

class SourceTimer;

class SearchDebounce : public QObject
{
public:
    // Owned by `owner`, so the wait never ends in a search after the owner has gone.
    SearchDebounce(QObject *owner, std::function<void()> search);
    // Restarts the wait; when it ends, `search` runs unless the last text was empty.
    void edited(const QString &text);
    bool waiting() const;

    static constexpr int kPauseMs = 1000;

private:
    SourceTimer *m_timer;
    QString m_text;
};
