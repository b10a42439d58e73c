#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// Reads the older per-PC stock database once, for the import into the server's stock.
class StockLegacy : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit StockLegacy(QObject *parent = nullptr);
};
