"""Screenshots of a catalogue in headless chromium (scripts/catalogue-screenshots.sh).

    python3 scripts/catalogue_screenshots.py CATALOGUE_FOLDER OUTPUT_DIR
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "browser"))
import cdp  # noqa: E402


def open_page(browser, url, width, height, mobile):
    page = browser.new_page(width, height, mobile)
    page.navigate(url)
    page.wait_for("window.catalogueTimings && window.catalogueTimings.length > 0")
    # Pictures load lazily: wait until those in view have come.
    page.evaluate("Promise.all([...document.images].filter(i => !i.complete)"
                  ".map(i => new Promise(r => { i.onload = i.onerror = r; setTimeout(r, 3000); })))",
                  await_promise=True)
    return page


def open_card(page):
    # The base game with the most expansions under it, so the card shows them.
    page.evaluate("""(() => {
        const tiles = [...document.querySelectorAll('#grid > li')];
        const pick = tiles.sort((a, b) => b.querySelectorAll('.kid').length - a.querySelectorAll('.kid').length)[0];
        pick.querySelector('.open').click(); })()""")
    page.wait_for("document.getElementById('card').open")
    page.evaluate("new Promise(r => setTimeout(r, 300))", await_promise=True)


def main():
    folder, out = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    os.makedirs(out, exist_ok=True)
    url = "file://" + folder + "/index.html"
    with cdp.Browser() as browser:
        desktop = open_page(browser, url, 1366, 900, False)
        # One fold open, so the expansions under a base game show.
        desktop.evaluate("(document.querySelector('#grid details') || {}).open = true")
        shots = [desktop.screenshot(os.path.join(out, "catalogue-demo-desktop.png"))]
        open_card(desktop)
        shots.append(desktop.screenshot(os.path.join(out, "catalogue-demo-card.png")))
        phone = open_page(browser, url, 390, 844, True)
        shots.append(phone.screenshot(os.path.join(out, "catalogue-demo-phone.png")))
        open_card(phone)
        shots.append(phone.screenshot(os.path.join(out, "catalogue-demo-phone-card.png")))
    for shot in shots:
        print(shot)


if __name__ == "__main__":
    main()
