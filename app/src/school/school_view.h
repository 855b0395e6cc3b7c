// The user's driving school "Автошкола": banner, contact rows and the map of its locations,
// from the stored school, refreshed from the service.
#pragma once

#include "src/classes/school_records.h"
#include "toolkit/coalesced_rebuild.h"

#include <QPointer>
#include <QWidget>
#include <optional>

class KeyValueStore;
class MapController;
class RefreshController;
class ScaffoldUnifed;

class SchoolView : public QWidget
{
    Q_OBJECT
public:
    explicit SchoolView(QWidget *parent = nullptr);
    ~SchoolView() override;

    void fetch();
    // Reads the stored school again and rebuilds.
    void initData();

    const std::optional<DrivingSchool> &school() const { return m_school; }
    bool isLoading() const { return m_loading; }
    RefreshController *refreshController() const { return m_refresh; }
    ScaffoldUnifed *page() const { return m_page; }

signals:
    void fetched();

private:
    void build();
    MapController *mapController();

    std::optional<DrivingSchool> m_school;
    MapController *m_mapController = nullptr;
    RefreshController *m_refresh;
    KeyValueStore *m_store;
    int m_listener = -1;
    bool m_loading = false;
    class WideWatch *m_wideWatch;
    ScaffoldUnifed *m_page;
    CoalescedRebuild m_rebuild;
};
