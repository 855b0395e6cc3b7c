/*
 * Builds the banner of the user's stored school and that of a school in the leader tables. In
 * SchoolBlock data and view are separate steps: the constructor and the store listener run
 * initData(), which fills m_school, and build() turns that field into a banner or into no height
 * at all. The listener does not rebuild, so a changed school appears only after another call of
 * build(). SchoolBlockCustom gets its figures as arguments and is built once.
 */
#include "src/home/parts/school_block.h"

#include "src/classes/classes.h"
#include "src/classes/json_kit.h"
#include "src/classes/store_keys.h"
#include "src/home/parts/home_tile.h"
#include "src/school/parts/school_banner.h"
#include "src/profile/classes/profile_fetch.h"
#include "toolkit/key_value_store.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr qint64 kHiddenSchool = 2115;
constexpr char32_t kGroup = 0xE7EF;   // group
constexpr char32_t kTrophy = 0xEA23;  // emoji_events
constexpr char32_t kStar = 0xE838;
constexpr char32_t kPerson = 0xE7FD;
const QColor kOrange400 = QColor::fromRgba(0xFFFFA726);
const QColor kWhite70 = QColor(255, 255, 255, 179);

// The row comes back without a parent, so the receiver has to adopt it; the figures belong to the
// row.
QWidget *figureRow(QList<QWidget *> figures)
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("schoolFigures"));
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    for (QWidget *f : figures)
        row->addWidget(f);
    return w;
}

} // namespace

SchoolBlock::SchoolBlock(QWidget *parent)
    : QWidget(parent), m_store(&KeyValueStore::get(store_keys::defaultStore)), m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("schoolBlock"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_listener = m_store->listen(store_keys::school, [this](const QJsonValue &) { initData(); }, this);
    initData();
    build();
}

SchoolBlock::~SchoolBlock()
{
    // The callback holds this block's pointer, so it must be gone before the block is. -1 means
    // none was registered.
    if (m_listener >= 0)
        m_store->unlisten(m_listener);
}

void SchoolBlock::initData()
{
    // Only the field changes: the card shows it when it is next built.
    const QJsonValue stored = m_store->read(store_keys::school);
    if (stored.isUndefined() || stored.isNull()) {
        m_school.reset();
        return;
    }
    // A stored text that cannot be read counts as no school; exceptions of other types pass
    // through.
    try {
        m_school = DrivingSchool::fromJson(jsonkit::objectFromText(stored, QStringLiteral("school")));
    } catch (const FormatException &) {
        m_school.reset();
    }
}

void SchoolBlock::build()
{
    if (m_banner) {
        m_layout->removeWidget(m_banner);
        // Deletion waits for the event loop, so build() may be called from the banner's own
        // handlers.
        m_banner->deleteLater();
        m_banner = nullptr;
    }
    // Without a school, and for the one school that shows no card, nothing at all.
    if (!m_school || m_school->id == kHiddenSchool) {
        m_layout->setContentsMargins(0, 0, 0, 0);
        setFixedHeight(0);
        return;
    }
    // Undoes setFixedHeight(0) of an earlier build, which would keep a new banner at no height.
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
    QWidget *figures = nullptr;
    // At level 1 or below the banner gets a null pointer in place of figures.
    if (profile_fetch::storedLevel() > 1)
        figures = figureRow({schoolFigure(kGroup, Qt::white, m_school->usersCount.value_or(0))});
    m_banner = new SchoolBanner(*m_school, 3, figures, [this] { homePush(this, QStringLiteral("/home/school")); });
    m_layout->addWidget(m_banner);
    m_layout->setContentsMargins(0, 0, 0, 10); // the gap below the card
}

SchoolBlockCustom::SchoolBlockCustom(const DrivingSchool &school, qint64 wins, qint64 points, qint64 usersCount,
                                     QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("schoolBlockCustom"));
    QWidget *figures = nullptr;
    if (profile_fetch::storedLevel() > 1) {
        figures = figureRow({schoolFigure(kTrophy, kOrange400, wins), schoolFigure(kStar, kWhite70, points),
                             schoolFigure(kPerson, kWhite70, usersCount)});
    }
    // The tap comes long after the constructor, when the referenced school may be gone, so the id
    // is copied. An id of 42 opens /quiz_battle/leaders/schools/42.
    const qint64 id = school.id;
    m_banner = new SchoolBanner(school, 3, figures, [this, id] {
        homePush(this, QStringLiteral("/quiz_battle/leaders/schools/") + QString::number(id));
    });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_banner);
}
