# SPDX-License-Identifier: MIT
"""Chromium driven through the DevTools protocol, with nothing but the Python standard library.

The browser test cannot download a driver, so this is the little of one it needs: a WebSocket
client (RFC 6455, client side), the protocol's commands and events over it (one connection to
the browser, pages reached through flat sessions), chromium started headless in a profile of
its own, and a PNG reader and writer for comparing the page's pictures with the headless back
end's screen files.
"""
import base64
import collections
import hashlib
import json
import os
import select
import shutil
import signal
import socket
import struct
import subprocess
import tempfile
import time
import zlib


class ProtocolError(Exception):
    """The browser answered a command with an error, or the connection broke."""


# --- WebSocket (RFC 6455), client side -------------------------------------------------------

_WS_GUID = b"258EAFA5-E914-47DA-95CA-C5AB0DC85B11"
OP_CONT, OP_TEXT, OP_BINARY, OP_CLOSE, OP_PING, OP_PONG = 0, 1, 2, 8, 9, 10


def ws_frame(opcode, payload, fin=True, mask_key=None):
    """One frame as a client sends it: always masked (section 5.3), the length in 7, 16 or 64
    bits (section 5.2)."""
    if mask_key is None:
        mask_key = os.urandom(4)
    head = bytearray([(0x80 if fin else 0) | opcode])
    n = len(payload)
    if n < 126:
        head.append(0x80 | n)
    elif n < 1 << 16:
        head.append(0x80 | 126)
        head += struct.pack("!H", n)
    else:
        head.append(0x80 | 127)
        head += struct.pack("!Q", n)
    head += mask_key
    return bytes(head) + ws_mask(payload, mask_key)


