"""A headless chromium driven over its DevTools protocol, Python standard library only.

Chromium is started with --remote-debugging-pipe: it reads commands from file
descriptor 3 and writes answers and events to descriptor 4, each message one
JSON object ended by a NUL byte. A reader thread sorts what comes back into
answers (by id) and events (kept in order for wait_event).
"""

import json
import os
import shutil
import subprocess
import tempfile
import threading
import time

LAUNCH_FLAGS = [
    "--headless",
    "--no-sandbox",
    "--disable-gpu",
    "--disable-quic",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--disable-default-apps",
    "--disable-extensions",
    "--mute-audio",
    "--hide-scrollbars",
    "--disable-dev-shm-usage",
    "--force-device-scale-factor=1",
    # Pages in the background keep their timers and frames at full speed.
    "--disable-background-timer-throttling",
    "--disable-renderer-backgrounding",
    "--disable-backgrounding-occluded-windows",
    "--remote-debugging-pipe",
]


class BrowserUnavailable(Exception):
    """Chromium is not installed or did not start."""


class ProtocolError(Exception):
    pass


def find_chromium():
    for candidate in (os.environ.get("CHROMIUM"), "chromium", "chromium-browser"):
        if candidate and shutil.which(candidate):
            return shutil.which(candidate)
    return None


