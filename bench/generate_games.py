#!/usr/bin/env python3
"""Writes synthetic version-1 game documents and an ID list for the loader benchmark.

    generate_games.py [N] OUTDIR [--seed S]

OUTDIR becomes a program folder: OUTDIR/xml/ holds N game documents named by the
padded ID (000013.xml) and OUTDIR/gamelist.txt lists them (ASCII, CR LF). The
documents have the shapes the site really sends (see the site formats notes):
HTML-escaped descriptions (mostly 0.1 to 2 KB as written in the document, a few
long ones up to 20 KB), many names in several scripts, big games with
hundreds of expansion links, player-count polls up to 10 players, ranks and,
on some games, sales history. Every game, person and word is invented.

The same N and seed always give the same bytes. Standard library only.
"""

import argparse
import base64
import datetime
import email.utils
import hashlib
import html.entities
import math
import os
import random
import sys

TERMS = "https://boardgamegeek.com/xmlapi/termsofuse"
AGES = ["2", "3", "4", "5", "6", "8", "10", "12", "14", "16", "18", "21 and up"]
LANG_LEVELS = [
    "No text needed to play",
    "A little text, easy to memorise",
    "Moderate text, a reference sheet helps",
    "Lots of text, a translation is needed",
    "Unplayable in another language",
]
RANK_LABELS = {
    "boardgame": ("subtype", 1, "Board Game Rank"),
    "strategygames": ("family", 5497, "Strategy Game Rank"),
    "familygames": ("family", 5499, "Family Game Rank"),
    "thematic": ("family", 5496, "Thematic Rank"),
    "wargames": ("family", 4664, "War Game Rank"),
    "abstracts": ("family", 4666, "Abstract Game Rank"),
    "partygames": ("family", 5498, "Party Game Rank"),
    "rpgitem": ("subtype", 3, "RPG Item Rank"),
}
# The site keeps these as entities in descriptions; other non-ASCII text stays raw.
HTML_NAMED = {
    "'": "&#039;", '"': "&quot;", "&": "&amp;", "<": "&lt;", ">": "&gt;",
    "\u2014": "&mdash;", "\u2013": "&ndash;", "\u2026": "&hellip;", "\u00d7": "&times;",
    "\u2019": "&rsquo;", "\u201c": "&ldquo;", "\u201d": "&rdquo;",
}
# One ID the loader always passes over; never generate a document for it.
SKIPPED_ID = 90526


# --------------------------------------------------------------------------
# Rendering


def xml_text(s):
    return s.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def xml_attr(s):
    return xml_text(s).replace('"', "&quot;")


def html_escape(text):
    """Plain text as the site stores a description: entities, and <br/> for line breaks."""
    out = []
    for ch in text:
        if ch == "\n":
            out.append("<br/>")
        elif ch in HTML_NAMED:
            out.append(HTML_NAMED[ch])
        elif 0xC0 <= ord(ch) <= 0xFF:
            out.append("&" + html.entities.codepoint2name[ord(ch)] + ";")
        else:
            out.append(ch)
    return "".join(out)


def description_xml(text):
    """The description element's content: HTML escaped once more for XML."""
    return xml_text(html_escape(text))


def padded(gid):
    return str(gid).zfill(6)


def pic_urls(gid, style, picno):
    """Image and thumbnail addresses in one of the site's shapes.

    style: "new" (https), "small" (recent __small thumbnails), "relative"
    (protocol-relative), "png", or "old" (the early images/picN_t.jpg form).
    """
    if style == "old":
        return (f"http://cf.geekdo-images.com/images/pic{picno}.jpg",
                f"http://cf.geekdo-images.com/images/pic{picno}_t.jpg")
    digest = hashlib.sha256(f"{gid}/{picno}".encode()).digest()
    b64 = base64.b64encode(digest + digest).decode().replace("+", "-").replace("/", "_")
    key, hsh = b64[:22], b64[22:49] + "="
    base = ("" if style == "relative" else "https:") + f"//cf.geekdo-images.com/{key}"
    ext, fmt = ("png", "png") if style == "png" else ("jpg", "jpeg")
    thumbkind = "small" if style == "small" else "thumb"
    image = f"{base}__original/img/{hsh}/0x0/filters:format({fmt})/pic{picno}.{ext}"
    thumb = f"{base}__{thumbkind}/img/{hsh}/fit-in/200x150/filters:strip_icc()/pic{picno}.{ext}"
    return image, thumb


