import QtQuick
import Zanvo

Item {
    id: root

    property var page: null
}
