# Checks shared by the install and package tests: the installed files of a prefix, the desktop
# validators, and the installed game started from / finding its own assets.
# Sourced; the caller sets `fail` and `scratch` (a fresh folder it removes).

app_id=org.gridkeep.Gridkeep

# check_prefix PREFIX: the programs, assets, menu entry, icons and metadata are where a desktop
# looks for them, and pass its validators.
check_prefix() {
  local p=$1
  for f in bin/gridkeep bin/gridkeep-sim bin/gridkeep-route; do
    [ -x "$p/$f" ] || fail "$f is not installed as a program"
  done
  [ -f "$p/share/gridkeep/scenes/scenes.json" ] || fail "no share/gridkeep/scenes/scenes.json"
  [ -f "$p/share/gridkeep/templates/LevelInterface.json" ] ||
    fail "no share/gridkeep/templates/LevelInterface.json"
  local desktop=$p/share/applications/$app_id.desktop
  local metainfo=$p/share/metainfo/$app_id.metainfo.xml
  local png=$p/share/icons/hicolor/256x256/apps/$app_id.png
  local svg=$p/share/icons/hicolor/scalable/apps/$app_id.svg
  for f in "$desktop" "$metainfo" "$png" "$svg"; do
    [ -f "$f" ] || fail "${f#"$p/"} is not installed"
  done
  desktop-file-validate "$desktop" || fail "desktop-file-validate refused the menu entry"
  appstreamcli validate --no-net "$metainfo" >"$scratch/appstream.txt" 2>&1 ||
    { cat "$scratch/appstream.txt"; fail "appstreamcli refused the metadata"; }
  # The entry starts the installed program by name and shows the installed icon.
  grep -qx "Exec=gridkeep" "$desktop" || fail "the menu entry does not start gridkeep"
  grep -qx "Icon=$app_id" "$desktop" || fail "the menu entry does not show the icon $app_id"
  # A PNG of 256 x 256: the signature, then IHDR's width and height.
  [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
    fail "the 256 px icon is no PNG"
  [ "$(head -c 24 "$png" | tail -c 8 | od -An -tx1 | tr -d ' \n')" = 0000010000000100 ] ||
    fail "the PNG icon is not 256 x 256"
  grep -q "<svg" "$svg" || fail "the scalable icon is no SVG"
}

# start_from_root BIN: the installed game, started from /, draws a level to a PNG, and the
# headless runner plays with the same assets; neither writes outside the scratch folder.
start_from_root() {
  local bin=$1 data=$scratch/data-$RANDOM shot=$scratch/shot-$RANDOM.png
  mkdir -p "$data"
  (cd / && HOME=$scratch XDG_DATA_HOME=$scratch/xdg SDL_VIDEODRIVER=offscreen \
     SDL_AUDIODRIVER=dummy "$bin/gridkeep" --data-dir "$data" --level Level1 \
     --windowed 320x180 --screenshot "$shot" --frames 3 2>"$scratch/gridkeep.err") ||
    { cat "$scratch/gridkeep.err"; fail "the installed gridkeep did not start from /"; }
  [ "$(head -c 8 "$shot" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
    fail "the installed gridkeep wrote no PNG screenshot"
  local lines
  lines=$(cd / && HOME=$scratch XDG_DATA_HOME=$scratch/xdg "$bin/gridkeep-sim" \
            --data-dir "$data" --level Level2 --max-seconds 2 --expect any 2>"$scratch/sim.err") ||
    { cat "$scratch/sim.err"; fail "the installed gridkeep-sim did not play from /"; }
  grep -q '"event":"summary"' <<<"$lines" || fail "the installed gridkeep-sim printed no summary"
}
