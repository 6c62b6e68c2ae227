#!/usr/bin/env bash
# A page of every screen: runs the scenario suite's screenshots (or, with --reuse, takes the shots
# already in build/test-shots) and writes build/test-shots/screens.html, one section per registered
# screen with each shot taken while it was on top, named after the test that took it.
#
#   scripts/screens.sh            build, run the scenario tests, write the page
#   scripts/screens.sh --reuse    write the page from the shots of an earlier run
set -euo pipefail
cd "$(dirname "$0")/.."
shots=build/test-shots
if [[ "${1:-}" != "--reuse" ]]; then
    bash scripts/build.sh
    (cd build && ctest -j 3 --timeout 300 -R 'tests_e2e' --output-on-failure) || \
        echo "screens.sh: some scenario tests failed; the page shows the shots they took" >&2
fi
if [[ ! -d "$shots" ]]; then
    echo "screens.sh: no $shots; run without --reuse first" >&2
    exit 1
fi
python3 - "$shots" <<'EOF'
import html, os, sys

shots = sys.argv[1]
pngs = sorted(f[:-4] for f in os.listdir(shots) if f.endswith(".png"))
registered = []
listing = os.path.join(shots, "registered-screens.txt")
if os.path.exists(listing):
    registered = [line.strip() for line in open(listing, encoding="utf-8") if line.strip()]
by_screen = {}
unfiled = []
for shot in pngs:
    scene_file = os.path.join(shots, shot + ".scene")
    if os.path.exists(scene_file):
        by_screen.setdefault(open(scene_file, encoding="utf-8").read().strip() or "(none)", []).append(shot)
    else:
        unfiled.append(shot)

def figure(shot):
    name = html.escape(shot)
    return ('<figure><a href="%s.png"><img src="%s.png" alt="%s" loading="lazy"></a>'
            '<figcaption>%s</figcaption></figure>' % (name, name, name, name))

parts = ["<!DOCTYPE html>", '<html lang="zh-Hans"><head><meta charset="utf-8"><title>Screens</title>',
         "<style>body{font-family:sans-serif;background:#222;color:#eee;margin:1em}"
         "section{margin-bottom:2em}figure{display:inline-block;margin:.5em;vertical-align:top}"
         "img{width:480px;border:1px solid #555}figcaption{font-size:.85em;max-width:480px;word-break:break-all}"
         "h2{border-bottom:1px solid #555}.none{color:#999}</style></head><body>",
         "<h1>Screens</h1>", "<p>%d shots, %d registered screens.</p>" % (len(pngs), len(registered))]
screens = sorted(set(registered) | set(by_screen))
missing = [s for s in screens if s not in by_screen]
for screen in screens:
    if screen in by_screen:
        parts.append('<section id="%s"><h2>%s</h2>' % (html.escape(screen), html.escape(screen)))
        parts += [figure(s) for s in by_screen[screen]]
        parts.append("</section>")
if unfiled:
    parts.append('<section id="other"><h2>Other shots (render tests)</h2>')
    parts += [figure(s) for s in unfiled]
    parts.append("</section>")
if missing:
    parts.append('<section id="no-shot"><h2>Registered screens without a shot</h2><p class="none">%s</p></section>'
                 % ", ".join(html.escape(s) for s in missing))
parts.append("</body></html>")
out = os.path.join(shots, "screens.html")
with open(out, "w", encoding="utf-8") as f:
    f.write("\n".join(parts) + "\n")
print(out)
EOF
