// The fetch and body shared by the sign and marking chapter pages and pop-ups.
#pragma once

#include "src/classes/library_records.h"
#include "src/library/signs/parts/sign_entries.h"

#include <QObject>
#include <optional>

class SignChapterBody : public QObject
{
    Q_OBJECT
public:
    enum class Kind { Signs, Marks };

    SignChapterBody(QWidget *view, Kind kind, const QString &key, bool modal);

    bool isLoading() const { return m_loading; }
    std::optional<QString> error() const { return m_error; }
    const std::optional<SignChapter> &signChapter() const { return m_signChapter; }
    const std::optional<MarkChapter> &markChapter() const { return m_markChapter; }
    int shown() const { return m_shown; }
    // A loaded chapter without entries counts too, so this separates "not loaded" from "empty".
    bool hasChapter() const { return m_signChapter || m_markChapter; }
    QString chapterTitle() const;
    QList<SignEntry> entries() const;

    // Emits changed() at its start as well as its end, so listeners must be connected first.
    void fetch();
    void showMore();
    // Makes new parentless widgets on each call; the caller has to put them in a layout.
    QList<QWidget *> build();

signals:
    void changed();

private:
    QWidget *m_view;
    Kind m_kind;
    QString m_key;
    bool m_modal;
    bool m_loading = false;
    std::optional<QString> m_error;
    std::optional<SignChapter> m_signChapter;
    std::optional<MarkChapter> m_markChapter;
    // An upper bound on the rows, not their real number; it only grows.
    int m_shown = 20;
};
