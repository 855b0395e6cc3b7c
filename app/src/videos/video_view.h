// One lesson video on its own page: the in-app player or the service's embed page.
#pragma once

#include "toolkit/coalesced_rebuild.h"
#include "src/classes/library_records.h"
#include "toolkit/http/cancel_token.h"

#include <QPointer>
#include <QWidget>
#include <optional>

class AppBar;
class KeyValueStore;
class QVBoxLayout;

class VideoView : public QWidget
{
    Q_OBJECT
public:
    // Exactly one id is given: a library video ("/videos/:id") or a study video ("/videos/study/:id").
    VideoView(const std::optional<QString> &videoId, const std::optional<QString> &studyVideoId,
              QWidget *parent = nullptr);
    ~VideoView() override;

    std::optional<QString> videoId() const { return m_videoId; }
    std::optional<QString> studyVideoId() const { return m_studyVideoId; }

    void fetch();
    // Sets the watched mark of a library video: on the service when signed in, else in the
    // guest's list. A study video is never marked.
    void markWatched();

    // For tests and screenshots.
    std::optional<QString> errorText() const { return m_errorText; }
    bool loading() const { return m_loading; }
    const std::optional<StudyVideo> &video() const { return m_video; }
    AppBar *appBar() const { return m_appBar; }
    QWidget *player() const { return m_player; }

private:
    void build();
    void rebuild();

    std::optional<QString> m_videoId;
    std::optional<QString> m_studyVideoId;

    std::optional<QString> m_errorText;
    bool m_loading = false;
    std::optional<StudyVideo> m_video;
    KeyValueStore *m_guestStorage = nullptr;

    AppBar *m_appBar = nullptr;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_bodyLayout = nullptr;
    QPointer<QWidget> m_content;
    QPointer<QWidget> m_player;
    CoalescedRebuild m_rebuild{this, [this] { build(); }};
    CancelToken m_closing; // cancelled with the page: a closed page sends nothing more
};
