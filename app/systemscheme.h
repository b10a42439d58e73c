#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// Whether the system draws its windows dark. Read from the lightness of the application palette's
// window colour, and followed live: the platform re-sends the palette when the system switches
// between light and dark.
class SystemScheme : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool dark READ dark NOTIFY darkChanged)
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit SystemScheme(QObject *parent = nullptr);

    bool dark() const { return m_dark; }

signals:
    void darkChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();

    bool m_dark = false;
};
