#!/usr/bin/env python3
"""A stand-in for the game site, for the download tests.

Serves documents from a folder, answers by rules from a JSON file, and logs
every request as one JSON line. It listens on 127.0.0.1 only, on a free
port that it prints as "PORT <n>" once ready, and ends when its standard
input closes (the test process went away) or after --max-seconds.

Documents: the answer for "/path?query" is the file whose name is that text
percent-encoded with nothing kept but letters, digits and "_.-~"; a
"random" parameter (the cache buster) is left out of the lookup.

Rules (a JSON list, or an object whose "rules" hold it; re-read on every
request, the counters of "times" restart when the file changes; the first
rule that matches answers). Keys:
  match        "/path?query" as above, or "*" for every request
  host         only when the Host header's name is this ("localhost", ...)
  times        only for the first N requests the rule matches
  status       the HTTP status (default 200)
  body         the body text; "file" names a document of the folder instead
  placeholder  true: the site's "accepted, try again later" document
  headers      extra response headers
  retry_after  shortcut for the Retry-After header
  redirect     a Location ("{same}" and "{other}" stand for this server as
               "http://127.0.0.1:PORT" and "http://localhost:PORT")
  slow_ms      pause before each of "chunks" parts of the body (default 4)
  truncate     announce the whole body but send only half, then close
  gzip         send the body gzip-coded with "Content-Encoding: gzip"
  gzip_raw     send the body gzip-coded without saying so
  bomb_mb      the body is this many megabytes of zeros, sent gzip-coded with
               "Content-Encoding: gzip" (a few kilobytes on the wire)
  stall        send the headers and half the body, then nothing more (the
               connection stays open until the client gives up)
  drip_ms      send the body one byte at a time, this many ms apart
  close        close the connection without any answer
  reset        reset the connection (TCP RST) without any answer
"""

import argparse
import gzip
import json
import os
import socket
import struct
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

PLACEHOLDER = (
    '<?xml version="1.0" encoding="utf-8" standalone="yes"?>\n'
    "<message>\n"
    "\tYour request for this collection was accepted and will be processed."
    "  Please try again later for access.\n"
    "</message>\n"
)


class State:
    def __init__(self, root, rules_file, log_file):
        self.root = root
        self.rules_file = rules_file
        self.log_file = log_file
        self.lock = threading.Lock()
        self.rules_text = None
        self.rules = []
        self.used = {}
        self.port = 0

    def load_rules(self):
        # Called under the lock. Counters restart whenever the rules change.
        try:
            with open(self.rules_file, "r", encoding="utf-8") as f:
                text = f.read()
        except OSError:
            text = "[]"
        if text != self.rules_text:
            self.rules_text = text
            try:
                rules = json.loads(text) if text.strip() else []
            except ValueError:
                rules = []
            # {"generation": n, "rules": [...]} lets a writer restart the
            # counters of rules that did not change.
            self.rules = rules.get("rules", []) if isinstance(rules, dict) else rules
            self.used = {}

    def pick(self, key, host):
        with self.lock:
            self.load_rules()
            for index, rule in enumerate(self.rules):
                match = rule.get("match", "*")
                if match != "*" and match != key:
                    continue
                if "host" in rule and rule["host"] != host:
                    continue
                times = rule.get("times")
                if times is not None:
                    if self.used.get(index, 0) >= times:
                        continue
                    self.used[index] = self.used.get(index, 0) + 1
                return rule
            return None

    def log(self, entry):
        with self.lock:
            with open(self.log_file, "a", encoding="utf-8") as f:
                f.write(json.dumps(entry) + "\n")


def lookup_key(path):
    """The request's path and query without the cache buster."""
    parts = urllib.parse.urlsplit(path)
    query = "&".join(
        p for p in parts.query.split("&") if p and not p.startswith("random=")
    )
    return parts.path + ("?" + query if query else "")


