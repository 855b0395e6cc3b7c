// The battle leader tables of users and of schools, chosen by a segmented control.
#pragma once

#include "src/quiz_battle/classes/quiz_battle_leaders_data.h"
#include "toolkit/coalesced_rebuild.h"
#include "toolkit/http/cancel_token.h"

#include <QWidget>
#include <optional>

class RefreshController;
class ScaffoldUnifed;
class QVBoxLayout;

class QuizBattleLeaders : public QWidget
{
    Q_OBJECT
public:
    explicit QuizBattleLeaders(QWidget *parent = nullptr);

    // The width of a user tile in a content `contentWidth` wide: three with two gaps of 30.
    static int tileWidth(int contentWidth) { return (contentWidth - 60) / 3; }

    void fetch();
    void setType(const QString &type);
    void showInfo();
    // Like errorText() and tables(), this hands out a reference to the member itself: it must not
    // outlive the widget, and it shows later changes, so copy it to keep a value.
    const QString &type() const { return m_type; }
    bool loading() const { return m_loading; }
    const std::optional<QString> &errorText() const { return m_error; }
    const QList<QuizBattleLeadersData> &tables() const { return m_tables; }
    int contentWidth() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Only files a request with m_rebuild; build() does not run from this call directly.
    void rebuild() { m_rebuild.request(); }
    void build();
    QWidget *table(const QuizBattleLeadersData &data, QWidget *parent);
    QWidget *userTile(const QuizBattleLeaderRow &row, QWidget *parent);
    QWidget *userLine(const QuizBattleLeaderRow &row, QWidget *parent);
    QWidget *schoolButton(const QuizBattleLeaderRow &row, QWidget *parent);

    QString m_type = QStringLiteral("users");
    bool m_loading = false;
    std::optional<CancelToken> m_cancelToken = CancelToken();
    // An empty optional means there is no error, which stays distinct from an error whose text is
    // empty.
    std::optional<QString> m_error;
    // Has no initialiser, like m_scaffold, m_body and m_bodyLayout, so the constructor has to set
    // it before anything reads it.
    RefreshController *m_refreshController;
    QList<QuizBattleLeadersData> m_tables;
    CoalescedRebuild m_rebuild;
    ScaffoldUnifed *m_scaffold;
    QWidget *m_body;
    QVBoxLayout *m_bodyLayout;
    // No widget has a negative width, so -1 differs from any real width.
    int m_builtWidth = -1;
};
