"""The collection catalogue in a real browser.

Writes a catalogue with tabulon-cli from the fixture result (pictures,
expansions, a hostile name), opens it from file:// in Debian's chromium,
headless, drives the page's controls and checks the games shown against the
same filters computed here from the result file, the address round trip,
the keyboard, a result with few columns, and that hostile text stays text.
Screenshots go to --shots.

Exit codes: 0 passed, 1 failed, 77 skipped (only outside CI, and only when
chromium cannot be started at all).
"""

import argparse
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import traceback
import unicodedata
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402

SKIP = 77
HOSTILE = "<img src=x onerror=alert(1)>&\"'</script>"


# --- the result file, read here on its own ----------------------------------------------

def split_comma_text(line):
    """The comma-text rule: commas separate, double quotes enclose ("" is one
    quote), and outside quotes a blank or control character ends an item."""
    items = []
    i, n = 0, len(line)

    def skip_blanks(i):
        while i < n and 0 < ord(line[i]) <= 32:
            i += 1
        return i

    i = skip_blanks(i)
    while i < n:
        item = ""
        if line[i] == '"':
            i += 1
            while i < n:
                if line[i] == '"':
                    if i + 1 < n and line[i + 1] == '"':
                        item += '"'
                        i += 2
                        continue
                    i += 1
                    break
                item += line[i]
                i += 1
        else:
            while i < n and line[i] != "," and ord(line[i]) > 32:
                item += line[i]
                i += 1
        items.append(item)
        i = skip_blanks(i)
        if i < n and line[i] == ",":
            i = skip_blanks(i + 1)
            if i >= n:
                items.append("")
    return items


def text(value):
    return value.replace("\\34\\", '"').replace("\\13\\", ", ").replace("&amp;", "&").strip()


def listed_items(value):
    return [text(v) for v in value.split("\\13\\") if text(v)]


def number(value):
    try:
        v = float(value)
    except ValueError:
        return None
    return v if v > 0 else None


def fold(s):
    return "".join(c for c in unicodedata.normalize("NFD", s) if not unicodedata.combining(c)).lower()


def read_result(path):
    with open(path, encoding="utf-8-sig") as f:
        lines = f.read().splitlines()
    header = split_comma_text(lines[0])
    games = {}
    for line in lines[1:]:
        row = dict(zip(header, split_comma_text(line)))
        gid = int(row["id"])
        time = None
        for key in ("playingtime", "maxplaytime", "minplaytime"):
            time = time or number(row.get(key, "0"))
        games[gid] = {
            "id": gid,
            "name": text(row["name"]),
            "search": fold("\n".join(text(row.get(k, "")) for k in ("name", "designer", "publisher"))),
            "year": number(row["yearpublished"]),
            "min": number(row["minplayers"]),
            "max": number(row["maxplayers"]),
            "time": time,
            "weight": round(number(row["averageweight"]), 2) if number(row.get("averageweight", "0")) else None,
            "rating": number(row["average"]),
            "myrating": number(row["userrating"]) if row["userrating"] else None,
            "plays": number(row["numplays"]),
            "cats": listed_items(row["category"]),
            "mechs": listed_items(row["mechanic"]),
            "best": [n for n in range(1, 21) if row.get("%dplayer" % n) == "B"],
            "rec": [n for n in range(1, 21) if row.get("%dplayer" % n) in ("B", "R")],
            "exp": row["exp"] == "Y",
            "bases": [int(b) for b in row["basegame"].split("\\13\\") if b.strip() not in ("", "0")],
            "xs": [int(x) for x in row["expansions"].split("\\13\\") if x.strip()],
            "owned": row["st_owned"] == "1",
            "wish": row["st_wishlist"] == "1",
            "comment": text(row["comment"]),
            "picture": text(row["image"]).endswith(".png") and text(row["image"]) != "gone.png",
        }
    # An expansion goes under each base game of the list that is no expansion itself.
    kids = {gid: [] for gid in games}
    for g in games.values():
        links = [(b, g["id"]) for b in g["bases"]] + [(g["id"], x) for x in g["xs"]]
        for base, kid in links:
            if base in games and kid in games and base != kid and not games[base]["exp"] \
                    and games[kid]["exp"] and kid not in kids[base]:
                kids[base].append(kid)
    nested = {k for ks in kids.values() for k in ks}
    for g in games.values():
        g["kids"] = kids[g["id"]]
    top = [g for g in games.values() if g["id"] not in nested]
    return games, top