class Browser:
    def __init__(self, executable=None, timeout=30):
        self.executable = executable or find_chromium()
        if not self.executable:
            raise BrowserUnavailable("no chromium on this machine (Debian package chromium)")
        self.timeout = timeout
        self.profile = tempfile.mkdtemp(prefix="tabulon-chromium-")
        to_browser_r, self._to_browser = os.pipe()
        self._from_browser, from_browser_w = os.pipe()

        def wire():
            # The pipe's ends at descriptors 3 and 4 in the child, whatever
            # numbers they had here.
            a, b = os.dup(to_browser_r), os.dup(from_browser_w)
            os.dup2(a, 3)
            os.dup2(b, 4)

        self._stderr = tempfile.TemporaryFile()
        try:
            self.process = subprocess.Popen(
                [self.executable, *LAUNCH_FLAGS, "--user-data-dir=" + self.profile, "about:blank"],
                stdin=subprocess.DEVNULL,
                stdout=subprocess.DEVNULL,
                stderr=self._stderr,
                pass_fds=(3, 4),
                preexec_fn=wire,
            )
        except OSError as error:
            raise BrowserUnavailable("chromium could not be started: %s" % error)
        finally:
            os.close(to_browser_r)
            os.close(from_browser_w)
        self._next_id = 0
        self._answers = {}
        self._events = []
        self._lock = threading.Condition()
        self._closed = False
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()
        try:
            self.version = self.call("Browser.getVersion", timeout=timeout)
        except (ProtocolError, TimeoutError) as error:
            self.close()
            raise BrowserUnavailable("chromium did not answer: %s\n%s" % (error, self.stderr_tail()))

    def stderr_tail(self, lines=15):
        try:
            self._stderr.seek(0)
            text = self._stderr.read().decode("utf-8", "replace")
        except (OSError, ValueError):
            return ""
        return "\n".join(text.splitlines()[-lines:])

    def _read(self):
        buffer = b""
        while True:
            try:
                chunk = os.read(self._from_browser, 1 << 16)
            except OSError:
                chunk = b""
            if not chunk:
                break
            buffer += chunk
            while b"\0" in buffer:
                raw, buffer = buffer.split(b"\0", 1)
                message = json.loads(raw)
                with self._lock:
                    if "id" in message:
                        self._answers[message["id"]] = message
                    else:
                        self._events.append(message)
                    self._lock.notify_all()
        with self._lock:
            self._closed = True
            self._lock.notify_all()

    def call(self, method, params=None, session=None, timeout=None):
        with self._lock:
            self._next_id += 1
            ident = self._next_id
        message = {"id": ident, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        try:
            os.write(self._to_browser, json.dumps(message).encode() + b"\0")
        except OSError as error:
            raise ProtocolError("%s: the browser is gone (%s)" % (method, error))
        deadline = time.monotonic() + (timeout or self.timeout)
        with self._lock:
            while ident not in self._answers:
                left = deadline - time.monotonic()
                if self._closed:
                    raise ProtocolError("%s: the browser closed" % method)
                if left <= 0:
                    raise TimeoutError("%s: no answer" % method)
                self._lock.wait(left)
            answer = self._answers.pop(ident)
        if "error" in answer:
            raise ProtocolError("%s: %s" % (method, answer["error"]))
        return answer.get("result", {})

    def events(self, method, session=None):
        with self._lock:
            return [e for e in self._events
                    if e.get("method") == method and (session is None or e.get("sessionId") == session)]

    def wait_event(self, method, session=None, since=0, timeout=None):
        """The first event of that kind after the first `since` events of the list."""
        deadline = time.monotonic() + (timeout or self.timeout)
        with self._lock:
            while True:
                for event in self._events[since:]:
                    if event.get("method") == method and (session is None or event.get("sessionId") == session):
                        return event
                left = deadline - time.monotonic()
                if left <= 0 or self._closed:
                    raise TimeoutError("no %s event" % method)
                self._lock.wait(left)

    def event_count(self):
        with self._lock:
            return len(self._events)

    def new_page(self, width=1280, height=900, mobile=False):
        target = self.call("Target.createTarget", {"url": "about:blank"})["targetId"]
        session = self.call("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        page = Page(self, target, session)
        page.call("Page.enable")
        page.call("Runtime.enable")
        page.set_viewport(width, height, mobile)
        return page

    def close(self):
        if getattr(self, "process", None) and self.process.poll() is None:
            try:
                self.call("Browser.close", timeout=5)
            except (ProtocolError, TimeoutError):
                pass
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        for fd in (self._to_browser, self._from_browser):
            try:
                os.close(fd)
            except OSError:
                pass
        shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


class Page:
    def __init__(self, browser, target, session):
        self.browser = browser
        self.target = target
        self.session = session

    def call(self, method, params=None, timeout=None):
        return self.browser.call(method, params, session=self.session, timeout=timeout)

    def close(self):
        self.browser.call("Target.closeTarget", {"targetId": self.target})

    def set_viewport(self, width, height, mobile=False):
        self.call("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": mobile})

    def before_scripts(self, source):
        """Runs the script in every document of the page before its own scripts."""
        self.call("Page.addScriptToEvaluateOnNewDocument", {"source": source})

    def navigate(self, url, timeout=None):
        since = self.browser.event_count()
        answer = self.call("Page.navigate", {"url": url})
        if answer.get("errorText"):
            raise ProtocolError("navigation to %s: %s" % (url, answer["errorText"]))
        self.browser.wait_event("Page.loadEventFired", session=self.session, since=since, timeout=timeout)

    def evaluate(self, expression, await_promise=False):
        answer = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                "awaitPromise": await_promise})
        if "exceptionDetails" in answer:
            details = answer["exceptionDetails"]
            text = details.get("exception", {}).get("description") or details.get("text")
            raise ProtocolError("script failed: %s\n%s" % (text, expression))
        return answer["result"].get("value")

    def wait_for(self, expression, timeout=10):
        deadline = time.monotonic() + timeout
        while True:
            value = self.evaluate(expression)
            if value:
                return value
            if time.monotonic() > deadline:
                raise TimeoutError("waited in vain for: " + expression)
            time.sleep(0.02)

    def insert_text(self, text):
        self.call("Input.insertText", {"text": text})

    def press(self, key):
        """A key pressed and released, as a keyboard sends it."""
        codes = {"Enter": (13, "\r"), "Escape": (27, ""), "Tab": (9, ""), " ": (32, " ")}
        code, text = codes[key]
        down = {"type": "keyDown", "key": key, "code": key if key != " " else "Space",
                "windowsVirtualKeyCode": code, "nativeVirtualKeyCode": code}
        if text:
            down["text"] = text
        self.call("Input.dispatchKeyEvent", down)
        self.call("Input.dispatchKeyEvent", {"type": "keyUp", "key": key, "code": down["code"],
                                             "windowsVirtualKeyCode": code, "nativeVirtualKeyCode": code})

    def screenshot(self, path, full_page=False):
        import base64
        params = {"format": "png"}
        if full_page:
            params["captureBeyondViewport"] = True
            metrics = self.call("Page.getLayoutMetrics")
            size = metrics.get("cssContentSize") or metrics["contentSize"]
            params["clip"] = {"x": 0, "y": 0, "width": size["width"], "height": size["height"], "scale": 1}
        data = self.call("Page.captureScreenshot", params, timeout=60)["data"]
        with open(path, "wb") as out:
            out.write(base64.b64decode(data))
        return path
