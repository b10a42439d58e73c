#pragma once

#include <QJSValue>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QVariantMap>
#include <QtDebug>

#include <memory>

// The UI's table of sentences (I18n.errors), read through the module as the screens read it:
// sentence to [Arabic, English, French]. Empty, with a warning saying why, when the module does
// not load.
inline QVariantMap errorTable()
{
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData("import QtQml\nimport Zanvo\nQtObject { property var errors: I18n.errors }", QUrl());
    const std::unique_ptr<QObject> root(component.create());
    if (!root) {
        qWarning().noquote() << component.errorString();
        return {};
    }
    return root->property("errors").value<QJSValue>().toVariant().toMap();
}
