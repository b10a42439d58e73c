#!/usr/bin/env bash
# Takes the program's icons from the Lucide icon set (npm package lucide-static, ISC licence)
# and copies them, unchanged, with the licence text into app/icons/. Needs npm and network access.
# Run again only to change the icon list or the version; the copied files are committed.
set -euo pipefail
cd "$(dirname "$0")/.."

version=0.460.0
names=(
    a-arrow-down a-arrow-up arrow-left arrow-right bike calendar camera chart-column check chef-hat
    chevron-down chevron-left chevron-right circle-check circle-x clock cloud-off cloud-upload copy
    external-link eye-off eye globe image inbox key-round languages layout-dashboard lock log-out map-pin
    maximize-2 message-circle minimize-2 minus monitor moon package-check package panel-left-close
    panel-left-open pencil phone plus printer receipt-text refresh-cw search settings shopping-bag
    shopping-cart sparkles store sun trash-2 trending-up triangle-alert undo-2 user users utensils
    volume-2 volume-x wifi-off x
)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && npm pack --silent "lucide-static@$version" >/dev/null && tar xzf "lucide-static-$version.tgz")

rm -f app/icons/*.svg
for name in "${names[@]}"; do
    cp "$work/package/icons/$name.svg" "app/icons/$name.svg"
done
cp "$work/package/LICENSE" app/icons/LICENSE
echo "Copied ${#names[@]} icons of lucide-static $version into app/icons/"
