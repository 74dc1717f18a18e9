#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The parts of tests/web/cdp.py that chromium rarely or never exercises: a server's fragmented
messages, pings between fragments, every length encoding, the closing handshake, and PNG files
of each filter type. A server of our own plays the browser's side."""
import base64
import hashlib
import os
import socket
import struct
import sys
import threading
import time
import unittest
import zlib

# No bytecode cache left in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402


def server_frame(opcode, payload, fin=True):
    """A frame as a server sends it: never masked."""
    head = bytearray([(0x80 if fin else 0) | opcode])
    n = len(payload)
    if n < 126:
        head.append(n)
    elif n < 1 << 16:
        head += bytes([126]) + struct.pack("!H", n)
    else:
        head += bytes([127]) + struct.pack("!Q", n)
    return bytes(head) + payload


def read_client_frame(sock):
    """(opcode, payload) of one frame from the client, which must be masked."""
    def exactly(n):
        data = b""
        while len(data) < n:
            chunk = sock.recv(n - len(data))
            if not chunk:
                raise EOFError
            data += chunk
        return data
    b0, b1 = exactly(2)
    assert b1 & 0x80, "a client frame must be masked"
    n = b1 & 0x7F
    if n == 126:
        n = struct.unpack("!H", exactly(2))[0]
    elif n == 127:
        n = struct.unpack("!Q", exactly(8))[0]
    key = exactly(4)
    data = exactly(n)
    return b0 & 0x0F, bytes(c ^ key[i % 4] for i, c in enumerate(data))


class FakeServer:
    """Accepts one client, answers the handshake (or with accept_key, a wrong one), then sends
    what it is given (bytes, or a float: a pause of that many seconds), the first piece byte
    by byte so that the client must put a frame together from pieces, and records what the
    client sends back."""

    def __init__(self, frames, accept_key=None):
        self.listener = socket.socket()
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(1)
        self.port = self.listener.getsockname()[1]
        self.frames = frames
        self.accept_key = accept_key
        self.received = []
        self.thread = threading.Thread(target=self.serve, daemon=True)
        self.thread.start()

    def serve(self):
        try:
            conn, _ = self.listener.accept()
            with conn:
                self.talk(conn)
        except OSError:  # the client went away first: what it did is in received
            pass
        finally:
            self.listener.close()

    def talk(self, conn):
        request = b""
        while b"\r\n\r\n" not in request:
            request += conn.recv(4096)
        key = [l.split(b":", 1)[1].strip() for l in request.split(b"\r\n")
               if l.lower().startswith(b"sec-websocket-key:")][0]
        accept = self.accept_key or base64.b64encode(
            hashlib.sha1(key + b"258EAFA5-E914-47DA-95CA-C5AB0DC85B11").digest())
        conn.sendall(b"HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n"
                     b"Connection: Upgrade\r\nSec-WebSocket-Accept: " + accept + b"\r\n\r\n")
        for i, frame in enumerate(self.frames):
            if isinstance(frame, float):
                time.sleep(frame)
            elif i == 0:
                for b in frame:
                    conn.sendall(bytes([b]))
            else:
                conn.sendall(frame)
        conn.settimeout(5)
        try:
            while True:
                op, data = read_client_frame(conn)
                self.received.append((op, data))
                if op == cdp.OP_CLOSE:
                    break
        except (EOFError, socket.timeout):
            pass


