import QtQuick

// The dish tiles of the counter's grid, kept apart from the grid's cells. The grid makes a cell for
// each dish that comes into its reach and lets go of the cells of the dishes that leave it (a
// keystroke in the search, a category, scrolling); a cell borrows a tile while it lives and gives
// it back when the grid lets go of it. A cell gets the tile that last showed its dish when that one
// waits (its photo still loaded), else the one that waited longest, else a new one. A tile costs
// far more to make than a cell, and the shelf never lets go of one: once the grid has been full,
// typing makes no tile. The tiles live in `surface` (the grid's content, beside the cells) and
// never move out of it: a waiting tile is only hidden.
QtObject {
    id: root

    required property Component tile
    required property Item surface
    // The tiles made so far, on the shelf or lent.
    property int made: 0
    // The waiting tiles, longest waiting first; changed in place (no binding reads it).
    property var spare: []

    // A tile for `cell` (a delegate of the grid with `item` and `key`), lying over it and showing
    // its dish until it is given back.
    function take(cell) {
        let at = -1
        for (let i = 0; i < root.spare.length; ++i) {
            if (root.spare[i].key === cell.key) {
                at = i
                break
            }
        }
        if (at < 0 && root.spare.length > 0)
            at = 0
        let tile = null
        if (at < 0) {
            root.made += 1
            tile = root.tile.createObject(root.surface)
        } else {
            tile = root.spare.splice(at, 1)[0]
        }
        tile.item = Qt.binding(() => cell.item)
        tile.key = Qt.binding(() => cell.key)
        tile.x = Qt.binding(() => cell.x)
        tile.y = Qt.binding(() => cell.y)
        tile.width = Qt.binding(() => cell.width)
        tile.height = Qt.binding(() => cell.height)
        tile.pooled = false
        return tile
    }

    // Puts a lent tile back, hidden, keeping the dish, place and size it last had (no binding to
    // the cell that goes), so that nothing in it changes until it is lent again.
    function give(tile) {
        if (!tile || tile.pooled)
            return
        tile.pooled = true
        tile.item = tile.item
        tile.key = tile.key
        tile.x = tile.x
        tile.y = tile.y
        tile.width = tile.width
        tile.height = tile.height
        root.spare.push(tile)
    }
}
