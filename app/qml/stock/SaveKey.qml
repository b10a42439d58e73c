import QtQuick
import Zanvo

// The idempotency key of one form's save. Every try of the same request from one opening of the
// form takes the same key, so the store records the save once even when the answer to an earlier
// try was lost and the user pressed Save again. A form that opens anew (`reset`), or whose request
// changed since its last try, takes a new key: that is a new save.
QtObject {
    id: root

    property string request: ""
    property string key: ""

    function reset() {
        root.request = ""
        root.key = ""
    }

    function take(method, path, body) {
        const sent = method + " " + path + " " + JSON.stringify(body === undefined ? null : body)
        if (root.key === "" || sent !== root.request) {
            root.request = sent
            root.key = Session.newRequestKey()
        }
        return root.key
    }
}