class WebSocketTest(unittest.TestCase):
    def test_messages_of_every_shape(self):
        big = os.urandom(70000)  # a 64-bit length
        mid = b"m" * 300         # a 16-bit length
        frames = [
            server_frame(cdp.OP_TEXT, b"first"),
            server_frame(cdp.OP_PING, b"are you there"),
            server_frame(cdp.OP_TEXT, "frag".encode(), fin=False),
            server_frame(cdp.OP_PING, b"mid-message"),
            server_frame(cdp.OP_CONT, "ment".encode(), fin=False),
            server_frame(cdp.OP_CONT, "ed \u0b95".encode(), fin=True),
            server_frame(cdp.OP_BINARY, big),
            server_frame(cdp.OP_TEXT, mid),
            server_frame(cdp.OP_CLOSE, struct.pack("!H", 1000)),
        ]
        server = FakeServer(frames)
        ws = cdp.WebSocket("127.0.0.1", server.port, "/devtools/browser/x")
        deadline = time.monotonic() + 5
        got = [ws.recv(deadline) for _ in range(4)]
        self.assertEqual(got, ["first", "fragmented \u0b95", big, mid.decode()])
        ws.send("x" * 200)      # 16-bit length, masked
        ws.send(b"y" * 70000, cdp.OP_BINARY)
        with self.assertRaises(cdp.ProtocolError):
            ws.recv(deadline)  # the server's close
        ws.close()
        server.thread.join(5)
        self.assertEqual(server.received, [
            (cdp.OP_PONG, b"are you there"), (cdp.OP_PONG, b"mid-message"),
            (cdp.OP_TEXT, b"x" * 200), (cdp.OP_BINARY, b"y" * 70000),
            (cdp.OP_CLOSE, struct.pack("!H", 1000))])

    def test_recv_times_out_inside_a_frame_and_resumes(self):
        frame = server_frame(cdp.OP_TEXT, b"x" * 300)
        server = FakeServer([b"", frame[:5], 0.5, frame[5:]])
        ws = cdp.WebSocket("127.0.0.1", server.port, "/")
        self.assertIsNone(ws.recv(time.monotonic() + 0.2))  # half a frame so far
        self.assertEqual(ws.recv(time.monotonic() + 5), "x" * 300)
        self.assertIsNone(ws.recv(time.monotonic() + 0.1))
        ws.close()
        server.thread.join(5)

    def test_a_wrong_accept_key_is_refused(self):
        server = FakeServer([], accept_key=b"d3Jvbmc=")
        with self.assertRaises(cdp.ProtocolError):
            cdp.WebSocket("127.0.0.1", server.port, "/")
        server.thread.join(5)

    def test_bad_frames_are_refused(self):
        cases = [
            ("masked by the server", bytes([0x81, 0x80 | 1]) + b"abcd" + b"x"),
            ("reserved bits", bytes([0xC1, 1]) + b"x"),
            ("continuation first", server_frame(cdp.OP_CONT, b"x")),
            ("text inside a fragmented one", server_frame(cdp.OP_TEXT, b"a", fin=False)
             + server_frame(cdp.OP_TEXT, b"b")),
        ]
        for what, data in cases:
            with self.subTest(what):
                server = FakeServer([data])
                ws = cdp.WebSocket("127.0.0.1", server.port, "/")
                with self.assertRaises(cdp.ProtocolError):
                    ws.recv(time.monotonic() + 5)
                ws.close()
                server.thread.join(5)


class PngTest(unittest.TestCase):
    def png(self, w, h, rows, color=2):
        """A PNG of the given filtered rows (filter byte included)."""
        def chunk(kind, body):
            return (struct.pack("!I", len(body)) + kind + body
                    + struct.pack("!I", zlib.crc32(kind + body)))
        return (b"\x89PNG\r\n\x1a\n"
                + chunk(b"IHDR", struct.pack("!IIBBBBB", w, h, 8, color, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(b"".join(rows))) + chunk(b"IEND", b""))

    @staticmethod
    def encode(pixels, w, h, bpp, f):
        """Rows of pixels (bytes, bpp a pixel) filtered with type f, as an encoder does."""
        stride = w * bpp
        rows, prev = [], bytes(stride)
        for y in range(h):
            line = pixels[y * stride:(y + 1) * stride]
            out = bytearray()
            for i in range(stride):
                a = line[i - bpp] if i >= bpp else 0
                b = prev[i]
                c = prev[i - bpp] if i >= bpp else 0
                pred = [0, a, b, (a + b) // 2, cdp._paeth(a, b, c)][f]
                out.append((line[i] - pred) & 0xFF)
            rows.append(bytes([f]) + bytes(out))
            prev = line
        return rows

    def test_every_filter_rgb_and_rgba(self):
        w, h = 7, 5
        for bpp, color in ((3, 2), (4, 6)):
            pixels = bytes((x * 37 + y * 91 + k * 53 + x * y * 13) & 0xFF
                           for y in range(h) for x in range(w) for k in range(bpp))
            rgb = pixels if bpp == 3 else bytes(
                b for i, b in enumerate(pixels) if i % 4 != 3)
            for f in range(5):
                with self.subTest(bpp=bpp, filter=f):
                    data = self.png(w, h, self.encode(pixels, w, h, bpp, f), color)
                    self.assertEqual(cdp.read_png(data), (w, h, rgb))

    def test_written_pictures_read_back(self):
        rgb = bytes(range(256)) * 3
        path = os.path.join(os.environ.get("TMPDIR", "/tmp"), f"cdp_test.{os.getpid()}.png")
        try:
            cdp.write_png(path, 16, 16, rgb)
            with open(path, "rb") as f:
                self.assertEqual(cdp.read_png(f.read()), (16, 16, rgb))
        finally:
            os.remove(path)

    def test_refused_files(self):
        good = self.png(1, 1, [b"\0\1\2\3"])
        damaged = bytearray(good)
        damaged[-20] ^= 0xFF  # inside IDAT: its CRC no longer holds
        cases = [("not a PNG", b"GIF89a"), ("a wrong CRC", bytes(damaged)),
                 ("a palette", self.png(1, 1, [b"\0\0"], color=3)),
                 ("a filter type 5", self.png(1, 1, [b"\5\1\2\3"])),
                 ("too little data", self.png(2, 1, [b"\0\1\2\3"]))]
        for what, data in cases:
            with self.subTest(what):
                with self.assertRaises(ValueError):
                    cdp.read_png(data)


if __name__ == "__main__":
    unittest.main()
