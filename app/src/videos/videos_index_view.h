// The lesson videos: a grid of tiles with an unwatched filter and a "show more" button.
#pragma once

#include "toolkit/coalesced_rebuild.h"
#include "src/classes/library_records.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

class AppSegmentedControl;
class KeyValueStore;
class PrimaryButton;
class RefreshController;
class ScaffoldUnifed;
class QVBoxLayout;

namespace videos_index {
class TileGrid;
}

// Holds the fetched records and the view settings; the widgets below the scaffold are made from
// them and can be replaced at any rebuild, so don't keep pointers to tiles or buttons.
class VideosIndexView : public QWidget
{
    Q_OBJECT
public:
    explicit VideosIndexView(QWidget *parent = nullptr);
    ~VideosIndexView() override;

    void fetch();

    // For tests and screenshots.
    std::optional<QString> errorText() const { return m_errorText; }
    bool loading() const { return m_loading; }
    int shownCount() const { return m_shownCount; }
    bool onlyUnwatched() const { return m_onlyUnwatched; }
    // Empty while no grid is built, as when the list is empty.
    QList<QWidget *> tiles() const;
    // Null when the last build had no more tiles to offer.
    PrimaryButton *moreButton() const;
    AppSegmentedControl *segments() const;
    ScaffoldUnifed *scaffold() const { return m_scaffold; }
    void selectSegment(int index);

private:
    void build();
    void rebuild();
    void showMore();
    int columns() const;

    std::optional<QString> m_errorText;
    bool m_loading = false;
    RefreshController *m_refreshController = nullptr;
    // Shared with the tiles, whose taps change the records in place.
    QList<std::shared_ptr<OsvVideo>> m_videos;
    // Upper limit of tiles after filtering; grows by 10 and returns to 10 when a segment is
    // chosen.
    int m_shownCount = 10;
    bool m_onlyUnwatched = false;
    KeyValueStore *m_guestStorage = nullptr;

    ScaffoldUnifed *m_scaffold = nullptr;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_bodyLayout = nullptr;
    // Guarded, because build() hands these widgets to deferred deletion.
    QPointer<AppSegmentedControl> m_segments;
    QPointer<videos_index::TileGrid> m_grid;
    QPointer<PrimaryButton> m_moreButton;
    CoalescedRebuild m_rebuild{this, [this] { build(); }};
};
