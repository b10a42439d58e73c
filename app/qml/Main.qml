import QtQuick
import QtQuick.Controls
import Zanvo

ApplicationWindow {
    id: root

    width: 1280
    height: 800
    visible: true
    visibility: Window.Maximized
    title: "Zanvo"

    Label {
        anchors.centerIn: parent
        text: Session.state === Session.LoggedIn ? "Zanvo" : "Zanvo Desktop"
    }
}
