pragma Singleton
import QtQuick

// What the signed-in account may do: the owner everything, a staff account exactly the keys of
// its list. Also the vocabulary the staff page edits a list with (key order, groups,
// requirements, presets). The keys and their rules match the store server's.
//
// This singleton does not import its own module (two singletons of a module that both import it
// form a cycle), so it cannot name Session: the main window hands it in through `session`.
QtObject {
    id: root

    // The Session singleton, bound by the main window; only its role and permissions are read.
    property var session: null

    readonly property string role: root.session && root.session.role ? String(root.session.role) : ""
    readonly property bool owner: root.role === "owner"

    // The permission keys in canonical order.
    readonly property var all: ["orders", "orders.history", "orders.update", "orders.cancel", "kitchen", "pos",
        "menu.availability", "store.open", "reports", "stock.view", "stock.manage"]

    // The staff page's checkbox groups; together they hold every key once, in canonical order.
    readonly property var groups: [
        { name: "orders", keys: ["orders", "orders.history", "orders.update", "orders.cancel"] },
        { name: "kitchen", keys: ["kitchen"] },
        { name: "counter", keys: ["pos"] },
        { name: "store", keys: ["menu.availability", "store.open"] },
        { name: "management", keys: ["reports", "stock.view", "stock.manage"] }
    ]

    // A key counts only while at least one of its listed keys is held too.
    readonly property var requires: ({
        "orders.history": ["orders"],
        "orders.update": ["orders", "kitchen"],
        "orders.cancel": ["orders"],
        "stock.manage": ["stock.view"]
    })

    readonly property var presets: ({
        "cashier": ["orders", "orders.history", "orders.update", "orders.cancel", "kitchen", "pos"],
        "kitchen": ["orders.update", "kitchen"]
    })

    // The effective list: the session's list as sent; when empty, the preset its role names (a
    // session saved by an older client kept no list).
    readonly property var permissions: {
        if (!root.session)
            return []
        const list = root.session.permissions ? Array.from(root.session.permissions) : []
        if (list.length > 0)
            return list
        if (root.role === "cashier" || root.role === "kitchen")
            return root.presets[root.role].slice()
        return []
    }

    // Every page of the sidebar's two groups, in the order it lists them.
    readonly property var serviceOrder: ["orders", "pos", "kitchen"]
    readonly property var manageOrder: ["reports", "stock", "staff", "menu"]
    // The key each managing page needs; the staff page is the owner's alone.
    readonly property var manageKeys: ({ "reports": "reports", "stock": "stock.view", "menu": "menu.availability" })

    readonly property var servicePages: root.serviceOrder.filter(page => root.grants(root.permissions, page))

    readonly property var managePages: {
        const list = root.permissions
        return root.manageOrder.filter(page => page === "staff" ? root.owner : root.grants(list, root.manageKeys[page]))
    }

    // A staff account whose only page is the kitchen display.
    readonly property bool kitchenOnly: !root.owner && root.servicePages.length === 1
                                        && root.servicePages[0] === "kitchen" && root.managePages.length === 0

    readonly property bool seesOrders: root.grants(root.permissions, "orders") || root.grants(root.permissions, "kitchen")

    function can(permission) {
        return root.grants(root.permissions, permission)
    }

    // The known keys of `list` whose requirement `list` meets, once each, in canonical order.
    function normalize(list) {
        const given = list ? Array.from(list, String) : []
        return root.all.filter(key => {
            if (given.indexOf(key) < 0)
                return false
            const needs = root.requires[key]
            return !needs || needs.some(other => given.indexOf(other) >= 0)
        })
    }

    // The name of the preset that `list` amounts to, or "".
    function presetOf(list) {
        const joined = root.normalize(list).join(",")
        if (joined === "")
            return ""
        for (const name of ["cashier", "kitchen"]) {
            if (root.presets[name].join(",") === joined)
                return name
        }
        return ""
    }

    // `can` against a given list; reading `owner` and the list here keeps the bindings above live.
    function grants(list, permission) {
        if (root.owner)
            return true
        return list.indexOf(permission) >= 0
    }
}
