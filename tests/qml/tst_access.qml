import QtQuick
import QtTest
import Zanvo

// Access against a plain stand-in of the session: only role and permissions are read.
TestCase {
    id: test

    name: "Access"

    QtObject {
        id: fakeSession

        property string role: ""
        property var permissions: []
    }

    function signIn(role, permissions) {
        fakeSession.role = role
        fakeSession.permissions = permissions
        Access.session = fakeSession
    }

    function init() {
        fakeSession.role = ""
        fakeSession.permissions = []
        Access.session = null
    }

    function cleanupTestCase() {
        Access.session = null
    }

    function test_vocabulary() {
        compare(Access.all, ["orders", "orders.history", "orders.update", "orders.cancel", "kitchen", "pos",
                             "menu.availability", "store.open", "reports", "stock.view", "stock.manage"])
        const grouped = [].concat(...Access.groups.map(group => group.keys))
        compare(grouped, Access.all)
        compare(Access.groups.map(group => group.name), ["orders", "kitchen", "counter", "store", "management"])
        compare(Object.keys(Access.presets), ["cashier", "kitchen"])
        // Every preset is already normalized; no required key has a requirement of its own.
        for (const name in Access.presets)
            compare(Access.normalize(Access.presets[name]), Access.presets[name], name)
        for (const key in Access.requires) {
            for (const needed of Access.requires[key])
                verify(Access.requires[needed] === undefined, needed)
        }
    }

    function test_normalize_data() {
        return [
            { tag: "order, duplicates and unknown keys", list: ["orders.cancel", "orders", "orders", "printer"],
              expected: ["orders", "orders.cancel"] },
            { tag: "update without orders or kitchen", list: ["orders.update"], expected: [] },
            { tag: "update with kitchen", list: ["kitchen", "orders.update"], expected: ["orders.update", "kitchen"] },
            { tag: "manage without view", list: ["stock.manage"], expected: [] },
            { tag: "manage with view", list: ["stock.manage", "stock.view"], expected: ["stock.view", "stock.manage"] },
            { tag: "history without orders", list: ["orders.history", "pos"], expected: ["pos"] },
            { tag: "case matters", list: ["Orders", "POS"], expected: [] },
            { tag: "empty", list: [], expected: [] },
            { tag: "missing", list: undefined, expected: [] },
            { tag: "every key reversed", list: Access.all.slice().reverse(), expected: Access.all }
        ]
    }

    function test_normalize(data) {
        const input = data.list === undefined ? undefined : data.list.slice()
        compare(Access.normalize(input), data.expected)
        if (input !== undefined)
            compare(input, data.list, "the input stays as it was")
    }

    function test_presetOf_data() {
        return [
            { tag: "cashier shuffled with duplicates",
              list: ["pos", "kitchen", "orders.cancel", "orders", "orders.update", "orders.history", "pos"],
              expected: "cashier" },
            { tag: "kitchen with an unknown key", list: ["kitchen", "orders.update", "printer"], expected: "kitchen" },
            { tag: "orders alone", list: ["orders"], expected: "" },
            { tag: "cashier plus reports", list: Access.presets.cashier.concat(["reports"]), expected: "" },
            { tag: "kitchen without update", list: ["kitchen"], expected: "" },
            { tag: "empty", list: [], expected: "" }
        ]
    }

    function test_presetOf(data) {
        compare(Access.presetOf(data.list), data.expected)
    }

    function test_accounts_data() {
        return [
            { tag: "no session", session: false, role: "", permissions: [],
              effective: [], service: [], manage: [], kitchenOnly: false, seesOrders: false,
              yes: [], no: ["orders", "kitchen", "printer"] },
            { tag: "owner with an empty list", role: "owner", permissions: [],
              effective: [], service: ["orders", "pos", "kitchen"], manage: ["reports", "stock", "staff", "menu"],
              kitchenOnly: false, seesOrders: true, yes: ["orders", "stock.manage", "printer"], no: [] },
            { tag: "owner whose list holds kitchen alone", role: "owner", permissions: ["kitchen"],
              effective: ["kitchen"], service: ["orders", "pos", "kitchen"],
              manage: ["reports", "stock", "staff", "menu"], kitchenOnly: false, seesOrders: true,
              yes: ["reports"], no: [] },
            { tag: "cashier with an empty list", role: "cashier", permissions: [],
              effective: Access.presets.cashier, service: ["orders", "pos", "kitchen"], manage: [],
              kitchenOnly: false, seesOrders: true, yes: ["pos", "orders.cancel"], no: ["reports", "store.open"] },
            { tag: "kitchen preset", role: "staff", permissions: ["orders.update", "kitchen"],
              effective: ["orders.update", "kitchen"], service: ["kitchen"], manage: [],
              kitchenOnly: true, seesOrders: true, yes: ["orders.update"], no: ["orders", "pos"] },
            { tag: "kitchen role with an empty list", role: "kitchen", permissions: [],
              effective: Access.presets.kitchen, service: ["kitchen"], manage: [],
              kitchenOnly: true, seesOrders: true, yes: ["kitchen"], no: ["orders"] },
            { tag: "custom with an empty list", role: "custom", permissions: [],
              effective: [], service: [], manage: [], kitchenOnly: false, seesOrders: false,
              yes: [], no: ["orders", "kitchen"] },
            { tag: "kitchen and the open switch", role: "custom", permissions: ["kitchen", "store.open"],
              effective: ["kitchen", "store.open"], service: ["kitchen"], manage: [],
              kitchenOnly: true, seesOrders: true, yes: ["store.open"], no: [] },
            { tag: "kitchen and availability", role: "custom", permissions: ["kitchen", "menu.availability"],
              effective: ["kitchen", "menu.availability"], service: ["kitchen"], manage: ["menu"],
              kitchenOnly: false, seesOrders: true, yes: [], no: [] },
            { tag: "history without orders, as sent", role: "custom",
              permissions: ["orders.history", "orders.history", "printer"],
              effective: ["orders.history", "orders.history", "printer"], service: [], manage: [],
              kitchenOnly: false, seesOrders: false, yes: ["orders.history", "printer"], no: ["orders"] },
            { tag: "custom management", role: "custom", permissions: ["stock.manage", "reports", "stock.view"],
              effective: ["stock.manage", "reports", "stock.view"], service: [], manage: ["reports", "stock"],
              kitchenOnly: false, seesOrders: false, yes: ["stock.manage"], no: ["Reports"] }
        ]
    }

    function test_accounts(data) {
        if (data.session !== false)
            signIn(data.role, data.permissions)
        compare(Access.role, data.role)
        compare(Access.owner, data.role === "owner")
        compare(Access.permissions, data.effective)
        compare(Access.servicePages, data.service)
        compare(Access.managePages, data.manage)
        compare(Access.kitchenOnly, data.kitchenOnly)
        compare(Access.seesOrders, data.seesOrders)
        for (const key of data.yes)
            verify(Access.can(key), key)
        for (const key of data.no)
            verify(!Access.can(key), key)
    }

    // Every member follows a change of the session's role or list, as at a re-read of the profile.
    function test_followsTheSession() {
        signIn("staff", ["orders.update", "kitchen"])
        verify(Access.kitchenOnly)
        fakeSession.permissions = ["orders.update", "kitchen", "pos"]
        verify(!Access.kitchenOnly)
        compare(Access.servicePages, ["pos", "kitchen"])
        fakeSession.permissions = []
        fakeSession.role = ""
        compare(Access.servicePages, [])
        verify(!Access.can("kitchen"))
        fakeSession.role = "owner"
        verify(Access.can("anything"))
        compare(Access.managePages, ["reports", "stock", "staff", "menu"])
        Access.session = null
        verify(!Access.owner)
        compare(Access.managePages, [])
    }
}