def ws_mask(payload, mask_key):
    n = len(payload)
    if n == 0:
        return b""
    key = (mask_key * (n // 4 + 1))[:n]
    return (int.from_bytes(payload, "big") ^ int.from_bytes(key, "big")).to_bytes(n, "big")


def ws_parse(buf):
    """The first whole frame in buf: (fin, opcode, payload, length used), or None while it is
    incomplete. A server's frame must not be masked (section 5.1)."""
    if len(buf) < 2:
        return None
    b0, b1 = buf[0], buf[1]
    if b0 & 0x70:
        raise ProtocolError("WebSocket frame with reserved bits set")
    if b1 & 0x80:
        raise ProtocolError("masked frame from the server")
    n = b1 & 0x7F
    at = 2
    if n == 126:
        if len(buf) < 4:
            return None
        n = struct.unpack_from("!H", buf, 2)[0]
        at = 4
    elif n == 127:
        if len(buf) < 10:
            return None
        n = struct.unpack_from("!Q", buf, 2)[0]
        at = 10
    if len(buf) < at + n:
        return None
    return bool(b0 & 0x80), b0 & 0x0F, bytes(buf[at:at + n]), at + n


class WebSocket:
    def __init__(self, host, port, path, timeout=10.0):
        self.sock = socket.create_connection((host, port), timeout)
        self.sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        self.buf = bytearray()
        self.closed = False
        self._fragments = None  # (opcode, bytearray) of a message still arriving
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall((f"GET {path} HTTP/1.1\r\nHost: {host}:{port}\r\n"
                           "Upgrade: websocket\r\nConnection: Upgrade\r\n"
                           f"Sec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n\r\n"
                           ).encode())
        deadline = time.monotonic() + timeout
        while b"\r\n\r\n" not in self.buf:
            if not self._fill(deadline):
                raise ProtocolError("no answer to the WebSocket handshake")
        head, _, rest = bytes(self.buf).partition(b"\r\n\r\n")
        self.buf = bytearray(rest)
        lines = head.decode("latin-1").split("\r\n")
        if len(lines[0].split()) < 2 or lines[0].split()[1] != "101":
            raise ProtocolError("WebSocket handshake refused: " + lines[0])
        headers = {}
        for line in lines[1:]:
            name, _, value = line.partition(":")
            headers[name.strip().lower()] = value.strip()
        want = base64.b64encode(hashlib.sha1(key.encode() + _WS_GUID).digest()).decode()
        if headers.get("sec-websocket-accept") != want:
            raise ProtocolError("WebSocket handshake with a wrong Sec-WebSocket-Accept")

    def _fill(self, deadline):
        """Reads what has arrived into buf; False when the deadline passed first."""
        left = deadline - time.monotonic()
        if left <= 0:
            return False
        ready, _, _ = select.select([self.sock], [], [], left)
        if not ready:
            return False
        data = self.sock.recv(1 << 20)
        if not data:
            self.closed = True
            raise ProtocolError("the browser closed the connection")
        self.buf += data
        return True

    def send(self, data, opcode=OP_TEXT):
        if isinstance(data, str):
            data = data.encode()
        self.sock.sendall(ws_frame(opcode, data))

    def recv(self, deadline):
        """The next whole message (str for text, bytes for binary), or None at the deadline.
        Pings are answered on the way; a close is answered and raises ProtocolError."""
        while True:
            frame = ws_parse(self.buf)
            if frame is None:
                if not self._fill(deadline):
                    return None
                continue
            fin, opcode, payload, used = frame
            del self.buf[:used]
            if opcode == OP_PING:
                self.send(payload, OP_PONG)
            elif opcode == OP_PONG:
                pass
            elif opcode == OP_CLOSE:
                if not self.closed:
                    self.closed = True
                    try:
                        self.send(payload[:2], OP_CLOSE)
                    except OSError:
                        pass
                raise ProtocolError("the browser closed the WebSocket")
            elif opcode == OP_CONT:
                if self._fragments is None:
                    raise ProtocolError("continuation frame without a message")
                self._fragments[1].extend(payload)
                if fin:
                    op, data = self._fragments
                    self._fragments = None
                    return data.decode() if op == OP_TEXT else bytes(data)
            elif opcode in (OP_TEXT, OP_BINARY):
                if self._fragments is not None:
                    raise ProtocolError("new message inside a fragmented one")
                if not fin:
                    self._fragments = (opcode, bytearray(payload))
                    continue
                return payload.decode() if opcode == OP_TEXT else payload
            else:
                raise ProtocolError(f"unknown WebSocket opcode {opcode}")

    def close(self):
        if not self.closed:
            self.closed = True
            try:
                self.send(struct.pack("!H", 1000), OP_CLOSE)
            except OSError:
                pass
        self.sock.close()


# --- The protocol: commands, replies, events ---------------------------------------------------

class Connection:
    """Commands get ids and wait for their reply; events are kept in arrival order until
    someone waits for them."""

    def __init__(self, ws):
        self.ws = ws
        self.next_id = 1
        self.replies = {}
        self.events = collections.deque()

    def _pump(self, deadline):
        message = self.ws.recv(deadline)
        if message is None:
            return False
        msg = json.loads(message)
        if "id" in msg:
            self.replies[msg["id"]] = msg
        else:
            self.events.append(msg)
        return True

    def send_nowait(self, method, params=None, session=None):
        mid = self.next_id
        self.next_id += 1
        msg = {"id": mid, "method": method, "params": params or {}}
        if session:
            msg["sessionId"] = session
        self.ws.send(json.dumps(msg))
        return mid

    def reply(self, mid, timeout=30.0, what=""):
        deadline = time.monotonic() + timeout
        while mid not in self.replies:
            if not self._pump(deadline):
                raise ProtocolError(f"no reply to {what or mid} within {timeout} s")
        msg = self.replies.pop(mid)
        if "error" in msg:
            raise ProtocolError(f"{what}: {msg['error'].get('message')} "
                                f"{msg['error'].get('data', '')}".rstrip())
        return msg.get("result", {})

    def call(self, method, params=None, session=None, timeout=30.0):
        return self.reply(self.send_nowait(method, params, session), timeout, method)

    def wait_event(self, method, session=None, match=None, timeout=10.0):
        """The first event of that method (for that session; None: the browser's own) for
        which match(params) holds, taken from the queue; None after timeout seconds."""
        deadline = time.monotonic() + timeout
        seen = 0
        while True:
            for i in range(seen, len(self.events)):
                ev = self.events[i]
                if (ev["method"] == method and ev.get("sessionId") == session
                        and (match is None or match(ev["params"]))):
                    del self.events[i]
                    return ev["params"]
            seen = len(self.events)
            if not self._pump(deadline):
                return None

    def drop_events(self, session=None):
        self.events = collections.deque(e for e in self.events
                                        if e.get("sessionId") != session)


class JavaScriptError(ProtocolError):
    pass


class Page:
    """One tab, reached through its own session on the browser's connection."""

    def __init__(self, conn, target_id, session):
        self.conn = conn
        self.target_id = target_id
        self.session = session

    def call(self, method, params=None, timeout=30.0):
        return self.conn.call(method, params, self.session, timeout)

    def send_nowait(self, method, params=None):
        return self.conn.send_nowait(method, params, self.session)

    def wait_event(self, method, match=None, timeout=10.0):
        return self.conn.wait_event(method, self.session, match, timeout)

    def evaluate(self, expression, await_promise=False, timeout=30.0):
        """The value of a JavaScript expression (JSON-able); its exception as JavaScriptError."""
        r = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                           "awaitPromise": await_promise}, timeout)
        if "exceptionDetails" in r:
            d = r["exceptionDetails"]
            text = d.get("exception", {}).get("description") or d.get("text", "")
            raise JavaScriptError(f"{expression[:80]!r}: {text}")
        return r["result"].get("value")

    def wait_for(self, expression, timeout=10.0, interval=0.02):
        """Polls the expression until it is truthy; its value, or None after timeout."""
        deadline = time.monotonic() + timeout
        while True:
            try:
                value = self.evaluate(expression)
            except JavaScriptError:
                value = None
            if value:
                return value
            if time.monotonic() >= deadline:
                return None
            time.sleep(interval)

    def navigate(self, url, timeout=30.0):
        self.conn.drop_events(self.session)
        r = self.call("Page.navigate", {"url": url}, timeout)
        if r.get("errorText"):
            raise ProtocolError(f"navigating to {url}: {r['errorText']}")
        # The load event of the blank page a new tab starts with may still be on its way:
        # the document itself says when this one has loaded.
        if not self.wait_for(f"location.href === {json.dumps(url)} && "
                             "document.readyState === 'complete'", timeout):
            raise ProtocolError(f"{url} did not load within {timeout} s")

    def key(self, key, code, key_code, text="", modifiers=0):
        """One key pressed and released, as a keyboard gives it to the page."""
        down = {"type": "keyDown" if text else "rawKeyDown", "key": key, "code": code,
                "windowsVirtualKeyCode": key_code, "nativeVirtualKeyCode": key_code,
                "modifiers": modifiers}
        if text:
            down["text"] = down["unmodifiedText"] = text
        self.call("Input.dispatchKeyEvent", down)
        self.call("Input.dispatchKeyEvent", {"type": "keyUp", "key": key, "code": code,
                                             "windowsVirtualKeyCode": key_code,
                                             "nativeVirtualKeyCode": key_code,
                                             "modifiers": modifiers})

    def mouse(self, kind, x, y, button="none", buttons=0):
        params = {"type": kind, "x": x, "y": y, "button": button, "buttons": buttons}
        if kind in ("mousePressed", "mouseReleased"):
            params["clickCount"] = 1
        self.call("Input.dispatchMouseEvent", params)

    def screenshot(self):
        return base64.b64decode(self.call("Page.captureScreenshot", {"format": "png"})["data"])