def numplayers_groups(rng, minp, maxp, best, voters):
    """(label, Best, Recommended, Not Recommended) for 1..maxp and the "maxp+" group."""
    groups = []
    for n in range(1, maxp + 2):
        label = str(n) if n <= maxp else f"{maxp}+"
        if voters == 0:
            groups.append((label, 0, 0, 0))
            continue
        if n < minp or n > maxp:
            b = rng.randint(0, voters // 20)
            r = rng.randint(0, voters // 8)
            nr = max(0, voters - b - r)
        else:
            d = abs(n - best)
            b = int(voters * max(0.03, 0.7 - 0.3 * d) * rng.uniform(0.8, 1.1))
            nr = int(voters * min(0.9, 0.05 + 0.25 * d) * rng.uniform(0.8, 1.1))
            r = max(0, voters - b - nr)
        groups.append((label, b, r, nr))
    return groups


def age_votes(rng, age, voters):
    if voters == 0:
        return [0] * len(AGES)
    idx = min(range(len(AGES) - 1), key=lambda i: abs(int(AGES[i]) - age))
    return [int(voters * max(0.0, 0.5 - 0.2 * abs(i - idx)) * rng.uniform(0.7, 1.2))
            for i in range(len(AGES))]


def language_votes(rng, level, voters):
    if voters == 0:
        return [0] * len(LANG_LEVELS)
    return [int(voters * max(0.0, 0.6 - 0.3 * abs(i - level)) * rng.uniform(0.6, 1.2))
            for i in range(len(LANG_LEVELS))]


def make_stats(rng, usersrated, average, ranks, weight):
    """Rating statistics; ranks is a list of (rank name, position or None for not ranked)."""
    bayes = round(5.5 + (average - 5.5) * usersrated / (usersrated + 1500), 5) if usersrated else 0.0
    rank_rows = []
    for name, value in ranks:
        if value is None:
            rank_rows.append((name, "Not Ranked", "Not Ranked"))
        else:
            rank_rows.append((name, str(value), f"{max(0.0, bayes - rng.uniform(0, 0.05)):.5f}"))
    numweights = int(usersrated * rng.uniform(0.03, 0.08))
    return {
        "usersrated": usersrated,
        "average": (f"{average:.5f}".rstrip("0").rstrip(".") if usersrated else "0"),
        "bayesaverage": f"{bayes:.5f}" if usersrated else "0",
        "ranks": rank_rows,
        "stddev": f"{rng.uniform(1.0, 1.8):.5f}" if usersrated > 1 else "0",
        "median": 0,
        "owned": int(usersrated * rng.uniform(1.2, 2.0)),
        "trading": int(usersrated * rng.uniform(0.01, 0.04)),
        "wanting": int(usersrated * rng.uniform(0.01, 0.05)),
        "wishing": int(usersrated * rng.uniform(0.05, 0.3)),
        "numcomments": int(usersrated * rng.uniform(0.15, 0.3)),
        "numweights": numweights,
        "averageweight": f"{weight:.4f}" if numweights else "0",
    }


def web_date(dt):
    """RFC 2822 date as the site writes sale dates: Sun, 05 Jan 2025 18:21:39 +0000."""
    return email.utils.format_datetime(dt.replace(tzinfo=datetime.timezone.utc)).replace("-0000", "+0000")


def make_listings(rng, count, currencies, base_price, newest):
    conditions = ["new", "likenew", "verygood", "good", "acceptable"]
    notes = ["Shrink-wrapped, never opened.", "Sleeved cards, box corners a little worn.",
             "All pieces counted & bagged.", "Played twice; a small dent on the lid.",
             "Includes the promo tiles.", "Punched, otherwise like new.", ""]
    out = []
    for _ in range(count):
        sold = newest - datetime.timedelta(days=rng.randint(0, 900), seconds=rng.randint(0, 86399))
        listed = sold - datetime.timedelta(days=rng.randint(1, 60), seconds=rng.randint(0, 86399))
        out.append({
            "listdate": listed, "saledate": sold, "currency": rng.choice(currencies),
            "price": f"{base_price * rng.uniform(0.5, 1.4):.2f}",
            "condition": rng.choice(conditions), "notes": rng.choice(notes),
        })
    return out


def render_game(g):
    """One version-1 answer for one game, as text.

    g is a dict: id, year, minp, maxp, time, mintime, maxtime, age (texts or
    numbers, "" for empty), names [(text, primary, two_blanks, sortindex)],
    description (plain text), image, thumbnail, links [(element, objectid, text,
    inbound)], optional: mismatch, polls {"groups", "ages", "language"},
    summary, stats, market, decl.
    """
    t1, t2, t3 = "\t", "\t\t", "\t\t\t"
    lines = []
    if g.get("decl"):
        lines.append('<?xml version="1.0" encoding="utf-8"?>')
    lines.append(f'<boardgames termsofuse="{TERMS}">')
    mismatch = ' subtypemismatch="true"' if g.get("mismatch") else ""
    lines.append(f'{t1}<boardgame objectid="{g["id"]}"{mismatch}>')
    for key in ("year", "minp", "maxp", "time", "mintime", "maxtime", "age"):
        tag = {"year": "yearpublished", "minp": "minplayers", "maxp": "maxplayers",
               "time": "playingtime", "mintime": "minplaytime", "maxtime": "maxplaytime",
               "age": "age"}[key]
        lines.append(f"{t2}<{tag}>{g[key]}</{tag}>")
    for text, primary, two_blanks, sortindex in g["names"]:
        if primary:
            lines.append(f'{t2}<name primary="true" sortindex="{sortindex}">{xml_text(text)}</name>')
        else:
            gap = "  " if two_blanks else " "
            lines.append(f'{t2}<name{gap}sortindex="{sortindex}">{xml_text(text)}</name>')
    lines.append(f"{t2}<description>{description_xml(g['description'])}</description>")
    if g.get("thumbnail"):
        lines.append(f"{t2}<thumbnail>{xml_text(g['thumbnail'])}</thumbnail>")
    if g.get("image"):
        lines.append(f"{t2}<image>{xml_text(g['image'])}</image>")
    for element, objectid, text, inbound in g["links"]:
        attr = ' inbound="true"' if inbound else ""
        lines.append(f'{t2}<{element} objectid="{objectid}"{attr}>{xml_text(text)}</{element}>')
    polls = g.get("polls")
    if polls:
        groups = polls["groups"]
        total = max((b + r + n for _, b, r, n in groups), default=0)
        lines.append(f'{t2}<poll name="suggested_numplayers" title="User Suggested Number of Players" '
                     f'totalvotes="{total}">')
        for label, b, r, n in groups:
            lines.append(f'{t3}<results numplayers="{label}">')
            lines.append(f'{t3}\t<result value="Best" numvotes="{b}" />')
            lines.append(f'{t3}\t<result value="Recommended" numvotes="{r}" />')
            lines.append(f'{t3}\t<result value="Not Recommended" numvotes="{n}" />')
            lines.append(f"{t3}</results>")
        lines.append(f"{t2}</poll>")
        lines.append(f'{t2}<poll name="suggested_playerage" title="User Suggested Player Age" '
                     f'totalvotes="{sum(polls["ages"])}">')
        lines.append(f"{t3}<results>")
        for age, votes in zip(AGES, polls["ages"]):
            lines.append(f'{t3}\t<result value="{age}" numvotes="{votes}" />')
        lines.append(f"{t3}</results>")
        lines.append(f"{t2}</poll>")
        lines.append(f'{t2}<poll name="language_dependence" title="Language Dependence" '
                     f'totalvotes="{sum(polls["language"])}">')
        lines.append(f"{t3}<results>")
        for level, (label, votes) in enumerate(zip(LANG_LEVELS, polls["language"]), 1):
            lines.append(f'{t3}\t<result level="{level}" value="{label}" numvotes="{votes}" />')
        lines.append(f"{t3}</results>")
        lines.append(f"{t2}</poll>")
        if g.get("summary") and total:
            best = max(groups, key=lambda grp: grp[1])[0]
            rec = [grp[0] for grp in groups if grp[1] + grp[2] > grp[3] and "+" not in grp[0]]
            rec_text = f"{rec[0]}\u2013{rec[-1]}" if len(rec) > 1 else (rec[0] if rec else best)
            lines.append(f'{t2}<poll-summary name="suggested_numplayers" '
                         f'title="User Suggested Number of Players">')
            lines.append(f'{t3}<result name="bestwith" value="Best with {best} players" />')
            lines.append(f'{t3}<result name="recommmendedwith" value="Recommended with {rec_text} players" />')
            lines.append(f"{t2}</poll-summary>")
    st = g.get("stats")
    if st:
        lines.append(f'{t2}<statistics page="1">')
        lines.append(f"{t3}<ratings>")
        t4 = t3 + "\t"
        for key in ("usersrated", "average", "bayesaverage"):
            lines.append(f"{t4}<{key}>{st[key]}</{key}>")
        lines.append(f"{t4}<ranks>")
        for name, value, bayes in st["ranks"]:
            typ, rid, friendly = RANK_LABELS[name]
            lines.append(f'{t4}\t<rank type="{typ}" id="{rid}" name="{name}" friendlyname="{friendly}" '
                         f'value="{value}" bayesaverage="{bayes}" />')
        lines.append(f"{t4}</ranks>")
        for key in ("stddev", "median", "owned", "trading", "wanting", "wishing",
                    "numcomments", "numweights", "averageweight"):
            lines.append(f"{t4}<{key}>{st[key]}</{key}>")
        lines.append(f"{t3}</ratings>")
        lines.append(f"{t2}</statistics>")
    if g.get("market"):
        lines.append(f"{t2}<marketplacehistory>")
        for lst in g["market"]:
            lines.append(f"{t3}<listing>")
            lines.append(f"{t3}\t<listdate>{web_date(lst['listdate'])}</listdate>")
            lines.append(f'{t3}\t<price currency="{lst["currency"]}">{lst["price"]}</price>')
            lines.append(f"{t3}\t<condition>{lst['condition']}</condition>")
            lines.append(f"{t3}\t<notes>{xml_text(lst['notes'])}</notes>")
            lines.append(f"{t3}\t<saledate>{web_date(lst['saledate'])}</saledate>")
            lines.append(f"{t3}</listing>")
        lines.append(f"{t2}</marketplacehistory>")
    lines.append(f"{t1}</boardgame>")
    lines.append("</boardgames>")
    return "\n".join(lines) + "\n"


# --------------------------------------------------------------------------
# Invented vocabulary

SYLLABLES = ["bra", "mor", "kel", "vin", "tha", "lu", "den", "ost", "rik", "sa", "mel", "quor",
             "fen", "dal", "ir", "ash", "gro", "ven", "tor", "ly", "cae", "nim", "pol", "wen",
             "zar", "ul", "bel", "dra", "hes", "ka", "mi", "no", "ra", "shi", "to", "yu"]
ADJECTIVES = ["Amber", "Brass", "Crimson", "Distant", "Ember", "Forgotten", "Gilded", "Hidden",
              "Iron", "Jade", "Lantern", "Misty", "Northern", "Old", "Pale", "Quiet", "Rusty",
              "Salt", "Tidal", "Velvet", "Wandering", "Silver", "Sunken", "Copper", "Wild"]
NOUNS = ["Harbour", "Crown", "Valley", "River", "Orchard", "Citadel", "Market", "Canal", "Meadow",
         "Foundry", "Archive", "Voyage", "Empire", "Garden", "Railway", "Frontier", "Island",
         "Monastery", "Caravan", "Observatory", "Vineyard", "Workshop", "Expedition", "Bazaar"]
SUBTITLES = ["Rising Tides", "The Long Winter", "Coastal Trade", "Night Watch", "Second Edition",
             "Guilds and Grudges", "The Lost Charts", "Legacy", "Deluxe Edition", "Big Box",
             "Seasons", "The Card Game", "Dice Edition", "Anniversary Edition"]
EXPANSION_WORDS = ["Promo", "Mini Expansion", "Fan Expansion", "Scenario Pack", "Bonus Tiles",
                   "Solo Mode", "Five-Six Player Extension", "Event Cards", "Crypt",
                   "Heroes Pack", "Map Pack", "Kickstarter Exclusives"]
FIRST_NAMES = ["Anna", "Björn", "Chloé", "Dmitri", "Elif", "François", "Greta", "Hiroshi", "Inés",
               "Jörg", "Katarzyna", "Lars", "Maëlle", "Nikos", "Oskar", "Paulina", "Quentin",
               "Renée", "Søren", "Tomáš", "Ulla", "Vítor", "Wen", "Xavier", "Yuki", "Zoë",
               "Ægir", "Łucja", "Ömer", "Ðorđe"]
LAST_NAMES = ["Albrecht", "Brandauer", "Caldeira", "Dufresne", "Ebbesen", "Fjällström", "Grell",
              "Holt", "Ivanova", "Jankowski", "Kjeldgaard", "Lindqvist", "Marchetti", "Nakamura",
              "Østergaard", "Petrović", "Quist", "Raman", "Salgueiro", "Tanaka", "Ulvåker",
              "Voss", "Wierzba", "Xenakis", "Yilmaz", "Żurawski", "Müller-Lüdenscheidt"]
PUBLISHER_TAILS = ["Spiele", "Games", "Verlag", "Éditions", "Ludus", "Playworks", "Table Co.",
                   "Jeux", "Giochi", "Hobby", "Studio", "Games, Inc.", "Games, Ltd."]
CATEGORIES = ["Economic", "Nautical", "Exploration", "Medieval", "City Building", "Fantasy",
              "Adventure", "Card Game", "Dice", "Territory Building", "Animals", "Trains",
              "Transportation", "Science Fiction", "Space Exploration", "Puzzle",
              "Abstract Strategy", "Farming", "Ancient", "Mythology", "Renaissance",
              "Party Game", "Deduction", "Travel", "Wargame", "Industry / Manufacturing"]
MECHANICS = ["Tile Placement", "Worker Placement", "Hand Management", "Set Collection",
             "Dice Rolling", "Area Majority / Influence", "Network and Route Building",
             "Deck, Bag, and Pool Building", "Pattern Building", "Cooperative Game",
             "Push Your Luck", "Variable Player Powers", "Pick-up and Deliver", "Auction/Bidding",
             "Hex-and-Counter", "Simultaneous Action Selection", "Open Drafting", "Engine Building",
             "Solo / Solitaire Game", "Action Points"]
SUBDOMAINS = [("Strategy Games", "strategygames"), ("Family Games", "familygames"),
              ("Thematic Games", "thematic"), ("Wargames", "wargames"),
              ("Abstract Games", "abstracts"), ("Party Games", "partygames")]
FAMILY_PREFIXES = ["Theme", "Components", "Country", "Players", "Mechanism", "Crowdfunding",
                   "Series", "Region"]
# Greek and Cyrillic letters per Latin letter: enough to make names in those scripts.
GREEK = dict(zip("abcdefghijklmnopqrstuvwxyz", "αβκδεφγηιξκλμνοπκρστυβωξυζ"))
CYRILLIC = dict(zip("abcdefghijklmnopqrstuvwxyz", "абкдефгхийклмнопкрстувшксз"))
KATAKANA = ["ア", "カ", "サ", "タ", "ナ", "ハ", "マ", "ラ", "ワ", "キ", "シ", "チ", "ニ", "ミ",
            "リ", "ク", "ス", "ツ", "ル", "ケ", "セ", "テ", "レ", "コ", "ソ", "ト", "ロ", "ン", "ー"]
HANGUL = ["가", "나", "다", "라", "마", "바", "사", "아", "자", "카", "타", "파", "하", "로", "스"]
HEBREW = "אבגדהוזחטיכלמנסעפצקרשת"
WORDS = ("the a players each turn their tiles cards board round score points river harbour "
         "market ship crew city roads guild trade coins goods shelf dice tokens map region "
         "rival goal season winter spring harvest workers tower bridge caravan route hand "
         "draw place move build collect claim explore discover lose win game end final "
         "bonus track action phase order majority favour scenario campaign hero monster "
         "deck shuffle secret objective lantern fog light keeper temple quest story").split()


def invented_word(rng, syllables=(2, 3)):
    return "".join(rng.choice(SYLLABLES) for _ in range(rng.randint(*syllables))).capitalize()


def transliterate(word, table):
    return "".join(table.get(ch, ch) for ch in word.lower()).capitalize()


def foreign_names(rng, title, count):
    """Alternate names in several scripts, as users add them for translated editions."""
    core = "".join(ch for ch in title.split(":")[0].lower() if ch.isalpha())[:14] or "spiel"
    makers = [
        lambda: f"Die {title}",
        lambda: f"Les {title}",
        lambda: f"{title}: Édition française",
        lambda: f"{title} (Español)",
        lambda: f"{title}: Große Box",
        lambda: transliterate(core, GREEK),
        lambda: transliterate(core, CYRILLIC),
        lambda: "".join(rng.choice(KATAKANA) for _ in range(rng.randint(4, 8))),
        lambda: "".join(rng.choice(HANGUL) for _ in range(rng.randint(2, 5))),
        lambda: "".join(rng.choice(HEBREW) for _ in range(rng.randint(4, 9))),
        lambda: f"{title} – Wydanie polskie",
        lambda: f"{title}: Nordic Edition",
    ]
    return [rng.choice(makers)() for _ in range(count)]


def build_sentences(rng, count):
    """Sentences for descriptions, with the punctuation and accents that descriptions carry."""
    extras = [
        lambda: "It's the players' job to keep the lanterns lit.",
        lambda: 'The rules call this the "tide phase" \u2014 and it changes everything.',
        lambda: "Components: 120 tiles, 4 player boards & 60 wooden cubes.",
        lambda: "Designed in Genève over a crème brûlée and a pot of tea.",
        lambda: "Each round has 3\u20135 actions\u2026 choose wisely.",
        lambda: "The board measures 60 \u00d7 45 cm.",
        lambda: "Part of the \u201cCoastal\u201d series; na\u00efve routes rarely score.",
        lambda: "- Variable set-up: no two games alike",
        lambda: "Solo rules by Ömer Yılmaz are included.",
        lambda: "Translated titles: Φανάρια, Фонари, ランタン.",
    ]
    out = []
    for _ in range(count):
        if rng.random() < 0.15:
            out.append(rng.choice(extras)())
            continue
        words = [rng.choice(WORDS) for _ in range(rng.randint(8, 22))]
        if rng.random() < 0.3:
            words.insert(rng.randrange(len(words)), invented_word(rng))
        if rng.random() < 0.2:
            words.insert(rng.randrange(len(words)), "&")
        sentence = " ".join(words)
        out.append(sentence[0].upper() + sentence[1:] + rng.choice([".", ".", ".", "!", "?"]))
    return out


def description_size(rng):
    """Planned size of one description as written in the document (after escaping).

    Most descriptions on the site are a few paragraphs: 0.1 to 2 KB, around
    0.7 KB typically, skewed towards the short end. About 2 % are long rule
    summaries or designer notes of 5 to 20 KB.
    """
    if rng.random() < 0.02:
        return int(math.exp(rng.uniform(math.log(5_000), math.log(20_000))))
    while True:
        size = int(rng.lognormvariate(math.log(700), 0.6))
        if 100 <= size <= 2_000:
            return size


# --------------------------------------------------------------------------
# The catalogue


class Catalogue:
    """Games with their links, built in one pass so both ends of every link agree."""

    def __init__(self, n, seed):
        self.rng = random.Random(seed)
        rng = self.rng
        pool = [i for i in rng.sample(range(1, max(460000, 3 * n)), n + 1) if i != SKIPPED_ID][:n]
        self.ids = sorted(pool)
        self.id_set = set(self.ids)
        self.people = self._people(3000, 100000)
        self.artists = self._people(2000, 200000)
        self.publishers = self._publishers(1500)
        self.families = [(70000 + i, f"{rng.choice(FAMILY_PREFIXES)}: {invented_word(rng)}")
                         for i in range(800)]
        self.sentences = build_sentences(rng, 4000)
        self.sentence_sizes = [len(description_xml(s + " ").encode("utf-8")) for s in self.sentences]
        self.titles = {}
        self.kind = {}
        self.links = {gid: [] for gid in self.ids}
        self._assign_kinds()

    def _people(self, count, first_id):
        rng = self.rng
        return [(first_id + i, f"{rng.choice(FIRST_NAMES)} {rng.choice(LAST_NAMES)}")
                for i in range(count)]

    def _publishers(self, count):
        rng = self.rng
        out = []
        for i in range(count):
            name = f"{invented_word(rng)} {rng.choice(PUBLISHER_TAILS)}"
            if rng.random() < 0.05:
                name = "Красная " + invented_word(rng)
            out.append((300000 + i, name))
        return out

    def _title(self, gid):
        rng = self.rng
        shape = rng.random()
        if shape < 0.35:
            title = f"{rng.choice(ADJECTIVES)} {rng.choice(NOUNS)}"
        elif shape < 0.6:
            title = invented_word(rng, (2, 4))
        elif shape < 0.8:
            title = f"{invented_word(rng)}: {rng.choice(SUBTITLES)}"
        else:
            title = f"The {rng.choice(NOUNS)} of {invented_word(rng)}"
        self.titles[gid] = title
        return title

    def _outside_id(self):
        while True:
            gid = self.rng.randint(1, 470000)
            if gid not in self.id_set and gid != SKIPPED_ID:
                return gid

    def _assign_kinds(self):
        rng = self.rng
        bases = []
        for gid in self.ids:
            roll = rng.random()
            if not bases or roll < 0.58:
                kind = "base"
            elif roll < 0.88:
                kind = "expansion"
            elif roll < 0.94:
                kind = "reimplementation"
            elif roll < 0.98:
                kind = "compilation"
            else:
                kind = "mismatch"
            self.kind[gid] = kind
            title = self._title(gid)
            if kind in ("base", "reimplementation"):
                bases.append(gid)
            if kind == "expansion":
                targets = [rng.choice(bases)]
                if rng.random() < 0.03 and len(bases) > 1:
                    other = rng.choice(bases)
                    if other != targets[0]:
                        targets.append(other)
                base_title = self.titles[targets[0]]
                self.titles[gid] = f"{base_title}: {rng.choice(EXPANSION_WORDS)} {invented_word(rng)}"
                for base in targets:
                    self.links[gid].append(("boardgameexpansion", base, self.titles[base], True))
                    self.links[base].append(("boardgameexpansion", gid, self.titles[gid], False))
            elif kind == "reimplementation" and len(bases) > 1:
                older = rng.choice(bases[:-1])
                self.links[gid].append(("boardgameimplementation", older, self.titles[older], True))
                self.links[older].append(("boardgameimplementation", gid, title, False))
            elif kind == "compilation":
                self.titles[gid] = f"{title}: Big Box"
                for part in rng.sample(bases, min(len(bases), rng.randint(2, 5))):
                    self.links[gid].append(("boardgamecompilation", part, self.titles[part], True))
                    self.links[part].append(("boardgamecompilation", gid, self.titles[gid], False))
        # A few standalone games that combine with each other.
        for _ in range(max(1, len(bases) // 50)):
            a, b = rng.sample(bases, 2) if len(bases) > 1 else (bases[0], bases[0])
            if a != b:
                self.links[a].append(("boardgameintegration", b, self.titles[b], False))
                self.links[b].append(("boardgameintegration", a, self.titles[a], False))

    def game(self, gid):
        """The full game record for render_game, drawn from a generator seeded by the ID."""
        rng = random.Random(f"{self.rng.random()}/{gid}")
        kind = self.kind[gid]
        title = self.titles[gid]
        description_bytes = description_size(rng)
        big = kind == "base" and rng.random() < 0.02
        year = rng.randint(1995, 2025)
        minp = rng.choice([1, 1, 2, 2, 2, 3])
        maxp = min(10, minp + rng.choice([1, 2, 3, 3, 4, 5, 7]))
        mintime = rng.choice([15, 20, 30, 45, 60, 90, 120])
        maxtime = mintime * rng.choice([1, 1, 2, 3])
        age = rng.choice([6, 8, 10, 12, 14, 16])
        g = {
            "id": gid, "year": year, "minp": minp, "maxp": maxp, "time": maxtime,
            "mintime": mintime, "maxtime": maxtime, "age": age, "decl": rng.random() < 0.3,
            "summary": rng.random() < 0.8,
        }
        # Names: the primary one is not always first, as on the site.
        count = 1 + min(39, int(rng.expovariate(1 / 4)))
        if big:
            count = max(count, 20)
        names = [(title, True, False, 5 if title.startswith("The ") else 1)]
        for alt in foreign_names(rng, title, count - 1):
            names.append((alt, False, rng.random() < 0.3, 1))
        rng.shuffle(names)
        g["names"] = names
        style = rng.choice(["new", "new", "small", "relative", "png", "old"])
        g["image"], g["thumbnail"] = pic_urls(gid, style, rng.randint(100000, 8999999))
        links = []
        for _ in range(rng.randint(0, 6)):
            links.append(("boardgamepublisher", *rng.choice(self.publishers), False))
        for _ in range(rng.randint(0, 2)):
            links.append(("boardgamehonor", rng.randint(10000, 99999),
                          f"{year} {invented_word(rng)} Award Nominee", False))
        for _ in range(rng.randint(0, 8)):
            links.append(("boardgameversion", rng.randint(100000, 999999),
                          f"{rng.choice(['English', 'German', 'French', 'Polish', 'Japanese'])} "
                          f"edition {rng.randint(1, 3)}", False))
        for _ in range(rng.randint(1, 3)):
            links.append(("boardgamedesigner", *rng.choice(self.people), False))
        for _ in range(rng.randint(0, 4)):
            links.append(("boardgameartist", *rng.choice(self.artists), False))
        if rng.random() < 0.3:
            links.append(("boardgamegraphicdesigner", *rng.choice(self.artists), False))
        for _ in range(rng.randint(0, 6)):
            links.append(("boardgamefamily", *rng.choice(self.families), False))
        for cat in rng.sample(CATEGORIES, rng.randint(1, 4)):
            links.append(("boardgamecategory", 1000 + CATEGORIES.index(cat), cat, False))
        if kind == "expansion" and rng.random() < 0.5:
            links.append(("boardgamecategory", 1042, "Expansion for Base-game", False))
        for mech in rng.sample(MECHANICS, rng.randint(1, 6)):
            links.append(("boardgamemechanic", 2000 + MECHANICS.index(mech), mech, False))
        links.extend(self.links[gid])
        if big:
            for i in range(rng.randint(150, 450)):
                links.append(("boardgameexpansion", self._outside_id(),
                              f"{title}: {rng.choice(EXPANSION_WORDS)} #{i + 1}", False))
        if kind == "base" and rng.random() < 0.1:
            links.append(("boardgameaccessory", self._outside_id(),
                          f"{title}: {rng.choice(['Metal Coins', 'Card Sleeves', 'Insert', 'Playmat'])}",
                          False))
        subdomains = rng.sample(SUBDOMAINS, rng.randint(0, 2)) if kind != "expansion" else []
        for sub in subdomains:
            links.append(("boardgamesubdomain", 4600 + SUBDOMAINS.index(sub), sub[0], False))
        if kind == "mismatch":
            for key in ("year", "minp", "maxp", "time", "mintime", "maxtime", "age"):
                g[key] = ""
            g["mismatch"] = True
            links = [(el.replace("boardgame", "rpg"), oid, text, inb) for el, oid, text, inb in links
                     if el in ("boardgamedesigner", "boardgameartist", "boardgamecategory")]
        g["links"] = links
        voters = 0 if kind == "expansion" and rng.random() < 0.5 else int(rng.expovariate(1 / 60))
        if kind != "mismatch":
            g["polls"] = {
                "groups": numplayers_groups(rng, minp, maxp, rng.randint(minp, maxp), voters),
                "ages": age_votes(rng, age, voters // 2),
                "language": language_votes(rng, rng.randint(0, 4), voters // 3),
            }
        usersrated = int(rng.expovariate(1 / 800))
        average = rng.uniform(5.0, 8.8)
        ranks = []
        if kind == "mismatch":
            ranks.append(("rpgitem", rng.randint(1, 9000)))
        elif kind == "expansion" or usersrated < 30:
            ranks.append(("boardgame", None))
        else:
            ranks.append(("boardgame", rng.randint(1, 26000)))
            ranks.extend((fam, rng.randint(1, 3000)) for _, fam in subdomains)
        g["stats"] = make_stats(rng, usersrated, average, ranks, rng.uniform(1.0, 4.5))
        if rng.random() < 0.08:
            g["market"] = make_listings(rng, rng.randint(2, 15), ["USD", "USD", "EUR", "GBP", "CAD"],
                                        rng.uniform(15, 90), datetime.datetime(2025, 6, 1, 12, 0, 0))
        g["description"] = ""
        size = len(render_game(g).encode("utf-8"))
        if big and size > 58_000:
            # Keep big games inside the size range: drop fan expansions from the end.
            fan = [i for i, lnk in enumerate(g["links"]) if "#" in lnk[2]]
            per_link = sum(len(xml_text(g["links"][i][2])) + 60 for i in fan) / len(fan)
            for i in reversed(fan[len(fan) - int((size - 58_000) / per_link) - 1:]):
                del g["links"][i]
        g["description"] = self._description(rng, description_bytes) or title
        return g

    def _description(self, rng, target):
        """Whole sentences and paragraph breaks up to about `target` bytes of document text."""
        parts = []
        size = 0
        while True:
            i = rng.randrange(len(self.sentences))
            # Stop short of the target rather than overshoot it by a whole
            # sentence, but never leave less than the shortest real ones.
            if size >= 100 and size + self.sentence_sizes[i] > target:
                break
            parts.append(self.sentences[i])
            size += self.sentence_sizes[i]
            if rng.random() < 0.12:
                parts.append("\n\n")
                size += 2 * len("&lt;br/&gt;")
        return " ".join(parts).replace(" \n\n ", "\n\n").strip()


def gamelist_line(rng, gid):
    """Mostly bare padded IDs; some lines in the collection layout, as users' lists have."""
    if rng.random() < 0.9:
        return padded(gid)
    rating = rng.choice(["N/A", "7", "7.5", "8", "6.25", "10"])
    comment = rng.choice(["", "nice one", "Played it twice, loved it", "Needs sleeves"])
    return f'{padded(gid)},{rating},"","","{comment}",{padded(rng.randint(1, 999999))},"benchuser"'


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("args", nargs="+", metavar="[N] OUTDIR",
                        help="number of documents (default 10000) and the output folder")
    parser.add_argument("--seed", type=int, default=1, help="random seed (default 1)")
    opts = parser.parse_args(argv)
    if len(opts.args) == 1:
        count, outdir = 10000, opts.args[0]
    elif len(opts.args) == 2 and opts.args[0].isdigit():
        count, outdir = int(opts.args[0]), opts.args[1]
    else:
        parser.error("expected [N] OUTDIR")
    if count < 1:
        parser.error("N must be at least 1")

    xmldir = os.path.join(outdir, "xml")
    os.makedirs(xmldir, exist_ok=True)
    cat = Catalogue(count, opts.seed)
    total = 0
    for gid in cat.ids:
        data = render_game(cat.game(gid)).encode("utf-8")
        total += len(data)
        with open(os.path.join(xmldir, padded(gid) + ".xml"), "wb") as f:
            f.write(data)
    line_rng = random.Random(opts.seed * 7919 + count)
    with open(os.path.join(outdir, "gamelist.txt"), "wb") as f:
        for gid in cat.ids:
            f.write(gamelist_line(line_rng, gid).encode("ascii") + b"\r\n")
    print(f"{count} documents, {total / 1e6:.1f} MB, in {xmldir}")


if __name__ == "__main__":
    main(sys.argv[1:])
