// The history's PDF button: downloads the report of the shown selection into Downloads.
#pragma once

#include "toolkit/http/cancel_token.h"
#include "toolkit/http/http_client.h"

#include <QWidget>
#include <optional>

class PrimaryButton;

class ScheduleHistoryDownloadButton : public QWidget
{
    Q_OBJECT
public:
    // `query`: the history's query for offset 0 (absent choices as bare keys).
    explicit ScheduleHistoryDownloadButton(const http::Query &query, QWidget *parent = nullptr);
    ~ScheduleHistoryDownloadButton() override;

    bool isLoading() const { return m_loading; }
    std::optional<QString> progressText() const { return m_progressText; }
    PrimaryButton *button() const { return m_button; }

    void download();
    // "Отчет о занятиях May 17, 2024.pdf" for that day.
    static QString fileName(const QDate &day);
    // `name` in `folder`, or "name (1).pdf", "name (2).pdf" … when a file of that name is there
    // already: a report never replaces a file, the user's own or an earlier report.
    static QString freePath(const QString &folder, const QString &name);
    // How a report's body begins: anything else is never saved nor opened.
    static constexpr char kRequiredPrefix[] = "%PDF-";

private:
    void build();

    http::Query m_query;
    bool m_loading = false;
    CancelToken m_cancelToken;
    std::optional<QString> m_progressText;
    PrimaryButton *m_button;
};