# --- The browser --------------------------------------------------------------------------------

def find_chromium():
    """$ORUVEL_CHROMIUM, else chromium (or a namesake) on PATH; None when there is none."""
    given = os.environ.get("ORUVEL_CHROMIUM")
    if given:
        return shutil.which(given) or (given if os.access(given, os.X_OK) else None)
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    return None


# Without these a headless start reaches out to the network (updates, sync, field trials,
# QUIC probes); a machine without one then refuses or stalls connections on every start.
CHROMIUM_FLAGS = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                  "--disable-background-networking", "--disable-component-update",
                  "--disable-sync", "--no-default-browser-check", "--mute-audio",
                  "--remote-debugging-port=0"]


class Browser:
    """chromium, headless, in a fresh profile that is removed again by close()."""

    def __init__(self, executable=None, timeout=30.0):
        exe = executable or find_chromium()
        if not exe:
            raise ProtocolError("chromium not found (install it, or set ORUVEL_CHROMIUM)")
        self.profile = tempfile.mkdtemp(prefix="oruvel-chromium.")
        self.log_path = os.path.join(self.profile, "stderr.log")
        flags = CHROMIUM_FLAGS + [f"--user-data-dir={self.profile}"]
        # Root cannot have chromium's sandbox; anyone else keeps it.
        if os.geteuid() == 0:
            flags.append("--no-sandbox")
        self.log = open(self.log_path, "wb")
        # A process group of its own, so that close() ends the helpers it starts as well.
        self.proc = subprocess.Popen([exe] + flags + ["about:blank"], stdin=subprocess.DEVNULL,
                                     stdout=self.log, stderr=self.log, start_new_session=True)
        self.conn = None
        try:
            port, path = self._devtools_port(timeout)
            self.conn = Connection(WebSocket("127.0.0.1", port, path, timeout))
        except Exception:
            self.close()
            raise

    def _devtools_port(self, timeout):
        port_file = os.path.join(self.profile, "DevToolsActivePort")
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.proc.poll() is not None:
                raise ProtocolError(f"chromium ended at start (status {self.proc.returncode}): "
                                    + self.stderr_tail())
            try:
                with open(port_file) as f:
                    lines = f.read().split("\n")
                if len(lines) >= 2 and lines[0].isdigit() and lines[1].startswith("/"):
                    return int(lines[0]), lines[1]
            except OSError:
                pass
            time.sleep(0.05)
        raise ProtocolError(f"chromium wrote no DevToolsActivePort in {timeout} s: "
                            + self.stderr_tail())

    def stderr_tail(self, lines=5):
        try:
            with open(self.log_path, "rb") as f:
                text = f.read().decode(errors="replace")
        except OSError:
            return ""
        # The bus is not there in a container; that noise says nothing.
        kept = [l for l in text.splitlines() if "dbus" not in l and l.strip()]
        return "\n".join(kept[-lines:])

    def call(self, method, params=None, timeout=30.0):
        return self.conn.call(method, params, None, timeout)

    def wait_event(self, method, match=None, timeout=10.0):
        return self.conn.wait_event(method, None, match, timeout)

    def new_page(self, url="about:blank"):
        target = self.call("Target.createTarget", {"url": url})["targetId"]
        session = self.call("Target.attachToTarget",
                            {"targetId": target, "flatten": True})["sessionId"]
        page = Page(self.conn, target, session)
        # Only the tab in front is drawn and runs its timers unthrottled; the new one
        # must be it.
        page.call("Page.bringToFront")
        page.call("Page.enable")
        page.call("Runtime.enable")
        return page

    def close_page(self, page):
        try:
            self.call("Target.closeTarget", {"targetId": page.target_id}, timeout=10)
        except ProtocolError:
            pass
        self.conn.drop_events(page.session)

    def close(self):
        if self.conn is not None:
            try:
                self.conn.call("Browser.close", timeout=5)
            except (ProtocolError, OSError):
                pass
            try:
                self.conn.ws.close()
            except OSError:
                pass
            self.conn = None
        if self.proc.poll() is None:
            try:
                self.proc.wait(timeout=5)
            except subprocess.TimeoutExpired:
                pass
        # Chromium's helper processes share its group, which is ours to end.
        for sig in (signal.SIGTERM, signal.SIGKILL):
            try:
                os.killpg(self.proc.pid, sig)
            except ProcessLookupError:
                break
            try:
                self.proc.wait(timeout=3)
            except subprocess.TimeoutExpired:
                continue
            time.sleep(0.2)
        self.log.close()
        shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


