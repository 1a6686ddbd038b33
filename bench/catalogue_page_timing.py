"""The catalogue page's own timing in headless chromium.

Opens CATALOGUE/index.html from file://, reads the page's timings
(window.catalogueTimings: performance.now() around each render, and the time
until the next frame has been drawn) for the first render and for a series of
filter changes made through the page's controls, and prints each with OK or
MISSED against the goal of 100 ms. The browser's own first contentful paint
is printed beside them.

    python3 bench/catalogue_page_timing.py CATALOGUE_FOLDER [RUNS]
"""

import json
import os
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "browser"))
import cdp  # noqa: E402

GOAL_MS = 100.0

# Each step: what it is, and the script that changes a control as a person would.
def select(id_, value):
    return ("(() => { const s = document.getElementById(%s); s.value = %s;"
            " s.dispatchEvent(new Event('change', {bubbles: true})); })()" % (json.dumps(id_), json.dumps(value)))


def typed(id_, value):
    return ("(() => { const i = document.getElementById(%s); i.value = %s;"
            " i.dispatchEvent(new Event('input', {bubbles: true})); })()" % (json.dumps(id_), json.dumps(value)))


STEPS = [
    ("search 'harbour'", typed("q", "harbour")),
    ("search 'harbour lantern'", typed("q", "harbour lantern")),
    ("search cleared", typed("q", "")),
    ("best with 3", select("best", "3")),
    ("and recommended with 4", select("rec", "4")),
    ("and plays 2", select("plays", "2")),
    ("players cleared", "document.getElementById('clear').click()"),
    ("time 30 to 90", typed("tmin", "30") + ";" + typed("tmax", "90")),
    ("weight 2 to 3.5", typed("wmin", "2") + ";" + typed("wmax", "3.5")),
    ("category Economic", select("cat", "Economic")),
    ("mechanic Dice Rolling", select("mech", "Dice Rolling")),
    ("owned", select("coll", "owned")),
    ("everything cleared", "document.getElementById('clear').click()"),
    ("sort by site rating", select("sort", "rating")),
    ("sort by my rating", select("sort", "myrating")),
    ("sort by year", select("sort", "year")),
    ("sort by weight", select("sort", "weight")),
    ("sort by plays", select("sort", "plays")),
    ("reversed", "document.getElementById('rev').click()"),
    ("sort by name", select("sort", "name")),
]


def verdict(ms):
    return "OK" if ms < GOAL_MS else "MISSED"


def run_once(browser, url):
    page = browser.new_page(1280, 900)
    page.navigate(url, timeout=60)
    page.wait_for("window.catalogueTimings && window.catalogueTimings.length > 0", timeout=60)
    first = page.evaluate("window.catalogueTimings[0]")
    fcp = page.evaluate("(performance.getEntriesByName('first-contentful-paint')[0] || {}).startTime || null")
    load = page.evaluate("(() => { const n = performance.getEntriesByType('navigation')[0];"
                         " return n ? n.loadEventEnd : null; })()")
    steps = []
    for name, script in STEPS:
        count = page.evaluate("window.catalogueTimings.length")
        page.evaluate(script)
        # A step of two boxes renders twice: each render is a change of its own,
        # and the slower one is told.
        page.wait_for("window.catalogueTimings.length > %d" % count)
        page.evaluate("new Promise(r => requestAnimationFrame(() => setTimeout(r, 50)))", await_promise=True)
        entries = page.evaluate("window.catalogueTimings.slice(%d)" % count)
        steps.append((name, max(e["script"] for e in entries), max(e["frame"] for e in entries),
                      entries[-1]["games"]))
    page.close()
    return first, fcp, load, steps


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    folder = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    url = "file://" + folder + "/index.html"
    with cdp.Browser(timeout=60) as browser:
        print("browser: %s, %d runs, medians" % (browser.version.get("product"), runs))
        results = [run_once(browser, url) for _ in range(runs)]
    med = statistics.median
    first_script = med(r[0]["script"] for r in results)
    first_frame = med(r[0]["frame"] for r in results)
    print("%-30s %9s %12s %7s" % ("", "script", "to drawn", "games"))
    print("%-30s %7.1f ms %9.1f ms %7d  %s" % ("first render", first_script, first_frame,
                                               results[0][0]["games"], verdict(first_frame)))
    fcps = [r[1] for r in results if r[1] is not None]
    loads = [r[2] for r in results if r[2] is not None]
    if fcps:
        print("%-30s %22.1f ms after navigation start (the browser's own measure)"
              % ("first contentful paint", med(fcps)))
    if loads:
        print("%-30s %22.1f ms after navigation start" % ("load event ended", med(loads)))
    worst = 0.0
    for i, (name, _, _, games) in enumerate(results[0][3]):
        script = med(r[3][i][1] for r in results)
        frame = med(r[3][i][2] for r in results)
        worst = max(worst, frame)
        print("%-30s %7.1f ms %9.1f ms %7d  %s" % (name, script, frame, games, verdict(frame)))
    print("slowest filter change: %.1f ms  %s (goal < %.0f ms)" % (worst, verdict(worst), GOAL_MS))
    return 0


if __name__ == "__main__":
    sys.exit(main())
