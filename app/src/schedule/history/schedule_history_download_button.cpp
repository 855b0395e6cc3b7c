/*
 * Saves the lesson report as a PDF in the downloads folder and opens it. A tap runs download(),
 * which picks a free file name, sends the request with the query given at construction and shows
 * the progress in the button's title. m_loading and m_progressText hold the state and build() puts
 * it on the button, so build() has to follow a change of either. The cancel token ties a running
 * download to the life of the widget.
 */
#include "src/schedule/history/schedule_history_download_button.h"

#include "src/classes/dio_client.h"
#include "src/classes/service_path.h"
#include "src/classes/error_text.h"
#include "src/shared/dialogs.h"
#include "src/shared/primary_button.h"
#include "toolkit/clock.h"
#include "toolkit/launcher.h"
#include "src/classes/app_settings.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>
#include <QVBoxLayout>

namespace {
constexpr char32_t kDownload = 0xF090;
}

// The query is fixed for the button's life; another selection needs another button.
ScheduleHistoryDownloadButton::ScheduleHistoryDownloadButton(const http::Query &query, QWidget *parent)
    : QWidget(parent), m_query(query)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    PrimaryButtonOptions options;
    options.title = QStringLiteral("PDF");
    options.icon = Icons::rounded(kDownload);
    options.width = 90;
    m_button = new PrimaryButton([this] { download(); }, options);
    layout->addWidget(m_button);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Leaving the history abandons the download; the partial file goes with it.
ScheduleHistoryDownloadButton::~ScheduleHistoryDownloadButton() { m_cancelToken.cancel(); }

QString ScheduleHistoryDownloadButton::fileName(const QDate &day)
{
    // The date in US English whatever the system's language, as the reports have always been named.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    return QStringLiteral("Отчет о занятиях ") + english.toString(day, QStringLiteral("MMM d, yyyy")) + QStringLiteral(".pdf");
}

// An existing file is never chosen: with a.pdf and a (1).pdf in the folder the result is a
// (2).pdf. Only the last dot starts the suffix, so a.b.pdf splits into "a.b" and ".pdf". Nothing
// is created here.
QString ScheduleHistoryDownloadButton::freePath(const QString &folder, const QString &name)
{
    const QDir dir(folder);
    const QFileInfo info(name);
    const QString base = info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : QStringLiteral(".") + info.suffix();
    QString candidate = name;
    for (int n = 1; QFileInfo::exists(dir.filePath(candidate)); ++n)
        candidate = QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(suffix);
    return dir.filePath(candidate);
}

void ScheduleHistoryDownloadButton::build()
{
    m_button->setIsLoading(m_loading);
    // The percentage counts only while loading. A text left from an earlier download is ignored
    // until the next start clears it.
    m_button->setTitle(m_loading && m_progressText ? *m_progressText : QStringLiteral("PDF"));
}

void ScheduleHistoryDownloadButton::download()
{
    // A tap during a download is dropped here, before the cancel below could stop the running one.
    if (m_loading)
        return;
    m_loading = true;
    m_progressText.reset();
    build();
    m_cancelToken.cancel();
    // The token just cancelled cannot serve a new request, so each download gets a fresh one.
    m_cancelToken = CancelToken();

    const QString folder = settings::downloadsDir();
    // Without a folder to save to no request is sent, and the loading state is taken back so that
    // the button can be tapped again.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        showSnackbar(this, snack::failure(), snack::failureIcon(), error_texts::unknown);
        m_loading = false;
        build();
        return;
    }
    // The name is ours alone: nothing from the service goes into the path.
    const QString path = QDir::toNativeSeparators(freePath(folder, fileName(Clock::now().date())));

    http::RequestOptions options;
    options.url = serviceUrl(servicePath({"api/mobile/v2/pdf"}));
    options.query = m_query;
    options.cancelToken = m_cancelToken;
    options.responseType = http::ResponseType::File;
    options.saveTo = path;
    options.requiredPrefix = kRequiredPrefix;
    // The handlers of then() are given the widget as their context, but the progress callback is
    // not, so it checks for itself that the button still exists.
    QPointer<ScheduleHistoryDownloadButton> self(this);
    options.onProgress = [self](qint64 received, qint64 total) {
        // Without a known total there is no percentage and the title stays as it was. Otherwise
        // the division rounds down: 512 of 2048 bytes gives 25%, 1 of 3 gives 33%.
        if (!self || total <= 0)
            return;
        self->m_progressText = QString::number(received * 100 / total) + QStringLiteral("%");
        self->build();
    };
    DioClient::get(this)
        ->send(options)
        ->then(
            this,
            [this, path](const http::Response &) {
                launcher::openFile(path); // a failure to open is not reported
                showSnackbar(this, snack::success(), snack::successIcon(), QStringLiteral("Файл сохранен в папке Загрузки."));
                m_loading = false;
                build();
            },
            [this](const ServiceError &error) {
                // A running download is cancelled by the destructor, so there is no button left to
                // reset and no one to notify.
                if (error.is(ServiceError::Kind::Cancelled))
                    return;
                QString text = errorText(error, ErrorVariant::PdfDownload);
                if (text.isEmpty()) // a file that could not be written
                    text = error_texts::unknown;
                showSnackbar(this, snack::failure(), snack::failureIcon(), text);
                m_loading = false;
                build();
            });
}
