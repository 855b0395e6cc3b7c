// One traffic-rule chapter with all its rules, as a page and as the study plan's pop-up.
#pragma once

#include "src/classes/library_records.h"
#include "toolkit/coalesced_rebuild.h"

#include <QWidget>
#include <optional>

class QVBoxLayout;
class RefreshController;
class ScaffoldUnifed;

// The fetch and the body shared by the page and the pop-up.
class PddRulesChapterBody : public QObject
{
    Q_OBJECT
public:
    // `view` becomes the QObject parent, so the body lives no longer than the widget it serves.
    PddRulesChapterBody(QWidget *view, const QString &key, bool modal);

    bool isLoading() const { return m_loading; }
    std::optional<QString> error() const { return m_error; }
    // Empty until the first success; a later failure leaves the former chapter in place.
    const std::optional<RuleChapter> &chapter() const { return m_chapter; }

    // Emits changed() before it returns and again when the request ends, so connect before calling
    // it.
    void fetch();
    // The body's views, in order.
    QList<QWidget *> build();

signals:
    void changed();

private:
    QWidget *m_view;
    QString m_key;
    // True gives unpadded rows in an unframed card under an alert title; false gives a framed
    // card.
    bool m_modal;
    bool m_loading = false;
    // Set by a failed request and cleared at the start of the next.
    std::optional<QString> m_error;
    std::optional<RuleChapter> m_chapter;
};

class PddRulesChapterView : public QWidget
{
    Q_OBJECT
public:
    explicit PddRulesChapterView(const QString &num, QWidget *parent = nullptr);
    QString num() const { return m_num; }

    bool isLoading() const { return m_body->isLoading(); }
    std::optional<QString> error() const { return m_body->error(); }
    const std::optional<RuleChapter> &chapter() const { return m_body->chapter(); }
    void fetch() { m_body->fetch(); }

private:
    void build();

    QString m_num;
    PddRulesChapterBody *m_body;
    RefreshController *m_refresh;
    ScaffoldUnifed *m_page;
    // Its callback runs build(), which needs m_page; that pointer is assigned in the constructor
    // body, before the signal is connected.
    CoalescedRebuild m_rebuild;
};

class PddRulesChapterModal : public QWidget
{
    Q_OBJECT
public:
    explicit PddRulesChapterModal(const QString &key, QWidget *parent = nullptr);

    bool isLoading() const { return m_body->isLoading(); }
    const std::optional<RuleChapter> &chapter() const { return m_body->chapter(); }

private:
    void build();

    PddRulesChapterBody *m_body;
    QVBoxLayout *m_layout;
    CoalescedRebuild m_rebuild;
};
