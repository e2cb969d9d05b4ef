#!/usr/bin/env bash
# Fails when a source file includes a project header from a layer above its own.
#
# The layers, bottom to top; a file may include from its own layer or any below:
#   core; json, platform; config, tray; hardware; algo; daemon; ui;
#   app (the window application object); startup (process start-up, which composes
#   the system and the window), setup (the installer); main.cpp
# A file's layer is the first folder of its path under src/ (its win32/ and posix/
# subfolders belong to the same layer). There is no list of exceptions: a file that
# needs something from above is in the wrong place, or the thing it needs is.
#
# ui/ is ranked again inside, by rooms, bottom to top:
#   the ui/ root (fonts, geometry, keys, PNG), actions; paint, access, render; host;
#   theme; widgets; views; chrome
# A ui file's room is its first folder under ui/ (win32/ and posix/ folders belong to
# the room above them; files directly in ui/ or in ui/win32/, ui/posix/ are the root).
set -euo pipefail
cd "$(dirname "$0")/../src"

find . -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.inl' \) -print0 |
  sort -z | xargs -0 awk '
    # The room of a path under ui/: "root" for ui/x, ui/win32/x and ui/posix/x.
    function ui_room(path,    parts, n) {
      n = split(path, parts, "/")
      if (n <= 2 || parts[2] == "win32" || parts[2] == "posix") return "root"
      return parts[2]
    }
    BEGIN {
      split("core|json platform|config tray|hardware|algo|daemon|ui|app|startup setup|main.cpp", layers, "|")
      for (r in layers) { n = split(layers[r], names, " "); for (i = 1; i <= n; i++) rank[names[i]] = r }
      split("root actions|paint access render|host|theme|widgets|views|chrome", rooms, "|")
      for (r in rooms) { n = split(rooms[r], names, " "); for (i = 1; i <= n; i++) room_rank[names[i]] = r }
      faults = 0
    }
    FNR == 1 {
      file = substr(FILENAME, 3)
      own = file; sub(/\/.*/, "", own)
      if (!(own in rank)) { print file ": folder \"" own "\" has no layer" > "/dev/stderr"; faults++ }
      own_room = (own == "ui") ? ui_room(file) : ""
      if (own_room != "" && !(own_room in room_rank)) {
        print file ": ui folder \"" own_room "\" has no room" > "/dev/stderr"; faults++
      }
    }
    /^[ \t]*#[ \t]*include[ \t]+"[^"\/]+\// && (own in rank) {
      target = $0; sub(/^[^"]*"/, "", target); sub(/".*/, "", target)
      layer = target; sub(/\/.*/, "", layer)
      if (!(layer in rank)) {
        print file ":" FNR ": includes \"" target "\", which is in no layer" > "/dev/stderr"; faults++
      } else if (rank[layer] + 0 > rank[own] + 0) {
        print file ":" FNR ": " own " includes \"" target "\" from a layer above (" layer ")" > "/dev/stderr"; faults++
      } else if (layer == "ui" && own == "ui" && (own_room in room_rank)) {
        room = ui_room(target)
        if (!(room in room_rank)) {
          print file ":" FNR ": includes \"" target "\", which is in no ui room" > "/dev/stderr"; faults++
        } else if (room_rank[room] + 0 > room_rank[own_room] + 0) {
          print file ":" FNR ": ui/" own_room " includes \"" target "\" from a room above (" room ")" > "/dev/stderr"; faults++
        }
      }
    }
    END {
      if (faults > 0) { print "include direction: " faults " include(s) climb the layers" > "/dev/stderr"; exit 1 }
      print "include direction: ok"
    }'
