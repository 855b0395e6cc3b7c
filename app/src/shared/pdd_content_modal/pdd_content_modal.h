// The pop-up of one traffic-rule section, road sign or road marking, opened from a chip.
#pragma once

#include "toolkit/coalesced_rebuild.h"
#include "src/shared/html_content/html_pieces.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QWidget>

class OverlayRoute;
class QVBoxLayout;

class PddContentModal : public QWidget
{
    Q_OBJECT
public:
    PddContentModal(const QString &number, const QString &pluralKind, const QString &singularKind,
                    const QString &titlePrefix, QWidget *parent = nullptr);

    // Shows the pop-up in a bottom sheet, on the window (`onRoot`) or on the navigator that
    // holds `context`.
    static OverlayRoute *open(const QWidget *context, const QString &number, const html::ChipTarget &target,
                              bool onRoot);

    QString title() const;
    bool isLoading() const { return m_loading; }
    bool rawView() const { return m_rawView; }
    const QString &description() const { return m_description; }
    const QString &imagePath() const { return m_imagePath; }
    const QList<QJsonObject> &rules() const { return m_rules; }

    void fetch();
    void toggleRawView();

private:
    void readAnswer(const QJsonValue &data);
    void rebuild();
    void build();
    QWidget *buildContent();

    QString m_number;
    QString m_pluralKind;
    QString m_singularKind;
    QString m_titlePrefix;

    bool m_loading = false;
    bool m_rawView = false;
    QString m_description;
    QString m_imagePath;
    QList<QJsonObject> m_rules;

    QVBoxLayout *m_body = nullptr;
    CoalescedRebuild m_rebuild{this, [this] { build(); }};
};
