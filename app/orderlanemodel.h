#pragma once

#include "keyedlistmodel.h"

#include <QPointer>
#include <QQmlParserStatus>
#include <QStringList>
#include <QVariantMap>

// One lane of a live orders list: the orders of a source model (any list model with the role
// "item", the order record as a map) whose status is one of `statuses` (every order when empty),
// in one of three orders:
//  - SourceOrder: as the source lists them;
//  - KitchenOrder: the longest-waiting first by the kitchen clock; website orders still waiting
//    for their phone call after all the others, by arrival; unreadable times after readable ones;
//    equal times by _id;
//  - Reversed: the source's rows backwards (the live list runs newest first, so this is oldest
//    first).
// Every change of the source is applied to the lane by key, as KeyedListModel applies a new list:
// an order that changes place in the lane is a move, a changed record a data change, so a view's
// delegate stays with its order while the order stays in the lane.
//
// A row whose order leaves the lane while a step of that order waits for the store's answer
// (`waiting`: order id -> the status the step sets) stays where it stood, as it was, with the field
// "heldStep" set to that status, until the step is answered: refused, the order is listed as it
// was and no row moved; made, the row goes then. Lists the lane afresh, without such rows, when
// `source`, `statuses` or `order` change.
//
// Roles "item" and "key", `count`, `get(row)`, `indexOf(key)` as KeyedListModel; `values` reads the
// lane as a list. `count` counts the rows held too: an order whose step waits counts where its row
// stands until the answer (and, where the step leads it into another lane, there as well, as that
// lane lists it).
class OrderLaneModel : public KeyedListModel, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QAbstractItemModel *source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(QStringList statuses READ statuses WRITE setStatuses NOTIFY statusesChanged)
    Q_PROPERTY(SortOrder order READ order WRITE setOrder NOTIFY orderChanged)
    Q_PROPERTY(QVariantMap waiting READ waiting WRITE setWaiting NOTIFY waitingChanged)
    Q_PROPERTY(QVariantList values READ values NOTIFY valuesChanged)
    QML_ELEMENT

public:
    enum SortOrder { SourceOrder, KitchenOrder, Reversed };
    Q_ENUM(SortOrder)

    explicit OrderLaneModel(QObject *parent = nullptr);

    QAbstractItemModel *source() const { return m_source; }
    void setSource(QAbstractItemModel *source);
    QStringList statuses() const { return m_statuses; }
    void setStatuses(const QStringList &statuses);
    SortOrder order() const { return m_order; }
    void setOrder(SortOrder order);
    QVariantMap waiting() const { return m_waiting; }
    void setWaiting(const QVariantMap &waiting);

    // Made from a document: the lane fills once all its properties are set.
    void classBegin() override;
    void componentComplete() override;

signals:
    void sourceChanged();
    void statusesChanged();
    void orderChanged();
    void waitingChanged();

private:
    enum class Rows { Afresh, Following };

    void sourceRowsChanged();
    void refresh(Rows rows = Rows::Following);
    void holdLeaving(QVariantList &list) const;

    QPointer<QAbstractItemModel> m_source;
    QStringList m_statuses;
    SortOrder m_order = SourceOrder;
    QVariantMap m_waiting;
    bool m_waitingRefresh = false;
    int m_itemRole = -1;
    // The source says when a whole new list is in (after all its row signals): the lane follows
    // then, once, rather than after each of them.
    bool m_sourceBatches = false;
    bool m_complete = true;
};