# --- PNG, 8-bit RGB and RGBA --------------------------------------------------------------------

def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def read_png(data):
    """(width, height, RGB bytes, 3 a pixel) of a PNG of 8-bit RGB or RGBA without
    interlacing (alpha dropped); ValueError for anything else or a damaged file."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    at = 8
    idat = bytearray()
    header = None
    while at + 8 <= len(data):
        n, kind = struct.unpack_from("!I4s", data, at)
        body = data[at + 8:at + 8 + n]
        if len(body) != n or at + 12 + n > len(data):
            raise ValueError("PNG chunk runs past the end")
        crc = struct.unpack_from("!I", data, at + 8 + n)[0]
        if zlib.crc32(kind + body) != crc:
            raise ValueError(f"PNG chunk {kind!r} with a wrong CRC")
        at += 12 + n
        if kind == b"IHDR":
            header = struct.unpack("!IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    if header is None:
        raise ValueError("PNG without IHDR")
    w, h, depth, color, _, _, interlace = header
    if depth != 8 or color not in (2, 6) or interlace != 0:
        raise ValueError(f"PNG of depth {depth}, colour type {color}, interlace {interlace}: "
                         "only 8-bit RGB or RGBA without interlacing is read")
    bpp = 3 if color == 2 else 4
    raw = zlib.decompress(bytes(idat))
    stride = w * bpp
    if len(raw) != h * (stride + 1):
        raise ValueError("PNG image data of the wrong size")
    out = bytearray(h * stride)
    prev = bytearray(stride)
    for y in range(h):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        if f == 1:
            for i in range(bpp, stride):
                line[i] = (line[i] + line[i - bpp]) & 0xFF
        elif f == 2:
            for i in range(stride):
                line[i] = (line[i] + prev[i]) & 0xFF
        elif f == 3:
            for i in range(stride):
                left = line[i - bpp] if i >= bpp else 0
                line[i] = (line[i] + ((left + prev[i]) >> 1)) & 0xFF
        elif f == 4:
            for i in range(stride):
                if i >= bpp:
                    line[i] = (line[i] + _paeth(line[i - bpp], prev[i], prev[i - bpp])) & 0xFF
                else:
                    line[i] = (line[i] + prev[i]) & 0xFF
        elif f != 0:
            raise ValueError(f"PNG filter type {f}")
        out[y * stride:(y + 1) * stride] = line
        prev = line
    if bpp == 4:
        del out[3::4]
    return w, h, bytes(out)


def write_png(path, w, h, rgb):
    """An 8-bit RGB PNG, unfiltered: for keeping what a failed case saw."""
    rows = b"".join(b"\0" + rgb[y * w * 3:(y + 1) * w * 3] for y in range(h))

    def chunk(kind, body):
        return struct.pack("!I", len(body)) + kind + body + struct.pack(
            "!I", zlib.crc32(kind + body))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack("!IIBBBBB", w, h, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(rows, 6)) + chunk(b"IEND", b""))