def document_name(key):
    return urllib.parse.quote(key, safe="")


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "FakeSite/1"

    def log_message(self, fmt, *args):  # keep the test output clean
        pass

    def setup(self):
        super().setup()
        # Headers and body go out as separate writes: without this each
        # answer waits for the client's delayed acknowledgement.
        self.request.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)

    def do_GET(self):
        state = self.server.state
        host = (self.headers.get("Host") or "").rsplit(":", 1)[0]
        key = lookup_key(self.path)
        state.log(
            {
                "method": "GET",
                "host": host,
                "path": self.path,
                "key": key,
                "authorization": self.headers.get("Authorization"),
                "accept": self.headers.get("Accept"),
                "cookie": self.headers.get("Cookie"),
            }
        )
        rule = state.pick(key, host) or {}
        self.answer(state, key, rule)

    def answer(self, state, key, rule):
        if rule.get("close"):
            self.close_connection = True
            return
        if rule.get("reset"):
            # Linger 0: the close sends a reset instead of an orderly end.
            self.request.setsockopt(
                socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0)
            )
            self.close_connection = True
            return
        status = rule.get("status", 200)
        headers = dict(rule.get("headers", {}))
        if "retry_after" in rule:
            headers["Retry-After"] = str(rule["retry_after"])
        if "redirect" in rule:
            location = rule["redirect"]
            location = location.replace("{same}", "http://127.0.0.1:%d" % state.port)
            location = location.replace("{other}", "http://localhost:%d" % state.port)
            headers["Location"] = location
            if "status" not in rule:
                status = 302
        if rule.get("placeholder"):
            body = PLACEHOLDER.encode()
            if "status" not in rule:
                status = 202
        elif "body" in rule:
            body = rule["body"].encode()
        elif "redirect" in rule:
            body = b""
        else:
            name = rule.get("file") or document_name(key)
            try:
                with open(os.path.join(state.root, name), "rb") as f:
                    body = f.read()
            except OSError:
                status = 404 if "status" not in rule else status
                body = b"<html><body>Not found</body></html>\n"
        if rule.get("bomb_mb"):
            body = b"\0" * int(rule["bomb_mb"] * 1024 * 1024)
            rule = dict(rule, gzip=True)
        if rule.get("gzip") or rule.get("gzip_raw"):
            body = gzip.compress(body)
            if rule.get("gzip"):
                headers["Content-Encoding"] = "gzip"
        self.send_response(status)
        for name, value in headers.items():
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Set-Cookie", "visitor=tabulon-test; Path=/")
        self.end_headers()
        try:
            if rule.get("stall"):
                self.wfile.write(body[: len(body) // 2])
                self.wfile.flush()
                # Silence until the client hangs up (or the server ends).
                deadline = time.time() + 120
                while time.time() < deadline and not self.peer_closed():
                    time.sleep(0.05)
                self.close_connection = True
                return
            drip = rule.get("drip_ms")
            if drip:
                for i in range(len(body)):
                    time.sleep(drip / 1000.0)
                    self.wfile.write(body[i : i + 1])
                    self.wfile.flush()
                return
            if rule.get("truncate"):
                self.wfile.write(body[: len(body) // 2])
                self.wfile.flush()
                self.close_connection = True
                return
            slow = rule.get("slow_ms")
            if slow:
                chunks = max(1, int(rule.get("chunks", 4)))
                size = max(1, -(-len(body) // chunks))
                for start in range(0, max(len(body), 1), size):
                    time.sleep(slow / 1000.0)
                    self.wfile.write(body[start : start + size])
                    self.wfile.flush()
            else:
                self.wfile.write(body)
        except (BrokenPipeError, ConnectionResetError):
            self.close_connection = True


def peer_closed_check(sock):
    try:
        sock.setblocking(False)
        try:
            data = sock.recv(1, socket.MSG_PEEK)
            return data == b""
        except BlockingIOError:
            return False
        finally:
            sock.setblocking(True)
    except OSError:
        return True


Handler.peer_closed = lambda self: peer_closed_check(self.request)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--rules", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--max-seconds", type=float, default=600)
    args = parser.parse_args()

    # Loopback only: nothing outside this machine can reach the server.
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    server.state = State(args.root, args.rules, args.log)
    server.state.port = server.server_address[1]

    def stop_when_orphaned():
        # Standard input closes when the test process ends, however it ends.
        sys.stdin.read()
        server.shutdown()

    threading.Thread(target=stop_when_orphaned, daemon=True).start()
    threading.Timer(args.max_seconds, server.shutdown).start()
    print("PORT %d" % server.state.port, flush=True)
    server.serve_forever(poll_interval=0.1)
    os._exit(0)


if __name__ == "__main__":
    main()