def expected(games, top, f):
    """The games the page must show for the filters f, in the order it must show them."""
    def in_range(v, lo, hi):
        if lo is None and hi is None:
            return True
        return v is not None and (lo is None or v >= lo) and (hi is None or v <= hi)

    words = fold(f.get("q", "")).split()

    def found(g):
        return all(w in g["search"] for w in words)

    out = []
    for g in top:
        if "best" in f and f["best"] not in g["best"]:
            continue
        if "rec" in f and f["rec"] not in g["rec"]:
            continue
        if "plays" in f:
            hi = g["max"] or g["min"]
            if not g["min"] or not (g["min"] <= f["plays"] <= hi):
                continue
        if not in_range(g["time"], f.get("tmin"), f.get("tmax")):
            continue
        if not in_range(g["weight"], f.get("wmin"), f.get("wmax")):
            continue
        if not in_range(g["year"], f.get("ymin"), f.get("ymax")):
            continue
        if "cat" in f and f["cat"] not in g["cats"]:
            continue
        if "mech" in f and f["mech"] not in g["mechs"]:
            continue
        if f.get("coll") == "owned" and not g["owned"]:
            continue
        if f.get("coll") == "wishlist" and not g["wish"]:
            continue
        if words and not (found(g) or any(found(games[k]) for k in g["kids"])):
            continue
        out.append(g)

    # Names in the order of the browser's collation: case and accents
    # aside, symbols before digits before letters.
    def name_key(g):
        return ([(2 if c.isalpha() else 1 if c.isdigit() else 0, c) for c in fold(g["name"])], g["id"])

    sort = f.get("sort", "name")
    reverse = f.get("rev", False)
    if sort == "name":
        out.sort(key=name_key, reverse=reverse)
        return [g["id"] for g in out]
    field, down = {"rating": ("rating", True), "myrating": ("myrating", True), "year": ("year", True),
                   "weight": ("weight", False), "plays": ("plays", True)}[sort]
    down = down != reverse
    known = sorted((g for g in out if g[field] is not None), key=name_key)
    known.sort(key=lambda g: g[field], reverse=down)  # stable: ties stay in name order
    unknown = sorted((g for g in out if g[field] is None), key=name_key)
    return [g["id"] for g in known + unknown]


# --- the page --------------------------------------------------------------------------

class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def png(width, height, rgb):
    """A small picture with a darker band, so a thumbnail shows something."""
    rows = b""
    for y in range(height):
        shade = 0.6 if height // 3 < y < 2 * height // 3 else 1.0
        px = bytes(int(c * shade) for c in rgb)
        rows += b"\0" + px * width
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def write_catalogue(cli, result, home, out, pictures=True):
    os.makedirs(os.path.join(home, "img"), exist_ok=True)
    shutil.copy(result, os.path.join(home, "result.txt"))
    if pictures:
        with open(result, encoding="utf-8-sig") as f:
            for i, line in enumerate(f.read().splitlines()[1:]):
                name = text(split_comma_text(line)[18])
                if name.endswith(".png") and name != "gone.png":
                    colour = ((53 * i) % 200 + 40, (97 * i) % 200 + 40, (31 * i) % 200 + 40)
                    with open(os.path.join(home, "img", name), "wb") as p:
                        p.write(png(160, 120, colour))
    run = subprocess.run([cli, "export", "catalogue", "--output", out, "--home", home],
                         capture_output=True, text=True, timeout=120)
    check(run.returncode == 0, "export catalogue failed: %s %s" % (run.stdout, run.stderr))
    check(run.stdout.strip().splitlines()[-1] == "File <%s> saved" % os.path.join(out, "index.html"),
          "unexpected output: " + run.stdout)
    return run.stdout


