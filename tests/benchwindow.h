// What the benchmark programs of the pages share: a window loaded from a small document with the
// program's module, style and icons, and items found by object name.
#pragma once

#include "iconprovider.h"

#include <QCoreApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>

namespace bench {

// The window the document describes, or null when it did not load. Names the application as the
// program does, so settings and folders are the program's.
inline QQuickWindow *loadWindow(QQmlApplicationEngine &engine, const char *document)
{
    QCoreApplication::setOrganizationName(QStringLiteral("Zanvo"));
    QCoreApplication::setApplicationName(QStringLiteral("Zanvo Desktop"));
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.addImageProvider(QStringLiteral("icon"), new IconProvider);
    engine.loadData(document);
    if (engine.rootObjects().isEmpty())
        return nullptr;
    return qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
}

inline QQuickItem *byName(QQuickItem *root, const QString &name)
{
    if (root->objectName() == name)
        return root;
    const QList<QQuickItem *> children = root->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = byName(child, name))
            return found;
    }
    return nullptr;
}

} // namespace bench
