// Another driving school's card "Сведения об автошколе", fetched by id every time and never stored.
#pragma once

#include "src/classes/school_records.h"
#include "toolkit/coalesced_rebuild.h"

#include <QPointer>
#include <QWidget>
#include <optional>

class MapController;
class RefreshController;
class ScaffoldUnifed;

class SchoolExternalView : public QWidget
{
    Q_OBJECT
public:
    // Starts the first fetch itself, so the caller need not call fetch() after construction.
    explicit SchoolExternalView(int schoolId, QWidget *parent = nullptr);
    int schoolId() const { return m_schoolId; }

    // Each call sends a new request; school() keeps its former value until a valid answer replaces
    // it.
    void fetch();
    bool isLoading() const { return m_loading; }
    const std::optional<DrivingSchool> &school() const { return m_school; }
    RefreshController *refreshController() const { return m_refresh; }
    ScaffoldUnifed *page() const { return m_page; }

signals:
    // Emitted after isLoading() has turned false; school() can still be empty then.
    void fetched();

private:
    void build();
    MapController *mapController();

    int m_schoolId;
    bool m_loading = false;
    std::optional<DrivingSchool> m_school;
    // Stays null until a build has a school to show.
    MapController *m_mapController = nullptr;
    RefreshController *m_refresh;
    class WideWatch *m_wideWatch;
    ScaffoldUnifed *m_page;
    // Declared last, so it is destroyed before the other members that its callback build() reads.
    CoalescedRebuild m_rebuild;
};