# Every filter case: the controls set (by their ids) and whether the order is checked too.
CASES = [
    ("everything", {}, True),
    ("best with 4", {"best": 4}, False),
    ("best with 2", {"best": 2}, False),
    ("recommended with 5", {"rec": 5}, False),
    ("plays 6", {"plays": 6}, False),
    ("plays 1", {"plays": 1}, False),
    ("best 4 and plays 5", {"best": 4, "plays": 5}, False),
    ("recommended 3 and best 4", {"rec": 3, "best": 4}, False),
    ("time 30 to 60", {"tmin": 30, "tmax": 60}, False),
    ("time up to 20", {"tmax": 20}, False),
    ("weight 2 to 3", {"wmin": 2, "wmax": 3}, False),
    ("weight from 3.5", {"wmin": 3.5}, False),
    ("year 2005 to 2015", {"ymin": 2005, "ymax": 2015}, False),
    ("category Economic", {"cat": "Economic"}, False),
    ("category Card Game, weight to 2.4", {"cat": "Card Game", "wmax": 2.4}, False),
    ("mechanic with a comma in its name", {"mech": "Deck, Bag, and Pool Building"}, False),
    ("owned", {"coll": "owned"}, False),
    ("wishlist", {"coll": "wishlist"}, False),
    ("search designer", {"q": "chvatil"}, False),
    ("search two words", {"q": "ticket ride"}, False),
    ("search publisher", {"q": "kosmos"}, False),
    ("search finds an expansion's base game", {"q": "cathedrals"}, False),
    ("search accents", {"q": "echecs"}, False),
    ("search nothing", {"q": "zzzz"}, False),
    ("sort by site rating", {"sort": "rating"}, True),
    ("sort by my rating, unknown last", {"sort": "myrating"}, True),
    ("sort by year, reversed", {"sort": "year", "rev": True}, True),
    ("sort by weight", {"sort": "weight", "cat": "Economic"}, True),
    ("sort by plays", {"sort": "plays"}, True),
    ("sort by name, reversed", {"rev": True, "coll": "wishlist"}, True),
    ("combined", {"plays": 4, "tmax": 60, "coll": "owned", "sort": "rating"}, True),
]

SELECTS = {"best", "rec", "plays", "cat", "mech", "coll", "sort"}
NUMBERS = {"tmin", "tmax", "wmin", "wmax", "ymin", "ymax"}


def set_controls(page, controls):
    page.evaluate("document.getElementById('clear').click()")
    page.wait_for("location.hash === '' && document.getElementById('q').value === ''")
    for key, value in controls.items():
        if key == "q":
            # Typed as a person types.
            page.evaluate("document.getElementById('q').focus()")
            page.insert_text(value)
        elif key in NUMBERS:
            page.evaluate("document.getElementById(%s).focus()" % json.dumps(key))
            page.insert_text(str(value))
        elif key in SELECTS:
            ok = page.evaluate("""(() => {
                const s = document.getElementById(%s);
                s.value = %s;
                if (s.value !== %s) return false;
                s.dispatchEvent(new Event('change', {bubbles: true}));
                return true; })()""" % (json.dumps(key), json.dumps(str(value)), json.dumps(str(value))))
            check(ok, "the control %s has no choice %r" % (key, value))
        elif key == "rev":
            page.evaluate("document.getElementById('rev').click()")
        else:
            raise Failure("no control " + key)


def shown(page):
    return page.evaluate("""({
        ids: [...document.querySelectorAll('#grid > li')].map(li => Number(li.dataset.id)),
        count: document.getElementById('count').textContent,
        more: document.getElementById('more').getClientRects().length > 0 })""")


def count_text(n, total):
    return "%d %s%s" % (n, "game" if n == 1 else "games", "" if n == total else " of %d" % total)


def run_cases(page, games, top):
    rows = []
    for name, controls, ordered in CASES:
        set_controls(page, controls)
        want = expected(games, top, controls)
        got = shown(page)
        same = got["ids"] == want if ordered else sorted(got["ids"]) == sorted(want)
        same = same and got["count"] == count_text(len(want), len(top)) and not got["more"]
        rows.append((name, len(want), len(got["ids"]), "order" if ordered else "set", same))
        if not same:
            names = lambda ids: [games[i]["name"] for i in ids]  # noqa: E731
            raise Failure("%s: expected %s, shown %s (%s)" % (name, names(want), names(got["ids"]), got["count"]))
    print("%-40s %8s %6s %6s  %s" % ("filter case", "expected", "shown", "check", ""))
    for name, want, got, kind, ok in rows:
        print("%-40s %8d %6d %6s  %s" % (name, want, got, kind, "ok" if ok else "FAILED"))
    # The cases must tell something: most of them narrow the list, none to the same count.
    narrowing = sum(1 for r in rows if 0 < r[1] < len(top))
    check(narrowing >= len(rows) // 2, "the filter cases hardly narrow the list")


def check_address(page, url, games, top):
    controls = {"best": 4, "tmax": 60, "cat": "Card Game", "sort": "year", "rev": True, "q": "a"}
    set_controls(page, controls)
    before = shown(page)
    hash_ = page.evaluate("location.hash")
    for key in ("best=4", "tmax=60", "cat=Card+Game", "sort=year", "rev=1", "q=a"):
        check(key in hash_, "the address lacks %s: %s" % (key, hash_))
    # A second page opened on the shared link shows the same view.
    other = page.browser.new_page()
    other.navigate(url + hash_)
    other.wait_for("window.catalogueTimings && window.catalogueTimings.length > 0")
    after = shown(other)
    check(after == before, "the shared link shows %s, not %s" % (after, before))
    check(after["ids"] == expected(games, top, controls), "the shared link's games differ from the filter's")
    values = other.evaluate("['best','tmax','cat','sort','q'].map(id => document.getElementById(id).value)"
                            ".concat([document.getElementById('rev').checked])")
    check(values == ["4", "60", "Card Game", "year", "a", True], "controls after the link: %s" % values)
    # An open card is part of the address too.
    first = after["ids"][0]
    other.evaluate("document.querySelector('#grid > li .open').click()")
    card_hash = other.evaluate("location.hash")
    check("g=%d" % first in card_hash, "the open card is not in the address: " + card_hash)
    third = page.browser.new_page()
    third.navigate(url + card_hash)
    third.wait_for("document.getElementById('card').open")
    check(third.evaluate("document.getElementById('card-name').textContent") == games[first]["name"],
          "the link opens another card")
    # Closing the card takes it out of the address; the filters stay.
    third.press("Escape")
    third.wait_for("!document.getElementById('card').open")
    try:
        third.wait_for("location.hash === %s" % json.dumps(hash_), timeout=5)
    except TimeoutError:
        raise Failure("after closing the card the address is " + third.evaluate("location.hash"))
    other.close()
    third.close()
    page.browser.call("Target.activateTarget", {"targetId": page.target})
    print("address round trip: %s ok" % hash_)


def check_keyboard(page):
    set_controls(page, {"q": "carcassonne"})
    page.evaluate("document.querySelector('#grid > li .open').focus()")
    page.press("Enter")
    page.wait_for("document.getElementById('card').open")
    check(page.evaluate("document.activeElement.id") == "card-close", "the card does not take the focus")
    page.press("Enter")  # on its Close button
    page.wait_for("!document.getElementById('card').open")
    check(page.evaluate("document.activeElement.classList.contains('open')"),
          "the focus does not come back to the game")
    # The expansions are folded under their base game and open by keyboard.
    page.evaluate("document.querySelector('#grid > li details summary').focus()")
    page.press("Enter")
    check(page.evaluate("document.querySelector('#grid > li details').open"), "the fold does not open")
    page.evaluate("document.querySelector('#grid > li details button.kid').focus()")
    page.press(" ")
    page.wait_for("document.getElementById('card').open")
    name = page.evaluate("document.getElementById('card-name').textContent")
    check(name == "Carcassonne: Inns & Cathedrals", "the expansion's card shows " + name)
    page.press("Escape")
    print("keyboard: card, fold and expansion ok")


def check_hostile(page, games):
    hostile = [g for g in games.values() if g["name"] == HOSTILE]
    check(len(hostile) == 1, "the fixture has no hostile name")
    gid = hostile[0]["id"]
    set_controls(page, {"q": "onerror"})
    got = shown(page)
    check(got["ids"] == [gid], "searching the hostile name shows %s" % got["ids"])
    tile = page.evaluate("document.querySelector('#grid > li .name').textContent")
    check(tile == HOSTILE, "the tile shows %r" % tile)
    page.evaluate("document.querySelector('#grid > li .open').click()")
    page.wait_for("document.getElementById('card').open")
    card = page.evaluate("""({
        name: document.getElementById('card-name').textContent,
        comment: (document.querySelector('#card .comment') || {}).textContent,
        designer: [...document.querySelectorAll('#card dd')].map(d => d.textContent),
        link: (document.querySelector('#card a.site') || {}).href })""")
    check(card["name"] == HOSTILE, "the card shows %r" % card["name"])
    check(card["comment"] == hostile[0]["comment"], "the comment shows %r" % card["comment"])
    check("<b>Bold</b> & Co" in card["designer"], "the designer shows %s" % card["designer"])
    check(card["link"] == "https://boardgamegeek.com/boardgame/%d" % gid, "the link is %s" % card["link"])
    inert = page.evaluate("""({
        alerts: window.__alerts.length,
        strayImages: [...document.images].filter(i => !/\\/pics\\/[0-9a-f]+\\.jpg$/.test(i.src)).length,
        scripts: document.scripts.length,
        bold: document.querySelectorAll('#card b, #grid b').length })""")
    check(inert == {"alerts": 0, "strayImages": 0, "scripts": 2, "bold": 0},
          "the hostile text became markup: %s" % inert)
    check(not page.browser.events("Page.javascriptDialogOpening"), "a dialog was opened")
    page.press("Escape")
    print("hostile name: shown as text, nothing ran")


def check_few_columns(browser, cli, work):
    home = os.path.join(work, "few")
    os.makedirs(home)
    result = os.path.join(work, "few.txt")
    with open(result, "w", encoding="utf-8") as f:
        f.write('id,name\r\n1,"Go"\r\n2,"Chess"\r\n3,"Shogi"\r\n')
    out = os.path.join(work, "few-catalogue")
    write_catalogue(cli, result, home, out, pictures=False)
    page = browser.new_page()
    page.navigate("file://" + out + "/index.html")
    page.wait_for("window.catalogueTimings && window.catalogueTimings.length > 0")
    state = page.evaluate("""({
        ids: [...document.querySelectorAll('#grid > li')].map(li => Number(li.dataset.id)),
        present: ['q','sort','rev','best','rec','plays','tmin','wmin','ymin','cat','mech','coll']
            .filter(id => document.getElementById(id)),
        sorts: [...document.getElementById('sort').options].map(o => o.value) })""")
    check(state["ids"] == [2, 1, 3], "a result of two columns shows %s" % state["ids"])
    check(state["present"] == ["q", "sort", "rev"], "controls without their columns: %s" % state["present"])
    check(state["sorts"] == ["name"], "sort choices without their columns: %s" % state["sorts"])
    set_controls(page, {"q": "sho"})
    check(shown(page)["ids"] == [3], "search on a result of two columns")
    print("result of two columns: the page works, the filters it cannot offer are gone")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--result", required=True)
    parser.add_argument("--shots", required=True)
    args = parser.parse_args()
    os.makedirs(args.shots, exist_ok=True)
    in_ci = bool(os.environ.get("CI"))

    work = tempfile.mkdtemp(prefix="tabulon-catalogue-test-")
    try:
        try:
            browser = cdp.Browser()
        except cdp.BrowserUnavailable as why:
            if in_ci:
                print("FAILED: chromium is needed in CI (scripts/install-deps.sh installs it): %s" % why)
                return 1
            print("SKIPPED: chromium cannot be started here: %s" % why)
            return SKIP
        with browser:
            print("browser: %s" % browser.version.get("product"))
            home = os.path.join(work, "home")
            out = os.path.join(work, "catalogue")
            print(write_catalogue(args.cli, args.result, home, out).strip())
            games, top = read_result(args.result)
            url = "file://" + out + "/index.html"
            page = browser.new_page()
            page.before_scripts("window.__alerts = []; window.alert = m => window.__alerts.push(String(m));")
            page.navigate(url)
            page.wait_for("window.catalogueTimings && window.catalogueTimings.length > 0")
            errors = browser.events("Runtime.exceptionThrown")
            check(not errors, "the page threw: %s" % errors)
            check(len(top) == 20 and len(games) == 23, "the fixture changed: %d games, %d listed"
                  % (len(games), len(top)))
            # Every listed game whose picture file was there shows its thumbnail.
            pictures = page.evaluate("""Promise.all([...document.images].map(i => {
                    i.loading = 'eager';
                    return i.decode().then(() => i.naturalWidth > 0, () => false); }))
                .then(all => all.filter(Boolean).length)""", await_promise=True)
            want = sum(1 for g in top if g["picture"])
            check(pictures == want, "%d pictures show, not %d" % (pictures, want))
            page.screenshot(os.path.join(args.shots, "catalogue-desktop.png"))

            run_cases(page, games, top)
            check_address(page, url, games, top)
            check_keyboard(page)
            check_hostile(page, games)
            page.screenshot(os.path.join(args.shots, "catalogue-last.png"))
            check_few_columns(browser, args.cli, work)
            errors = browser.events("Runtime.exceptionThrown")
            check(not errors, "a page threw: %s" % errors)
        print("screenshots in %s" % args.shots)
        print("1 passed, 0 failed")
        return 0
    except (Failure, cdp.ProtocolError, TimeoutError) as failure:
        traceback.print_exc()
        print("FAILED: %s" % failure)
        print("0 passed, 1 failed")
        return 1
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
